/*
 * Shows a transfer failure as a dialog that names the log file and can open the log's text below
 * the message. The path line and text control are made by the first Expand, which also calls
 * ReadLog. Later toggles only hide or show them and change the height. The path must therefore be
 * set before that first expansion, as ShowLog does.
 */
#include "app/ui/DlgTransferLog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/TransferLog.h"
#include "foundation/StringTable.h"
#include "foundation/ui/WxText.h"

namespace qel {

namespace {

constexpr std::uint32_t kIdsErrorTitle = 1072;      // "Fehler"
constexpr std::uint32_t kIdsTransferFailed = 1154;  // the transfer failed, the log file named
constexpr std::uint32_t kIdsLogCut = 26107;         // the log is longer than shown

wxFont SmallFont() { return wxFont(wxFontInfo(7)); }

}  // namespace

CDlgLogView::CDlgLogView(const std::u16string& path, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, QelText(kIdsErrorTitle)), m_path(path) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
           wxALL, 8);
  m_message = new wxStaticText(this, wxID_ANY, wxString());
  row->Add(m_message, 1, wxTOP | wxBOTTOM | wxEXPAND, 8);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  m_toggle = new wxButton(this, wxID_ANY, ">>>");
  buttons->Add(ok, 0, wxBOTTOM | wxEXPAND, 4);
  buttons->Add(m_toggle, 0, wxEXPAND);
  row->Add(buttons, 0, wxALL, 8);
  top->Add(row, 0, wxEXPAND);
  SetSizerAndFit(top);
  // Runs after SetSizerAndFit because SetLogPath fits the window through GetSizer(), which is null
  // until then.
  SetLogPath(path);
  SetAffirmativeId(wxID_OK);
  // There is no Cancel button, so Escape and the close box end the dialog as OK does.
  SetEscapeId(wxID_OK);
  ok->SetDefault();
  m_toggle->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Toggle(); });
  Centre();
}

void CDlgLogView::SetLogPath(const std::u16string& path) {
  m_path = path;
  m_message->SetLabel(ToWx(FormatQelString(kIdsTransferFailed, {path})));
  GetSizer()->Fit(this);
}

void CDlgLogView::Toggle() {
  m_expanded = !m_expanded;
  if (m_expanded) Expand();
  else Collapse();
}

void CDlgLogView::Expand() {
  m_expanded = true;
  // A log that has been read stays in its control, so closing and opening again does not read the
  // file a second time.
  if (!m_log) {
    m_pathLine = new wxTextCtrl(this, wxID_ANY, ToWx(m_path), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_log = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP | wxBORDER_SUNKEN);
    m_pathLine->SetFont(SmallFont());
    m_log->SetFont(SmallFont());
    GetSizer()->Add(m_pathLine, 0, wxLEFT | wxRIGHT | wxEXPAND, 7);
    GetSizer()->Add(m_log, 1, wxALL | wxEXPAND, 7);
    ReadLog();
  }
  const wxSize size = GetSize();
  m_pathLine->Show();
  m_log->Show();
  // Only the height changes: 180 becomes 380, and Collapse takes it back to 180. The text control
  // has the stretch factor, so it gets the added room.
  SetSize(size.x, size.y + kExpansion);
  Layout();
  Refresh();
}

void CDlgLogView::Collapse() {
  m_expanded = false;
  if (m_log) {
    m_pathLine->Hide();
    m_log->Hide();
  }
  const wxSize size = GetSize();
  SetSize(size.x, size.y - kExpansion);
  Layout();
  Refresh();
}

void CDlgLogView::ReadLog() {
  if (!m_log) return;
  ++m_reads;
  // Bounded and in the programs' code page; a file that cannot be read shows nothing.
  const TransferLogText log = ReadTransferLog(m_path);
  std::u16string text = log.text;
  if (log.cut) text += u"\n" + FormatQelString(kIdsLogCut, {m_path});
  m_log->ChangeValue(ToWx(text));
}

// The dialog lives on the stack, so show must not return before it is finished with it. Each call
// starts closed and unread.
void CTransferLogWindow::ShowLog(const std::u16string& path) {
  CDlgLogView dlg(u"", m_parent);
  dlg.SetLogPath(path);
  show(dlg);
}

}  // namespace qel
