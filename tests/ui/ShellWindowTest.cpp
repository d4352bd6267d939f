// qel's shell as a user meets it, under Xvfb: the main frame with its menus, toolbars,
// status bar and panes; a project made through the new-project dialog; label windows in
// tabs with their menu; the road and enable state of commands with and without a label
// window; a pane layout kept across a restart; a second start handing its file to the
// first; the About, hint and question dialogs; no message box from inside a paint.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "ShellFixture.h"
#include "WindowTest.h"
#include "app/CommandIds.h"
#include "app/LabelDocument.h"
#include "app/LanguageCatalogue.h"
#include "app/SingleInstance.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DlgLanguageSelection.h"
#include "app/ui/DlgVarlistSelect.h"
#include "app/ui/FieldListComboBox.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PrintPreview.h"
#include "devres/ui/DlgFontConvert.h"
#include "exchange/ui/PshImport.h"
#include "app/ui/Menus.h"
#include "app/ui/QelWxApp.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "foundation/ui/DlgAskQuestion.h"
#include "foundation/ui/DlgUserHint.h"
#include "foundation/ui/MessageBoxes.h"
#include "project/SolutionNewChoice.h"
#include "project/ui/DlgSolutionNew.h"
#include "support/AnswerFileDialogs.h"
#include "support/CaptureMessages.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using namespace qel;
using uitest::Expect;
using uitest::WaitFor;

using uitest::Shell;
using uitest::U8;

TEST_F(Shell, StartsWithMenusToolbarsStatusBarAndPanes) {
  Start();
  wxMenuBar* bar = frame().GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 3u);
  EXPECT_EQ(bar->GetMenuLabel(0), "&Datei");
  EXPECT_EQ(bar->GetMenuLabel(1), "&Ansicht");
  EXPECT_EQ(bar->GetMenuLabel(2), "&?");
  wxMenuItem* open = bar->FindItem(ToWxId(cmd::kOpenProject));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetItemLabelText(), U8("Projekt öffnen"));
  std::unique_ptr<wxAcceleratorEntry> key(open->GetAccel());
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetFlags(), wxACCEL_CTRL);
  EXPECT_EQ(key->GetKeyCode(), 'O');

  // Ten toolbars, shown and docked at the top; the field list on "Ansicht".
  int bars = 0;
  for (int res : {153, 1386, 1381, 1393, 1382, 1379, 1391, 1385, 1380, 1392}) {
    wxAuiToolBar* tb = frame().Toolbar(res);
    ASSERT_NE(tb, nullptr) << res;
    wxAuiPaneInfo& p = frame().Aui().GetPane(tb);
    EXPECT_TRUE(p.IsShown() && p.IsToolbar() && p.dock_direction == wxAUI_DOCK_TOP) << res;
    ++bars;
  }
  EXPECT_EQ(bars, 10);
  EXPECT_EQ(frame().Aui().GetPane(frame().Toolbar(1393)).caption, U8("Feldrahmen und -füllung"));
  EXPECT_NE(frame().Toolbar(153)->FindTool(ToWxId(cmd::kNewProject)), nullptr);
  EXPECT_NE(frame().GetFieldListCombo(), nullptr);

  wxStatusBar* status = frame().GetStatusBar();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->GetFieldsCount(), 7);
  // The device mode of the project, none before there is one.
  EXPECT_TRUE(WaitFor([&] { return frame().Indicator(cmd::kIndicatorDevice).empty(); }));
  CRangeProgressControl* progress = frame().ShowProgressPane();
  ASSERT_NE(progress, nullptr);
  progress->SetStep(2500);
  progress->StepIt();
  EXPECT_EQ(frame().GetProgressCtrl(), progress);
  frame().HideProgressPane();
  EXPECT_EQ(frame().GetProgressCtrl(), nullptr);

  for (int id : {cmd::kPaneProject, cmd::kPaneProperties, cmd::kPaneLabels, cmd::kPaneTextEdit}) {
    EXPECT_TRUE(frame().IsPaneShown(id)) << id;
    EXPECT_NE(frame().GetPane(id), nullptr);
  }
  EXPECT_EQ(frame().PaneInfo(cmd::kPaneProject).caption, "Projektansicht");
  EXPECT_EQ(frame().PaneInfo(cmd::kPaneTextEdit).caption, "Textfeldeditor");
  // A pane command hides and shows its pane, with its menu entry ticked.
  Execute(cmd::kPaneLabels);
  EXPECT_FALSE(frame().IsPaneShown(cmd::kPaneLabels));
  EXPECT_FALSE(Update(cmd::kPaneLabels).checked);
  Execute(cmd::kPaneLabels);
  EXPECT_TRUE(frame().IsPaneShown(cmd::kPaneLabels));
  EXPECT_TRUE(Update(cmd::kPaneLabels).checked);
  EXPECT_TRUE(WaitFor([&] { return frame().GetTitle() == U8("unbenannt - Qelstudio"); }));
}

TEST_F(Shell, PreviewShowsThePrintToolbarAlone) {
  app().SetArguments({"/PREVIEW", "-WINSIZE_X", "500", "/WINSIZE_Y", "400"});
  Start();
  app().SetArguments({});
  EXPECT_TRUE(app().IsPreviewMode());
  EXPECT_EQ(frame().GetMenuBar(), nullptr);
  ASSERT_NE(frame().Toolbar(1383), nullptr);
  EXPECT_EQ(frame().Toolbar(153), nullptr);
  EXPECT_EQ(frame().Aui().GetPane(frame().Toolbar(1383)).caption, "Drucken");
  for (int id : {cmd::kPaneProject, cmd::kPaneProperties, cmd::kPaneLabels, cmd::kPaneTextEdit})
    EXPECT_FALSE(frame().IsPaneShown(id)) << id;
  EXPECT_EQ(frame().GetSize(), wxSize(500, 400));
  EXPECT_TRUE(WaitFor([&] { return frame().Indicator(cmd::kIndicatorZoom) == "100 %"; }));
}

TEST_F(Shell, NewProjectThroughTheDialog) {
  Start();
  wxTEST_DIALOG(Execute(cmd::kNewProject), Expect<CDlgSolutionNew>([](CDlgSolutionNew* d) {
                  d->NameEdit()->SetValue(U8("Laden Süd"));
                  d->RyButton()->SetValue(true);
                  wxCommandEvent click(wxEVT_RADIOBUTTON, d->RyButton()->GetId());
                  d->RyButton()->ProcessWindowEvent(click);
                  EXPECT_TRUE(d->OkButton()->IsEnabled());
                  EXPECT_TRUE(d->Confirm());
                  return wxID_OK;
                }),
                Expect<CDlgVarlistSelect>([](CDlgVarlistSelect*) { return wxID_OK; }));
  EXPECT_TRUE(project().HasCombination());
  EXPECT_EQ(project().GetDeviceType(), 8);
  EXPECT_EQ(project().GetTitle(), u"Laden Süd");
  EXPECT_EQ(LoadLastCreatedType(), 8);
  EXPECT_TRUE(WaitFor([&] { return frame().GetTitle() == U8("Laden Süd - Qelstudio"); }));
  // In a Ry project the device commands and "new font" are off, the variables on.
  EXPECT_FALSE(Update(cmd::kImportFromDevices).enabled);
  EXPECT_FALSE(Update(cmd::kNewFont).enabled);
  EXPECT_TRUE(Update(cmd::kVariableView).enabled);
  EXPECT_TRUE(Update(cmd::kNewCodeStructure).enabled);

  // Cancelled: the project stays as it was.
  wxTEST_DIALOG(Execute(cmd::kNewProject), Expect<CDlgSolutionNew>([](CDlgSolutionNew*) { return wxID_CANCEL; }));
  EXPECT_EQ(project().GetDeviceType(), 8);
}

TEST_F(Shell, NewProjectDialogFollowsTheShownDevices) {
  Start();
  {
    CDlgSolutionNew d(&frame(), 0xFFFF);
    // Nothing stored: Vy, and OK only once the restriction is confirmed.
    EXPECT_EQ(d.GetDeviceType(), 2);
    EXPECT_TRUE(d.VyButton()->GetValue());
    EXPECT_FALSE(d.OkButton()->IsEnabled());
    EXPECT_TRUE(d.VyConfirm()->IsEnabled());
    d.VyConfirm()->SetValue(true);
    wxCommandEvent tick(wxEVT_CHECKBOX, d.VyConfirm()->GetId());
    tick.SetInt(1);
    d.VyConfirm()->ProcessWindowEvent(tick);
    EXPECT_TRUE(d.OkButton()->IsEnabled());
    // Qo, then the Thailand entry.
    d.QoButton()->SetValue(true);
    wxCommandEvent qo(wxEVT_RADIOBUTTON, d.QoButton()->GetId());
    d.QoButton()->ProcessWindowEvent(qo);
    EXPECT_TRUE(d.QoChoice()->IsEnabled());
    EXPECT_EQ(d.GetDeviceType(), 1);
    d.QoChoice()->SetSelection(d.QoChoice()->FindString("TZA Thailand"));
    wxCommandEvent pick(wxEVT_CHOICE, d.QoChoice()->GetId());
    pick.SetInt(d.QoChoice()->GetSelection());
    d.QoChoice()->ProcessWindowEvent(pick);
    EXPECT_EQ(d.GetDeviceType(), 128);
    // An empty name: message 1166, the dialog stays.
    EXPECT_FALSE(d.Confirm());
    ASSERT_EQ(messages->count(), 1u);
    EXPECT_EQ(messages->text(0), "Bitte Namen eintragen!");
  }
  {
    // Industry only: no Qo row, no Fe2; a stored Qo type becomes Vy.
    SaveLastCreatedType(1);
    CDlgSolutionNew d(&frame(), 2 | 4 | 8);
    EXPECT_FALSE(d.QoButton()->IsShown());
    EXPECT_FALSE(d.QoChoice()->IsShown());
    EXPECT_FALSE(d.Fe2Button()->IsShown());
    EXPECT_TRUE(d.LabelPrinterButton()->IsShown());
    EXPECT_EQ(d.GetDeviceType(), 2);
    CDlgSolutionNew full(&frame(), 0xFFFF);
    EXPECT_LT(d.GetSize().y, full.GetSize().y);  // the hidden rows take no room
  }
  {
    SaveLastCreatedType(64);
    CDlgSolutionNew d(&frame(), 0xFF);
    EXPECT_EQ(d.GetDeviceType(), 64);
    EXPECT_TRUE(d.QoButton()->GetValue());
    EXPECT_EQ(d.QoChoice()->GetStringSelection(), "TZA Korea");
  }
}

TEST_F(Shell, LabelWindowsInTabsAndTheRoadOfCommands) {
  Start();
  // Without a label window: label commands have no handler and are disabled.
  struct Case {
    int id;
    bool withoutView, withView;
  };
  const Case cases[] = {
      {cmd::kUpdateLabelInProject, false, false},  // the label is as stored
      {cmd::kCloseLabel, false, true},
      {cmd::kCloseOtherLabels, false, false},  // one label only
      {cmd::kEditUndo, false, false},          // nothing to undo
      {cmd::kNewLabel, true, true},            {cmd::kOpenProject, true, true},
      {cmd::kNewCodeStructure, false, true},   {cmd::kProjectDelete, true, true},
      {cmd::kAppAbout, true, true},            {cmd::kMoreWindows, false, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Update(c.id).enabled, c.withoutView) << "without view " << c.id;

  ProjectWithLabels(1);
  EXPECT_NE(frame().ActiveChild(), nullptr);
  for (const Case& c : cases) EXPECT_EQ(Update(c.id).enabled, c.withView) << "with view " << c.id;
  // The label window's menu bar, and its title in the main title.
  EXPECT_EQ(frame().GetMenuBar()->GetMenuLabel(1), "&Bearbeiten");
  EXPECT_EQ(frame().Tabs()->GetPageText(0), "001-Etikett 1");
  EXPECT_TRUE(WaitFor([&] { return frame().GetTitle() == U8("unbenannt - Qelstudio - 001-Etikett 1"); }));
  EXPECT_EQ(frame().GetFieldListCombo()->GetFieldLabel(), app().Documents().At(0)->GetLabel());
  CChildFrame* child = frame().ActiveChild();
  ASSERT_TRUE(WaitFor([&] { return child->GetView()->PaintCount() > 0; }));
  Screenshot("qel-main-window.png");

  // The tab menu, then "Etikett schließen" through the road.
  std::vector<wxString> items;
  frame().showMenu = [&](wxMenu& m) {
    for (wxMenuItem* it : m.GetMenuItems()) items.push_back(it->GetItemLabelText());
  };
  frame().OpenTabMenu(0);
  EXPECT_EQ(items, (std::vector<wxString>{U8("Etikett im Projekt aktualisieren"), U8("Etikett schließen"),
                                          U8("Alle anderen schließen")}));
  ChangeLabel(app().Documents().At(0));
  EXPECT_TRUE(Update(cmd::kUpdateLabelInProject).enabled) << "the label window was changed";
  Execute(cmd::kUpdateLabelInProject);
  EXPECT_EQ(StoredFields(32), 1);
  EXPECT_FALSE(Update(cmd::kUpdateLabelInProject).enabled);
  EXPECT_FALSE(app().Documents().At(0)->IsModified());
  Execute(cmd::kCloseLabel);
  EXPECT_EQ(frame().Tabs()->GetPageCount(), 0u);
  EXPECT_EQ(app().Documents().Count(), 0);
  EXPECT_EQ(frame().GetMenuBar()->GetMenuLabel(1), "&Ansicht");
  EXPECT_EQ(frame().GetFieldListCombo()->GetCount(), 0u);
  EXPECT_TRUE(messages->empty());
}

TEST_F(Shell, TabMenuOfAnInactiveTabActsOnItAndCloseOthersAsks) {
  Start();
  ProjectWithLabels(3);
  ChangeLabel(app().Documents().At(1));
  frame().showMenu = [&](wxMenu&) {};
  // A right click on the first tab makes it the active label window.
  frame().OpenTabMenu(0);
  ASSERT_EQ(frame().ActiveChild()->GetDocument(), app().Documents().At(0));
  messages->Answer(IDYES);
  Execute(cmd::kCloseOtherLabels);
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), U8("Änderungen an 002-Etikett 2 speichern?").utf8_string());
  EXPECT_EQ(StoredFields(33), 1);
  EXPECT_EQ(frame().Tabs()->GetPageCount(), 1u);
  EXPECT_EQ(app().Documents().At(0)->GetNumber(), 32u);
  // Opening an open label brings it to the front, no second window.
  EXPECT_EQ(app().OpenLabelResource(32), nullptr);
  EXPECT_EQ(frame().Tabs()->GetPageCount(), 1u);
}

TEST_F(Shell, PaneLayoutKeptAcrossARestartAndReset) {
  Start();
  const auto saved = [] { return CRegistry(HKEY_CURRENT_USER).ReadStringOr(kLayoutKey, u"Layout", u""); };
  const std::u16string before = saved();
  frame().ShowPane(cmd::kPaneProperties, false);
  frame().Aui().GetPane(frame().Toolbar(1392)).Hide();
  frame().Aui().Update();
  // Written when it changed, not only at a clean exit.
  EXPECT_TRUE(WaitFor([&] { return saved() != before && saved() == Utf8ToUtf16(frame().CurrentLayout()); }, 5000));
  Restart();
  EXPECT_FALSE(frame().IsPaneShown(cmd::kPaneProperties));
  EXPECT_FALSE(frame().Aui().GetPane(frame().Toolbar(1392)).IsShown());
  EXPECT_TRUE(frame().IsPaneShown(cmd::kPaneProject));
  EXPECT_EQ(frame().PaneInfo(cmd::kPaneProperties).caption, "Eigenschaftenfenster");

  messages->Answer(IDNO);
  Execute(cmd::kResetLayout);
  EXPECT_FALSE(frame().IsPaneShown(cmd::kPaneProperties));
  messages->Answer(IDYES);
  Execute(cmd::kResetLayout);
  EXPECT_EQ(messages->count(), 2u);
  EXPECT_TRUE(frame().IsPaneShown(cmd::kPaneProperties));
  EXPECT_TRUE(frame().Aui().GetPane(frame().Toolbar(1392)).IsShown());
}

TEST_F(Shell, FirstStartAsksForTheLanguageAndTakesNoSavedLayout) {
  Start();
  frame().ShowPane(cmd::kPaneTextEdit, false);
  messages.reset();
  app().ShutDown();
  SeedLanguage(u"");
  wxTEST_DIALOG(ASSERT_TRUE(app().StartUp()), Expect<CDlgLanguageSelection>([](CDlgLanguageSelection* d) {
                  EXPECT_FALSE(d->OkButton()->IsEnabled());
                  EXPECT_EQ(d->List()->GetString(0), "Deutsch");
                  d->RetailBox()->SetValue(true);
                  wxCommandEvent tick(wxEVT_CHECKBOX, d->RetailBox()->GetId());
                  d->RetailBox()->ProcessWindowEvent(tick);
                  EXPECT_TRUE(d->OkButton()->IsEnabled());
                  EXPECT_TRUE(d->Confirm());
                  return wxID_OK;
                }));
  EXPECT_TRUE(app().IsFirstStart());
  EXPECT_TRUE(frame().IsPaneShown(cmd::kPaneTextEdit));
  CDefaultAttributes d;
  d.Load();
  EXPECT_EQ(d.ShownDevices, 241u);
  EXPECT_EQ(d.LanguageDLL, kBuiltInLanguage);
}

// The windows a user sees first, as files for people to look at: the main window, the
// import wizard, the print preview and the font conversion. QEL_SCREENSHOT_DIR names the
// folder (docs/screenshots of the source tree); without it they go to the build folder.
TEST_F(Shell, FirstStartWindowsOpenReadableAndAreShot) {
  const char* asked = std::getenv("QEL_SCREENSHOT_DIR");
  const std::string folder = asked && *asked ? asked : QEL_SHOT_DIR;
  const auto shoot = [&](const std::string& name) {
    uitest::Pump(200);
    EXPECT_EQ(qeltest::RunProgram({"import", "-window", "root", folder + "/" + name}), 0) << name;
  };
  Start();
  ProjectWithLabels(1, kDeviceVy);
  CChildFrame* child = frame().ActiveChild();
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(WaitFor([&] { return child->GetView()->PaintCount() > 0; }));
  // Nothing cut in the status bar: each field holds its longest text.
  wxStatusBar* bar = frame().GetStatusBar();
  for (int f = 1; f < bar->GetFieldsCount(); ++f) {
    wxRect r;
    bar->GetFieldRect(f, r);
    EXPECT_GE(r.width, bar->GetTextExtent(bar->GetStatusText(f)).x) << f;
  }
  shoot("main-window.png");

  // The import wizard at the size of its pages; without a device it says why nothing comes.
  wxTEST_DIALOG(Execute(cmd::kImportFromDevices), Expect<CPshImport>([&](CPshImport* sheet) {
                  sheet->Show();
                  EXPECT_TRUE(WaitFor([&] { return sheet->IsShownOnScreen(); }));
                  CWizardPage* page = sheet->GetActivePage();
                  EXPECT_NE(page, nullptr);
                  if (page) {
                    EXPECT_GE(page->GetSize().x, page->GetBestSize().x);
                    EXPECT_GE(page->GetSize().y, 300);
                    bool told = false;
                    for (wxWindow* w : page->GetChildren())
                      if (auto* t = dynamic_cast<wxStaticText*>(w); t && t->IsShown() && t->GetLabel().Contains(U8("kein Gerät")))
                        told = true;
                    EXPECT_TRUE(told);
                  }
                  shoot("import-wizard.png");
                  return wxID_CANCEL;
                }));

  // The print preview.
  Execute(cmd::kPrintPreview);
  CPrintPreviewFrame* preview = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (wxWindow* w : wxTopLevelWindows)
      if ((preview = dynamic_cast<CPrintPreviewFrame*>(w)) && preview->IsShownOnScreen()) return true;
    return false;
  }));
  EXPECT_GE(preview->GetScale(), 1.0);
  shoot("print-preview.png");
  preview->Close();
  ASSERT_TRUE(WaitFor([&] { return !preview || preview->IsBeingDeleted() || !preview->IsShown(); }));
  uitest::Pump(100);

  // The font conversion: its sample dark on light.
  wxTEST_DIALOG(project().Doc().NewItem(kResourceFont, false), Expect<CDlgFontConvert>([&](CDlgFontConvert* d) {
                  d->Show();
                  EXPECT_TRUE(WaitFor([&] { return d->IsShownOnScreen(); }));
                  uitest::Pump(100);
                  const wxImage img = uitest::ClientPixels(d->PreviewPanel());
                  int dark = 0, light = 0;
                  for (int y = 0; y < img.GetHeight(); ++y)
                    for (int x = 0; x < img.GetWidth(); ++x) {
                      const int v = (img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y)) / 3;
                      dark += v < 100;
                      light += v > 200;
                    }
                  EXPECT_GT(light, img.GetWidth() * img.GetHeight() / 2);  // the ground
                  EXPECT_GT(dark, 20);                                      // the letters
                  shoot("font-conversion.png");
                  return wxID_CANCEL;
                }));
}

TEST_F(Shell, SecondStartHandsItsFileToTheFirst) {
  CSingleInstance instance;
  ASSERT_FALSE(instance.HandOffOrListen({}));
  app().SetInstance(&instance);
  Start();
  const std::string file = dir.file("Laden.qel");
  const char* argv[] = {QEL_PROGRAM, file.c_str(), nullptr};
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, QEL_PROGRAM, &io, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&io);
  int status = -1;
  // The first keeps its event loop running while the second waits for the answer.
  const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 20000);
  if (!ended) kill(pid, SIGKILL), waitpid(pid, &status, 0);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(WaitFor([&] { return app().HandedRequestCount() == 1; }));
  // The first carried the line out: it tried to open the file (and told why it could not).
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_NE(messages->text(0).find(file), std::string::npos);
}

TEST_F(Shell, OpenProjectRemembersTheFolderAndRecentFilesReachTheDesktop) {
  Start();
  const std::string file = dir.file("Filiale.qel");
  std::ofstream(file) << "<?xml version=\"1.0\"?><dataroot/>";
  qeltest::AnswerFileDialogs files;
  files.Choose(Utf8ToUtf16(file));
  Execute(cmd::kOpenProject);
  CRegistry reg(HKEY_CURRENT_USER);
  EXPECT_EQ(reg.ReadStringOr(kQelSettingsKey, u"LastOpenQelFile", u""), Utf8ToUtf16(file));
  ASSERT_EQ(messages->count(), 1u);  // a project file without a project says so
  EXPECT_NE(messages->text(0).find(file), std::string::npos);
  // The next prompt starts there; cancelled, nothing happens.
  files.Cancel();
  Execute(cmd::kOpenProject);
  ASSERT_EQ(files.requests().size(), 2u);
  EXPECT_EQ(files.requests()[1].initialPath, Utf8ToUtf16(file));
  EXPECT_EQ(messages->count(), 1u);
  // "Etikett öffnen" with a file that is no label archive: message 1268.
  files.Choose(Utf8ToUtf16(file));
  Execute(cmd::kOpenLabel);
  ASSERT_EQ(messages->count(), 2u);
  EXPECT_EQ(messages->text(1), "Ungültige Layout-Datei!");
  EXPECT_EQ(files.requests()[2].filter, u"Etiketten-Dateien (*.lay)|*.lay|Alle Dateien (*.*)|*.*||");
  messages->clear();

  // A file that was opened or saved: first in both menus, in the registry, and in the
  // desktop's recent list as GTK keeps it.
  app().AddRecentFile(Utf8ToUtf16(file));
  wxMenuItem* first = frame().GetMenuBar()->FindItem(ToWxId(cmd::kRecentFile1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetItemLabelText(), wxString::FromUTF8("1 " + file));
  EXPECT_TRUE(Update(cmd::kRecentFile1).enabled);
  EXPECT_FALSE(Update(cmd::kRecentFile1 + 1).enabled);
  EXPECT_EQ(reg.ReadStringOr(u"SOFTWARE\\HALVORN\\Qelstudio\\Recent File List", u"File1", u""), Utf8ToUtf16(file));
  const std::string xbel = std::string(std::getenv("XDG_DATA_HOME")) + "/recently-used.xbel";
  EXPECT_TRUE(WaitFor([&] { return qeltest::ReadAll(xbel).find("Filiale.qel") != std::string::npos; }));
}

TEST_F(Shell, AboutShowsTheCompiledInVersion) {
  Start();
  wxString text;
  wxTEST_DIALOG(Execute(cmd::kAppAbout), Expect<CAboutDlg>([&](CAboutDlg* d) {
                  text = d->VersionText()->GetLabel();
                  return wxID_OK;
                }));
  EXPECT_EQ(text, "Qelstudio\n\nVersion 5.24 Build 239\nMontag, 27. Mai 2013");
}

// Runs a modal dialog and presses, once it runs, what press does.
template <class D>
int RunAndPress(D& dlg, std::function<void(D&)> press) {
  wxTheApp->CallAfter([&dlg, press] { press(dlg); });
  dlg.ShowModal();
  return dlg.GetResult();
}

void Click(wxWindow* button) {
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->ProcessWindowEvent(e);
}

void Escape(wxDialog& d) {
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = WXK_ESCAPE;
  key.SetEventObject(&d);
  d.ProcessWindowEvent(key);
}

TEST_F(Shell, HintAndQuestionResults) {
  Start();
  struct Case {
    bool first, second;
    int button;  // 0 no, 1 yes, 2 escape
    int result;
  };
  const Case cases[] = {{false, false, 0, 0}, {false, true, 1, 10}, {true, true, 1, 14},
                        {true, false, 0, 4},  {true, true, 2, 1}};
  for (const Case& c : cases) {
    CDlgAskQuestion q(&frame(), true);
    q.SetQuestion(u"Ersetzen?");
    q.GetCheckBox(0)->SetValue(c.first);
    q.GetCheckBox(1)->SetValue(c.second);
    EXPECT_EQ(q.GetCheckBox(0)->GetLabel(), "Und nicht mehr fragen!");
    EXPECT_EQ(q.GetCheckBox(1)->GetLabel(), U8("Automatisch ID ändern"));
    const int r = RunAndPress<CDlgAskQuestion>(q, [&](CDlgAskQuestion& d) {
      if (c.button == 2) Escape(d);
      else Click(c.button ? d.GetYesButton() : d.GetNoButton());
    });
    EXPECT_EQ(r, c.result) << c.first << c.second << c.button;
  }
  {
    CDlgAskQuestion plain(&frame(), false);
    EXPECT_FALSE(plain.GetCheckBox(0)->IsShown());
    EXPECT_FALSE(plain.GetCheckBox(1)->IsShown());
  }
  CDlgUserHint noBox(&frame(), u"Hinweis ohne Box", u"");
  EXPECT_FALSE(noBox.GetCheckBox()->IsShown());
  EXPECT_EQ(RunAndPress<CDlgUserHint>(noBox, [](CDlgUserHint& d) { Click(d.FindWindow(wxID_OK)); }), 2);
  CDlgUserHint withBox(&frame(), u"Hinweis", u"Nicht mehr zeigen");
  withBox.SetInitialCheck(true);
  EXPECT_EQ(RunAndPress<CDlgUserHint>(withBox, [](CDlgUserHint& d) { Click(d.FindWindow(wxID_OK)); }), 6);
  CDlgUserHint escaped(&frame(), u"Hinweis", u"Nicht mehr zeigen");
  escaped.SetInitialCheck(true);
  EXPECT_EQ(RunAndPress<CDlgUserHint>(escaped, [](CDlgUserHint& d) { Escape(d); }), 1);
}

TEST_F(Shell, NoMessageBoxFromInsideAPaint) {
  Start();
  messages.reset();  // the program's own handler, which shows wx boxes
  uitest::AnswerEveryDialog hook(wxID_OK);
  int answer = 0;
  {
    CPaintScope painting;
    answer = QelMessageBox(u"Im Zeichnen", u"Test", MB_YESNO | MB_DEFBUTTON2);
    EXPECT_EQ(hook.shown, 0);
  }
  EXPECT_EQ(answer, IDNO);  // the default button's answer
  EXPECT_TRUE(WaitFor([&] { return hook.shown == 1; }));
  // Outside a paint the box is shown at once.
  QelMessageBox(u"Danach", u"Test", MB_OK);
  EXPECT_EQ(hook.shown, 2);
}

}  // namespace
