#!/usr/bin/python3
"""Writes a script tree of about SIZE bytes for the textswap comparison: mostly CP936 text,
some UTF-8, some UTF-16 LE with a mark, files of 4 KiB to 512 KiB in nested folders. About one
file in five holds the search word a few times."""
import os
import random
import sys

WORD = "SetMagicLevel"


def lines(rng):
    names = ["屠龙刀", "裁决之杖", "骨玉权杖", "白野猪", "祖玛教主", "沃玛寺庙", "比奇城", "盟重土城"]
    commands = ["#IF", "CHECKLEVEL 30", "#ACT", "GIVE", "TAKE", "GOTO @main", "SENDMSG 6", "#SAY", "MOV D100 5"]
    while True:
        kind = rng.random()
        if kind < 0.4:
            yield "[@%s_%d]\r\n" % (rng.choice(names), rng.randrange(10000))
        elif kind < 0.8:
            yield "%s %s %d\r\n" % (rng.choice(commands), rng.choice(names), rng.randrange(1000))
        else:
            yield "; %s 的说明文字，%s。\r\n" % (rng.choice(names), rng.choice(names))


def file_text(rng, size, with_word):
    out = []
    length = 0
    source = lines(rng)
    while length < size:
        line = next(source)
        if with_word and rng.random() < 0.002:
            line = "%s %d\r\n" % (WORD, rng.randrange(100))
        out.append(line)
        length += len(line) * 2
    if with_word:
        out.insert(rng.randrange(len(out)), "%s 1\r\n" % WORD)
    return "".join(out)


def main():
    root = sys.argv[1]
    total = int(sys.argv[2]) if len(sys.argv) > 2 else 1 << 30
    rng = random.Random(936)
    written = 0
    index = 0
    while written < total:
        folder = os.path.join(root, "Mir200", "Envir", "d%02d" % (index % 37), "s%d" % (index % 5))
        os.makedirs(folder, exist_ok=True)
        size = min(total - written, rng.choice([4, 16, 32, 64, 128, 512]) * 1024)
        text = file_text(rng, size, rng.random() < 0.2)
        kind = rng.random()
        if kind < 0.6:
            data = text.encode("gbk")
        elif kind < 0.9:
            data = text.encode("utf-8")
        else:
            data = b"\xff\xfe" + text.encode("utf-16-le")
        with open(os.path.join(folder, "f%06d.txt" % index), "wb") as f:
            f.write(data)
        written += len(data)
        index += 1
    print("files=%d bytes=%d" % (index, written))


if __name__ == "__main__":
    main()
