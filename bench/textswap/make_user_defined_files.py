#!/usr/bin/python3
"""Adds 80 GBK script files holding user-defined characters (all three areas) to a tree made
by make_tree.py, and writes the bytes each should have after replacing 中州 by 神州 into a
parallel tree, so that a replace can be checked byte for byte. The last 20 files hold 中州
only right behind a user-defined character and 在. Three files in four are CR LF.
Run: /usr/bin/python3 make_user_defined_files.py TREE EXPECTED"""
import os, random, sys
root, expect = sys.argv[1], sys.argv[2]
rng = random.Random(5)
def udc():
    area = rng.randrange(3)
    if area == 0: return bytes([rng.randrange(0xAA, 0xB0), rng.randrange(0xA1, 0xFF)])
    if area == 1: return bytes([rng.randrange(0xF8, 0xFF), rng.randrange(0xA1, 0xFF)])
    t = rng.choice([x for x in range(0x40, 0xA1) if x != 0x7F])
    return bytes([rng.randrange(0xA1, 0xA8), t])
Z = "中州".encode("gbk"); S = "神州".encode("gbk"); ZAI = "在".encode("gbk")
n_files = 0; n_hits = 0
for i in range(80):
    crlf = i % 4 != 3
    br = b"\r\n" if crlf else b"\n"
    before, after = [], []
    for j in range(rng.randrange(50, 400)):
        k = rng.random()
        if k < 0.05:
            seg = [udc(), ZAI, None, b" NPC"]
        elif k < 0.1:
            # the last 20 files hold 中州 only right behind a user-defined character and 在
            seg = [b"[@main]", br, b"#SAY", br, udc(), b" ", None if i < 60 else b"x"]
        elif k < 0.2:
            seg = ["欢迎来到比奇城 ".encode("gbk"), udc(), udc(), b" MOV G1 2"]
        else:
            seg = ["#ACT GIVE 屠龙刀 %d" % rng.randrange(100)]
            seg = [seg[0].encode("gbk")]
        for s in seg:
            before.append(Z if s is None else s); after.append(S if s is None else s)
            n_hits += s is None
        before.append(br); after.append(br)
    rel = os.path.join("Mir200", "Envir", "udc", "u%03d.txt" % i)
    for base, parts in ((root, before), (expect, after)):
        os.makedirs(os.path.dirname(os.path.join(base, rel)), exist_ok=True)
        with open(os.path.join(base, rel), "wb") as f: f.write(b"".join(parts))
    n_files += 1
print("udc files=%d 中州 occurrences=%d" % (n_files, n_hits))
