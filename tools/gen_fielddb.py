#!/usr/bin/env python3
"""Writes our provisional field databases into data/database/:

- fenar.xml: one LAY_DEFD row per general variable 1 to 236 and product group, and the
  generic variables 900 + kind of every layout-field kind;
- zdffields.xml: the Ry groups 1 to 19 and the 648 Ry variables;
- ryvarlist.txt: initial texts of the Ry variables, one section per language (German texts
  in every section), code page 1252, CR LF.

The names are those of the string table (foundation/strings/codes.inc). Field kinds, groups,
lengths, minimum sizes, defaults, alignments and which family gets which variable are our own
choices (data/README says so); standard values and versions are not known and stay 0; the
VyNet codes are provisional ones of our own (vynet_code). Run from the top of the tree and commit the output:

    python3 tools/gen_fielddb.py
"""
import re
from xml.sax.saxutils import escape, quoteattr

STRINGS = "foundation/strings/codes.inc"
OUT = "data/database"

LINE, RECT, TEXT, CODE, LOGO, REGION, SIMPLE, STAT, CLOCK = 1, 2, 4, 6, 7, 10, 11, 28, 40
# The fixed groups of the field database reader.
WEIGHT, PRICE, DATE, CODEG, TEXT_GEN, TEXT_SPEC, NUM_GEN, NUM_SPEC, GRAPHIC = 1, 2, 3, 4, 5, 6, 7, 8, 9
SIMPLE_G, STATIC_G, TEXTFIELD_G = 10, 11, 12
# Alignment: 0 left, 1 centred, 2 right (our own numbering).
LEFT, CENTRE, RIGHT = 0, 1, 2

# Which families a row serves: product group "TA" (Vy; with the printer flag also the label
# printer) and "TL" (Qo and Tza; with the printer flag also the Fe2).
ALL = ("TA1", "TL1")
VY_ONLY = ("TA0",)
SCALES = ("TL1",)
QO_ONLY = ("TL0",)
LABELLERS = ("TA1",)


def strings():
    table = {}
    with open(STRINGS, encoding="utf-8") as f:
        for m in re.finditer(r'^\{(\d+), "(.*)"\},$', f.read(), re.M):
            table[int(m[1])] = m[2].replace('\\"', '"').replace("\\\\", "\\")
    return table


def ean13(twelve):
    s = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(twelve))
    return twelve + str((10 - s % 10) % 10)


SAMPLE_EAN = ean13("201234500000")

# Per kind: length, minimum width and height in micrometres.
SIZES = {
    LINE: (0, 1000, 200), RECT: (0, 1000, 1000), TEXT: (40, 5000, 2000), CODE: (13, 25000, 10000),
    LOGO: (0, 2000, 2000), REGION: (0, 2000, 2000), SIMPLE: (40, 5000, 2000), STAT: (0, 20000, 10000),
    CLOCK: (8, 5000, 2000),
}


def span(a, b):
    return list(range(a, b + 1))


# (variables, kind, group, length or None for the kind's, default value, alignment, families);
# a default of None takes the variable's name.
GENERAL = [
    ([1, 2, 3, 4, 9, 42, 92, 111, 115], TEXT, WEIGHT, 7, "0,500", RIGHT, ALL),
    ([5, 6, 7, 8, 43, 49, 112, 113, 116, 117, 119, 120, 233], TEXT, PRICE, 8, "12,34", RIGHT, ALL),
    ([57, 58, 121, 122, 222], TEXT, PRICE, 8, "12,34", RIGHT, VY_ONLY),
    ([27, 28, 29, 110], TEXT, DATE, 8, "31.12.25", LEFT, ALL),
    ([36, 37, 47], CLOCK, DATE, 8, "", LEFT, ALL),
    (span(31, 35) + [211, 212], CODE, CODEG, 13, SAMPLE_EAN, LEFT, ALL),
    ([236], CODE, CODEG, 13, SAMPLE_EAN, LEFT, QO_ONLY),
    ([38, 39, 40, 96, 97, 215, 216], TEXT, CODEG, 2, "20", LEFT, ALL),
    (span(98, 102) + [213, 214], TEXT, CODEG, 13, SAMPLE_EAN, LEFT, ALL),
    (span(134, 143), SIMPLE, SIMPLE_G, 40, None, LEFT, ALL),
    (span(146, 195), SIMPLE, STATIC_G, 40, None, LEFT, ALL),
    (span(61, 70) + span(86, 90) + span(123, 127), TEXT, TEXTFIELD_G, 100, None, LEFT, ALL),
    ([73, 74, 79, 131, 132, 223, 224, 225, 226, 105, 94, 103, 95], TEXT, TEXT_GEN, 400, None, LEFT, ALL),
    ([10, 21, 22, 23, 24, 25, 26, 48, 50, 71, 75, 76, 78, 80, 91, 93, 104, 114, 133, 217, 219, 232],
     TEXT, TEXT_SPEC, 40, None, LEFT, ALL),
    ([221], TEXT, TEXT_SPEC, 40, None, LEFT, VY_ONLY),
    ([230, 231], TEXT, TEXT_SPEC, 100, None, LEFT, QO_ONLY),
    ([234, 235], TEXT, TEXT_SPEC, 100, None, LEFT, QO_ONLY),
    ([16] + [44, 45, 46, 144, 145] + span(196, 210), TEXT, NUM_GEN, 6, "123456", RIGHT, ALL),
    ([11, 12, 13, 17, 19, 20, 30, 41, 60, 77, 106, 107, 108, 109, 118, 218, 220], TEXT, NUM_SPEC, 6, "123456",
     RIGHT, ALL),
    ([14, 18], TEXT, NUM_SPEC, 4, "12", RIGHT, SCALES),
    ([15], TEXT, NUM_SPEC, 4, "12", RIGHT, SCALES),
    ([51, 52, 53, 59, 72, 128, 129, 228], LOGO, GRAPHIC, None, "1", CENTRE, ALL),
    ([227], LOGO, GRAPHIC, None, "1", CENTRE, LABELLERS),
    ([229], REGION, GRAPHIC, None, "1", CENTRE, ALL),
    ([54, 55, 56, 130], RECT, GRAPHIC, None, "", LEFT, ALL),
    ([81, 82, 83, 84, 85], LINE, GRAPHIC, None, "", LEFT, ALL),
]

# The generic variable of every kind: 900 + kind; each field keeps its own content.
GENERIC = [
    (LINE, "Linie (frei)", GRAPHIC, ""), (RECT, "Rechteck (frei)", GRAPHIC, ""),
    (TEXT, "Text (frei)", TEXTFIELD_G, "Text"), (CODE, "Strichcode (frei)", CODEG, SAMPLE_EAN),
    (LOGO, "Logo (frei)", GRAPHIC, "1"), (REGION, "Bereich (frei)", GRAPHIC, "1"),
    (SIMPLE, "Einfacher Text (frei)", SIMPLE_G, "Text"), (STAT, "Statistik (frei)", GRAPHIC, ""),
    (CLOCK, "Uhr (frei)", DATE, ""),
]

# Our provisional VyNet codes (the maker's are not known): a variable of a kind that the
# VyNet layout names by code alone (line, rectangle, barcode, logo, region, clock) has the
# code of a text record ("GT", high byte 0x07) plus its number, so that a label sent to a
# device and fetched back, or saved as VyNet and opened again, finds the field's variable and
# its content record again. Texts and simple texts keep 0 (no code): the layout names them
# by their number and carries the field's own text. The generic variables keep 0 as well:
# their fields carry their own data and come back by their kind or number.
VYNET_TEXT = 0x0700
VYNET_KINDS = (LINE, RECT, CODE, LOGO, REGION, CLOCK)


def vynet_code(v, kind):
    return VYNET_TEXT + v if kind in VYNET_KINDS else 0


ROW_ORDER = ["VAR_ID", "PRODUCT_GROUP", "PRINTER", "VARIABLE", "CATEGORY", "DATA_IN_FIELD", "VYNET_CODE",
             "LENGTH", "FIELD_TYPE", "SG_STD", "MIN_HEIGHT", "MIN_WIDTH", "DEFAULT_VALUE", "VERSION", "ALIGNMENT"]


def row(values):
    cells = "".join("<%s>%s</%s>" % (k, escape(str(values[k])), k) for k in ROW_ORDER)
    return "  <LAY_DEFD>" + cells + "</LAY_DEFD>\r\n"


def fenar(names):
    spec = {}
    for ids, kind, group, length, default, align, families in GENERAL:
        for v in ids:
            assert v not in spec, v
            spec[v] = (kind, group, length, default, align, families)
    assert sorted(spec) == span(1, 236), sorted(set(span(1, 236)) - set(spec))
    rows = []
    for family in ("TA", "TL"):
        for v in span(1, 236):
            kind, group, length, default, align, families = spec[v]
            for f in families:
                if not f.startswith(family):
                    continue
                name = names[20000 + v]
                size = SIZES[kind]
                rows.append(row({
                    "VAR_ID": v, "PRODUCT_GROUP": family, "PRINTER": f[2], "VARIABLE": name, "CATEGORY": group,
                    "DATA_IN_FIELD": 0, "VYNET_CODE": vynet_code(v, kind), "LENGTH": size[0] if length is None else length,
                    "FIELD_TYPE": kind, "SG_STD": 0, "MIN_HEIGHT": size[2], "MIN_WIDTH": size[1],
                    "DEFAULT_VALUE": name if default is None else default, "VERSION": 0, "ALIGNMENT": align}))
        for kind, name, group, default in GENERIC:
            size = SIZES[kind]
            rows.append(row({
                "VAR_ID": 900 + kind, "PRODUCT_GROUP": family, "PRINTER": 1, "VARIABLE": name, "CATEGORY": group,
                "DATA_IN_FIELD": 1, "VYNET_CODE": 0, "LENGTH": size[0], "FIELD_TYPE": kind, "SG_STD": 0,
                "MIN_HEIGHT": size[2], "MIN_WIDTH": size[1], "DEFAULT_VALUE": default, "VERSION": 0,
                "ALIGNMENT": LEFT}))
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dataroot>\r\n" + "".join(rows) + "</dataroot>\r\n"


# Ry variables: (first, last, first string, shared string).
RY_RANGES = [
    (1, 85, 10001, False), (87, 92, 10086, False), (94, 94, 10092, False), (107, 117, 10093, False),
    (130, 145, 10104, False), (148, 164, 10120, False), (166, 184, 10137, False), (195, 209, 10156, False),
    (224, 229, 10676, False), (230, 245, 10171, False), (246, 248, 10682, False), (249, 249, 10187, False),
    (281, 286, 10188, False), (310, 311, 10685, True), (315, 316, 10685, True), (337, 338, 10685, True),
    (440, 443, 10194, False), (501, 506, 10198, False), (511, 526, 10204, False), (530, 535, 10646, False),
    (550, 561, 10220, False), (601, 699, 10232, False), (8101, 8199, 10331, False), (8401, 8499, 10430, False),
    (9001, 9099, 10529, False),
]
RY_GROUP_STRINGS = {g: 10627 + g for g in span(1, 18)} | {19: 10691}

# The group of each Ry variable (our own sorting).
RY_GROUPS = [
    (span(1, 50), 1), (span(601, 699), 2), (span(51, 54) + [107], 3), (span(55, 58) + span(113, 117), 4),
    (span(130, 133), 5), (span(134, 145) + [148, 149] + span(284, 286), 6), (span(59, 62), 7), ([91, 92], 8),
    ([67, 75, 76, 88, 89, 108, 109] + span(150, 152), 9), ([87, 90, 94] + span(153, 160), 10),
    (span(68, 74) + span(161, 164) + [170, 171, 172, 176, 177], 11),
    (span(63, 66) + span(166, 169) + span(181, 184) + [249] + span(530, 535), 12),
    (span(77, 85) + [173, 174, 175, 178, 179, 180] + span(224, 229) + span(281, 283), 13),
    ([195, 196] + span(501, 506) + span(511, 526) + span(8101, 8199) + span(8401, 8499), 14),
    (span(550, 561), 15), (span(197, 209) + span(230, 245) + span(440, 443) + span(9001, 9099), 16),
    (span(110, 112), 17), (span(246, 248), 18), ([310, 311, 315, 316, 337, 338], 19),
]


def ry_numbers():
    out = {}
    for first, last, string, shared in RY_RANGES:
        for v in span(first, last):
            out[v] = string if shared else string + v - first
    return out


def zdffields(names):
    numbers = ry_numbers()
    assert len(numbers) == 648
    group_of = {}
    for ids, g in RY_GROUPS:
        for v in ids:
            assert v not in group_of, v
            group_of[v] = g
    assert sorted(group_of) == sorted(numbers), sorted(set(numbers) ^ set(group_of))
    lines = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dataroot>\r\n"]
    for g in span(1, 19):
        lines.append("  <ZDFGROUP GROUPID=\"%d\" NAME=%s PARENT=\"0\"/>\r\n" % (g, quoteattr(names[RY_GROUP_STRINGS[g]])))
    for v in sorted(numbers):
        lines.append("  <ZDFFIELD ZDF-NR=\"%d\" NAME=%s GROUPID=\"%d\"/>\r\n" % (v, quoteattr(names[numbers[v]]), group_of[v]))
    lines.append("</dataroot>\r\n")
    return "".join(lines)


RY_SECTIONS = ["Deutsch", "Englisch", "Franzoesisch", "Italienisch", "Spanisch", "Kyrillisch"]


def ry_text(v, name):
    """A sample of what the device shows in the variable."""
    if 1 <= v <= 50:
        return "Beizeichen %02d" % v
    if 601 <= v <= 699:
        return "Text %02d" % (v - 600)
    if "(TT.MM.JJJJ)" in name:
        return "31.12.2025"
    if "(TT.MM.JJ)" in name or "Datum" in name:
        return "31.12.25"
    if "(HH:MM:SS)" in name or "ZEIT" in name or "Uhrzeit" in name:
        return "12:00:00"
    if "(HH:MM)" in name:
        return "12:00"
    if " LB" in name:
        return "0,000 lb"
    if any(w in name for w in ("Netto", "Tara", "Brutto", "gewicht", "Gewicht")):
        return "0,000 kg"
    if "Preis" in name or "preis" in name:
        return "0,00"
    if "Name" in name or "Text" in name or "Ort" in name or "Straße" in name or "Dateiname" in name:
        return name.split(": ")[-1]
    return "0"


def ryvarlist(names):
    numbers = ry_numbers()
    out = []
    for section in RY_SECTIONS:
        out.append("[%s]" % section)
        for v in sorted(numbers):
            if 110 <= v <= 112:
                continue  # barcodes hold no text
            out.append("<%05d>=\"%s\"" % (v, ry_text(v, names[numbers[v]])))
        out.append("")
    return ("\r\n".join(out)).encode("cp1252")


def main():
    names = strings()
    with open(OUT + "/fenar.xml", "w", encoding="utf-8", newline="") as f:
        f.write(fenar(names))
    with open(OUT + "/zdffields.xml", "w", encoding="utf-8", newline="") as f:
        f.write(zdffields(names))
    with open(OUT + "/ryvarlist.txt", "wb") as f:
        f.write(ryvarlist(names))


if __name__ == "__main__":
    main()
