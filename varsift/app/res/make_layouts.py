#!/usr/bin/python3
"""Writes varsift's window layouts (Qt Designer .ui files) into res/layout/.

The main window has thirty tab pages that differ only in their list names and header
texts; they are made here from one template so that they stay in step. The two dialogs
are written here too. Run after a change: /usr/bin/python3 varsift/app/res/make_layouts.py
"""
import os
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "layout")

# The string table: every text a layout shows, by key.
STRINGS = {
    "title": "变量查询工具 - 脚本工坊 官网：",
    "version": "Ver.1.0.0 b1",
    "state": "状态:",
    "tip_min": "最小化",
    "tip_max": "最大化",
    "tip_restore": "还原",
    "tip_close": "关闭",
    "wnd_title_replace": "变量替换",
    "wnd_title_remark": "变量占用说明",
    "txt_mirserver_path": "版本路径:",
    "txt_var_range": "变量区间:",
    "txt_var_endash": "-",
    "ck_include_notes": "检索注释行(;)",
    "ck_include_ini": "ini",
    "ck_include_csv": "csv",
    "ck_include_xls": "xls",
    "but_browse": "浏览",
    "but_search": "检索",
    "but_stop": "停止",
    "but_var_nouse": "未使用变量",
    "but_var_use": "已使用变量",
    "but_replace": "替换",
    "but_ok": "确定",
    "but_cancel": "取消",
    "loading": "检索中...",
    "tree_title": "文件位置\t\t\t\t所在行\t\t\t\t\t\t所在行文本 (%d)",
    "version_path": "版本目录:",
    "hint_var_new": "新的变量",
    "hint_var_remark": "变量占用说明",
}

# The pages in tab order: header button, header text, lists (unused, used); None for none.
PAGES = [
    ("searchresult", "搜索结果", "lb_var_nouse", "lb_var_use"),
    ("g", "G", "lb_var_nouse_g", "lb_var_use_g"),
    ("a", "A", "lb_var_nouse_a", "lb_var_use_a"),
    ("i", "I", "lb_var_nouse_i", "lb_var_use_i"),
    ("h", "H", "lb_var_nouse_h", "lb_var_use_h"),
    ("m", "M", "lb_var_nouse_m", "lb_var_use_m"),
    ("n", "N", "lb_var_nouse_n", "lb_var_use_n"),
    ("d", "D", "lb_var_nouse_d", "lb_var_use_d"),
    ("p", "P", "lb_var_nouse_p", "lb_var_use_p"),
    ("s", "S", "lb_var_nouse_s", "lb_var_use_s"),
    ("u", "U", "lb_var_nouse_u", "lb_var_use_u"),
    ("t", "T", "lb_var_nouse_t", "lb_var_use_t"),
    ("j", "J", "lb_var_nouse_j", "lb_var_use_j"),
    ("z", "Z", "lb_var_nouse_z", "lb_var_use_z"),
    ("b", "B", "lb_var_nouse_b", "lb_var_use_b"),
    ("ints", "INTS", "lb_var_nouse_ints", "lb_var_use_ints"),
    ("sign", "标识", "lb_var_nouse_sign", "lb_var_use_sign"),
    ("timer", "定时器", "lb_var_nouse_timer", "lb_var_use_timer"),
    ("modefunc", "物品触发", "lb_var_nouse_func", "lb_var_use_func"),
    ("onlineput", "输入", "lb_var_nouse_onlineput", "lb_var_use_onlineput"),
    ("ns", "N$", None, "lb_var_use_ns"),
    ("ss", "S$", None, "lb_var_use_ss"),
    ("human", "个人", None, "lb_var_use_human"),
    ("global", "全局", None, "lb_var_use_global"),
    ("guild", "行会", None, "lb_var_use_guild"),
    ("cmd", "CMD", "lb_var_nouse_cmd", "lb_var_use_cmd"),
    ("button", "按钮", "lb_var_nouse_button", "lb_var_use_button"),
    ("seticon", "SetIcon", "lb_var_nouse_seticon", "lb_var_use_seticon"),
    ("buff", "BUFF", "lb_var_nouse_buff", "lb_var_use_buff"),
    ("nullresult", "空出结果", None, None),
]

_counter = [0]


def auto(prefix):
    _counter[0] += 1
    return "%s_%d" % (prefix, _counter[0])


def prop(name, value):
    return '<property name="%s">%s</property>' % (name, value)


def string(text):
    return "<string>%s</string>" % escape(text)


def size(w, h):
    return "<size><width>%d</width><height>%d</height></size>" % (w, h)


def fixed_height(h):
    return [prop("minimumSize", size(0, h)), prop("maximumSize", size(16777215, h))]


def fixed_width(w):
    return [prop("minimumSize", size(w, 0)), prop("maximumSize", size(w, 16777215))]


def fixed_size(w, h):
    return [prop("minimumSize", size(w, h)), prop("maximumSize", size(w, h))]


def widget(cls, name, props=(), layout=None, children=None, attrs=""):
    name_attr = ' name="%s"' % name if name else ""
    body = "".join(props)
    if layout is not None:
        body += layout
    if children:
        body += "".join(children)
    return '<widget class="%s"%s%s>%s</widget>' % (cls, name_attr, attrs, body)


def box(kind, items, margins=(0, 0, 0, 0), spacing=0):
    left, top, right, bottom = margins
    body = prop("spacing", "<number>%d</number>" % spacing)
    for side, v in (("left", left), ("top", top), ("right", right), ("bottom", bottom)):
        body += prop(side + "Margin", "<number>%d</number>" % v)
    for item in items:
        body += "<item>%s</item>" % item
    return '<layout class="%s" name="%s">%s</layout>' % (kind, auto("layout"), body)


def grid(cells, margins=(0, 0, 0, 0)):
    """cells: (row, column, xml); several may share one cell and then lie on top of each other."""
    left, top, right, bottom = margins
    body = ""
    for side, v in (("left", left), ("top", top), ("right", right), ("bottom", bottom)):
        body += prop(side + "Margin", "<number>%d</number>" % v)
    for row, column, item in cells:
        body += '<item row="%d" column="%d">%s</item>' % (row, column, item)
    return '<layout class="QGridLayout" name="%s">%s</layout>' % (auto("layout"), body)


def spacer(horizontal=True):
    orient = "Qt::Horizontal" if horizontal else "Qt::Vertical"
    return '<spacer name="%s">%s%s</spacer>' % (
        auto("spacer"), prop("orientation", "<enum>%s</enum>" % orient),
        '<property name="sizeHint" stdset="0">%s</property>' % size(0, 0))


def label(name, key_or_text, props=()):
    text = STRINGS.get(key_or_text, key_or_text)
    return widget("QLabel", name, [prop("text", string(text))] + list(props))


def tool_button(name, text, tip, hidden=False):
    props = [prop("text", string(text)), prop("toolTip", string(STRINGS[tip])), prop("autoRaise", "<bool>true</bool>")]
    if hidden:
        props.append(prop("visible", "<bool>false</bool>"))
    return widget("QToolButton", name, props)


def expanding(horizontal_stretch=0):
    return prop("sizePolicy", '<sizepolicy hsizetype="Expanding" vsizetype="Expanding">'
                              '<horstretch>%d</horstretch><verstretch>0</verstretch></sizepolicy>' % horizontal_stretch)


def list_view(name):
    # The columns share their page's width; the code gives the page room for the widest name.
    return widget("QListView", name, [expanding(1),
        prop("uniformItemSizes", "<bool>true</bool>"),
        prop("editTriggers", "<set>QAbstractItemView::NoEditTriggers</set>"),
        prop("horizontalScrollBarPolicy", "<enum>Qt::ScrollBarAlwaysOff</enum>"),
        prop("mouseTracking", "<bool>true</bool>"),
    ])


def column(header_key, list_name):
    header = widget("QPushButton", None, [prop("text", string(STRINGS[header_key])),
                                          prop("focusPolicy", "<enum>Qt::NoFocus</enum>")] + fixed_height(24))
    return widget("QWidget", None, [expanding(1)], box("QVBoxLayout", [header, list_view(list_name)], spacing=1))


def page(key, unused, used):
    name = "page_" + key
    if unused is None and used is None:
        return widget("QWidget", name)
    if unused is None:
        return widget("QWidget", name, [], box("QVBoxLayout", [column("but_var_use", used)]))
    return widget("QWidget", name, [], box("QHBoxLayout", [column("but_var_nouse", unused),
                                                           column("but_var_use", used)], spacing=1))


def caption():
    items = [
        label("lbl_icon", "◆"),
        label("lbl_title", "title"),
        widget("QLabel", "lbl_link", [
            prop("text", string('<a href="https://scripttools.example/">scripttools.example</a>')),
            prop("openExternalLinks", "<bool>true</bool>"),
            prop("textFormat", "<enum>Qt::RichText</enum>"),
        ]),
        spacer(),
        tool_button("btn_min", "─", "tip_min"),
        tool_button("btn_max", "☐", "tip_max"),
        tool_button("btn_restore", "❐", "tip_restore", hidden=True),
        tool_button("btn_close", "✕", "tip_close"),
    ]
    return widget("QWidget", "caption", fixed_height(34), box("QHBoxLayout", items, (8, 0, 0, 0), 6))


def range_edit(name, text):
    return widget("QLineEdit", name, [
        prop("text", string(text)),
        prop("maxLength", "<number>4</number>"),
        prop("alignment", "<set>Qt::AlignCenter</set>"),
    ] + fixed_width(48))


def request_row():
    items = [
        label("txt_mirserver_path", "txt_mirserver_path"),
        widget("QComboBox", "cbx_path", [
            prop("editable", "<bool>true</bool>"),
            prop("minimumSize", size(220, 0)),
            prop("sizePolicy", '<sizepolicy hsizetype="Expanding" vsizetype="Fixed">'
                               '<horstretch>0</horstretch><verstretch>0</verstretch></sizepolicy>'),
            prop("maxVisibleItems", "<number>16</number>"),
        ]),
        widget("QPushButton", "but_browse", [prop("text", string(STRINGS["but_browse"]))]),
        label("txt_var_range", "txt_var_range"),
        range_edit("edit_range_min", "0"),
        label("txt_var_endash", "txt_var_endash"),
        range_edit("edit_range_max", "999"),
        widget("QCheckBox", "ck_include_notes", [prop("text", string(STRINGS["ck_include_notes"]))]),
        widget("QCheckBox", "ck_include_ini", [prop("text", string(STRINGS["ck_include_ini"]))]),
        widget("QCheckBox", "ck_include_csv", [prop("text", string(STRINGS["ck_include_csv"]))]),
        widget("QCheckBox", "ck_include_xls", [prop("text", string(STRINGS["ck_include_xls"]))]),
        widget("QPushButton", "but_searchvar", [prop("text", string(STRINGS["but_search"]))]),
    ]
    return widget("QWidget", "request_row", fixed_height(34), box("QHBoxLayout", items, (6, 4, 6, 4), 6))


def tab_headers():
    items = []
    for i, (key, text, _, _) in enumerate(PAGES):
        props = [prop("text", string(text)), prop("focusPolicy", "<enum>Qt::NoFocus</enum>")] + fixed_height(25)
        if i == 0:
            props.append(prop("checked", "<bool>true</bool>"))
        if key == "nullresult":
            props.append(prop("visible", "<bool>false</bool>"))
        items.append(widget("QRadioButton", "radio_tab_" + key, props))
    items.append(spacer())
    return widget("QWidget", "tab_headers", fixed_height(25), box("QHBoxLayout", items))


def body():
    pages = [page(key, unused, used) for key, _, unused, used in PAGES]
    # The pages widen with the window, two parts in five of the body.
    tabs = widget("QStackedWidget", "tab_var", [prop("minimumSize", size(283, 0)), expanding(2),
                                                prop("currentIndex", "<number>0</number>")], children=pages)
    tree = widget("QTreeView", "tv_var_info", [
        prop("headerHidden", "<bool>true</bool>"),
        prop("indentation", "<number>18</number>"),
        prop("uniformRowHeights", "<bool>true</bool>"),
        prop("mouseTracking", "<bool>true</bool>"),
        prop("editTriggers", "<set>QAbstractItemView::NoEditTriggers</set>"),
    ])
    remark_bar = widget("QWidget", "remark_bar", fixed_height(23), box("QHBoxLayout", [
        label("text_varuse_remark", "占用说明:", [prop("sizePolicy",
              '<sizepolicy hsizetype="Ignored" vsizetype="Preferred">'
              '<horstretch>1</horstretch><verstretch>0</verstretch></sizepolicy>')]),
        label("text_varuse_time", "时间:", fixed_width(170)),
    ], (4, 0, 4, 0), 6))
    panel = widget("QWidget", "result_panel", [expanding(3)], box("QVBoxLayout", [tree, remark_bar]))
    return widget("QWidget", "body", [], box("QHBoxLayout", [tabs, panel], spacing=4))


def loading_overlay():
    image = widget("QLabel", "img_loading", fixed_size(32, 32) + [prop("alignment", "<set>Qt::AlignCenter</set>")])
    text = label("txt_loading", "loading", [prop("alignment", "<set>Qt::AlignCenter</set>")])
    stop = widget("QPushButton", "but_stop", [prop("text", string(STRINGS["but_stop"]))] + fixed_size(76, 24))
    centre = widget("QWidget", "loading_box", [], box("QVBoxLayout", [
        box("QHBoxLayout", [spacer(), image, spacer()]), text,
        box("QHBoxLayout", [spacer(), stop, spacer()])], spacing=8))
    return widget("QFrame", "win_loading", [prop("visible", "<bool>false</bool>")],
                  box("QVBoxLayout", [spacer(False), box("QHBoxLayout", [spacer(), centre, spacer()]),
                                      spacer(False)]))


def status_bar():
    items = [
        label("lbl_state", "state"),
        widget("QLabel", "tt_bar_state", [prop("text", "<string/>"), prop("sizePolicy",
               '<sizepolicy hsizetype="Ignored" vsizetype="Preferred">'
               '<horstretch>1</horstretch><verstretch>0</verstretch></sizepolicy>')]),
        label("tt_bar_version", "version"),
    ]
    return widget("QWidget", "statusbar", fixed_height(23), box("QHBoxLayout", items, (6, 0, 6, 0), 4))


def main_window():
    # The overlay shares the content's grid cell and lies on top of it.
    content = widget("QWidget", "content", [], box("QVBoxLayout", [request_row(), tab_headers(), body()]))
    middle = widget("QWidget", "middle", [], grid([(0, 0, content), (0, 0, loading_overlay())]))
    root = widget("QWidget", "MainWnd", [
        prop("geometry", "<rect><x>0</x><y>0</y><width>960</width><height>600</height></rect>"),
        prop("minimumSize", size(300, 300)),
        prop("windowTitle", string(STRINGS["title"].split(" - ")[0])),
    ], box("QVBoxLayout", [caption(), middle, status_bar()], (5, 5, 5, 5)))
    return root


def dialog(root_name, title_key, lines, edit_name, hint_key, ok_name, ok_key):
    cap = widget("QWidget", "caption", fixed_height(30), box("QHBoxLayout", [
        label("lbl_title", title_key), spacer(), tool_button("btn_close", "✕", "tip_close")], (8, 0, 0, 0), 6))
    # Long version paths wrap instead of hiding the warning behind them.
    items = [label(name, "", [prop("wordWrap", "<bool>true</bool>")]) for name in lines]
    items.append(widget("QLineEdit", edit_name, [prop("placeholderText", string(STRINGS[hint_key]))] +
                        fixed_height(28)))
    items.append(spacer(False))
    buttons = box("QHBoxLayout", [
        spacer(),
        widget("QPushButton", ok_name, [prop("text", string(STRINGS[ok_key])), prop("default", "<bool>true</bool>")]
               + fixed_size(90, 28)),
        widget("QPushButton", "but_cancel", [prop("text", string(STRINGS["but_cancel"]))] + fixed_size(90, 28)),
    ], spacing=10)
    items.append(buttons)
    form = widget("QWidget", "form", [], box("QVBoxLayout", items, (16, 10, 16, 12), 8))
    return widget("QWidget", root_name, [
        prop("geometry", "<rect><x>0</x><y>0</y><width>600</width><height>188</height></rect>"),
        prop("windowTitle", string(STRINGS[title_key])),
    ], box("QVBoxLayout", [cap, form]))


def write(name, root):
    ui = ET.fromstring('<ui version="4.0"><class>%s</class>%s<resources/><connections/></ui>' % (name, root))
    ET.indent(ui, space=" ")
    text = '<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(ui, encoding="unicode") + "\n"
    with open(os.path.join(OUT, name + ".ui"), "w", encoding="utf-8") as out:
        out.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("XML_MAINWND", main_window())
    _counter[0] = 0
    write("XML_REPLACE", dialog("ReplaceDlg", "wnd_title_replace", ["txt_version_path", "txt_src_var"],
                                "ed_new_var", "hint_var_new", "btn_execute", "but_replace"))
    _counter[0] = 0
    write("XML_REMARK", dialog("RemarkDlg", "wnd_title_remark", ["txt_version_path", "txt_var"],
                               "ed_remark", "hint_var_remark", "btn_ok", "but_ok"))


if __name__ == "__main__":
    main()
