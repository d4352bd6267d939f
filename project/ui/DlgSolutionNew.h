#pragma once
// CDlgSolutionNew: the name and device family of a new project. The families offered follow
// ShownDevices; the family chosen last is offered first.
#include <wx/dialog.h>

#include <string>

#include "foundation/DeviceType.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

namespace qel {

class CDlgSolutionNew : public wxDialog {
 public:
  // mask: ShownDevices; read from the application defaults when not given.
  explicit CDlgSolutionNew(wxWindow* parent, DeviceTypeMask mask = 0);

  DeviceType GetDeviceType() const { return m_type; }
  std::u16string GetProjectName() const { return m_name; }

  // The controls, for tests and callers that preset them.
  wxTextCtrl* NameEdit() const { return m_nameEdit; }
  wxRadioButton* VyButton() const { return m_vy; }
  wxRadioButton* QoButton() const { return m_qo; }
  wxRadioButton* LabelPrinterButton() const { return m_printer; }
  wxRadioButton* RyButton() const { return m_ry; }
  wxRadioButton* Fe2Button() const { return m_fe2; }
  wxChoice* QoChoice() const { return m_qoChoice; }
  wxCheckBox* VyConfirm() const { return m_confirm; }
  wxButton* OkButton() const { return m_ok; }

  // Confirming as the OK button does: false (message 1166) for an empty name.
  bool Confirm();

 private:
  void SelectType(DeviceType type);
  void UpdateControls();
  void OnRadio(DeviceType type);

  DeviceType m_type = 2;
  std::u16string m_name;
  wxTextCtrl* m_nameEdit = nullptr;
  wxRadioButton *m_vy = nullptr, *m_qo = nullptr, *m_printer = nullptr, *m_ry = nullptr, *m_fe2 = nullptr;
  wxChoice* m_qoChoice = nullptr;
  wxCheckBox* m_confirm = nullptr;
  wxButton* m_ok = nullptr;
};

}  // namespace qel
