// The main frame's help, its pane menu and its toolbar customise dialog, reached as a user
// reaches them: the menu entry and F1 open the help book at its contents or at the page of
// the window in front; a right click on a pane's caption floats, docks and hides it; the
// dialog of "Anpassen..." hides buttons, and the layout keeps them across a restart.
#include <wx/aui/aui.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpdlg.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "WindowTest.h"
#include "app/CommandIds.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/FieldListComboBox.h"
#include "app/ui/DlgToolbarCustomize.h"
#include "app/ui/HelpBook.h"
#include "app/ui/MainFrame.h"
#include "app/ui/Menus.h"
#include "app/ui/PshPreferences.h"
#include "app/ui/QelView.h"
#include "app/ui/SolutionViewPane.h"
#include "foundation/DataFolder.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"

namespace {

using namespace qel;
using uitest::FindTop;
using uitest::Script;
using uitest::Shell;
using uitest::U8;
using uitest::WaitFor;

class MainFrameTest : public Shell {
 protected:
  // A command as its menu entry sends it.
  void Menu(int id) {
    ASSERT_NE(frame().GetMenuBar()->FindItem(ToWxId(id)), nullptr) << id << " in the menus";
    wxCommandEvent click(wxEVT_MENU, ToWxId(id));
    click.SetEventObject(&frame());
    frame().GetEventHandler()->ProcessEvent(click);
  }
  static wxString Opened(wxHtmlHelpWindow* w) {
    return w && w->GetHtmlWindow() ? wxFileName(w->GetHtmlWindow()->GetOpenedPage()).GetFullName() : wxString();
  }
  // A key goes to the window that has the display's focus: the help window took it when it
  // came up, so the window that should have the key is brought forward first, as the user's
  // click into it would.
  void PressF1(wxWindow* focus) {
    wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(focus));
    if (top) {
      top->Raise();
      uitest::WaitFor([&] { return top->IsActive(); });
    }
    focus->SetFocus();
    uitest::WaitFor([&] {
      for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == focus) return true;
      return false;
    });
    uitest::Pump(50);
    wxUIActionSimulator().Char(WXK_F1);
  }
  // The point in the middle of a docked pane's caption, on the screen.
  wxPoint CaptionOf(int paneId) {
    wxWindow* pane = frame().GetPane(paneId);
    const int caption = frame().Aui().GetArtProvider()->GetMetric(wxAUI_DOCKART_CAPTION_SIZE);
    const wxPoint at = pane->GetPosition();
    return frame().ClientToScreen(wxPoint(at.x + pane->GetSize().x / 3, at.y - caption / 2 - 1));
  }
  struct MenuSeen {
    std::vector<std::string> texts;
    std::vector<bool> checked, enabled;
  };
  // The pane menu as the next right click shows it; choice (0: none) is then clicked.
  void AnswerPaneMenu(MenuSeen& seen, int choice) {
    frame().showMenu = [this, &seen, choice](wxMenu& menu) {
      seen = {};
      for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        seen.texts.push_back(item->GetItemLabel().utf8_string());
        seen.checked.push_back(item->IsCheckable() && item->IsChecked());
        seen.enabled.push_back(item->IsEnabled());
      }
      if (!choice) return;
      wxCommandEvent click(wxEVT_MENU, ToWxId(choice));
      click.SetEventObject(&menu);
      frame().GetEventHandler()->ProcessEvent(click);
    };
  }
  void RightClick(wxPoint screen) {
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    uitest::Pump(30);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    uitest::Pump(60);
  }
};

TEST_F(MainFrameTest, HelpOpensAtItsContentsAndAtThePageOfTheWindowInFront) {
  Start();
  // The book ships with the data folder, a page for every dialog the help names.
  const std::u16string book = HelpBookPath(u"qel_deutsch");
  ASSERT_FALSE(book.empty());
  EXPECT_EQ(std::filesystem::path(Utf16ToUtf8(book)).filename(), "fenar.hhp");
  EXPECT_EQ(HelpBookPath(u"/anywhere/qel_nirgends.cat"), book) << "a language without a book of its own";
  {
    // A language's own book, by the file title of its setting, before the German one.
    const std::filesystem::path data = std::filesystem::path(dir.str()) / "data";
    std::filesystem::create_directories(data / "help");
    for (const char* name : {"fenar.hhp", "qel_en.hhp"}) std::ofstream(data / "help" / name) << "[OPTIONS]\n";
    const char* before = std::getenv(kDataFolderVariable);
    const std::string kept = before ? before : "";
    setenv(kDataFolderVariable, data.c_str(), 1);
    EXPECT_EQ(Utf16ToUtf8(HelpBookPath(u"qel_en")), (data / "help" / "qel_en.hhp").string());
    EXPECT_EQ(Utf16ToUtf8(HelpBookPath(u"/x/qel_en.cat")), (data / "help" / "qel_en.hhp").string());
    EXPECT_EQ(Utf16ToUtf8(HelpBookPath(u"qel_deutsch")), (data / "help" / "fenar.hhp").string());
    std::filesystem::remove(data / "help" / "fenar.hhp");
    EXPECT_EQ(HelpBookPath(u"qel_deutsch"), u"") << "no book";
    if (before) setenv(kDataFolderVariable, kept.c_str(), 1);
    else unsetenv(kDataFolderVariable);
  }

  Menu(cmd::kHelpFinder);
  wxHtmlHelpController* help = nullptr;
  auto helpWindow = [&]() -> wxHtmlHelpWindow* {
    auto* f = dynamic_cast<wxHtmlHelpFrame*>(frame().Help().Window());
    return f && f->IsShown() ? f->GetHelpWindow() : nullptr;
  };
  ASSERT_TRUE(WaitFor([&] { return helpWindow() && Opened(helpWindow()) == "index.html"; }))
      << Opened(helpWindow()).utf8_string();
  help = dynamic_cast<wxHtmlHelpFrame*>(frame().Help().Window())->GetController();
  ASSERT_NE(help, nullptr);
  // The contents in German, umlauts whole, and every page the windows name in the book.
  std::vector<std::string> titles, pages;
  const wxHtmlHelpDataItems& contents = helpWindow()->GetData()->GetContentsArray();
  for (size_t i = 0; i < contents.size(); ++i) {
    titles.push_back(contents[i].name.utf8_string());
    pages.push_back(wxFileName(contents[i].GetFullPath()).GetFullName().utf8_string());
  }
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Etiketten an Geräte senden"), titles.end())
      << ::testing::PrintToString(titles);
  for (const char* page : {"hauptfenster.html", "etikettenansicht.html", "projektansicht.html", "eigenschaften.html",
                           "einstellungen.html", "etikett-drucken.html", "holen.html", "anpassen.html"})
    EXPECT_NE(std::find(pages.begin(), pages.end(), page), pages.end()) << page;
  // Searchable: a word of one page is found, a word of none is not.
  EXPECT_TRUE(helpWindow()->KeywordSearch(U8("Registrierungscode"), wxHELP_SEARCH_ALL));
  EXPECT_TRUE(helpWindow()->KeywordSearch(U8("Mindestbreite"), wxHELP_SEARCH_ALL));
  EXPECT_TRUE(helpWindow()->KeywordSearch(U8("Geräteschriften"), wxHELP_SEARCH_ALL)) << "the pages read as UTF-8";
  EXPECT_FALSE(helpWindow()->KeywordSearch("Zyxwvutsrq", wxHELP_SEARCH_ALL));

  // Closed by the user, the help comes again at the next call.
  frame().Help().Window()->Close();
  ASSERT_TRUE(WaitFor([&] { return helpWindow() == nullptr; }));
  Menu(cmd::kHelpFinder);
  ASSERT_TRUE(WaitFor([&] { return helpWindow() && Opened(helpWindow()) == "index.html"; }));

  // F1 in a label window: the label view's page; in the project pane: the pane's.
  ProjectWithLabels(1);
  PressF1(frame().ActiveChild()->GetView());
  EXPECT_TRUE(WaitFor([&] { return Opened(helpWindow()) == "etikettenansicht.html"; }))
      << Opened(helpWindow()).utf8_string();
  PressF1(frame().GetSolutionPane()->TreeCtrl());
  EXPECT_TRUE(WaitFor([&] { return Opened(helpWindow()) == "projektansicht.html"; }))
      << Opened(helpWindow()).utf8_string();

  // F1 in a dialog: its own page, in front of it.
  Script script;
  wxString inDialog;
  script.Then("preferences open", [] { return FindTop<CPshPreferences>() != nullptr; },
              [this] { PressF1(FindTop<CPshPreferences>()); });
  script.Then("help in front of them", [] { return FindTop<wxHtmlHelpDialog>() != nullptr; }, [&] {
    auto* dlg = FindTop<wxHtmlHelpDialog>();
    WaitFor([&] { return !Opened(dlg->GetHelpWindow()).empty(); }, 3000);
    inDialog = Opened(dlg->GetHelpWindow());
    dlg->EndModal(wxID_OK);
  });
  script.Then("help closed", [] { return FindTop<wxHtmlHelpDialog>() == nullptr; },
              [] { FindTop<CPshPreferences>()->EndModal(wxID_CANCEL); });
  script.Begin();
  Menu(cmd::kPreferences);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(inDialog, "einstellungen.html");
}

TEST_F(MainFrameTest, PaneMenuFloatsDocksAndHidesAPaneAndTheLayoutKeepsIt) {
  Start();
  MenuSeen seen;
  AnswerPaneMenu(seen, 0);
  RightClick(CaptionOf(cmd::kPaneProperties));
  ASSERT_EQ(seen.texts, (std::vector<std::string>{"&Floating", "Doc&kable", "&Auto Hide", "&Hide"}));
  EXPECT_EQ(seen.checked, (std::vector<bool>{false, true, false, false})) << "a docked pane is dockable";
  EXPECT_EQ(seen.enabled, (std::vector<bool>{true, true, false, true})) << "wx has no auto-hide";

  // "&Floating": out of the frame, and it stays out.
  AnswerPaneMenu(seen, cmd::kPaneFloating);
  RightClick(CaptionOf(cmd::kPaneProperties));
  ASSERT_TRUE(WaitFor([&] { return frame().PaneInfo(cmd::kPaneProperties).IsFloating(); }));
  EXPECT_FALSE(frame().PaneInfo(cmd::kPaneProperties).IsDockable());
  EXPECT_TRUE(frame().IsPaneShown(cmd::kPaneProperties));

  Restart();
  EXPECT_TRUE(frame().PaneInfo(cmd::kPaneProperties).IsFloating()) << "the saved layout restored";
  EXPECT_FALSE(frame().PaneInfo(cmd::kPaneProperties).IsDockable());
  // The floating pane's own menu, from a context menu its content leaves: "&Floating" ticked.
  AnswerPaneMenu(seen, cmd::kPaneDockable);
  wxWindow* floating = frame().GetPane(cmd::kPaneProperties);
  wxContextMenuEvent context(wxEVT_CONTEXT_MENU, floating->GetId(), wxGetMousePosition());
  context.SetEventObject(floating);
  floating->GetEventHandler()->ProcessEvent(context);
  ASSERT_EQ(seen.checked.size(), 4u);
  EXPECT_EQ(seen.checked, (std::vector<bool>{true, false, false, false}));
  EXPECT_TRUE(frame().PaneInfo(cmd::kPaneProperties).IsDockable()) << "dockable again";

  // "&Hide" closes a docked pane; the menu's pane entry shows it again.
  AnswerPaneMenu(seen, cmd::kPaneHide);
  RightClick(CaptionOf(cmd::kPaneProject));
  EXPECT_TRUE(WaitFor([&] { return !frame().IsPaneShown(cmd::kPaneProject); }));
  Menu(cmd::kPaneProject);
  EXPECT_TRUE(frame().IsPaneShown(cmd::kPaneProject));
}

TEST_F(MainFrameTest, ToolbarButtonsHiddenByTheCustomiseDialogStayHiddenUntilReset) {
  Start();
  wxAuiToolBar* view = frame().Toolbar(1386);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->FindTool(ToWxId(cmd::kZoom100)), nullptr);
  // The dialog: the "Ansicht" bar, two of its buttons unticked (the field list among them).
  auto untick = [](CDlgToolbarCustomize& dlg, const std::vector<wxString>& texts) {
    wxCheckListBox* list = dlg.Buttons();
    for (unsigned i = 0; i < list->GetCount(); ++i)
      if (std::find(texts.begin(), texts.end(), list->GetString(i)) != texts.end()) {
        list->Check(i, false);
        wxCommandEvent e(wxEVT_CHECKLISTBOX, list->GetId());
        e.SetInt(static_cast<int>(i));
        e.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(e);
      }
  };
  auto chooseBar = [](CDlgToolbarCustomize& dlg, const wxString& title) {
    const int at = dlg.Bars()->FindString(title);
    ASSERT_NE(at, wxNOT_FOUND) << title;
    dlg.Bars()->SetSelection(at);
    wxCommandEvent e(wxEVT_CHOICE, dlg.Bars()->GetId());
    e.SetInt(at);
    e.SetEventObject(dlg.Bars());
    dlg.Bars()->GetEventHandler()->ProcessEvent(e);
  };
  auto ok = [](wxDialog& dlg) {
    wxCommandEvent e(wxEVT_BUTTON, wxID_OK);
    e.SetEventObject(dlg.FindWindow(wxID_OK));
    dlg.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(e);
  };
  Script script;
  unsigned listed = 0;
  script.Then("dialog", [] { return FindTop<CDlgToolbarCustomize>() != nullptr; }, [&] {
    auto& dlg = *FindTop<CDlgToolbarCustomize>();
    chooseBar(dlg, "Ansicht");
    listed = dlg.Buttons()->GetCount();
    untick(dlg, {CommandText(cmd::kZoom100), "Feldliste"});
    ok(dlg);
  });
  script.Begin();
  Menu(cmd::kCustomize);
  ASSERT_TRUE(script.Done());
  EXPECT_EQ(listed, 10u) << "every button of the bar, no separator";
  view = frame().Toolbar(1386);
  EXPECT_EQ(view->FindTool(ToWxId(cmd::kZoom100)), nullptr);
  EXPECT_NE(view->FindTool(ToWxId(cmd::kZoomToWindow)), nullptr);
  EXPECT_EQ(view->FindTool(cmd::kFieldList), nullptr);
  EXPECT_FALSE(frame().GetFieldListCombo()->IsShown());
  // No separator at the bar's start once the field list is gone.
  ASSERT_GT(view->GetToolCount(), 0);
  EXPECT_NE(view->FindToolByIndex(0)->GetKind(), wxITEM_SEPARATOR);

  // Kept in the saved layout.
  EXPECT_EQ(CRegistry(HKEY_CURRENT_USER).ReadStringOr(kLayoutKey, u"HiddenButtons", u""),
            Utf8ToUtf16("1386:48," + std::to_string(cmd::kZoom100)));
  Restart();
  view = frame().Toolbar(1386);
  EXPECT_EQ(view->FindTool(ToWxId(cmd::kZoom100)), nullptr) << "after a restart";
  EXPECT_EQ(view->FindTool(cmd::kFieldList), nullptr);

  // "Zurücksetzen" gives the bar all its buttons again.
  script.Clear();
  bool tickedAgain = false;
  script.Then("dialog again", [] { return FindTop<CDlgToolbarCustomize>() != nullptr; }, [&] {
    auto& dlg = *FindTop<CDlgToolbarCustomize>();
    chooseBar(dlg, "Ansicht");
    wxCommandEvent e(wxEVT_BUTTON, dlg.ResetButton()->GetId());
    e.SetEventObject(dlg.ResetButton());
    dlg.ResetButton()->GetEventHandler()->ProcessEvent(e);
    tickedAgain = true;
    for (unsigned i = 0; i < dlg.Buttons()->GetCount(); ++i) tickedAgain = tickedAgain && dlg.Buttons()->IsChecked(i);
    ok(dlg);
  });
  script.Begin();
  Menu(cmd::kCustomize);
  ASSERT_TRUE(script.Done());
  EXPECT_TRUE(tickedAgain);
  view = frame().Toolbar(1386);
  EXPECT_NE(view->FindTool(ToWxId(cmd::kZoom100)), nullptr);
  EXPECT_NE(view->FindTool(cmd::kFieldList), nullptr);
  EXPECT_TRUE(frame().GetFieldListCombo()->IsShown());

  // "Fensterlayout zurücksetzen" brings back what the dialog hid.
  frame().SetHiddenButtons({{153, {cmd::kEditUndo}}});
  ASSERT_EQ(frame().Toolbar(153)->FindTool(ToWxId(cmd::kEditUndo)), nullptr);
  messages->Answer(IDYES);
  Execute(cmd::kResetLayout);
  EXPECT_NE(frame().Toolbar(153)->FindTool(ToWxId(cmd::kEditUndo)), nullptr);
  EXPECT_TRUE(frame().GetHiddenButtons().empty());

  // A damaged saved value: what reads is taken, the rest (and buttons no bar has) left out.
  messages.reset();
  app().ShutDown();
  CRegistry(HKEY_CURRENT_USER).WriteString(kLayoutKey, u"HiddenButtons", u"1386:abc;;x:1,;153:57643,99999;77:1");
  Start();
  EXPECT_EQ(frame().GetHiddenButtons(), (HiddenButtons{{153, {cmd::kEditUndo}}}));
  EXPECT_EQ(frame().Toolbar(153)->FindTool(ToWxId(cmd::kEditUndo)), nullptr);
  EXPECT_NE(frame().Toolbar(1386)->FindTool(ToWxId(cmd::kZoom100)), nullptr);
}

}  // namespace
