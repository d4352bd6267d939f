/*
 * Runs the device dialogs modally behind the CDeviceOptionsEditor interface and assigns the
 * dialog's copy to the caller's device only after OK. One static editor is registered, so the
 * pointer stays valid after the install call, and installing again just replaces its parent
 * function.
 */
#include "exchange/ui/DeviceOptionsEditor.h"

#include "devres/resources/HalvornDevice.h"
#include "exchange/ui/DlgDeviceOptionsQo.h"
#include "exchange/ui/DlgDeviceOptionsVy.h"

namespace qel {

namespace {

class CWxDeviceOptionsEditor : public CDeviceOptionsEditor {
 public:
  std::function<wxWindow*()> parent;

  bool EditVy(CHalvornDeviceVy& copy, DeviceType projectType, bool newDevice) override {
    CDlgDeviceOptionsVy dlg(copy, projectType, newDevice, Parent());
    if (dlg.ShowModal() != wxID_OK) return false;
    copy.Assign(dlg.Copy());
    return true;
  }
  bool EditQo(CHalvornDeviceQo& copy, DeviceType projectType) override {
    CDlgDeviceOptionsQo dlg(copy, projectType, Parent());
    if (dlg.ShowModal() != wxID_OK) return false;
    copy.Assign(dlg.Copy());
    return true;
  }

 private:
  // Asked anew for each dialog, so the parent window may change after installation.
  wxWindow* Parent() const { return parent ? parent() : nullptr; }
};

}  // namespace

void InstallDeviceOptionsEditor(std::function<wxWindow*()> parent) {
  static CWxDeviceOptionsEditor editor;
  editor.parent = std::move(parent);
  SetDeviceOptionsEditor(&editor);
}

}  // namespace qel
