#pragma once
// The device property dialogs as the devices' editor (SetDeviceOptionsEditor).
#include <functional>

class wxWindow;

namespace qel {

// parent gives the window the dialogs belong to (may be null).
void InstallDeviceOptionsEditor(std::function<wxWindow*()> parent);

}  // namespace qel
