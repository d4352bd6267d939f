#pragma once
// The log window of the transfer runs: the error log a transfer program left, read-only,
// with the file's path; installed as the exchange's log view by the main frame.
#include <wx/dialog.h>

#include <functional>

#include "exchange/qo/TransferPrograms.h"

class wxTextCtrl;

namespace qel {

class CDlgTransferLog : public wxDialog {
 public:
  CDlgTransferLog(wxWindow* parent, const std::u16string& path);
  wxTextCtrl* Text() const { return m_text; }

 private:
  wxTextCtrl* m_text = nullptr;
};

class CTransferLogWindow : public CTransferLogView {
 public:
  explicit CTransferLogWindow(wxWindow* parent) : m_parent(parent) {}
  // Modal over the main window.
  void ShowLog(const std::u16string& path) override;
  // How the dialog is shown; the tests look at it there.
  std::function<void(CDlgTransferLog&)> show = [](CDlgTransferLog& dlg) { dlg.ShowModal(); };

 private:
  wxWindow* m_parent;
};

}  // namespace qel
