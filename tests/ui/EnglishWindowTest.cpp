// The windows in English, run by their own test entry (ui.WindowsEnglish) with an English
// locale: the shipped catalogue gives the menus, panes and dialogs their English texts, and a
// new user of that locale finds English chosen at the first start.
#include <gtk/gtk.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <functional>
#include <optional>
#include <string>

#include "ShellFixture.h"
#include "WindowTest.h"
#include "app/CommandIds.h"
#include "app/LanguageCatalogue.h"
#include "app/ui/DlgLanguageSelection.h"
#include "app/ui/LabelDialogs.h"
#include "foundation/Message.h"
#include "app/LabelDocument.h"
#include "app/ui/ChildFrame.h"
#include "label/Label.h"
#include "label/ui/DlgLabelNew.h"
#include "label/ui/DlgLabelOptions.h"
#include "label/ui/FieldDialogs.h"
#include "app/ui/Menus.h"
#include "app/ui/PshPreferences.h"
#include "foundation/DefaultAttributes.h"
#include "project/ui/DlgSolutionNew.h"
#include "support/SourceDir.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::WaitFor;

// A button's text as GTK draws it: a stock button shows GTK's own label of its stock item.
std::string ShownLabel(wxWindow* window) {
  auto* button = dynamic_cast<wxButton*>(window);
  if (!button) return "(no button)";
  GtkButton* gtk = GTK_BUTTON(button->GetHandle());
  std::string label = gtk_button_get_label(gtk) ? gtk_button_get_label(gtk) : "";
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkStockItem item;
  if (gtk_button_get_use_stock(gtk) && gtk_stock_lookup(label.c_str(), &item)) label = item.label;
  G_GNUC_END_IGNORE_DEPRECATIONS
  std::erase(label, '_');
  return label;
}

// The labels of the buttons of every message box shown while it lives, each answered Cancel.
class MessageBoxLabels : public wxModalDialogHook {
 public:
  MessageBoxLabels() { Register(); }
  ~MessageBoxLabels() override { Unregister(); }
  std::vector<std::string> labels;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
      labels.push_back(box->GetYesLabel().utf8_string());
      labels.push_back(box->GetNoLabel().utf8_string());
      labels.push_back(box->GetCancelLabel().utf8_string());
    }
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

class English : public uitest::Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    SeedLanguage(u"qel_en");
  }
};


// The catalogue's pairs, each text cut into the pieces a window shows (a string-table entry
// holds its caption and its help, a menu entry its key after a tab): the German pieces that it
// gives another English text, and the English pieces it gives for another German one.
struct CataloguePieces {
  std::set<std::string> german, english;
};

std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  auto flush = [&] {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) line.erase(tab);
    std::erase(line, '&');
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // One letter or a number tells no language.
    if (line.size() > 2) out.push_back(line);
    line.clear();
  };
  for (char c : text) {
    if (c == '\n') flush();
    else line += c;
  }
  flush();
  return out;
}

CataloguePieces ReadCatalogue(const std::string& path) {
  std::ifstream in(path);
  std::string row, id, str, *into = nullptr;
  std::vector<std::pair<std::string, std::string>> pairs;
  auto flush = [&] {
    if (!id.empty() && !str.empty()) pairs.emplace_back(id, str);
    id.clear();
    str.clear();
    into = nullptr;
  };
  auto quoted = [](const std::string& s) {
    std::string out;
    const std::size_t open = s.find('"'), close = s.rfind('"');
    for (std::size_t i = open + 1; i < close; ++i) {
      if (s[i] != '\\' || i + 1 >= close) {
        out += s[i];
        continue;
      }
      const char e = s[++i];
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
    return out;
  };
  while (std::getline(in, row)) {
    if (row.rfind("msgctxt", 0) == 0) {
      flush();
    } else if (row.rfind("msgid ", 0) == 0) {
      if (into == &str) flush();
      id = quoted(row);
      into = &id;
    } else if (row.rfind("msgstr ", 0) == 0) {
      str = quoted(row);
      into = &str;
    } else if (!row.empty() && row[0] == '"' && into) {
      *into += quoted(row);
    } else if (row.empty()) {
      flush();
    }
  }
  flush();
  CataloguePieces c;
  std::set<std::string> anyGerman, anyEnglish;
  for (const auto& [de, en] : pairs) {
    const std::vector<std::string> d = Pieces(de), e = Pieces(en);
    anyGerman.insert(d.begin(), d.end());
    anyEnglish.insert(e.begin(), e.end());
    for (std::size_t i = 0; i < d.size() && i < e.size(); ++i)
      if (d[i] != e[i]) {
        c.german.insert(d[i]);
        c.english.insert(e[i]);
      }
  }
  // A text both languages use ("Start", "Name") tells neither.
  std::erase_if(c.german, [&](const std::string& w) { return anyEnglish.count(w) > 0; });
  std::erase_if(c.english, [&](const std::string& w) { return anyGerman.count(w) > 0; });
  return c;
}

// Every text a window shows: title, labels, buttons as GTK draws them, list column heads and
// rows, book pages, radio choices, property rows; then those of its children.
void CollectTexts(wxWindow* w, std::vector<std::string>& out) {
  if (!w || w->IsBeingDeleted()) return;
  auto add = [&](const wxString& s) { out.push_back(s.utf8_string()); };
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(w)) add(top->GetTitle());
  if (dynamic_cast<wxButton*>(w)) {
    add(ShownLabel(w));
  } else if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
             dynamic_cast<wxStaticBox*>(w)) {
    add(w->GetLabel());
  } else if (auto* radio = dynamic_cast<wxRadioBox*>(w)) {
    add(radio->GetLabel());
    for (unsigned i = 0; i < radio->GetCount(); ++i) add(radio->GetString(i));
  } else if (auto* list = dynamic_cast<wxListCtrl*>(w); list && list->InReportView()) {
    for (int c = 0; c < list->GetColumnCount(); ++c) {
      wxListItem head;
      head.SetMask(wxLIST_MASK_TEXT);
      if (list->GetColumn(c, head)) add(head.GetText());
      for (long r = 0; r < list->GetItemCount(); ++r) add(list->GetItemText(r, c));
    }
  } else if (auto* book = dynamic_cast<wxBookCtrlBase*>(w)) {
    for (size_t i = 0; i < book->GetPageCount(); ++i) add(book->GetPageText(i));
  } else if (auto* grid = dynamic_cast<wxPropertyGrid*>(w)) {
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) add((*it)->GetLabel());
  }
  for (wxWindow* child : w->GetChildren()) CollectTexts(child, out);
}

void CollectMenu(wxMenu* menu, std::vector<std::string>& out) {
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSeparator()) continue;
    out.push_back(item->GetItemLabel().utf8_string());
    if (item->GetSubMenu()) CollectMenu(item->GetSubMenu(), out);
  }
}

void MenuIds(wxMenu* menu, std::vector<int>& out) {
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSeparator()) continue;
    if (item->GetSubMenu()) MenuIds(item->GetSubMenu(), out);
    else out.push_back(FromWxId(item->GetId()));
  }
}

// The texts of every dialog shown while it lives, each answered Cancel before it runs.
class DialogTexts : public wxModalDialogHook {
 public:
  DialogTexts() { Register(); }
  ~DialogTexts() override { Unregister(); }
  std::map<std::string, std::vector<std::string>> seen;  // dialog title: its texts
  std::string during;

 protected:
  int Enter(wxDialog* dialog) override {
    std::vector<std::string>& texts = seen[during + " > " + dialog->GetTitle().utf8_string()];
    CollectTexts(dialog, texts);
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
      for (const wxString& s : {box->GetMessage(), box->GetYesLabel(), box->GetNoLabel(), box->GetCancelLabel()})
        texts.push_back(s.utf8_string());
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

class LanguageWalk : public uitest::Shell {
 protected:
  // The texts of the frame, its panes and menus, and of every dialog its menu commands
  // open, in a project without a label and with one open; each of the wrong language named
  // with the window it stands in.
  std::vector<std::string> WrongTexts(bool english) {
    const CataloguePieces c = ReadCatalogue(qeltest::SourceDir() + "/po/en.po");
    EXPECT_GT(c.german.size(), 500u);
    const std::set<std::string>& wrong = english ? c.german : c.english;
    std::map<std::string, std::vector<std::string>> texts;
    // Commands that end the program, print or reach devices and the outside.
    const std::set<int> skipped{cmd::kAppExit, cmd::kPrint, cmd::kPrintDirect, cmd::kPrintPreview, cmd::kPrintSetup,
                                cmd::kExportToDevices, cmd::kImportFromDevices, cmd::kDeleteInDevices,
                                cmd::kNuxDevices, cmd::kHelp, cmd::kHelpFinder, cmd::kContextHelp,
                                cmd::kDefaultHelp, cmd::kThirdParty, cmd::kFileClose, cmd::kCloseLabel,
                                cmd::kCloseOtherLabels, cmd::kNewProject, cmd::kOpenProject, cmd::kResetLayout};
    auto walk = [&](const std::string& state) {
      CollectTexts(&frame(), texts[state + " > main window"]);
      CollectMenu(frame().GetMenuBar()->GetMenu(0), texts[state + " > menus"]);
      for (size_t m = 0; m < frame().GetMenuBar()->GetMenuCount(); ++m) {
        texts[state + " > menus"].push_back(frame().GetMenuBar()->GetMenuLabel(m).utf8_string());
        CollectMenu(frame().GetMenuBar()->GetMenu(m), texts[state + " > menus"]);
      }
      std::vector<int> ids;
      for (size_t m = 0; m < frame().GetMenuBar()->GetMenuCount(); ++m) MenuIds(frame().GetMenuBar()->GetMenu(m), ids);
      for (int id : ids) {
        if (skipped.count(id) || !Update(id).enabled) continue;
        const std::set<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
        DialogTexts dialogs;
        dialogs.during = state + " > command " + std::to_string(id);
        frame().Router().Execute(id);
        uitest::Pump(20);
        for (auto& [where, list] : dialogs.seen) texts[where] = list;
        // A window of its own (not modal): read, then closed.
        for (wxWindow* w : wxTopLevelWindows)
          if (!before.count(w) && !w->IsBeingDeleted()) {
            CollectTexts(w, texts[dialogs.during + " > " + w->GetLabel().utf8_string()]);
            w->Destroy();
          }
        uitest::Pump(20);
      }
    };
    app().NewProject(kDeviceVy);
    walk("project");
    Execute(cmd::kNewLabel);
    EXPECT_TRUE(WaitFor([&] { return frame().ActiveChild() != nullptr; }));
    walk("label");
    std::vector<std::string> found;
    for (const auto& [where, list] : texts)
      for (const std::string& text : list)
        for (const std::string& piece : Pieces(text))
          if (wrong.count(piece)) found.push_back(where + ": " + piece);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  }
};

class EnglishWalk : public LanguageWalk {
 protected:
  void SetUp() override {
    Shell::SetUp();
    SeedLanguage(u"qel_en");
  }
};

// Every window the menus open speaks the chosen language: no German text that the catalogue
// translates stays in an English session, no English one in a German session.
TEST_F(EnglishWalk, NoGermanTextInAnyWindowTheMenusOpen) {
  if (IsSkipped()) return;
  Start();
  const std::vector<std::string> german = WrongTexts(true);
  std::string all;
  for (const std::string& g : german) all += g + "\n";
  EXPECT_TRUE(german.empty()) << all;
}

TEST_F(English, MenusPanesAndDialogsSpeakEnglish) {
  Start();
  wxMenuBar* bar = frame().GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 3u);
  EXPECT_EQ(bar->GetMenuLabel(0), "&File");
  EXPECT_EQ(bar->GetMenuLabel(1), "&View");
  wxMenuItem* open = bar->FindItem(ToWxId(cmd::kOpenProject));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetItemLabelText(), "Open project");
  std::unique_ptr<wxAcceleratorEntry> key(open->GetAccel());
  ASSERT_TRUE(key);  // the key survives the translation
  EXPECT_EQ(key->GetFlags(), wxACCEL_CTRL);
  EXPECT_EQ(key->GetKeyCode(), 'O');
  // Texts of the string table: pane and toolbar captions, the untitled project.
  EXPECT_EQ(frame().PaneInfo(cmd::kPaneProject).caption, "Project view");
  EXPECT_EQ(frame().Aui().GetPane(frame().Toolbar(1393)).caption, "Field frame and fill");
  EXPECT_TRUE(WaitFor([&] { return frame().GetTitle() == "untitled - Qelstudio"; }));

  wxTEST_DIALOG(Execute(cmd::kNewProject), Expect<CDlgSolutionNew>([](CDlgSolutionNew* d) {
                  EXPECT_EQ(d->GetTitle(), "Create a new project");
                  return wxID_CANCEL;
                }));

  wxString title, pages, language;
  uitest::WhenShown<CPshPreferences>([&](CPshPreferences& d) {
    title = d.GetTitle();
    for (size_t i = 0; i < d.GetBookCtrl()->GetPageCount(); ++i) pages += d.GetBookCtrl()->GetPageText(i) + "|";
    language = d.Language()->list->GetStringSelection();
    d.EndModal(wxID_CANCEL);
  });
  Execute(cmd::kPreferences);
  EXPECT_EQ(title, "Default settings");
  EXPECT_EQ(pages, "Editor|Device types|WinPYM|Choose language|");
  EXPECT_EQ(language, "English");
}

TEST_F(English, FirstStartChoosesTheUsersLanguage) {
  const char* lcAll = std::getenv("LC_ALL");
  const std::optional<std::string> keep = lcAll ? std::optional<std::string>(lcAll) : std::nullopt;
  setenv("LC_ALL", "en_GB.UTF-8", 1);  // a country of its own: the language's catalogue
  SeedLanguage(u"");
  wxString chosen;
  wxTEST_DIALOG(ASSERT_TRUE(app().StartUp()), Expect<CDlgLanguageSelection>([&](CDlgLanguageSelection* d) {
                  chosen = d->List()->GetStringSelection();
                  d->IndustryBox()->SetValue(true);
                  EXPECT_TRUE(d->Confirm());
                  return wxID_OK;
                }));
  if (keep) setenv("LC_ALL", keep->c_str(), 1);
  else unsetenv("LC_ALL");
  EXPECT_EQ(chosen, "English");
  CDefaultAttributes d;
  d.Load();
  EXPECT_EQ(d.LanguageDLL, u"qel_en");
  ASSERT_NE(frame().GetMenuBar(), nullptr);
  EXPECT_EQ(frame().GetMenuBar()->GetMenuLabel(0), "&File");
}

// A new user chooses English at the first start, in a process of the German locale: GTK's own
// texts (the stock buttons, the key names beside the menu entries) and the message boxes'
// buttons are English too, not German as the process's locale has them.
TEST_F(English, NewUserMeetsNoGermanStockButtonsOrKeyNames) {
  SeedLanguage(u"");
  wxTEST_DIALOG(ASSERT_TRUE(app().StartUp()), Expect<CDlgLanguageSelection>([&](CDlgLanguageSelection* d) {
                  // The process runs in the German locale (LANG): the user chooses English.
                  EXPECT_TRUE(d->List()->SetStringSelection("English"));
                  // The whole title fits beside a close button: a window manager cuts none of it.
                  wxClientDC dc(d);
                  wxFont bold = d->GetFont();
                  bold.MakeBold();
                  dc.SetFont(bold);
                  EXPECT_GE(d->GetSize().x, dc.GetTextExtent(d->GetTitle()).x + 40) << d->GetTitle().utf8_string();
                  d->IndustryBox()->SetValue(true);
                  EXPECT_TRUE(d->Confirm());
                  return wxID_OK;
                }));
  ASSERT_TRUE(WaitFor([&] { return frame().IsShownOnScreen() && frame().PaintCount() > 0; }));
  auto keyName = [](guint key, GdkModifierType mods) {
    gchar* label = gtk_accelerator_get_label(key, mods);
    std::string text = label ? label : "";
    g_free(label);
    return text;
  };
  EXPECT_EQ(keyName(GDK_KEY_n, GDK_CONTROL_MASK), "Ctrl+N");
  EXPECT_EQ(keyName(GDK_KEY_Delete, GdkModifierType(0)), "Delete");

  InstallLabelDialogs(project(), [this]() -> wxWindow* { return &frame(); });
  app().NewProject(kDeviceVy);
  std::string cancel, ok;
  wxTEST_DIALOG(Execute(cmd::kNewLabel), Expect<CDlgLabelNew>([&](CDlgLabelNew* d) {
                  cancel = ShownLabel(d->FindWindow(wxID_CANCEL));
                  ok = ShownLabel(d->FindWindow(wxID_OK));
                  return wxID_CANCEL;
                }));
  EXPECT_EQ(cancel, "Cancel");
  EXPECT_EQ(ok, "OK");
  // The label options and the field creation on a new label (made with the project's own
  // defaults, without its dialog), as their commands build them.
  project().askNewLabel = nullptr;
  project().askLabelOptions = nullptr;
  Execute(cmd::kNewLabel);
  ASSERT_TRUE(WaitFor([&] { return frame().ActiveChild() != nullptr; }));
  ResourceList labels;
  project().Doc().ListResources(labels, kResourceLabel, false);
  ASSERT_FALSE(labels.empty());
  CDlgLabelOptions options(&labels, false, &frame());
  EXPECT_EQ(ShownLabel(options.FindWindow(wxID_CANCEL)), "Cancel");
  CLabel* label = frame().ActiveChild()->GetDocument()->GetLabel();
  CDlgLayoutFieldCreation fields(0, label, nullptr, kDeviceVy, &frame());
  EXPECT_EQ(ShownLabel(fields.FindWindow(wxID_CANCEL)), "Cancel");

  MessageBoxLabels boxes;
  QelAppMessageBox(u"?", MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(boxes.labels, (std::vector<std::string>{"Yes", "No", "Cancel"}));
}

// The German session of the same walk (run with the other window tests, in German).
TEST_F(LanguageWalk, NoEnglishTextInAnyWindowTheMenusOpen) {
  if (IsSkipped()) return;
  Start();
  const std::vector<std::string> english = WrongTexts(false);
  std::string all;
  for (const std::string& e : english) all += e + "\n";
  EXPECT_TRUE(english.empty()) << all;
}

}  // namespace
