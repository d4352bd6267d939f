#pragma once
// The table of qeltool's subcommands. A capability adds its file and one line here.
#include "tools/qeltool/QelTool.h"

namespace qeltool {

int RunVersion(int argc, char** argv);
int RunFont(int argc, char** argv);
int RunCodeStructure(int argc, char** argv);
int RunOldCodes(int argc, char** argv);
int RunLogo(int argc, char** argv);
int RunFieldDb(int argc, char** argv);
int RunField(int argc, char** argv);
int RunRender(int argc, char** argv);
int RunNew(int argc, char** argv);
int RunAdd(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunResources(int argc, char** argv);
int RunExportVyNet(int argc, char** argv);
int RunImportVyNet(int argc, char** argv);
int RunStdLayouts(int argc, char** argv);
int RunImport(int argc, char** argv);
int RunSend(int argc, char** argv);
int RunFetch(int argc, char** argv);

struct Subcommand {
  const char* name;
  Command run;
  const char* usage;  // the arguments, as the help lists them
};

inline constexpr Subcommand kSubcommands[] = {
    {"version", RunVersion, "version"},
    {"font", RunFont,
     "font FAMILY SIZE DPM OUT [--tza thai|korea|china] [--pages BITS] [--number N] [--source OUT.c]"},
    {"codestructure", RunCodeStructure, "codestructure FILE.xml [--device TYPE] [--content ID=TEXT ...]"},
    {"oldcodes", RunOldCodes, "oldcodes FILE.xml"},
    {"logo", RunLogo, "logo PICTURE OUT [--size W H] [--dither N]"},
    {"field", RunField,
     "field KIND DEVICETYPE OUT.pbm [--var ID] [--data TEXT]   KIND: line rect text code logo region simpletext stat clock"},
    {"render", RunRender, "render LABEL-FILE OUT.pbm [--resources FOLDER] | render PROJECT.qel LABEL-NUMBER OUT.pbm"},
    {"new", RunNew, "new PROJECT.qel DEVICE-TYPE [--name NAME]"},
    {"add", RunAdd, "add PROJECT.qel FILE...   label (.lay or XML), device logo, device font, code-structure XML"},
    {"info", RunInfo, "info PROJECT.qel"},
    {"export-vynet", RunExportVyNet, "export-vynet PROJECT.qel LABEL-NUMBER OUT.txt [--version N]"},
    {"import-vynet", RunImportVyNet, "import-vynet FILE.txt PROJECT.qel   the layout as a new label of the project"},
    {"import", RunImport, "import PROJECT.qel FOLDER|FILE...   adds label, logo, font and code files"},
    {"send", RunSend, "send PROJECT.qel DEVICE-NAME [label:N|logo:N|font:N|N ...]   to a device of the project"},
    {"fetch", RunFetch, "fetch PROJECT.qel DEVICE-NAME   what the device holds, into the project"},
    {"resources", RunResources,
     "resources DEVICE-TYPE FOLDER [--dpm N] [--submodel N]   builds a family's device resource folder"},
    {"stdlayouts", RunStdLayouts, "stdlayouts FOLDER [--device TYPE]"},
    {"fielddb", RunFieldDb, "fielddb TYPE [--find ID]   TYPE: 1 qo, 2 vy, 6 printer, 8 ry, 16 fe2, 32 tza-china, 64 tza-korea, 128 tza-thailand"},
};

}  // namespace qeltool
