#pragma once
// The font and logo dialogs as the project and its resources ask for them: the new-logo and
// new-font conversions of the project, and the properties of logos and fonts.
#include <functional>

class wxWindow;

namespace qel {

class CSolutionProject;

// parent gives the window the dialogs belong to (may be null).
void InstallDeviceResourceDialogs(CSolutionProject& project, std::function<wxWindow*()> parent);

}  // namespace qel
