#pragma once
// The program's help: a book of HTML pages in the data folder ("help/"), shown by wx's HTML
// help with its contents, index and full-text search. The book of the chosen language is
// "<language setting's file title>.hhp", else the German "fenar.hhp". "Hilfethemen" opens
// the contents, F1 the page of the window the user works in (a dialog, a pane, the label
// window or the main window).
#include <wx/eventfilter.h>
#include <wx/string.h>

#include <memory>
#include <string>

class wxHtmlHelpController;
class wxWindow;

namespace qel {

// The book file for a language setting ("qel_deutsch", "qel_en", a catalogue's path);
// empty when no book is installed.
std::u16string HelpBookPath(const std::u16string& languageSetting);

// The page of a dialog or a window of its own (the contents page for one without a page).
wxString HelpPageOfWindow(const wxWindow& window);
// The page of the main window's part the user works in: the docking pane that holds the
// focus (paneId, 0 none), else the label window when one is active, else the main window.
wxString HelpPageOfFrame(int paneId, bool labelWindow);

class CHelpBook : public wxEventFilter {
 public:
  explicit CHelpBook(wxWindow* frame);
  ~CHelpBook() override;

  // The contents page, or a page of the book; false without a book (the user is told).
  bool ShowContents();
  bool ShowPage(const wxString& page);
  // The help window as it stands (none before the first display), for the tests too.
  wxWindow* Window() const;
  wxString OpenedPage() const;

  // F1 in a dialog: the dialog's page, in a help dialog of its own in front of it (a modal
  // dialog takes every input from windows behind it); in another window of the program its
  // page in the help window.
  int FilterEvent(wxEvent& event) override;

 private:
  bool Load(wxHtmlHelpController& help);

  wxWindow* m_frame;
  std::unique_ptr<wxHtmlHelpController> m_help;
  bool m_loaded = false;
};

}  // namespace qel
