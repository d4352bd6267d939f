#pragma once
// The program's code-structure editor: the editor dialog for a field's structure, announced
// to the model (SetCodeStructureEditor) for as long as the program runs.
#include <functional>

class wxWindow;

namespace qel {

// parent gives the window the dialogs belong to when they open.
void InstallCodeStructureEditor(std::function<wxWindow*()> parent);

}  // namespace qel
