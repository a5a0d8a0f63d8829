#!/usr/bin/env python3
"""Writes default_report.htm: the cost sheet of the window's start values
(runs 10000 to 20000 step 1000, А3, 8 pages, 1 roll, coefficient 1, roll 840,
"Газетная", density "45,5", price "26,7").

It is built from the document's layout and the cost rules directly, sharing
no code with the C++ writer, so that the golden test compares two independent
renderings. Run it from this folder: python3 make_default_report.py
"""
from decimal import Decimal, ROUND_HALF_UP
from pathlib import Path

CR, LF, Q = "\r", "\n", '"'
NBSP = "&nbsp;"


def grouped(whole: int) -> str:
    """# ##0: one blank before the last three digits, a blank in front of
    three digits or fewer."""
    digits = str(whole)
    return " " + digits if len(digits) <= 3 else digits[:-3] + " " + digits[-3:]


def two_decimals(value: Decimal) -> Decimal:
    return value.quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)


def fifteen_digits(x: float) -> Decimal:
    return Decimal("%.14e" % x)


def amount(value: Decimal) -> str:
    whole, frac = ("%.2f" % value).split(".")
    return grouped(int(whole)) + "," + frac


def allowance_one_roll(sheets: int) -> float:
    for bound, factor in [(2000, 1.68), (3000, 1.48), (4000, 1.38), (5000, 1.32), (6000, 1.278),
                          (7000, 1.249), (8000, 1.226), (9000, 1.209), (10000, 1.195), (15000, 1.137),
                          (20000, 1.132)]:
        if sheets <= bound:
            return factor
    raise ValueError(sheets)


def row(run: int) -> list:
    make_ready, rate = 11520, 295  # А3 "8", runs above 5000 up to 30000
    printing = two_decimals(Decimal(make_ready) + Decimal(rate * run) / 1000)
    sheets = run  # coefficient 1
    weight = ((((840.0 / 1000) * 0.578) * sheets) / 1000) * 45.5
    paper = two_decimals(fifteen_digits((weight * allowance_one_roll(sheets)) * 26.7))
    order = printing + paper
    per_copy = two_decimals(fifteen_digits(float(order) / run))
    cell = "    <TD vAlign=top align=middle>"
    return ["<TR>",
            cell + grouped(run) + "</TD>",
            cell + amount(printing) + "</TD>",
            cell + amount(paper) + "</TD>",
            cell + amount(order) + "</TD>",
            cell + ("%.2f" % per_copy).replace(".", ",") + "</TD>",
            "</TR>"]


def document() -> str:
    head_pieces = [
        ("<HTML>", CR),
        ("<HEAD><TITLE>СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ на печатной машине Uniset-70</TITLE>", CR),
        ("<META content=" + Q + "СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ" + Q + " name=title>", CR),
        ("<META content=" + Q + "СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ" + Q + " name=description>", CR),
        ("<META content=" + Q + "Стоимость,печать,полиграфия" + Q + " name=keywords>", CR),
        ("<META content=all name=robots>", CR),
        ("<META http-equiv=Content-Type content=" + Q + "text/html; charset=windows-1251" + Q + ">", CR),
        ("<STYLE type=" + Q + "text/css" + Q + ">" + "BODY {", CR),
        ("     MARGIN: 0px", CR),
        ("}", CR),
        ("H1 {", CR),
        ("     PADDING-RIGHT: 0px; PADDING-LEFT: 0px; FONT-SIZE: 10pt; PADDING-BOTTOM: 0px; MARGIN: 0px;"
         " COLOR: #000000; PADDING-TOP: 0px; TEXT-ALIGN: justify", LF),
        ("}", CR),
        ("H2 {", CR),
        ("    FONT-SIZE: 8pt; MARGIN: 0px; COLOR: #006699; PADDING-TOP: 0px; TEXT-ALIGN: justify", CR),
        ("}", CR),
        ("P {", CR),
        ("    PADDING-RIGHT: 0px; PADDING-LEFT: 0px; FONT-SIZE: 8pt; PADDING-BOTTOM: 0px; MARGIN: 0px;"
         " COLOR: #000000; PADDING-TOP: 0px; TEXT-ALIGN: justify", LF),
        ("}", CR),
        ("BODY {", CR),
        ("FONT-SIZE: 10pt; FONT-FAMILY: Tahoma", CR),
        ("}", CR),
        ("TABLE {", CR),
        ("    FONT-SIZE: 10pt; FONT-FAMILY: Tahoma", CR),
        ("}", CR),
        ("TD {", CR),
        ("FONT-SIZE: 10pt; FONT-FAMILY: Tahoma", CR),
        ("}", CR),
        ("TABLE.blueborder {", CR),
        ("    BORDER -collapse: collapse", CR),
        ("}", CR),
        ("TABLE.blueborder TD {", CR),
        ("    BORDER-RIGHT: #3399cc 1px solid; BORDER-TOP: #3399cc 1px solid; BORDER-LEFT: #3399cc 1px solid;"
         " BORDER-BOTTOM: #3399cc 1px solid", CR),
        ("}", CR),
        ("</STYLE>", CR),
        ("</HEAD>", CR),
        ("<BODY>", CR),
        ("<H3><DIV align=center>СТОИМОСТЬ ПРОИЗВОДСТВА ГАЗЕТ<BR>Печатная машина UNISET-70<BR>"
         " ОАО «ВЕДРАНЬ» (прайс-лист 2008 года)</DIV></H3>", ""),
    ]
    assert len(head_pieces) == 38
    assert [sep for _, sep in head_pieces].count(LF) == 2
    writes = ["".join(text + sep for text, sep in head_pieces)]

    red = "<font color=" + Q + "#FF0000" + Q + ">"
    h1 = "<BR><H1>" + NBSP * 14
    br = "<BR>" + NBSP * 14
    writes += [
        "<BR><H1>" + NBSP * 9 + "ИСХОДНЫЕ ДАННЫЕ ПО РАСЧЕТУ:",
        h1 + "Тираж: " + red + " от " + grouped(10000) + " до " + grouped(20000) + " экз.</font>",
        h1 + "Шаг расчета: " + red + grouped(1000) + " экз.</font>",
        h1 + "Формат изделия: " + red + "\u0410" + "3" + "</font>",
        h1 + "Количество полос: " + red + "8" + "</font>",
        br + "Формат роля: " + red + "840" + " мм</font>",
        br + "Качество бумаги: " + red + "Газетная" + "</font>",
        br + "Цена бумаги за 1 кг: " + red + "26,7" + " руб.</font>",
        br + "Плотность бумаги: " + red + "45,5" + " г/кв. м</font></H1>",
    ]
    cell = "    <TD vAlign=top align=middle>"
    writes += [
        "<DIV align=center>",
        "<TABLE id=AutoNumber4 style=" + Q + "BORDER-COLLAPSE: collapse" + Q
        + " borderColor=#111111 cellSpacing=5 cellPadding=5 width=" + Q + "100%" + Q + " border=0>",
        "<TBODY>",
        "<TR>",
        "<TD  width=" + Q + "10%" + Q + ">",
        "<DIV align=left></DIV>",
        "<TABLE class=blueborder cellSpacing=0 cellPadding=5 width=" + Q + "98%" + Q + " align=center border=0>",
        "<TBODY>",
        "<TR>",
        cell + "Тираж</TD>",
        cell + "Стоимость печати</TD>",
        cell + "Стоимость бумаги</TD>",
        cell + "Стоимость заказа</TD>",
        cell + "Цена за 1 экз.</TD>",
        "    </TR>",
    ]
    for run in range(10000, 20001, 1000):
        writes += row(run)
    writes += [
        "</TBODY></TABLE>" + CR + "</TD>" + CR + "</TR>" + CR + "</TBODY></TABLE></BODY></HTML>" + CR,
        "<P>" + NBSP * 9 + "ОАО " + Q + "Ведрань" + Q,
    ]
    return "".join(w + CR + LF for w in writes)


if __name__ == "__main__":
    text = document()
    first = row(10000)[1:6]
    last = row(20000)[1:6]
    cells = lambda r: [c[len("    <TD vAlign=top align=middle>"):-len("</TD>")] for c in r]
    assert cells(first) == ["10 000", "14 470,00", "7 048,52", "21 518,52", "2,15"], cells(first)
    assert cells(last) == ["20 000", "17 420,00", "13 353,84", "30 773,84", "1,54"], cells(last)
    Path(__file__).with_name("default_report.htm").write_bytes(text.encode("cp1251"))
