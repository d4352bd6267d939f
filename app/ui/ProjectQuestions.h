#pragma once
// The project model's questions as the program's dialogs: the replace question with its two
// boxes and the mode hint with "Nicht mehr anzeigen".
#include <functional>

class wxWindow;

namespace qel {

class CSolutionProject;

// parent gives the window the dialogs belong to (may be null).
void InstallProjectQuestions(CSolutionProject& project, std::function<wxWindow*()> parent);

}  // namespace qel
