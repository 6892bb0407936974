#!/usr/bin/python3
"""Writes a game-server tree for the textswap comparison, shaped like a real one copied COPIES
times (default 2, about 208 MB each): of each copy's 1475 files about 204 MB are binary map
and save files holding NUL bytes (most from their first bytes on, a few only after a long
run of text-like records, one save file of 9 MiB), the rest CP936 scripts of 1 to 60 KiB and
five UTF-16 LE files with a mark. About one script in five holds the search word; some save
files hold it too, behind their first NUL and their first 128 KiB.

Like a server kept in git, each copy also holds a .git folder, a .gitignore that leaves out
the saves, the logs and the editor's history, text logs under Mir200/Log and an editor's local
history of scripts in the hidden folder Mir200/Envir/.history; some logs and history files
hold the word. A search that obeys ignore files or skips hidden entries misses those.

  make_server_tree.py ROOT [COPIES]
"""
import os
import random
import shutil
import struct
import sys
import zlib

import make_tree  # the script text of the other generator

WORD = make_tree.WORD
NAMES = ["屠龙刀", "裁决之杖", "骨玉权杖", "白野猪", "祖玛教主", "沃玛寺庙", "比奇城", "盟重土城", "赤月恶魔"]
COMMANDS = ["#IF", "CHECKLEVEL 30", "#ACT", "GIVE", "TAKE", "GOTO @main", "SENDMSG 6", "#SAY", "MOV D100 5",
            "CHECKITEM", "MAPMOVE 3 330 330", "BREAK", "#ELSEACT", "CLOSE"]


def map_bytes(rng, size):
    """A map: a header, then cells of 12 bytes (tile numbers, most of them 0)."""
    width = 200 + rng.randrange(400)
    rows = [b"".join(struct.pack("<HHHBBBBH", rng.choice([0, 0, 0, rng.randrange(3000)]),
                                 rng.choice([0, 0, rng.randrange(500)]), rng.choice([0, 0, 0, 0x8000]),
                                 0, 0, rng.choice([0, 0, 1]), 0, 0)
                     for _ in range(width))
            for _ in range(24)]
    header = struct.pack("<HH", width, max(1, size // (12 * width))) + b"\0" * 48
    parts = [header]
    length = len(header)
    while length < size:
        row = rng.choice(rows)
        parts.append(row)
        length += len(row)
    return b"".join(parts)[:size]


def record(rng, with_word):
    """A save record: a CP936 name and numbers in fields padded with NUL bytes."""
    name = rng.choice(NAMES).encode("gbk")
    note = (WORD if with_word else rng.choice(COMMANDS)).encode("gbk")
    return (bytes([len(name)]) + name.ljust(14, b"\0") + struct.pack("<IIHH", rng.randrange(1 << 30),
            rng.randrange(100000), rng.randrange(60), 0) + note.ljust(30, b"\0") + b"\0" * 70)


def save_bytes(rng, size, text_prefix, with_word):
    """A save file: records; with text_prefix, first that many bytes of text-like log lines."""
    parts = []
    length = 0
    if text_prefix:
        prefix = make_tree.file_text(rng, text_prefix, False).encode("gbk")[:text_prefix]
        parts.append(prefix)
        length = len(prefix)
    records = [record(rng, False) for _ in range(64)]
    while length < size:
        # The word only behind the first NUL and the first 128 KiB.
        r = record(rng, True) if with_word and length > (128 << 10) and rng.random() < 0.01 else rng.choice(records)
        parts.append(r)
        length += len(r)
    return b"".join(parts)[:size]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_copy(root, rng):
    files = []
    # Maps: 330 files, 40 KiB to 4 MiB, about 185 MB.
    sizes = [rng.lognormvariate(13.0, 0.8) for _ in range(330)]
    scale = 185e6 / sum(sizes)
    for i, drawn in enumerate(sizes):
        size = int(min(4 << 20, max(40 << 10, drawn * scale)))
        files.append((os.path.join(root, "Mir200", "Map", "%d.map" % i), map_bytes(rng, size)))
    # Saves: 15 files, about 19 MB; one of 9 MiB (read through a mapping), two with a long
    # text-like start before their first NUL.
    for i in range(15):
        size = 9 << 20 if i == 0 else 600 << 10
        prefix = 300 << 10 if i in (1, 2) else 0
        files.append((os.path.join(root, "DBServer", "FDB", "Mir%02d.DB" % i),
                      save_bytes(rng, size, prefix, i % 3 == 0)))
    # Scripts: 1125 CP936 files, about 4 MB.
    folders = ["Market_Def", "QuestDiary", "MapQuest_Def", "Npc_def", "Monitems", "Robot_def"]
    for i in range(1125):
        size = int(min(60 << 10, max(1 << 10, rng.lognormvariate(8.12, 0.9))))
        folder = folders[i % len(folders)]
        text = make_tree.file_text(rng, size, rng.random() < 0.2)
        files.append((os.path.join(root, "Mir200", "Envir", folder, "s%04d.txt" % i), text.encode("gbk")))
    # Five notices saved as UTF-16 LE with a mark.
    for i in range(5):
        text = make_tree.file_text(rng, 10 << 10, i % 2 == 0)
        files.append((os.path.join(root, "Mir200", "Notice", "n%d.txt" % i), b"\xff\xfe" + text.encode("utf-16-le")))
    files += kept_in_git(root, rng, files)
    for path, data in files:
        write(path, data)
    return len(files), sum(len(d) for _, d in files)


def kept_in_git(root, rng, files):
    """A repository's folder, its ignore file and what it ignores: logs and the local history
    an editor keeps of the scripts (copies under a time stamp, some holding the word)."""
    scripts = [(path, data) for path, data in files if path.endswith(".txt") and "Notice" not in path]
    envir = os.path.join(root, "Mir200", "Envir")
    extra = [(os.path.join(root, ".gitignore"), b"/DBServer/FDB/\n/Mir200/Log/\n.history/\n*.bak\n"),
             (os.path.join(root, ".git", "HEAD"), b"ref: refs/heads/master\n"),
             (os.path.join(root, ".git", "config"),
              b"[core]\n\trepositoryformatversion = 0\n\tfilemode = true\n\tbare = false\n"),
             (os.path.join(root, ".git", "index"), b"DIRC\0\0\0\2" + bytes(rng.randrange(256) for _ in range(4096)))]
    packed = zlib.compress(b"".join(data for _, data in scripts[:300]), 6)
    extra.append((os.path.join(root, ".git", "objects", "pack", "pack-%040x.pack" % rng.getrandbits(160)),
                  b"PACK\0\0\0\2" + packed))
    for i in range(12):
        lines = []
        for k in range(3000):
            text = make_tree.WORD if i % 2 == 0 and k % 500 == 7 else rng.choice(COMMANDS)
            lines.append("[2026-03-%02d 10:%02d:%02d] 脚本 %s 行 %d: %s\r\n"
                         % (i + 1, k // 60 % 60, k % 60, rng.choice(NAMES), k, text))
        extra.append((os.path.join(root, "Mir200", "Log", "M2Server_%02d.log" % i), "".join(lines).encode("gbk")))
    for i, (path, data) in enumerate(rng.sample(scripts, 40)):
        name = os.path.splitext(os.path.relpath(path, envir))[0]
        extra.append((os.path.join(envir, ".history", "%s_202603%02d101010.txt" % (name, i % 28 + 1)), data))
    return extra


def main():
    root = sys.argv[1]
    copies = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    first = os.path.join(root, "copy00")
    count, size = make_copy(first, random.Random(2080))
    for k in range(1, copies):
        shutil.copytree(first, os.path.join(root, "copy%02d" % k))
    print("files=%d bytes=%d" % (count * copies, size * copies))


if __name__ == "__main__":
    main()
