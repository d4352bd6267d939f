#pragma once
// The project model's label questions as the program's dialogs: the new label of every
// device type (the Ry form for Ry terminals) and the label properties.
#include <functional>

class wxWindow;

namespace qel {

class CSolutionProject;

// parent gives the window the dialogs belong to (may be null).
void InstallLabelDialogs(CSolutionProject& project, std::function<wxWindow*()> parent);

}  // namespace qel
