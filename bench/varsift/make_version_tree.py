#!/usr/bin/python3
"""Generates a synthetic server version tree for the variable search benchmark.

Writes <out>/Mir200/Envir with GBK script files in nested folders: NPC scripts with
dialogue, commands, comment lines and a realistic share of numbered variables (about one
line in eight holds one). The default is 1 GiB in about 20,000 files.

Usage: /usr/bin/python3 make_version_tree.py OUT [--size 1G] [--files N] [--seed 1]
(--files: how many script files share the size; 20,000 per GiB when not given)
"""
import argparse
import os
import random
import re

# Lines without variables: dialogue, commands, labels. "#" after the start is a number.
PLAIN = [
    "[@main]", "#IF", "#ACT", "#SAY", "#ELSEACT", "#ELSESAY", "BREAK", "CLOSE", "GOTO @main",
    "CHECKLEVEL #", "CHECKITEM 金创药(小量) #", "GIVE 金创药(小量) #", "TAKE 金币 #",
    "MAPMOVE 3 330 330", "欢迎来到比奇城, 勇士!\\", "<购买/@buy> <出售/@sell> <离开/@exit>",
    "你现在的等级还不够, 请继续努力吧.\\", "这里是土城的仓库管理员, 有什么可以帮你的吗?\\",
    "SENDMSG 5 恭喜玩家获得了稀有装备!", "; 这是一行注释 G#", "CHECKJOB WARRIOR", "GIVE 屠龙 1",
    "听说沙巴克城主正在招募勇士, 你有兴趣吗?\\", "<我要挑战/@fight> <以后再说/@exit>",
    "MONGEN 3 330 330 鸡 10 5", "PLAYEFFECT 15 0 0", "CHECKGOLD 10000", "TAKEITEM 祝福油 1",
]
# Lines with one variable form each.
VARIABLE = [
    "MOV G# #", "INC A# 1", "EQUAL D# #", "SENDMSG 6 你获得了<$STR(G#)>点积分", "[@OnTimer#]",
    "SETONTIMER # 60", "GLOBAL 城主名字", "欢迎<$HUMAN(今日签到)>再次光临\\", "MOV N$名字 张三",
    "INTS # 1", "AddButton 2 # @buy", "SET [#] 1", "<输入/@InPutInteger#>", "LARGE P# 10",
    "[@StdModeFunc#]", "MOV U# 0", "HUMAN 今日任务 1", "SetIcon # 1",
]
FOLDERS = ["Market_Def", "MapQuest_Def", "Robot_Def", "QuestDiary/主线", "QuestDiary/活动",
           "QuestDiary/数据", "Npc_Def", "Defines"]


def parse_size(text):
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    text = text.strip().upper().rstrip("B")
    if text and text[-1] in units:
        return int(float(text[:-1]) * units[text[-1]])
    return int(text)


def make_blocks(rng, count=4000, lines=40):
    """Pre-encoded blocks of lines; files are made of random blocks."""
    blocks = []
    for _ in range(count):
        out = []
        for _ in range(lines):
            pool = VARIABLE if rng.random() < 0.125 else PLAIN
            line = rng.choice(pool)
            # A leading "#" is a section word (#IF); any other is a number.
            line = line[:1] + re.sub("#", lambda _: str(rng.randint(0, 999)), line[1:])
            out.append(line)
        blocks.append(("\r\n".join(out) + "\r\n").encode("gbk"))
    return blocks


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--size", default="1G")
    parser.add_argument("--files", type=int, default=0)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    total = parse_size(args.size)
    rng = random.Random(args.seed)
    blocks = make_blocks(rng)
    envir = os.path.join(args.out, "Mir200", "Envir")
    files = args.files or max(1, round(total / (1 << 30) * 20000))
    mean = total / files
    written = 0
    with open(os.path.join(os.makedirs(envir, exist_ok=True) or envir, "MonGen.txt"), "wb") as out:
        out.write("3 330 330 鸡 50 20 1\r\n".encode("gbk") * 100)
    for index in range(files):
        folder = os.path.join(envir, *rng.choice(FOLDERS).split("/"), "%03d" % (index % 97))
        os.makedirs(folder, exist_ok=True)
        remaining = total - written
        size = remaining if index == files - 1 else int(min(remaining, rng.uniform(0.2, 1.8) * mean))
        parts, length = [], 0
        while length < size:
            block = rng.choice(blocks)
            parts.append(block)
            length += len(block)
        data = b"".join(parts)[:max(size, 0)]
        with open(os.path.join(folder, "npc%05d.txt" % index), "wb") as out:
            out.write(data)
        written += len(data)
    print("wrote %d files, %d bytes under %s" % (files + 1, written, envir))


if __name__ == "__main__":
    main()
