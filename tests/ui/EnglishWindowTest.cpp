// The windows in English, run by their own test entry (ui.WindowsEnglish) with an English
// locale: the shipped catalogue gives the menus, panes and dialogs their English texts, and a
// new user of that locale finds English chosen at the first start.
#include <wx/bookctrl.h>
#include <wx/listbox.h>
#include <wx/menu.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "ShellFixture.h"
#include "WindowTest.h"
#include "app/CommandIds.h"
#include "app/LanguageCatalogue.h"
#include "app/ui/DlgLanguageSelection.h"
#include "app/ui/Menus.h"
#include "app/ui/PshPreferences.h"
#include "foundation/DefaultAttributes.h"
#include "project/ui/DlgSolutionNew.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::WaitFor;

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

}  // namespace
