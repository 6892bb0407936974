/*
 * Builds a benchmark input of exactly `bytes` bytes from lines drawn at random out of two tables,
 * which are encoded once with platform::EncodeAnsi before generation starts. Each line comes from
 * the variable table with probability kVariableShare and from the plain table otherwise. Every "#"
 * that is not the first character of a line becomes a random number from 0 to 999, and every line
 * ends with CR LF. The text is then cut to the requested size, and the same seed and size give the
 * same text on one standard library.
 */
#include "script_text.h"

#include <random>
#include <vector>

#include "platform/codepage.h"

namespace {

// "#" stands for a number. The same lines and share of variables as make_version_tree.py.
const wchar_t* const kPlainLines[] = {
    L"[@main]",
    L"#IF",
    L"#ACT",
    L"#SAY",
    L"#ELSEACT",
    L"#ELSESAY",
    L"BREAK",
    L"CLOSE",
    L"GOTO @main",
    L"CHECKLEVEL #",
    L"CHECKITEM 金创药(小量) #",
    L"GIVE 金创药(小量) #",
    L"TAKE 金币 #",
    L"MAPMOVE 3 330 330",
    L"欢迎来到比奇城, 勇士!\\",
    L"<购买/@buy> <出售/@sell> <离开/@exit>",
    L"你现在的等级还不够, 请继续努力吧.\\",
    L"这里是土城的仓库管理员, 有什么可以帮你的吗?\\",
    L"SENDMSG 5 恭喜玩家获得了稀有装备!",
    L"; 这是一行注释 G#",
    L"CHECKJOB WARRIOR",
    L"GIVE 屠龙 1",
    L"听说沙巴克城主正在招募勇士, 你有兴趣吗?\\",
    L"<我要挑战/@fight> <以后再说/@exit>",
    L"MONGEN 3 330 330 鸡 10 5",
    L"PLAYEFFECT 15 0 0",
    L"CHECKGOLD 10000",
    L"TAKEITEM 祝福油 1",
};
const wchar_t* const kVariableLines[] = {
    L"MOV G# #",
    L"INC A# 1",
    L"EQUAL D# #",
    L"SENDMSG 6 你获得了<$STR(G#)>点积分",
    L"[@OnTimer#]",
    L"SETONTIMER # 60",
    L"GLOBAL 城主名字",
    L"欢迎<$HUMAN(今日签到)>再次光临\\",
    L"MOV N$名字 张三",
    L"INTS # 1",
    L"AddButton 2 # @buy",
    L"SET [#] 1",
    L"<输入/@InPutInteger#>",
    L"LARGE P# 10",
    L"[@StdModeFunc#]",
    L"MOV U# 0",
    L"HUMAN 今日任务 1",
    L"SetIcon # 1",
};
// Probability that a line is drawn from kVariableLines: at 0.125, about one line in eight.
constexpr double kVariableShare = 0.125;

// Converts each wide line to narrow bytes once, so the generation loop only copies bytes.
template <std::size_t N>
std::vector<std::string> Encode(const wchar_t* const (&lines)[N]) {
    std::vector<std::string> out;
    for (const wchar_t* line : lines) out.push_back(platform::EncodeAnsi(std::wstring(line)));
    return out;
}

}  // namespace

std::string MakeScriptText(std::size_t bytes, unsigned seed) {
    const std::vector<std::string> plain = Encode(kPlainLines);
    const std::vector<std::string> variable = Encode(kVariableLines);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::uniform_int_distribution<int> number(0, 999);
    std::string text;
    // The loop stops only after the line that crosses `bytes`, so the extra room absorbs that
    // overshoot before the final resize.
    text.reserve(bytes + 128);
    while (text.size() < bytes) {
        const std::vector<std::string>& pool = share(random) < kVariableShare ? variable : plain;
        // A new distribution over [0, size - 1] is made for each draw, because the two pools
        // differ in size; both tables are non-empty.
        const std::string& line = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
        for (char c : line) {
            // "#" after the line start is a number; a leading "#" is a section word (#IF).
            if (c == '#' && !text.empty() && text.back() != '\n') {
                // For example, "CHECKLEVEL #" may become "CHECKLEVEL 417" and "[@OnTimer#]" may
                // become "[@OnTimer5]", while a line-leading "#IF" stays as it is.
                text += std::to_string(number(random));
            } else {
                text += c;
            }
        }
        text += "\r\n";
    }
    // Cuts the text to exactly `bytes`, so the last line usually lacks its CR LF and may end
    // inside a two-byte character. A size of 0 skips the loop and returns an empty string.
    text.resize(bytes);
    return text;
}
