#!/usr/bin/python3
"""Writes the small synthetic server version under samples/Mir200.

Every script file is GBK text, as the users' script trees are. The scripts are invented
for the tests and the README's run command; they exercise every variable form that the
variable search knows, comment lines, a .csv, an .ini and names with Chinese text.
Run: /usr/bin/python3 samples/make_sample.py
"""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "Mir200")

FILES = {
    # The monster generation list of the Envir root; searched whatever the extension list.
    "Envir/MonGen.txt": (
        ";地图 X Y 怪物 范围 数量 时间\n"
        "3 330 330 鸡 50 20 1\n"
        "3 330 330 鹿 50 10 1 G120\n"
    ),
    # Files in the Envir root itself are never collected.
    "Envir/readme.txt": "G999 只是一个说明文件\n",
    "Envir/Market_Def/Npc_Guard.txt": (
        "; 守卫 (comment line: G777 is not counted)\n"
        "[@main]\n"
        "#IF\n"
        "CHECKLEVEL 10\n"
        "#ACT\n"
        "MOV G12 1\n"
        "INC g0012 1\n"
        "MOV A5 <$STR(G12)>\n"
        "SENDMSG 6 你的积分是<$str(g12)>分\n"
        "GLOBAL 城主名字\n"
        "HUMAN 今日签到\n"
        "#SAY\n"
        "欢迎光临, <$HUMAN(今日签到)>!\\\n"
        "<购买/@buy> <退出/@exit>\n"
        "[@buy]\n"
        "#ACT\n"
        "SETONTIMER 5 60\n"
        "SETOFFTIMER   6\n"
        "[@OnTimer5]\n"
        "#ACT\n"
        "SETICON 3 1\n"
        "INTS 7 100\n"
        "INTS 40 1\n"
    ),
    "Envir/Market_Def/Shop_Dealer.txt": (
        "[@main]\n"
        "#SAY\n"
        "请输入数量: <输入/@InPutInteger1>\n"
        "请输入名字: <输入/@inputstring2>\n"
        "[@InPutInteger1]\n"
        "#ACT\n"
        "MOV N$数量 <$STR(N5)>\n"
        "MOV S$名字 <$GUILD(行会名\n称)>\n"
        "AddButton 2 15 @buy\n"
        "SetClientBuff 1 33\n"
        "[@StdModeFuncEx7]\n"
        "[@UserCmd3]\n"
        "[@InPutString2]\n"
        "MOV S7 N$数量\n"
        "[@Main9]\n"
    ),
    "Envir/QuestDiary/任务/主线任务.txt": (
        "[@StdModeFunc2]\n"
        "#IF\n"
        "EQUAL D8 1\n"
        "#ACT\n"
        "SET [100] 1\n"
        "SET [0021] 1\n"
        "MOV P3 I4\n"
        "MOV U9\tT10\n"
        "MOV J11 Z12 B13 H14 M15\n"
        "CHECK x[5] [abc G16]\n"
    ),
    "Envir/QuestDiary/数据/奖励.csv": (
        "编号,变量,说明\n"
        "1,G20,首次奖励\n"
        "2, G21 ,空格分隔时不算\n"
    ),
    "Envir/QuestDiary/数据/设置.ini": (
        "[设置]\n"
        "变量=G30\n"
    ),
}

# A workbook of item settings; its cells are searched through the document plug-in.
WORKBOOK = "Envir/QuestDiary/数据/物品表.xls"
WORKBOOK_ROWS = [
    ["物品", "变量", "脚本"],
    ["金币袋", "G40", "MOV G40 1"],
    ["签到礼包", "A41", "SET [55] 1"],
    ["城主令", "S$城主令牌", "#SAY <$STR(G12)>"],
]

# Line ends as the editors of these trees write them.
CRLF = {"Envir/Market_Def/Npc_Guard.txt"}


def main():
    shutil.rmtree(ROOT, ignore_errors=True)
    for relative, text in FILES.items():
        path = os.path.join(ROOT, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if relative in CRLF:
            text = text.replace("\n", "\r\n")
        with open(path, "wb") as out:
            out.write(text.encode("gbk"))
    write_workbook(os.path.join(ROOT, *WORKBOOK.split("/")))


def write_workbook(path):
    import xlwt

    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("物品")
    for r, row in enumerate(WORKBOOK_ROWS):
        for c, value in enumerate(row):
            sheet.write(r, c, value)
    book.save(path)


if __name__ == "__main__":
    main()
