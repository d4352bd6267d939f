#pragma once
// The user's own folders, where Windows would ask the shell for them.
#include <string>

namespace qel {

// The user's documents folder: XDG_DOCUMENTS_DIR of the user-dirs file of the
// configuration folder, else $HOME/Documents. With create a missing folder is made.
// Empty when there is no home folder or the folder cannot be made.
std::u16string GetPersonalFolder(bool create);

}  // namespace qel
