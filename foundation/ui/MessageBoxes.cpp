#include "foundation/ui/MessageBoxes.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/toplevel.h>

#include <cstdio>

#include "foundation/Message.h"
#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

int g_painting = 0;

long StyleOf(uint32_t flags) {
  long style = 0;
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: style = wxOK | wxCANCEL; break;
    case MB_YESNOCANCEL: style = wxYES_NO | wxCANCEL; break;
    case MB_YESNO: style = wxYES_NO; break;
    case MB_RETRYCANCEL: style = wxOK | wxCANCEL; break;
    case MB_ABORTRETRYIGNORE: style = wxYES_NO | wxCANCEL; break;
    default: style = wxOK; break;
  }
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: style |= wxICON_ERROR; break;
    case MB_ICONQUESTION: style |= wxICON_QUESTION; break;
    case MB_ICONWARNING: style |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: style |= wxICON_INFORMATION; break;
    default: break;
  }
  if ((flags & MB_DEFMASK) == MB_DEFBUTTON2 && (style & wxYES_NO)) style |= wxNO_DEFAULT;
  return style;
}

int AnswerOf(int result, uint32_t flags) {
  if ((flags & MB_TYPEMASK) == MB_ABORTRETRYIGNORE)
    return result == wxID_YES ? IDABORT : result == wxID_NO ? IDRETRY : IDIGNORE;
  switch (result) {
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    case wxID_CANCEL: return IDCANCEL;
    default: return (flags & MB_TYPEMASK) == MB_RETRYCANCEL ? IDRETRY : IDOK;
  }
}

// The window a box may stand over: the program's window once it is on the screen; before
// (at start-up) and while it goes, none. A window that is made but not yet shown, or half
// gone, has no GTK window a dialog could belong to.
wxWindow* ParentOnScreen() {
  wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  return top && !top->IsBeingDeleted() && top->GetHandle() && top->IsShownOnScreen() ? top : nullptr;
}

// A box needs the user-interface thread and an open display.
bool CanShowBox() { return wxTheApp && wxIsMainThread() && gdk_display_get_default() != nullptr; }

int ShowBox(const Message& m) {
  wxWindow* parent = ParentOnScreen();
  // Without one, wx must not pick a window of its own either.
  const long style = StyleOf(m.flags) | (parent ? 0 : wxDIALOG_NO_PARENT);
  wxMessageDialog box(parent, ToWx(m.text), ToWx(m.caption.empty() ? kAppCaption : m.caption), style);
  // Every button wears a label of the catalogue: GTK's own labels follow the process's locale,
  // not the language chosen. The buttons wx lacks wear the labels of those they stand for.
  switch (m.flags & MB_TYPEMASK) {
    case MB_RETRYCANCEL: box.SetOKCancelLabels(_("Wiederholen"), _("Abbrechen")); break;
    case MB_ABORTRETRYIGNORE: box.SetYesNoCancelLabels(_("Abbrechen"), _("Wiederholen"), _("Ignorieren")); break;
    case MB_YESNOCANCEL: box.SetYesNoCancelLabels(_("Ja"), _("Nein"), _("Abbrechen")); break;
    case MB_YESNO: box.SetYesNoLabels(_("Ja"), _("Nein")); break;
    case MB_OKCANCEL: box.SetOKCancelLabels(wxString("OK"), _("Abbrechen")); break;
    default: box.SetOKLabel(wxString("OK")); break;
  }
  return AnswerOf(box.ShowModal(), m.flags);
}

}  // namespace

CPaintScope::CPaintScope() { ++g_painting; }
CPaintScope::~CPaintScope() { --g_painting; }
bool CPaintScope::Painting() { return g_painting > 0; }

void InstallWxMessageHandler() {
  SetMessageHandler([](const Message& m) -> int {
    if (!CanShowBox() || !wxTheApp->GetTopWindow()) {
      std::fprintf(stderr, "%s\n", Utf16ToUtf8(m.text).c_str());
      return DefaultAnswer(m.flags);
    }
    if (CPaintScope::Painting()) {
      // A modal loop inside a paint would paint again into the same paint: show it after.
      Message later = m;
      later.flags = (m.flags & ~MB_TYPEMASK) | MB_OK;
      wxTheApp->CallAfter([later] { ShowBox(later); });
      return DefaultAnswer(m.flags);
    }
    return ShowBox(m);
  });
}

}  // namespace qel
