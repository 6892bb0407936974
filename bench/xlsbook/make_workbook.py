#!/usr/bin/python3
"""Writes a large item table workbook: 3 sheets of 20000 rows, two text and two number columns.

    /usr/bin/python3 make_workbook.py OUTPUT.xls
"""
import sys

import xlwt

book = xlwt.Workbook(encoding='utf-8')
for s in range(3):
    sheet = book.add_sheet('表%d' % s)
    for r in range(20000):
        sheet.write(r, 0, '物品名称%d' % r)
        sheet.write(r, 1, r)
        sheet.write(r, 2, '说明文字 item %d' % (r % 500))
        sheet.write(r, 3, r * 1.5)
book.save(sys.argv[1])
