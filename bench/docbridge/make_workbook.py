#!/usr/bin/python3
"""Writes an .xlsx whose shared-strings part holds about SIZE bytes of item texts, as the
tables of a game server's scripts hold them (names, descriptions, numbers, mostly Chinese).
Every 97th string holds "屠龙刀" (the replace benchmark's text).

    /usr/bin/python3 make_workbook.py OUTPUT.xlsx [SIZE_BYTES]     (default 35 MB)
"""
import random
import sys
import zipfile

random.seed(19)
NAMES = ['屠龙刀', '倚天剑', '裁决之杖', '骨玉权杖', '嗜魂法杖', '龙纹剑', '炼狱', '井中月', '无极棍',
         '逍遥扇', '金币', '祝福油', '强效金创药', '魔法药', '回城卷', '地牢逃脱卷', '随机传送卷']
WORDS = ['攻击', '魔法', '道术', '防御', '魔御', '准确', '敏捷', '幸运', '诅咒', '持久', '重量',
         '等级', '需要', '掉落', '怪物', '地图', '比奇', '盟重', '沃玛', '祖玛', '赤月', '魔龙']


def text(i):
    if i % 97 == 0:
        return '屠龙刀 +%d' % (i % 13)
    kind = i % 4
    if kind == 0:
        return '%s%d' % (random.choice(NAMES[1:]), i)
    if kind == 1:
        return '%s %d-%d' % (random.choice(WORDS), random.randint(0, 60), random.randint(60, 99))
    if kind == 2:
        return ' '.join(random.choice(WORDS) for _ in range(random.randint(2, 8)))
    return 'item_%06d:%s' % (i, random.choice(NAMES[1:]))


def shared_strings(size):
    parts, total, i = [], 0, 0
    while total < size:
        t = text(i).replace('&', '&amp;').replace('<', '&lt;')
        s = '<si><t xml:space="preserve">%s</t></si>' % t if t.endswith(' ') else '<si><t>%s</t></si>' % t
        parts.append(s)
        total += len(s.encode('utf-8'))
        i += 1
    head = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="%d" uniqueCount="%d">'
            % (i, i))
    return (head + ''.join(parts) + '</sst>').encode('utf-8'), i


def main():
    out = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 35 * 1000 * 1000
    part, count = shared_strings(size)
    rows = ''.join('<row r="%d"><c r="A%d" t="s"><v>%d</v></c></row>' % (r + 1, r + 1, r)
                   for r in range(min(count, 1000)))
    ns = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
    rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
    entries = [
        ('[Content_Types].xml',
         '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
         '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
         '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
         '</Types>'),
        ('_rels/.rels',
         '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
         '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rel),
        ('xl/workbook.xml',
         '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s"><sheets>'
         '<sheet name="物品" sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, rel)),
        ('xl/_rels/workbook.xml.rels',
         '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
         '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
         '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/></Relationships>' % (rel, rel)),
        ('xl/worksheets/sheet1.xml',
         '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (ns, rows)),
    ]
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        for name, data in entries:
            z.writestr(name, data.encode('utf-8'))
        z.writestr('xl/sharedStrings.xml', part)


if __name__ == '__main__':
    main()
