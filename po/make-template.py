#!/usr/bin/env python3
"""Writes the catalogue template (qel.pot): every text the user sees, in German.

The windows' texts are the literals marked _() and N_() in the ui/ folders, the model's
those marked QelTr() and QEL_N_(); the string table's texts come with their id as msgctxt.
Usage: make-template.py SOURCE_DIR OUTPUT.pot
"""
import pathlib
import re
import subprocess
import sys
import tempfile

source, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
skip = {"build", "tests", "bench", "tools"}
marked = sorted(
    str(p.relative_to(source))
    for p in source.rglob("*")
    if p.suffix in (".cpp", ".h")
    and not (set(p.relative_to(source).parts) & skip or p.relative_to(source).parts[0].startswith("build"))
    and p.relative_to(source).parts[0] in ("app", "codes", "devres", "exchange", "foundation", "label", "project")
)

entry = re.compile(r'^\{(\d+), "((?:[^"\\]|\\.)*)"\},$')
table = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', ""]
for inc in sorted((source / "foundation" / "strings").glob("*.inc")):
    for number, line in enumerate(inc.read_text(encoding="utf-8").splitlines(), 1):
        m = entry.match(line)
        if m and m.group(2):
            table += [f"#: {inc.relative_to(source)}:{number}", f'msgctxt "{m.group(1)}"', f'msgid "{m.group(2)}"',
                      'msgstr ""', ""]

with tempfile.TemporaryDirectory() as tmp:
    code_pot, table_po = pathlib.Path(tmp) / "code.pot", pathlib.Path(tmp) / "table.po"
    subprocess.run(["xgettext", "--from-code=UTF-8", "--language=C++", "-k_", "-kN_", "-kQEL_N_", "-kQelTr",
                    "--force-po", "--add-comments=TRANSLATORS", "-o", str(code_pot), "-D", str(source)] + marked,
                   check=True)
    table_po.write_text("\n".join(table) + "\n", encoding="utf-8")
    subprocess.run(["msgcat", "--use-first", "-o", str(output), str(code_pot), str(table_po)], check=True)
