/*
 * Builds the about box completely in its constructor: an information icon beside the version text,
 * with an OK button whose standard id lets wxDialog close the box without a handler here.
 */
#include "app/ui/AboutDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/AppVersion.h"
#include "foundation/ui/Translate.h"

namespace qel {

CAboutDlg::CAboutDlg(wxWindow* parent, const TYAppVersion& version)
    : wxDialog(parent, wxID_ANY, _("Info über Qelstudio")) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
           wxALL, 10);
  // The text is UTF-8 and converted as such, whatever the locale's encoding.
  m_text = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(FormatAboutText(version)));
  row->Add(m_text, 1, wxALL, 10);
  top->Add(row, 1, wxEXPAND);
  top->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(top);
  Centre();
}

}  // namespace qel
