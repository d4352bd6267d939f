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

#include <cstdlib>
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

}  // namespace
