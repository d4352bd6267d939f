#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "foundation/StringTable.h"
#include "foundation/ui/DlgAskQuestion.h"
#include "foundation/ui/DlgUserHint.h"
#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

// Icon left, text right; the caller adds the rest below.
wxBoxSizer* IconAndText(wxDialog* dlg, const wxArtID& icon, wxStaticText*& text) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(dlg, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0, wxALL, 10);
  text = new wxStaticText(dlg, wxID_ANY, wxEmptyString);
  row->Add(text, 1, wxALL | wxEXPAND, 10);
  return row;
}

// Escape ends either dialog without an answer, also the hint that has no cancel button
// (wx would take its OK button for it).
void EscapeEndsWithoutAnswer(wxDialog* dlg) {
  dlg->Bind(wxEVT_CHAR_HOOK, [dlg](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) dlg->EndModal(wxID_CANCEL);
    else e.Skip();
  });
}

void FillCheck(wxCheckBox* box, const std::u16string& text, bool checked) {
  box->SetLabel(ToWx(text));
  box->SetValue(checked);
  box->Show(!text.empty());
}

}  // namespace

CDlgUserHint::CDlgUserHint(wxWindow* parent, const std::u16string& hint, const std::u16string& checkText)
    : wxDialog(parent, wxID_ANY, _("Hinweis")) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  wxStaticText* text = nullptr;
  top->Add(IconAndText(this, wxART_WARNING, text), 1, wxEXPAND);
  text->SetLabel(ToWx(hint));
  m_check = new wxCheckBox(this, wxID_ANY, wxEmptyString);
  FillCheck(m_check, checkText, false);
  top->Add(m_check, 0, wxLEFT | wxRIGHT, 10);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  top->Add(ok, 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(top);
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_result = 2 | (m_check->IsShown() && m_check->GetValue() ? 4 : 0);
    EndModal(wxID_OK);
  });
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
    m_result = 1;
    e.Skip();
  });
  EscapeEndsWithoutAnswer(this);
}

void CDlgUserHint::SetInitialCheck(bool checked) { m_check->SetValue(checked); }

CDlgAskQuestion::CDlgAskQuestion(wxWindow* parent, bool standardChecks)
    : wxDialog(parent, wxID_ANY, _("Frage?")) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(IconAndText(this, wxART_QUESTION, m_question), 1, wxEXPAND);
  for (int i = 0; i < 2; ++i) {
    m_checks[i] = new wxCheckBox(this, wxID_ANY, wxEmptyString);
    top->Add(m_checks[i], 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
  }
  FillCheck(m_checks[0], standardChecks ? LoadQelString(1059) : u"", false);
  FillCheck(m_checks[1], standardChecks ? LoadQelString(1012) : u"", false);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_yes = new wxButton(this, wxID_ANY, _("Ja"));
  m_no = new wxButton(this, wxID_ANY, _("Nein"));
  buttons->Add(m_yes, 0, wxRIGHT, 6);
  buttons->Add(m_no, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, _("Abbrechen")));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
  SetSizerAndFit(top);
  SetEscapeId(wxID_CANCEL);
  m_yes->SetDefault();
  m_yes->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Answer(true); });
  m_no->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Answer(false); });
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
    m_result = 1;
    e.Skip();
  });
  EscapeEndsWithoutAnswer(this);
}

void CDlgAskQuestion::SetQuestion(const std::u16string& text) {
  m_question->SetLabel(ToWx(text));
  GetSizer()->Fit(this);
}

void CDlgAskQuestion::SetCheck(int index, const std::u16string& text, bool checked) {
  FillCheck(m_checks[index], text, checked);
  GetSizer()->Fit(this);
}

void CDlgAskQuestion::Answer(bool yes) {
  int r = yes ? 2 : 0;
  for (int i = 0; i < 2; ++i)
    if (m_checks[i]->IsShown() && m_checks[i]->GetValue()) r |= 4 << i;
  m_result = r;
  EndModal(wxID_OK);
}

}  // namespace qel
