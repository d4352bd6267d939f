#pragma once
// A wizard of pages in one dialog: Back, Next, Finish and Cancel under the active page. The
// pages say which buttons are on (SetWizardButtons); pages can leave the sequence and come
// back. A page's work that must wait until it is on screen goes through PostWork.
#include <wx/dialog.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

class wxButton;
class wxBoxSizer;

namespace qel {

// The button sets a page switches on, as flags.
enum WizardButtons : int { kWizardNone = 0, kWizardBack = 1, kWizardNext = 2, kWizardFinish = 4 };

class CWizardSheet;

class CWizardPage : public wxPanel {
 public:
  explicit CWizardPage(CWizardSheet& sheet);
  // False: the page is not shown (the sheet moves on in the same direction).
  virtual bool OnSetActive() { return true; }
  // False: the page stays.
  virtual bool OnKillActive() { return true; }
  // 0: go on to the neighbour; -1: stay.
  virtual int OnWizardNext() { return 0; }
  virtual int OnWizardBack() { return 0; }
  CWizardSheet& Sheet() const { return m_sheet; }

 protected:
  // Runs fn once the page has been painted, from the event loop.
  void PostWork(std::function<void()> fn);

 private:
  CWizardSheet& m_sheet;
};

class CWizardSheet : public wxDialog {
 public:
  CWizardSheet(wxWindow* parent, const wxString& title);

  void AddPage(CWizardPage* page);
  // The page leaves the sequence (it stays a child of the sheet).
  void RemovePage(CWizardPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CWizardPage* GetPage(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
  CWizardPage* GetActivePage() const { return m_active; }

  void SetWizardButtons(int flags);
  int GetWizardButtons() const { return m_buttons; }
  wxButton* BackButton() const { return m_back; }
  wxButton* NextButton() const { return m_next; }
  wxButton* FinishButton() const { return m_finish; }
  wxButton* CancelButton() const { return m_cancel; }

  // Shows the first page and runs modally; true when it ended with Finish.
  bool RunWizard();
  // What the buttons do (tests press them through these too).
  void PressNext();
  void PressBack();
  void PressFinish();

 private:
  // Activates the page at index, else the next one in direction step that accepts.
  bool Activate(int index, int step);
  int IndexOf(const CWizardPage* page) const;

  std::vector<CWizardPage*> m_pages;
  CWizardPage* m_active = nullptr;
  wxBoxSizer* m_pageSizer = nullptr;
  wxButton *m_back = nullptr, *m_next = nullptr, *m_finish = nullptr, *m_cancel = nullptr;
  int m_buttons = kWizardNone;
  bool m_finished = false;
};

}  // namespace qel
