#!/usr/bin/python3
"""Checks a rewritten .xls workbook against its original, independently of the code under test.

    /usr/bin/python3 check_rewrite.py ORIGINAL REWRITTEN CHANGES.json

CHANGES.json is a list of [sheet index, row, column, new text]. With xlrd: the same sheets, and
the same value and type in every cell except the changed ones, which hold the new text. On the
raw workbook stream: the same records in the same order, apart from the rebuilt string table and
the fields that hold stream positions; the shared strings that the cells use keep their formatting
runs and phonetic blocks; BOUNDSHEET, INDEX, DBCELL and EXTSST point where they must; every other
stream and storage is unchanged. Prints what differs and exits 1, or exits 0.
"""
import json
import struct
import sys

import xlrd
from xlrd import compdoc

BOF, EOF, CONTINUE, BOUNDSHEET, SST, EXTSST = 0x0809, 0x000A, 0x003C, 0x0085, 0x00FC, 0x00FF
LABELSST, LABEL, RSTRING, INDEX, DBCELL, ROW, DEFCOLWIDTH = 0x00FD, 0x0204, 0x00D6, 0x020B, 0x00D7, 0x0208, 0x0055

problems = []


def fail(message):
    problems.append(message)


def records(stream):
    out, pos = [], 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from('<HH', stream, pos)
        if pos + 4 + size > len(stream):
            break
        out.append((pos, rid, stream[pos + 4:pos + 4 + size]))
        pos += 4 + size
    return out


class Reader:
    def __init__(self, segments):
        self.segs, self.k, self.pos = segments, 0, 0

    def _next(self):
        while self.k < len(self.segs) and self.pos == len(self.segs[self.k]):
            self.k, self.pos = self.k + 1, 0

    def byte(self):
        self._next()
        b = self.segs[self.k][self.pos]
        self.pos += 1
        return b

    def take(self, n):
        return bytes(self.byte() for _ in range(n))

    def where(self):
        self._next()
        return self.k, self.pos

    def chars(self, n, high):
        out = []
        while n:
            if self.pos == len(self.segs[self.k]):
                self.k, self.pos = self.k + 1, 1
                high = self.segs[self.k][0] & 1
            seg = self.segs[self.k]
            width = 2 if high else 1
            m = min(n, (len(seg) - self.pos) // width)
            raw = seg[self.pos:self.pos + m * width]
            out.append(raw.decode('utf-16-le') if high else raw.decode('latin-1'))
            self.pos += m * width
            n -= m
        return ''.join(out)


def parse_sst(recs, at):
    """[(text, runs, phonetic)], string start positions, total, unique."""
    segs, starts = [recs[at][2]], [recs[at][0]]
    for pos, rid, data in recs[at + 1:]:
        if rid != CONTINUE:
            break
        segs.append(data)
        starts.append(pos)
    r = Reader(segs)
    total, unique = struct.unpack('<II', r.take(8))
    strings, positions = [], []
    for _ in range(unique):
        k, p = r.where()
        positions.append((starts[k] + 4 + p, 4 + p))
        count = struct.unpack('<H', r.take(2))[0]
        flags = r.byte()
        runs = struct.unpack('<H', r.take(2))[0] if flags & 8 else 0
        ext = struct.unpack('<i', r.take(4))[0] if flags & 4 else 0
        text = r.chars(count, flags & 1)
        strings.append((text, r.take(4 * runs), r.take(ext)))
    return strings, positions, total, unique


def normalized(stream, changes_by_pos):
    """The record sequence with the string table taken out and position fields blanked."""
    recs = records(stream)
    sst_at = next((i for i, r in enumerate(recs) if r[1] == SST), None)
    strings = parse_sst(recs, sst_at)[0] if sst_at is not None else []
    out, skipping, in_globals = [], False, True
    for i, (pos, rid, data) in enumerate(recs):
        if rid == SST:
            skipping = True
            continue
        if skipping and rid == CONTINUE:
            continue
        skipping = False
        if rid == EXTSST:
            continue
        if rid == EOF and in_globals:
            in_globals = False
        if rid == BOUNDSHEET:
            out.append((rid, data[4:]))
        elif rid == INDEX:
            out.append((rid, data[:12]))
        elif rid == DBCELL:
            out.append((rid, len(data)))
        elif rid in (LABELSST, LABEL, RSTRING) and not in_globals:
            row, col, xf = struct.unpack_from('<HHH', data)
            if rid == LABELSST:
                value = strings[struct.unpack_from('<I', data, 6)[0]]
            else:
                value = ('raw', rid, data[6:])
            out.append(('cell', row, col, xf, value))
        else:
            out.append((rid, data))
    return out


def check_positions(stream):
    recs = records(stream)
    at = {pos: (rid, data) for pos, rid, data in recs}
    sheets = [struct.unpack_from('<I', d)[0] for _, rid, d in recs if rid == BOUNDSHEET]
    for p in sheets:
        if at.get(p, (None,))[0] != BOF:
            fail('BOUNDSHEET points at %d, not at a BOF' % p)
    for pos, rid, data in recs:
        if rid == INDEX:
            ibxf = struct.unpack_from('<I', data, 12)[0]
            if ibxf and at.get(ibxf, (None,))[0] != DEFCOLWIDTH:
                fail('INDEX ibXF points at %d, not at DEFCOLWIDTH' % ibxf)
            for k in range(16, len(data), 4):
                p = struct.unpack_from('<I', data, k)[0]
                if at.get(p, (None,))[0] != DBCELL:
                    fail('INDEX points at %d, not at a DBCELL' % p)
        if rid == DBCELL:
            first_row = pos - struct.unpack_from('<I', data)[0]
            if at.get(first_row, (None,))[0] != ROW:
                fail('DBCELL at %d: first ROW expected at %d' % (pos, first_row))
                continue
            base = first_row + 4 + len(at[first_row][1])
            for k in range(4, len(data), 2):
                target = base + struct.unpack_from('<H', data, k)[0]
                if target not in at or at[target][0] in (ROW, DBCELL):
                    fail('DBCELL at %d: offset %d leads to %d, not to a cell' % (pos, k, target))
                base = target
    sst_at = next((i for i, r in enumerate(recs) if r[1] == SST), None)
    if sst_at is None:
        return
    strings, positions, total, unique = parse_sst(recs, sst_at)
    cells = sum(1 for _, rid, _ in recs if rid == LABELSST)
    if total != cells:
        fail('SST counts %d references, the cells make %d' % (total, cells))
    ext = next((d for _, rid, d in recs if rid == EXTSST), None)
    if ext is None:
        fail('no EXTSST')
        return
    size = struct.unpack_from('<H', ext)[0]
    for b, k in enumerate(range(2, len(ext), 8)):
        ib, off = struct.unpack_from('<IH', ext, k)
        if (ib, off) != positions[b * size]:
            fail('EXTSST bucket %d: %r, string starts at %r' % (b, (ib, off), positions[b * size]))


def streams(path):
    """Every stream's bytes and every storage's class id (root included), by path."""
    with open(path, 'rb') as f:
        mem = f.read()
    doc = compdoc.CompDoc(mem, logfile=open('/dev/null', 'w'))
    directory = doc._get_stream(mem, 512, doc.SAT, doc.sec_size, struct.unpack_from('<i', mem, 48)[0],
                                None, 'directory', None)
    out = {}

    def clsid(did):
        return directory[did * 128 + 80:did * 128 + 96]

    def walk(did, prefix):
        if did < 0:
            return
        d = doc.dirlist[did]
        name = prefix + '/' + d.name
        if d.etype == 2:
            big = d.tot_size >= doc.min_size_std_stream
            out[name] = doc._get_stream(
                mem if big else doc.SSCS, 512 if big else 0, doc.SAT if big else doc.SSAT,
                doc.sec_size if big else doc.short_sec_size, d.first_SID, d.tot_size, name, None)
        else:
            out[name] = ('storage', clsid(did))
            walk(d.root_DID, name)
        walk(d.left_DID, prefix)
        walk(d.right_DID, prefix)

    out['/'] = ('root', clsid(0))
    walk(doc.dirlist[0].root_DID, '')
    return out


def main():
    original, rewritten, changes_path = sys.argv[1:4]
    with open(changes_path, encoding='utf-8') as f:
        changes = {(s, r, c): t for s, r, c, t in json.load(f)}

    a = xlrd.open_workbook(original)
    b = xlrd.open_workbook(rewritten)
    if a.sheet_names() != b.sheet_names():
        fail('sheets %r became %r' % (a.sheet_names(), b.sheet_names()))
    for si, (sa, sb) in enumerate(zip(a.sheets(), b.sheets())):
        rows = max(sa.nrows, sb.nrows)
        cols = max(sa.ncols, sb.ncols)
        for r in range(rows):
            for c in range(cols):
                va = sa.cell(r, c) if r < sa.nrows and c < sa.row_len(r) else None
                vb = sb.cell(r, c) if r < sb.nrows and c < sb.row_len(r) else None
                want = (xlrd.XL_CELL_TEXT, changes[(si, r, c)]) if (si, r, c) in changes else \
                    (va.ctype, va.value) if va else None
                got = (vb.ctype, vb.value) if vb else None
                if want != got:
                    fail('sheet %d cell (%d,%d): want %r, got %r' % (si, r, c, want, got))

    sa_streams, sb_streams = streams(original), streams(rewritten)
    wb = next(n for n in sa_streams if n.lower() in ('/workbook', '/book'))
    if set(sa_streams) != set(sb_streams):
        fail('streams %s became %s' % (sorted(sa_streams), sorted(sb_streams)))
    for name, data in sa_streams.items():
        if name != wb and sb_streams.get(name) != data:
            fail('stream %s changed' % name)

    stream_a, stream_b = sa_streams[wb], sb_streams[wb]
    na = normalized(stream_a, changes)
    nb = normalized(stream_b, changes)
    expected = []
    # Changed cells: whatever record they had becomes a LABELSST holding the new plain text.
    sheet_index = -1
    in_globals = True
    for item in na:
        if item[0] == BOF and not in_globals:
            sheet_index += 1
        if item[0] == EOF and in_globals:
            in_globals = False
        if item[0] == 'cell':
            key = (sheet_index, item[1], item[2])
            if key in changes:
                item = ('cell', item[1], item[2], item[3], (changes[key], b'', b''))
            elif item[4][0] == 'raw':
                pass
        expected.append(item)
    if len(expected) != len(nb):
        fail('%d records became %d' % (len(expected), len(nb)))
    for k, (x, y) in enumerate(zip(expected, nb)):
        if x != y:
            fail('record %d: want %r, got %r' % (k, x, y))
            break
    check_positions(stream_b)

    for p in problems[:20]:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
