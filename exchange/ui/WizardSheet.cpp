/*
 * Keeps an ordered list of pages in one dialog and moves through it in either direction, skipping
 * pages that refuse activation. A button press first asks the active page's Next or Back handler,
 * then OnKillActive, and only then looks up the page's position, so handlers may change the
 * sequence. Finish asks OnKillActive alone. The button flags set by the pages govern both the
 * visible buttons and the Press methods.
 */
#include "exchange/ui/WizardSheet.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <algorithm>
#include "foundation/ui/Translate.h"

namespace qel {

CWizardPage::CWizardPage(CWizardSheet& sheet) : wxPanel(&sheet, wxID_ANY), m_sheet(sheet) {
  // Every page the same size, whichever is shown first.
  SetMinSize(wxSize(600, 330));
  Hide();
}

// CallAfter returns at once, so the activation in progress completes first. Update then paints
// immediately, because a long fn would keep the event loop from doing it.
void CWizardPage::PostWork(std::function<void()> fn) {
  // Queued behind the page's first paint; Update paints what is still pending.
  CallAfter([this, fn = std::move(fn)] {
    m_sheet.Update();
    fn();
  });
}

CWizardSheet::CWizardSheet(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_pageSizer = new wxBoxSizer(wxVERTICAL);
  top->Add(m_pageSizer, 1, wxEXPAND | wxALL, 10);
  top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_back = new wxButton(this, wxID_ANY, _("< Zurück"));
  m_next = new wxButton(this, wxID_ANY, _("Weiter >"));
  m_finish = new wxButton(this, wxID_ANY, _("Fertig stellen"));
  m_cancel = new wxButton(this, wxID_CANCEL);
  row->AddStretchSpacer();
  row->Add(m_back, 0, wxRIGHT, 2);
  row->Add(m_next, 0, wxRIGHT, 8);
  row->Add(m_finish, 0, wxRIGHT, 8);
  row->Add(m_cancel);
  top->Add(row, 0, wxEXPAND | wxALL, 10);
  SetSizer(top);
  m_back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressBack(); });
  m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressNext(); });
  m_finish->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressFinish(); });
  SetEscapeId(wxID_CANCEL);
  SetWizardButtons(kWizardNone);
}

int CWizardSheet::IndexOf(const CWizardPage* page) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

// Adding a page twice has no effect; a page that was removed comes back at the end of the
// sequence.
void CWizardSheet::AddPage(CWizardPage* page) {
  if (IndexOf(page) >= 0) return;
  m_pages.push_back(page);
  // RemovePage leaves the page in the sizer, so a returning page must not be added to it again.
  if (!m_pageSizer->GetItem(page)) m_pageSizer->Add(page, 1, wxEXPAND);
}

void CWizardSheet::RemovePage(CWizardPage* page) {
  const int index = IndexOf(page);
  if (index < 0) return;
  m_pages.erase(m_pages.begin() + index);
  if (m_active == page) {
    page->Hide();
    m_active = nullptr;
  }
}

// The flags replace the earlier set as a whole, so each call must name every button that is to be
// on.
void CWizardSheet::SetWizardButtons(int flags) {
  m_buttons = flags;
  m_back->Enable(flags & kWizardBack);
  m_next->Enable(flags & kWizardNext);
  m_finish->Enable(flags & kWizardFinish);
  // Next and Finish share the place of the default button.
  if (flags & kWizardFinish)
    m_finish->SetDefault();
  else if (flags & kWizardNext)
    m_next->SetDefault();
}

bool CWizardSheet::Activate(int index, int step) {
  for (; index >= 0 && index < GetPageCount(); index += step) {
    CWizardPage* page = m_pages[static_cast<std::size_t>(index)];
    CWizardPage* old = m_active;
    // Set before the call so that the page already counts as active inside OnSetActive; a refusal
    // restores the old one. If no page accepts, the old page simply stays visible.
    m_active = page;
    if (!page->OnSetActive()) {
      m_active = old;
      continue;
    }
    if (old && old != page) old->Hide();
    page->Show();
    Layout();
    return true;
  }
  return false;
}

void CWizardSheet::PressNext() {
  if (!(m_buttons & kWizardNext) || !m_active) return;
  if (m_active->OnWizardNext() != 0 || !m_active->OnKillActive()) return;
  // The page may have changed the sequence behind itself.
  const int index = IndexOf(m_active);
  // From page 1 this tries 2, 3 and so on. A page no longer in the sequence has index -1, and the
  // last page is tried instead.
  Activate(index < 0 ? GetPageCount() - 1 : index + 1, 1);
}

void CWizardSheet::PressBack() {
  if (!(m_buttons & kWizardBack) || !m_active) return;
  if (m_active->OnWizardBack() != 0 || !m_active->OnKillActive()) return;
  const int index = IndexOf(m_active);
  // From the first page the index is -1, the loop in Activate does not run and the page stays.
  Activate(index < 0 ? 0 : index - 1, -1);
}

void CWizardSheet::PressFinish() {
  if (!(m_buttons & kWizardFinish)) return;
  if (m_active && !m_active->OnKillActive()) return;
  // Set only here, so closing the dialog by Cancel makes RunWizard return false.
  m_finished = true;
  EndModal(wxID_OK);
}

bool CWizardSheet::RunWizard() {
  m_finished = false;
  // The sheet opens at the size of its largest page: hidden pages count nothing in a
  // sizer, so each is given that size first.
  wxSize most(0, 0);
  for (CWizardPage* page : m_pages) most.IncTo(page->GetBestSize());
  for (CWizardPage* page : m_pages) page->SetMinSize(most);
  Activate(0, 1);
  Layout();
  Fit();
  SetMinSize(GetSize());
  Centre();
  ShowModal();
  return m_finished;
}

}  // namespace qel
