#pragma once
// Where the data the program ships lie (field databases, var lists, standard files): the
// application folder of the defaults (AppPath). Found from the program's own location, never
// from the current folder.
#include <string>
#include <string_view>

namespace qel {

// Moves the data folder, for tests and for a data set beside an installation.
inline constexpr char kDataFolderVariable[] = "QEL_DATA_DIR";

// The data folder, without a trailing separator, in this order: the folder that
// QEL_DATA_DIR names; `configured` when it is not empty (the machine's registry value); the
// installed one, "<program folder>/../share/qelstudio", when it exists; for a program that
// runs from the build tree, the source tree's data folder; else the installed one all the
// same, so that messages name the place where the files were looked for.
std::u16string GetDataFolder(std::u16string_view configured = {});

// The program's own file (/proc/self/exe); empty when it cannot be read.
std::string GetProgramPath();

}  // namespace qel
