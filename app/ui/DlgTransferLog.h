#pragma once
// The error a transfer program reported: "Fehler" with the warning icon and the sentence
// naming its log file; ">>>" opens the log's path and text below and closes them again. The
// main frame installs it as the exchange's log view.
#include <wx/dialog.h>

#include <functional>

#include "exchange/qo/TransferPrograms.h"

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace qel {

class CDlgLogView : public wxDialog {
 public:
  CDlgLogView(const std::u16string& path, wxWindow* parent);

  void SetLogPath(const std::u16string& path);
  // ">>>": opens or closes the lower part.
  void Toggle();
  void Expand();
  void Collapse();
  bool IsExpanded() const { return m_expanded; }

  wxStaticText* Message() const { return m_message; }
  wxButton* ToggleButton() const { return m_toggle; }
  // Made at the first expansion; null before.
  wxTextCtrl* PathLine() const { return m_pathLine; }
  wxTextCtrl* LogWindow() const { return m_log; }
  int ReadCount() const { return m_reads; }

  // How much the dialog grows when it opens.
  static constexpr int kExpansion = 200;

 private:
  void ReadLog();

  std::u16string m_path;
  bool m_expanded = false;
  int m_reads = 0;
  wxStaticText* m_message = nullptr;
  wxButton* m_toggle = nullptr;
  wxTextCtrl* m_pathLine = nullptr;
  wxTextCtrl* m_log = nullptr;
};

class CTransferLogWindow : public CTransferLogView {
 public:
  explicit CTransferLogWindow(wxWindow* parent) : m_parent(parent) {}
  // Modal over the main window.
  void ShowLog(const std::u16string& path) override;
  // How the dialog is shown; the tests look at it there.
  std::function<void(CDlgLogView&)> show = [](CDlgLogView& dlg) { dlg.ShowModal(); };

 private:
  wxWindow* m_parent;
};

}  // namespace qel
