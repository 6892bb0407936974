// Generated GBK script text for the scanner benchmark: NPC-script lines with variables in
// about a third of them, Chinese dialogue, comment lines and CR LF line ends.
#pragma once

#include <cstddef>
#include <string>

std::string MakeScriptText(std::size_t bytes, unsigned seed);
