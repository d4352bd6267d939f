/*
 * Finds the installed help book, picks a page for a window or frame part and shows it through wx's
 * HTML help controllers. ShowContents and ShowPage share one controller, m_help, made on first
 * use. FilterEvent sees F1 before the windows do: for a dialog it runs a separate modal
 * controller, for other windows it uses ShowPage. Both routes load their book through Load.
 */
#include "app/ui/HelpBook.h"

#include <cxxabi.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdlg.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <typeinfo>

#include "app/CommandIds.h"
#include "foundation/DataFolder.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "foundation/ui/Translate.h"
#include "foundation/ui/WxText.h"

namespace qel {

namespace {

constexpr char16_t kDefaultBook[] = u"fenar";
constexpr char kMainPage[] = "hauptfenster.html";

// The pages of the dialogs, by class.
const std::map<std::string, const char*>& DialogPages() {
  // The keys have to equal what ClassName returns. A renamed class compiles without complaint and
  // then gets index.html until its key is changed too.
  static const std::map<std::string, const char*> pages = {
      {"CAboutDlg", "info.html"},
      {"CDlgAskQuestion", "hinweise.html"},
      {"CDlgUserHint", "hinweise.html"},
      {"CDlgCodestructure", "codestruktur.html"},
      {"CDlgCodestructureNew", "codestruktur-neu.html"},
      {"CDlgCodestructureRy", "codestruktur-ry.html"},
      {"CDlgCommApps", "transferprogramme.html"},
      {"CDlgDeviceOptionsQo", "geraet.html"},
      {"CDlgDeviceOptionsVy", "geraet.html"},
      {"CDlgFieldAttr", "feldtyp.html"},
      {"CDlgLayoutFieldCreation", "feld-neu.html"},
      {"CDlgUserButtonDefine", "benutzerfeld.html"},
      {"CDlgFontConvert", "schrift-konvertieren.html"},
      {"CDlgFontConvertOpt", "schrift-optionen.html"},
      {"CDlgFontOptions", "schrift.html"},
      {"CDlgLabelNew", "etikett-neu.html"},
      {"CDlgLabelNewRy", "etikett-neu-ry.html"},
      {"CDlgLabelOptions", "etikett-eigenschaften.html"},
      {"CDlgLabelOptionsRy", "etikett-eigenschaften.html"},
      {"CDlgLanguageSelection", "sprache.html"},
      {"CDlgLogView", "uebertragungsfehler.html"},
      {"CTransferLogWindow", "uebertragungsfehler.html"},
      {"CDlgLogoConvert", "logo-konvertieren.html"},
      {"CDlgLogoResize", "logo-groesse.html"},
      {"CDlgLogoOptions", "logo.html"},
      {"CDlgLogoPreview", "logo-vorschau.html"},
      {"CDlgNuxCommunication", "kommunikation.html"},
      {"CDlgRscImportFrom", "import-dateien.html"},
      {"CDlgRscImportFromProject", "import-projekt.html"},
      {"CDlgSolutionNew", "projekt-neu.html"},
      {"CDlgUsableChars", "zeichen.html"},
      {"CDlgVarView", "variablen.html"},
      {"CDlgVarlistSelect", "varliste.html"},
      {"CPrintDlg", "drucken.html"},
      {"CPrintPreviewFrame", "seitenansicht.html"},
      {"CPshImport", "holen.html"},
      {"CPshSendTo", "senden.html"},
      {"CPshPreferences", "einstellungen.html"},
      {"CDlgToolbarCustomize", "anpassen.html"},
  };
  return pages;
}

// The class of an object without its namespace ("qel::CDlgVarView" gives "CDlgVarView").
std::string ClassName(const std::type_info& type) {
  // __cxa_demangle returns a malloc'ed buffer that the caller frees; free accepts the null it
  // returns on failure. In that case the raw type name is used, which matches no key.
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : type.name();
  std::free(readable);
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// wx's help window reads the help data of the controller that made it, and wx destroys it
// only later, on idle: the controller deletes its window at once, before it goes itself.
class CHelpController : public wxHtmlHelpController {
 public:
  using wxHtmlHelpController::wxHtmlHelpController;
  // The weak reference is null when the window has already been destroyed, and deleting null does
  // nothing. SetHelpWindow(nullptr) has to come before the delete, so that the base destructor
  // holds no pointer to the deleted window.
  ~CHelpController() override {
    wxTopLevelWindow* window = m_window.get();
    SetHelpWindow(nullptr);  // the base then leaves the window alone
    delete window;
  }

 protected:
  // Both create hooks record the window in m_window, since the style flags decide whether wx makes
  // a frame or a dialog.
  wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    m_window = frame;
    return frame;
  }
  wxHtmlHelpDialog* CreateHelpDialog(wxHtmlHelpData* data) override {
    wxHtmlHelpDialog* dialog = wxHtmlHelpController::CreateHelpDialog(data);
    m_window = dialog;
    return dialog;
  }

 private:
  wxWeakRef<wxTopLevelWindow> m_window;
};

bool IsHelpWindow(const wxWindow* w) {
  return dynamic_cast<const wxHtmlHelpFrame*>(w) || dynamic_cast<const wxHtmlHelpDialog*>(w);
}

}  // namespace

// The stem drops folder and extension, so "qel_en" and "/x/qel_en.mo" both look for
// "help/qel_en.hhp". An empty setting or a missing book goes on to the default book. Passing ec
// keeps is_regular_file from throwing on an unreadable path.
std::u16string HelpBookPath(const std::u16string& languageSetting) {
  const std::filesystem::path folder = std::filesystem::path(Utf16ToUtf8(GetDataFolder())) / "help";
  std::error_code ec;
  // The file title of the setting: a catalogue's path or a language's name.
  const std::string title = std::filesystem::path(Utf16ToUtf8(languageSetting)).stem().string();
  if (!title.empty()) {
    const auto own = folder / (title + ".hhp");
    if (std::filesystem::is_regular_file(own, ec)) return Utf8ToUtf16(own.string());
  }
  const auto fallback = folder / (Utf16ToUtf8(kDefaultBook) + ".hhp");
  return std::filesystem::is_regular_file(fallback, ec) ? Utf8ToUtf16(fallback.string()) : std::u16string();
}

wxString HelpPageOfWindow(const wxWindow& window) {
  const auto& pages = DialogPages();
  // typeid on a reference to a polymorphic object gives its dynamic type, so the derived dialog
  // class is looked up and not wxWindow.
  const auto it = pages.find(ClassName(typeid(window)));
  return it == pages.end() ? wxString("index.html") : wxString(it->second);
}

// A known pane wins over the label window; with pane 0 or an unknown id the label window decides,
// then the main page.
wxString HelpPageOfFrame(int paneId, bool labelWindow) {
  switch (paneId) {
    case cmd::kPaneProject: return "projektansicht.html";
    case cmd::kPaneProperties: return "eigenschaften.html";
    case cmd::kPaneLabels: return "etikettenfenster.html";
    case cmd::kPaneTextEdit: return "texteditor.html";
    default: break;
  }
  return labelWindow ? "etikettenansicht.html" : kMainPage;
}

// From here on wx passes the program's events to FilterEvent first. The destructor has to take the
// filter out again, or wx would call a deleted object.
CHelpBook::CHelpBook(wxWindow* frame) : m_frame(frame) { wxEvtHandler::AddFilter(this); }

// The controller takes its help window with it.
CHelpBook::~CHelpBook() { wxEvtHandler::RemoveFilter(this); }

bool CHelpBook::Load(wxHtmlHelpController& help) {
  const std::u16string book = HelpBookPath(QelGetDefaults().LanguageDLL);
  if (book.empty() || !help.AddBook(wxFileName(ToWx(book)), false)) {
    QelAppMessageBox(FromWx(wxString::Format(_("Die Hilfe ist nicht installiert (%s)."),
                                             ToWx(GetDataFolder()) + "/help")),
                     MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

bool CHelpBook::ShowContents() {
  if (!m_help) m_help = std::make_unique<CHelpController>(wxHF_DEFAULT_STYLE, m_frame);
  // m_loaded is set from Load inside the condition. After a failure it stays false, so the next
  // request tries again and shows the message again; after a success the book is not added twice.
  if (!m_loaded && !(m_loaded = Load(*m_help))) return false;
  return m_help->DisplayContents();
}

bool CHelpBook::ShowPage(const wxString& page) {
  if (!m_help) m_help = std::make_unique<CHelpController>(wxHF_DEFAULT_STYLE, m_frame);
  if (!m_loaded && !(m_loaded = Load(*m_help))) return false;
  return m_help->Display(page);
}

wxWindow* CHelpBook::Window() const {
  if (!m_help) return nullptr;
  // One of the two is set, depending on the controller's style; both are null before the first
  // display.
  if (wxWindow* f = m_help->GetFrame()) return f;
  return m_help->GetDialog();
}

wxString CHelpBook::OpenedPage() const {
  wxHtmlHelpWindow* w = m_help ? m_help->GetHelpWindow() : nullptr;
  return w && w->GetHtmlWindow() ? wxFileName(w->GetHtmlWindow()->GetOpenedPage()).GetFullName() : wxString();
}

int CHelpBook::FilterEvent(wxEvent& event) {
  // Events of this type are wxKeyEvents, which is what makes the static_cast below valid. F1 with
  // a modifier is left to the windows.
  if (event.GetEventType() != wxEVT_CHAR_HOOK) return Event_Skip;
  auto& key = static_cast<wxKeyEvent&>(event);
  if (key.GetKeyCode() != WXK_F1 || key.HasAnyModifiers()) return Event_Skip;
  auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
  wxWindow* top = source ? wxGetTopLevelParent(source) : nullptr;
  // The main window's F1 is its accelerator's; the help answers its own keys.
  if (!top || top == m_frame || IsHelpWindow(top)) return Event_Skip;
  if (auto* dialog = dynamic_cast<wxDialog*>(top)) {
    // wxHF_MODAL keeps Display from returning until the help dialog is closed, so the controller
    // can live on the stack. Its parent is the dialog that was asked about, which puts the help in
    // front of it.
    CHelpController help(wxHF_DEFAULT_STYLE | wxHF_DIALOG | wxHF_MODAL, dialog);
    if (Load(help)) help.Display(HelpPageOfWindow(*dialog));
  } else {
    ShowPage(HelpPageOfWindow(*top));
  }
  // Tells wx that the key is used up, so the focused window does not handle F1 as well.
  return Event_Processed;
}

}  // namespace qel
