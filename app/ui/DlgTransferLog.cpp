#include "app/ui/DlgTransferLog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/TransferLog.h"
#include "foundation/ui/WxText.h"

namespace qel {

CDlgTransferLog::CDlgTransferLog(wxWindow* parent, const std::u16string& path)
    : wxDialog(parent, wxID_ANY, QelText(26106), wxDefaultPosition, wxSize(640, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  const TransferLogText log = ReadTransferLog(path);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, ToWx(path)), 0, wxALL | wxEXPAND, 8);
  m_text = new wxTextCtrl(this, wxID_ANY, ToWx(log.text), wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP);
  m_text->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
  sizer->Add(m_text, 1, wxLEFT | wxRIGHT | wxEXPAND, 8);
  if (log.cut) {
    sizer->Add(new wxStaticText(this, wxID_ANY, ToWx(FormatQelString(26107, {path}))), 0, wxALL | wxEXPAND, 8);
  }
  sizer->Add(CreateButtonSizer(wxCLOSE), 0, wxALL | wxEXPAND, 8);
  SetEscapeId(wxID_CLOSE);
  SetAffirmativeId(wxID_CLOSE);
  SetSizer(sizer);
}

void CTransferLogWindow::ShowLog(const std::u16string& path) {
  CDlgTransferLog dlg(m_parent, path);
  show(dlg);
}

}  // namespace qel
