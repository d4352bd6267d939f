#!/usr/bin/env python3
"""Writes the device character tables (byte -> UTF-16 code) from glibc's charmap files
(/usr/share/i18n/charmaps/*.gz), which carry the published code-page mappings.

    python3 tools/gen_codetables.py engine > engine/font/CodeTablesData.cpp
    python3 tools/gen_codetables.py devres > devfield/text/DeviceSetsData.cpp

"engine": the engine's code tables 0, 1 and 3. The designer's character sets of the Qo, Vy
and Ry families are these very pages, so every device change of a family lives here. Bytes
0x00-0x7F map to themselves, except that the Cyrillic pages (and the Greek page of table 1)
map the Latin letters that look like a Cyrillic (Greek) letter to that letter, so both share
one glyph.

"devres": what the designer's own two sets add to them: set 2 (sparse) keeps the letters of the
Vy family's first four pages, so only which bytes are letters is written; the set of device
type 256 is a page of its own.
"""
import gzip
import re
import sys

CHARMAPS = "/usr/share/i18n/charmaps"

CYRILLIC_LOOKALIKES = {
    0x41: 0x0410, 0x42: 0x0412, 0x43: 0x0421, 0x45: 0x0415, 0x48: 0x041D, 0x4B: 0x041A,
    0x4D: 0x041C, 0x4F: 0x041E, 0x50: 0x0420, 0x54: 0x0422, 0x58: 0x0425, 0x61: 0x0430,
    0x63: 0x0441, 0x65: 0x0435, 0x6F: 0x043E, 0x70: 0x0440, 0x78: 0x0445,
}
GREEK_LOOKALIKES = {
    ord("A"): 0x0391, ord("B"): 0x0392, ord("E"): 0x0395, ord("H"): 0x0397,
    ord("I"): 0x0399, ord("K"): 0x039A, ord("M"): 0x039C, ord("N"): 0x039D,
    ord("O"): 0x039F, ord("P"): 0x03A1, ord("T"): 0x03A4, ord("X"): 0x03A7,
    ord("Y"): 0x03A5, ord("Z"): 0x0396, ord("o"): 0x03BF,
}
# The device's Arabic page keeps its Arabic-Indic digits at 0xB0-0xB9 (the right-to-left
# digits of the text output and the AN class of the bidi table); ISO 8859-6 leaves them open.
ARABIC_DIGITS = {0xB0 + i: 0x0660 + i for i in range(10)}

# The Qo family's West European page differs from the published one where the designer's
# device set says so: nothing at 0x80-0x8F, the euro sign at 0x93, a device symbol in place
# of the currency sign.
QO_WEST = {**{b: 0 for b in range(0x80, 0x90)}, 0x93: 0x20AC, 0xA4: 0xE004}


def qo_cyrillic():
    """The Qo family's Cyrillic page. The letters that look like Latin ones have the Latin
    codes (the look-alike row), so the upper half holds only the others: from 0xC0 the
    capitals and from 0xE0 the small letters of U+0410-U+044F in alphabet order (BE at 0xC0,
    be at 0xE0); 0xD5-0xDF and 0xFA-0xFF stay without character. 0x90-0xBF keep Windows 1251
    as the West page keeps 1252, with its device changes: nothing at 0x80-0x8F (where 1251
    has the euro sign), the euro sign at 0x93."""
    page = {b: 0 for b in range(0x80, 0x90)}
    page[0x93] = 0x20AC
    shared = set(CYRILLIC_LOOKALIKES.values())
    capitals = [c for c in range(0x0410, 0x0430) if c not in shared]
    small = [c for c in range(0x0430, 0x0450) if c not in shared]
    for b in range(0xC0, 0x100):
        page[b] = 0
    for i, c in enumerate(capitals):
        page[0xC0 + i] = c
    for i, c in enumerate(small):
        page[0xE0 + i] = c
    return page


# The Ry family's nine device codes, the same on each of its DOS pages: its frame symbols
# (private use), a horizontal line and the euro sign.
RY_DEVICE = {0xB0: 0xE013, 0xB3: 0xE001, 0xB9: 0x2500, 0xBA: 0xE00B, 0xBB: 0xE014,
             0xBC: 0xE015, 0xBF: 0xE016, 0xC0: 0xE017, 0xC1: 0x20AC}

# (charmap, look-alike row, extra positions, what the page holds[, (family, device changes)])
TABLES = [
    ("kCodeTable0", [
        ("CP1252", None, None, "West European", ("Qo", QO_WEST)),
        ("CP1251", CYRILLIC_LOOKALIKES, None, "Cyrillic", ("Qo", qo_cyrillic())),
        ("CP1257", None, None, "Baltic and Central European"),
        ("CP1253", None, None, "Greek"),
        ("CP1254", None, None, "Turkish and further Latin letters"),
        ("ISO-8859-6", None, ARABIC_DIGITS, "Arabic"),
        ("IBM864", None, None, "Arabic presentation forms"),
        ("ISO-8859-15", None, None, "West European variant"),
    ]),
    ("kCodeTable1", [
        ("CP1252", None, None, "West European"),
        ("CP1251", CYRILLIC_LOOKALIKES, None, "Cyrillic"),
        ("CP1250", None, None, "Central European"),
        ("CP1253", GREEK_LOOKALIKES, None, "Greek"),
        ("CP1254", None, None, "further Latin"),
        ("ISO-8859-1", None, None, "Latin-1"),
        ("ISO-8859-1", None, None, "Latin-1"),
        ("ISO-8859-1", None, None, "Latin-1"),
        ("ISO-8859-1", None, None, "Latin-1"),
        ("ISO-8859-5", CYRILLIC_LOOKALIKES, None, "Cyrillic, ISO 8859-5 layout"),
    ]),
    ("kCodeTable3", [
        ("IBM850", None, None, "DOS West European", ("Ry", RY_DEVICE)),
        ("IBM855", CYRILLIC_LOOKALIKES, None, "DOS Cyrillic", ("Ry", RY_DEVICE)),
        ("IBM852", None, None, "DOS Central European", ("Ry", RY_DEVICE)),
        ("CP737", None, None, "DOS Greek", ("Ry", RY_DEVICE)),
    ]),
]

LINE = re.compile(r"^<U([0-9A-F]{4})>\s+((?:/x[0-9a-f]{2})+)\s*(.*)$")


def charmap_entries(name):
    """(UTF-16 code, bytes, character name) of every mapping in a glibc charmap, in file order."""
    inside = False
    with gzip.open(f"{CHARMAPS}/{name}.gz", "rt", encoding="latin-1") as f:
        for line in f:
            if line.startswith("CHARMAP"):
                inside = True
                continue
            if line.startswith("END CHARMAP"):
                break
            if not inside or line.startswith("%") or not line.strip():
                continue
            m = LINE.match(line)
            if not m:
                sys.exit(f"{name}: cannot read charmap line: {line.rstrip()}")
            code = int(m.group(1), 16)
            data = bytes(int(x, 16) for x in m.group(2).split("/x")[1:])
            yield code, data, m.group(3).strip()


def read_charmap(name):
    page = [0] * 256
    seen = set()
    for code, data, _ in charmap_entries(name):
        if len(data) != 1:
            sys.exit(f"{name}: not a single-byte charmap")
        byte = data[0]
        if byte in seen:
            sys.exit(f"{name}: byte {byte:#04x} mapped twice")
        seen.add(byte)
        page[byte] = code
    return page


def build_page(charmap, lookalikes, extra, device=None):
    published = read_charmap(charmap)
    page = list(range(128)) + published[128:]
    for byte, code in (lookalikes or {}).items():
        page[byte] = code
    for byte, code in (extra or {}).items():
        if page[byte] != 0:
            sys.exit(f"{charmap}: extra position {byte:#04x} is not open")
        page[byte] = code
    for byte, code in (device[1] if device else {}).items():
        page[byte] = code
    return page


def page_name(charmap, lookalikes, extra, device=None):
    name = "kPage" + re.sub(r"[^0-9A-Za-z]", "", charmap.title())
    if device:
        name += device[0]
    if lookalikes:
        name += "LookAlike"
    if extra:
        name += "Digits"
    return name


def write_page(out, name, page, comment):
    out.write(f"// {comment}\n")
    out.write(f"const std::uint16_t {name}[256] = {{\n")
    for row in range(0, 256, 8):
        cells = ", ".join(f"0x{c:04X}" for c in page[row:row + 8])
        out.write(f"    {cells},\n")
    out.write("};\n\n")


def write_engine(out):
    out.write("// Generated by tools/gen_codetables.py from glibc's charmap files; do not edit.\n")
    out.write('#include "engine/font/CodeTablesData.h"\n\nnamespace {\n\n')
    written = set()
    for _, pages in TABLES:
        for charmap, lookalikes, extra, what, *device in pages:
            device = device[0] if device else None
            name = page_name(charmap, lookalikes, extra, device)
            if name in written:
                continue
            written.add(name)
            notes = [charmap]
            if lookalikes:
                notes.append("look-alike Latin letters")
            if extra:
                notes.append("Arabic-Indic digits at 0xB0-0xB9")
            if device:
                notes.append(f"{device[0]} device changes")
            write_page(out, name, build_page(charmap, lookalikes, extra, device),
                       f"{what} ({', '.join(notes)})")
    out.write("}  // namespace\n\n")
    for table, pages in TABLES:
        out.write(f"const std::uint16_t* const {table}[{len(pages)}] = {{\n")
        for index, (charmap, lookalikes, extra, what, *device) in enumerate(pages):
            name = page_name(charmap, lookalikes, extra, device[0] if device else None)
            out.write(f"    {name},  // {index}: {what}\n")
        out.write("};\n\n")


# Set 2: the letters of the Vy family's first four pages (table 1), no signs; its fifth page is
# empty. The codes are the engine's; only which bytes of 0x80-0xFF are letters is set 2's own.
SET2_PAGES = [("CP1252", "West European"), ("CP1251", "Cyrillic"), ("CP1250", "East European"),
              ("CP1253", "Greek")]


def letters_mask(charmap):
    mask = [0] * 16
    for code, data, name in charmap_entries(charmap):
        if data[0] >= 0x80 and " LETTER " in f" {name} " and "MODIFIER LETTER" not in name:
            mask[(data[0] - 0x80) // 8] |= 1 << ((data[0] - 0x80) % 8)
    return mask


# The set of device type 256: no character at 0x00-0x0F, its device symbols at 0x10-0x1F as
# the private-use values U+E010-U+E01F (a device symbol U+E000 + n is the one at code n),
# ASCII, and the DOS West European page with the euro sign (IBM 858) as its upper half.
def page_256():
    page = [0] * 16 + [0xE000 + b for b in range(0x10, 0x20)] + list(range(0x20, 0x80))
    return page + read_charmap("IBM858")[128:]


def write_devres(out):
    out.write("// Generated by tools/gen_codetables.py from glibc's charmap files; do not edit.\n")
    out.write('#include "devfield/text/DeviceSetsData.h"\n\n')
    out.write("const std::uint8_t kSet2Letters[4][16] = {\n")
    for charmap, what in SET2_PAGES:
        cells = ", ".join(f"0x{b:02X}" for b in letters_mask(charmap))
        out.write(f"    // {what}: the letters of {charmap}\n    {{{cells}}},\n")
    out.write("};\n\n")
    write_page(out, "kSet256Page", page_256(),
               "Set of device type 256: symbols U+E010-U+E01F at 0x10-0x1F, ASCII, IBM858")


def main():
    what = sys.argv[1] if len(sys.argv) > 1 else ""
    if what == "engine":
        write_engine(sys.stdout)
    elif what == "devres":
        write_devres(sys.stdout)
    else:
        sys.exit("usage: gen_codetables.py engine|devres")


if __name__ == "__main__":
    main()
