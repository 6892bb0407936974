// The variable rule table the tool carries. Its layout is part of the contract: the text
// is kept byte for byte (ASCII, LF line ends, no tabs).
#include "varsift/variable_rules.h"

namespace varsift {

// clang-format off
static constexpr char kVariableRulesText[] = R"yaml(
prefix_ranges:
  - prefix: G
  - prefix: A
  - prefix: I
  - prefix: H
  - prefix: M
  - prefix: N
  - prefix: D
  - prefix: P
  - prefix: S
  - prefix: U
  - prefix: T
  - prefix: J
  - prefix: Z
  - prefix: B

str_ranges:
  - prefix: G
  - prefix: A
  - prefix: I
  - prefix: H
  - prefix: M
  - prefix: N
  - prefix: D
  - prefix: P
  - prefix: S
  - prefix: U
  - prefix: T
  - prefix: J
  - prefix: Z
  - prefix: B

keyword_rules:
  - keyword: GLOBAL
  - keyword: HUMAN
  - keyword: GUILD

section_ranges:
  - prefix: ONTIMER
    header: "[@OnTimer"
    end: "]"
  - prefix: STDMODEFUNC
    header: "[@StdModeFunc"
    end: "]"
  - prefix: STDMODEFUNCEX
    header: "[@StdModeFuncEx"
    end: "]"
  - prefix: USERCMD
    header: "[@UserCmd"
    end: "]"
  - prefix: INPUTINTEGER
    header: "Integer"
    end: ""
  - prefix: INPUTSTRING
    header: "String"
    end: ""

bracket_range_parentheses:
  - prefix: "["

str_space_num_range_rules:
  - prefix: "SETONTIMER "
    header: "[@OnTimer"
    end: "]"
  - prefix: "SETOFFTIMER "
    header: "[@OnTimer"
    end: "]"
  - prefix: "SETICON "
    header: "SetIcon "
    end: ""
  - prefix: "INTS "
    header: "INTS "
    end: ""
    min: 0
    max: 29

str_space_num_space_num_range_rules:
  - prefix: "AddButton"
    header: "AddButton "
    end: ""
  - prefix: "SetClientBuff"
    header: "SetClientBuff "
    end: ""

str_num_range_rules:
  - prefix: "@InPutInteger"
    header: "Integer"
    end: ""
  - prefix: "@InPutString"
    header: "String"
    end: ""

str_str_range_rules:
  - prefix: "N$"
    header: "N$"
    end: ""
  - prefix: "S$"
    header: "S$"
    end: ""

)yaml";
// clang-format on

const std::string_view VARIABLE_RULES_YAML(kVariableRulesText, sizeof(kVariableRulesText) - 1);

}  // namespace varsift
