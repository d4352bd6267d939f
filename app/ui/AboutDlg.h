#pragma once
// CAboutDlg: "Info über Qelstudio", the program and its compiled-in version.
#include <wx/dialog.h>

class wxStaticText;

namespace qel {

struct TYAppVersion;

class CAboutDlg : public wxDialog {
 public:
  CAboutDlg(wxWindow* parent, const TYAppVersion& version);
  wxStaticText* VersionText() const { return m_text; }

 private:
  wxStaticText* m_text;
};

}  // namespace qel
