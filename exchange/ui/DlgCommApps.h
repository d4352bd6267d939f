#pragma once
// CDlgCommApps: the paths of the two transfer programs of Vy devices and whether the program
// is started before a transfer file is written for it. Application defaults, the same for
// every project.
#include <wx/dialog.h>

class wxCheckBox;

namespace qel {
class CFilenameEdit;
}

namespace qel {

class CDlgCommApps : public wxDialog {
 public:
  explicit CDlgCommApps(wxWindow* parent);

  // OK: the three values stored in the application defaults and saved.
  void Confirm();

  CFilenameEdit* KibEdit() const { return m_kib; }
  CFilenameEdit* VyRecordEdit() const { return m_vyRecord; }
  wxCheckBox* LaunchBox() const { return m_launch; }

 private:
  void Browse(CFilenameEdit* field);

  CFilenameEdit* m_kib = nullptr;
  CFilenameEdit* m_vyRecord = nullptr;
  wxCheckBox* m_launch = nullptr;
};

// Shows the dialog modally.
void ShowCommApps(wxWindow* parent);

}  // namespace qel
