#pragma once
// The table of qeltool's subcommands. A capability adds its file and one line here.
#include "tools/qeltool/QelTool.h"

namespace qeltool {

int RunVersion(int argc, char** argv);
int RunLogo(int argc, char** argv);

struct Subcommand {
  const char* name;
  Command run;
  const char* usage;  // the arguments, as the help lists them
};

inline constexpr Subcommand kSubcommands[] = {
    {"version", RunVersion, "version"},
    {"logo", RunLogo, "logo PICTURE OUT [--size W H] [--dither N]"},
};

}  // namespace qeltool
