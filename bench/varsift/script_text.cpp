#include "script_text.h"

#include <random>
#include <vector>

#include "platform/codepage.h"

namespace {

// "#" stands for a number. Kept close to the lines of make_version_tree.py.
const wchar_t* const kLines[] = {
    L"[@main]", L"#IF", L"#ACT", L"#SAY", L"#ELSEACT", L"BREAK", L"CLOSE", L"GOTO @main",
    L"CHECKLEVEL #", L"CHECKITEM 金创药(小量) #", L"GIVE 金创药(小量) #", L"TAKE 金币 #",
    L"MAPMOVE 3 330 330", L"欢迎来到比奇城, 勇士!\\", L"<购买/@buy> <出售/@sell> <离开/@exit>",
    L"你现在的等级还不够, 请继续努力吧.\\", L"这里是土城的仓库管理员, 有什么可以帮你的吗?\\",
    L"SENDMSG 5 恭喜玩家获得了稀有装备!", L"; 这是一行注释 G#", L"[@OnTimer#]",
    L"MOV G# #", L"INC A# 1", L"EQUAL D# #", L"SENDMSG 6 你获得了<$STR(G#)>点积分",
    L"SETONTIMER # 60", L"GLOBAL 城主名字", L"欢迎<$HUMAN(今日签到)>再次光临\\", L"MOV N$名字 张三",
    L"INTS # 1", L"AddButton 2 # @buy", L"SET [#] 1", L"<输入/@InPutInteger#>",
};

}  // namespace

std::string MakeScriptText(std::size_t bytes, unsigned seed) {
    std::vector<std::string> pool;
    for (const wchar_t* line : kLines) pool.push_back(platform::EncodeAnsi(std::wstring(line)));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    std::uniform_int_distribution<int> number(0, 999);
    std::string text;
    text.reserve(bytes + 128);
    while (text.size() < bytes) {
        for (char c : pool[pick(random)]) {
            if (c == '#' && !text.empty() && text.back() != '\n') {
                text += std::to_string(number(random));
            } else {
                text += c;
            }
        }
        text += "\r\n";
    }
    text.resize(bytes);
    return text;
}
