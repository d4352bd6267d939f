// The main frame's project commands reach the project document; the preferences change and
// store the defaults; the variable overview, the var-list choice of a new Ry project and
// the usable characters work on the combination; a label's data goes out as VyNet data.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "WindowTest.h"
#include "app/CommandIds.h"
#include "app/CommandRouter.h"
#include "app/LabelDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DlgUsableChars.h"
#include "app/ui/DlgVarView.h"
#include "app/ui/DlgVarlistSelect.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PshPreferences.h"
#include "app/ui/QelView.h"
#include "devres/codestructures/CodeStructureEditor.h"
#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/UtilsTtf.h"
#include "devres/resources/HalvornDevice.h"
#include "project/Combination.h"
#include "foundation/DataFolder.h"
#include "foundation/Registry.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/WxText.h"
#include "label/ui/EditDimension.h"
#include "project/SolutionExchange.h"
#include "project/ui/DlgSolutionNew.h"
#include "support/AnswerFileDialogs.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::Shell;

// Runs the button's handlers directly: ProcessWindowEvent returns after they have run, so the
// caller can check their effect on its next line. The event carries the button's id and object
// because handlers may be bound by id or ask for the sender.
void Click(wxWindow* button) {
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->ProcessWindowEvent(e);
}

// SetValue on a wxCheckBox changes the tick but sends no event, so handlers that enable or disable
// other controls would not run. The event is therefore built by hand after the new value is set,
// and SetInt supplies the state that IsChecked reports.
void Tick(wxCheckBox* box, bool value) {
  box->SetValue(value);
  wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
  e.SetEventObject(box);
  e.SetInt(value);
  box->ProcessWindowEvent(e);
}

using uitest::WhenShown;

// Every window the project's operations open, answering as a user who cancels, each call
// written down.
class RecordingDialogs : public CSolutionDeviceDialogs, public CCodeStructureEditor, public CDeviceOptionsEditor {
 public:
  // OneServerDevice writes into this same list, so calls to either fake appear in one sequence.
  // Tests compare the whole list, which makes a second or unexpected entry fail as surely as a
  // missing one.
  std::vector<std::string> log;
  std::u16string folderAnswer;  // ChooseFolder's choice; empty cancels

  bool RunImportWizard(CSolution&, bool deletion) override {
    log.push_back(deletion ? "delete wizard" : "import wizard");
    return false;
  }
  // The kind is written in lower-case hex without a prefix, so kind 0xF006 gives "import folder
  // f006", the form used in the table of expected effects. Returning 0 reports nothing imported.
  int RunImportFromFolder(CSolution&, ResourceKind kind) override {
    std::ostringstream s;
    s << "import folder " << std::hex << kind;
    log.push_back(s.str());
    return 0;
  }
  bool RunImportFromProject(CCombination&, ResourceList&) override {
    log.push_back("import project");
    return false;
  }
  bool ChooseVyNetFile(std::u16string&) override {
    log.push_back("vynet file");
    return false;
  }
  // The call is logged before the answer is decided, so a cancelled choice leaves its trace too.
  // On cancel the caller's string stays untouched; otherwise it receives folderAnswer.
  bool ChooseFolder(std::u16string& folder) override {
    log.push_back("folder");
    if (folderAnswer.empty()) return false;
    folder = folderAnswer;
    return true;
  }
  bool Run(CCsManager&, CCedListFieldData*, CCodeFieldData&, bool, CCodeStructure&, bool&) override {
    log.push_back("code structure");
    return false;
  }
  // Unlike the other dialogs logged here this one accepts, so the new-device command goes on to
  // add its device. The command test counts that device afterwards.
  bool EditVy(CHalvornDeviceVy&, DeviceType, bool) override {
    log.push_back("device");
    return true;
  }
  bool EditQo(CHalvornDeviceQo&, DeviceType) override { return false; }
};

// The communication server as the project sees it: one device.
class OneServerDevice : public CSolutionExchange {
 public:
  // A reference to the list owned by RecordingDialogs, not a copy. That list must outlive this
  // object.
  std::vector<std::string>& log;
  explicit OneServerDevice(std::vector<std::string>& l) : log(l) {}
  bool ImportVyNetFile(CSolution&, const std::u16string&, const std::u16string&,
                       std::vector<std::unique_ptr<CLabel>>&) override {
    return false;
  }
  bool ImportQoFolder(CSolution&, const std::u16string&) override { return false; }
  bool GetDeviceResources(CSolution&, CHalvornDevice*, std::vector<Entry>&) override { return false; }
  TYExchangeOutcome ImportFromDevices(CSolution&, const std::vector<Entry>&) override { return {}; }
  TYExchangeOutcome SendToDevices(const ResourceList&, const ResourceList&) override { return {}; }
  // Appends a single device and reports success, so the command that asks the server has something
  // to put into the project. The entry in the log shows that the server was asked at all.
  bool GetServerDevices(DeviceType, std::vector<TYServerDevice>& devices) override {
    log.push_back("server devices");
    devices.push_back({u"Kasse 7", u"VY", 0, u""});
    return true;
  }
  bool SaveVyNetFile(CLabel&, const std::u16string&) override { return false; }
};

// Fixture that can swap the program's dialogs, editors and exchange for recording fakes. SetUp
// keeps the installed dialogs and exchange, Record puts the fakes in, and TearDown takes them out
// again. A test that never calls Record works with what Shell set up.
class FrameShell : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    // Read after Shell::SetUp, so that what is put back at the end is whatever was installed once
    // the shell was ready.
    m_oldDialogs = &GetSolutionDeviceDialogs();
    m_oldExchange = GetSolutionExchange();
  }
  void TearDown() override {
    // The globals point at members of this fixture while the fakes are in use, so they must be
    // reset before the fixture is destroyed. Dialogs and exchange return to their kept values; the
    // two editors are set to null, since no earlier value was kept for them.
    SetSolutionDeviceDialogs(m_oldDialogs);
    SetSolutionExchange(m_oldExchange);
    SetCodeStructureEditor(nullptr);
    SetDeviceOptionsEditor(nullptr);
    Shell::TearDown();
  }
  // Besides the globals this sets hooks on the current project, so the tests call it after they
  // have created one. It leaves the log as it is.
  void Record() {
    SetSolutionDeviceDialogs(&fake);
    SetCodeStructureEditor(&fake);
    SetDeviceOptionsEditor(&fake);
    SetSolutionExchange(&server);
    // The hook captures the fixture and writes the logo number into the shared log, for example
    // "logo 1". Returning false stands for a user who cancels the conversion.
    project().convertLogo = [this](int32_t number, CGofLogo&) {
      fake.log.push_back("logo " + std::to_string(number));
      return false;
    };
    project().convertFont = [this](DeviceType, int32_t, CVyFont&, TrueTypeSource&) {
      fake.log.push_back("font");
      return false;
    };
  }
  // The listed resources are thrown away; the number returned by ListResources is the result.
  int Count(ResourceKind kind) {
    ResourceList list;
    return static_cast<int>(project().Doc().ListResources(list, kind, false));
  }

  // Must stay declared before server: members are built in order of declaration, and server binds
  // a reference to this object's log. Destruction runs the other way round, so the log also
  // outlives its second user.
  RecordingDialogs fake;
  OneServerDevice server{fake.log};

 private:
  CSolutionDeviceDialogs* m_oldDialogs = nullptr;
  CSolutionExchange* m_oldExchange = nullptr;
};

// Runs each command of the table against the fakes and expects exactly one log entry from it. Most
// fakes cancel; the new device and the server's device are accepted, and the resource count at the
// end shows both.
TEST_F(FrameShell, FrameCommandsReachTheProjectDocument) {
  Start();
  app().NewProject(kDeviceVy);
  Record();
  // The device commands need a device to fetch from or delete in.
  auto* device = new CHalvornDeviceVy;
  device->SetNumber(1);
  device->SetName(u"Waage");
  ASSERT_TRUE(project().Doc().GetCombination()->AddResource(device, nullptr));
  struct Case {
    int id;
    const char* effect;
  } cases[] = {
      {cmd::kImportCodeStructures, "import folder f006"},
      {cmd::kImportGofFonts, "import folder f005"},
      {cmd::kImportGofLogos, "import folder f004"},
      {cmd::kImportLabels, "import folder f003"},
      {cmd::kOpenVyLabel, "vynet file"},
      {cmd::kImportQoFiles, "folder"},
      {cmd::kPymPreviewFiles, "folder"},
      {cmd::kStandardLabels, "folder"},
      {cmd::kImportFromDevices, "import wizard"},
      {cmd::kDeleteInDevices, "delete wizard"},
      {cmd::kImportFromProject, "import project"},
      {cmd::kNewDevice, "device"},
      {cmd::kNewFont, "font"},
      {cmd::kNewLogo, "logo 1"},
      {cmd::kNuxDevices, "server devices"},
  };
  // Taken after the device above was added, so the later difference of 2 covers only the device
  // accepted in its dialog and the one the server reported.
  const int devices = Count(kResourceDevice);
  for (const Case& c : cases) {
    // Without clearing, the entries of earlier commands would remain and the comparison with a
    // one-element list would fail from the second case on.
    fake.log.clear();
    // A command that is disabled ends the test here, rather than being executed in a state in
    // which the frame would not offer it.
    ASSERT_TRUE(Update(c.id).enabled) << c.id;
    Execute(c.id);
    EXPECT_EQ(fake.log, std::vector<std::string>{c.effect}) << c.id;
  }
  // The device accepted in its dialog and the server's device are in the project.
  EXPECT_EQ(Count(kResourceDevice), devices + 2);
  EXPECT_TRUE(messages->empty());
}

TEST_F(FrameShell, StandardLabelsAndLabelXmlGoIntoTheChosenFolder) {
  Start();
  ProjectWithLabels(1);
  Record();
  // Given after Record and before the command: a filled answer turns the fake's cancel into a
  // choice, and the files can then be looked for in the test's own folder.
  fake.folderAnswer = Utf8ToUtf16(dir.str());
  Execute(cmd::kStandardLabels);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("vy/steti001.txt")));
  // The project's folder question is the same folder choice.
  fake.log.clear();
  ResourceList labels;
  project().Doc().ListResources(labels, kResourceLabel, false);
  project().Doc().SaveLabelsAsXml(&labels);
  // Exactly one question is expected for the whole list of labels. The log was emptied before, so
  // the question asked by the standard labels command does not count.
  EXPECT_EQ(fake.log, std::vector<std::string>{"folder"});
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("001-Etikett 1.xml")));
}

TEST_F(FrameShell, PreferencesChangeAndStoreTheDefaults) {
  Start();
  // Fixes the starting point: with the save folder on, clearing its box is a real change, and with
  // mask 0x02 exactly one device type is ticked, which the refusal to clear the last one depends
  // on.
  QelGetDefaults().ChangeSaveFolder = true;
  QelGetDefaults().ShownDevices = 0x02;
  bool applyAtOnce = false, folderDisabled = false;
  int maskAfterClearing = -1;
  // The answer is registered before the command opens the dialog. The dialog is gone once Execute
  // returns, so what has to be checked later is copied into the locals captured by reference.
  WhenShown<CPshPreferences>([&](CPshPreferences& d) {
    applyAtOnce = d.ApplyButton()->IsEnabled();
    CPpgPrefEditor* editor = d.Editor();
    Tick(editor->changeSaveFolder, false);
    folderDisabled = !editor->saveFolder->IsEnabled() && !editor->browse->IsEnabled();
    // The decimal comma is part of the check: "2,5" has to come back as 2500 from the stored
    // defaults, a thousand units for each whole one typed.
    editor->gridWidth->SetValue("2,5");
    Tick(editor->showGrid, true);
    // The one device type ticked cannot be cleared; another one can be added.
    d.GetBookCtrl()->SetSelection(1);
    wxCheckBox* vy = d.Devices()->Box(0x02);
    // Tick only changes the box and sends its event; Clicked is then called with the same box, and
    // the mask is read after it. Clearing 0x02 must leave 0x02, and adding 0x08 then gives 0x0A,
    // the value expected in the stored defaults.
    Tick(vy, false);
    d.Devices()->Clicked(vy);
    maskAfterClearing = d.Devices()->GetMask();
    Tick(d.Devices()->Box(0x08), true);
    d.Devices()->Clicked(d.Devices()->Box(0x08));
    Click(d.FindWindow(wxID_OK));
  });
  Execute(cmd::kPreferences);
  EXPECT_TRUE(applyAtOnce);
  EXPECT_TRUE(folderDisabled);
  EXPECT_EQ(maskAfterClearing, 0x02);
  // A fresh object loaded from the store shows that the values were written, not merely changed in
  // memory. The check on QelGetDefaults further down covers the running program's copy.
  CDefaultAttributes stored;
  stored.Load();
  EXPECT_EQ(stored.GridWidth, 2500);
  EXPECT_TRUE(stored.ShowGrid);
  EXPECT_FALSE(stored.ChangeSaveFolder);
  EXPECT_EQ(stored.ShownDevices, 0x0A);
  EXPECT_EQ(QelGetDefaults().GridWidth, 2500);
  // The language stays what it was.
  EXPECT_EQ(stored.LanguageDLL, kBuiltInLanguage);
}

// The language page on a data folder with two catalogues besides the built-in German: the
// setting's language is chosen; without a setting the one of the user's locale.
TEST_F(FrameShell, TheLanguagePageChoosesTheUsersLocaleLanguage) {
  Start();
  namespace fs = std::filesystem;
  // Asked for before the environment variable is changed below, since the links made from here
  // must lead to the original folder.
  const fs::path data = Utf16ToUtf8(GetDataFolder());
  // Kept after the test: what the program took from the data folder meanwhile stays valid.
  const fs::path moved = fs::path(QEL_SHOT_DIR) / "language-test-data";
  fs::create_directories(moved / "lang");
  // Links every entry but "lang" into the test's folder, so the program still finds its other data
  // while only the two catalogues written here are on offer. symlink_status looks at the link
  // itself, so a link left from an earlier run counts as present even if its target is gone;
  // creating it again would throw.
  for (const fs::directory_entry& e : fs::directory_iterator(data))
    if (e.path().filename() != "lang" && !fs::exists(fs::symlink_status(moved / e.path().filename())))
      fs::create_symlink(e.path(), moved / e.path().filename());
  // Both catalogues carry the running program's own version text, so the test need not be changed
  // with each version.
  const std::string version = Utf16ToUtf8(ProgramVersionText());
  std::ofstream(moved / "lang" / "qel_english.cat")
      << "QELCATALOGUE 1\nVERSION " << version << "\nLANGUAGE English\nLOCALE en_GB\n1168=untitled\n";
  // The string is split after \xA7 because a hex escape takes in every hex digit that follows, and
  // the "a" of "ais" is one. Joined together, the escape would be read as a different, too large
  // value.
  std::ofstream(moved / "lang" / "qel_francais.cat")
      << "QELCATALOGUE 1\nVERSION " << version << "\nLANGUAGE Fran\xC3\xA7" "ais\nLOCALE fr_FR\n1168=sans titre\n";
  const char* oldData = std::getenv(kDataFolderVariable);
  const char* oldLocale = std::getenv("LC_ALL");
  // Copied before the first setenv, which may invalidate what getenv returned. From here on the
  // old pointers serve only to tell whether a variable was set at all.
  const std::string keepData = oldData ? oldData : "", keepLocale = oldLocale ? oldLocale : "";
  setenv(kDataFolderVariable, moved.c_str(), 1);
  setenv("QEL_LOCALE_DIR", (moved / "lang").c_str(), 1);  // the numbered catalogues alone
  setenv("LC_ALL", "fr_CH.UTF-8", 1);  // a country the program does not know: its language
  // With an empty setting the locale fr_CH decides, and as no catalogue names that country the
  // French one for fr_FR is taken. A catalogue file name or the built-in language overrides the
  // locale, so the other two cases show English and Deutsch under the same LC_ALL.
  const struct {
    std::u16string setting;
    const char* shown;
  } cases[] = {{u"", "Fran\xC3\xA7" "ais"}, {u"qel_english.cat", "English"}, {kBuiltInLanguage, "Deutsch"}};
  for (const auto& c : cases) {
    QelGetDefaults().LanguageDLL = c.setting;
    std::string shown;
    unsigned listed = 0;
    WhenShown<CPshPreferences>([&](CPshPreferences& d) {
      listed = d.Language()->list->GetCount();
      shown = d.Language()->list->GetStringSelection().utf8_string();
      Click(d.FindWindow(wxID_CANCEL));
    });
    Execute(cmd::kPreferences);
    // Three entries: the built-in German and the two catalogues written above.
    EXPECT_EQ(listed, 3u);
    EXPECT_EQ(shown, c.shown) << Utf16ToUtf8(c.setting);
  }
  // Setting and environment are shared by the whole process, so they are put back for later tests.
  // A variable that had not been set is removed rather than set to an empty string, which getenv
  // would report as present.
  QelGetDefaults().LanguageDLL = kBuiltInLanguage;
  if (oldData) setenv(kDataFolderVariable, keepData.c_str(), 1);
  else unsetenv(kDataFolderVariable);
  unsetenv("QEL_LOCALE_DIR");
  if (oldLocale) setenv("LC_ALL", keepLocale.c_str(), 1);
  else unsetenv("LC_ALL");
}

// Edits a number and a tick, then cancels. The grid width is compared both in the store and in
// memory, because a dialog that wrote straight into the live defaults would leave the stored value
// right and still be wrong.
TEST_F(FrameShell, CancelledPreferencesChangeNothing) {
  Start();
  const int grid = QelGetDefaults().GridWidth;
  WhenShown<CPshPreferences>([](CPshPreferences& d) {
    d.Editor()->gridWidth->SetValue("7");
    Tick(d.Editor()->showCross, !d.Editor()->showCross->GetValue());
    Click(d.FindWindow(wxID_CANCEL));
  });
  Execute(cmd::kPreferences);
  CDefaultAttributes stored;
  stored.Load();
  EXPECT_EQ(stored.GridWidth, grid);
  EXPECT_EQ(QelGetDefaults().GridWidth, grid);
}

TEST_F(FrameShell, StoreSoftwarePageListsTheDeviceFontsAndAsksForANewStandardProject) {
  Start();
  CRegistry machine(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.WriteString(kDeviceFontsKey, u"GOF 61", u"DejaVu Sans"));
  const std::u16string project = Utf8ToUtf16(dir.file("standard.qel"));
  // The file exists but holds no project. The path is nevertheless accepted, so this test needs
  // nothing more than a file to name.
  std::ofstream(dir.file("standard.qel")) << "kein Projekt";
  wxString listed;
  // The answer has to be ready before the command runs, because the question comes up while the
  // dialog is being confirmed.
  messages->Answer(IDNO);
  WhenShown<CPshPreferences>([&](CPshPreferences& d) {
    CPpgPrefWinPym* page = d.WinPym();
    d.GetBookCtrl()->SetSelection(2);
    // Filled only if the list has exactly one row. With any other number the string stays empty,
    // and the comparison after the dialog fails instead of reading a row that is not there.
    if (page->fonts->GetItemCount() == 1) listed = page->fonts->GetItemText(0, 0) + "=" + page->fonts->GetItemText(0, 1);
    page->standardProject->SetPath(project);
    Click(d.FindWindow(wxID_OK));
  });
  Execute(cmd::kPreferences);
  EXPECT_EQ(listed, "GOF 61=DejaVu Sans");
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), "Dieses Projekt wird bei der WinPYM-Vorschau verwendet.\n\nSind Sie damit einverstanden?");
  // Answering No does not take back the choice of project: the new path is kept all the same.
  EXPECT_EQ(QelGetDefaults().WinPYMStandard, project);
  // No: the list stays as it was.
  std::u16string face;
  EXPECT_TRUE(machine.ReadString(kDeviceFontsKey, u"GOF 61", face));
  // Unchanged, nothing is asked; a page not shown keeps its value as it is.
  messages->clear();
  QelGetDefaults().ShownDevices = 0xFFFF;
  WhenShown<CPshPreferences>([](CPshPreferences& d) {
    d.GetBookCtrl()->SetSelection(2);
    Click(d.FindWindow(wxID_OK));
  });
  Execute(cmd::kPreferences);
  EXPECT_TRUE(messages->empty());
  EXPECT_EQ(QelGetDefaults().ShownDevices, 0xFFFF);
}

// Edits one variable through the dialog and then looks the same id up in the combination. The
// dialog hands out copies, so the new text arriving there shows that OK carried it over.
TEST_F(FrameShell, VariableOverviewChangesTheCombinationsTexts) {
  Start();
  app().NewProject(kDeviceRy);
  ASSERT_TRUE(Update(cmd::kVariableView).enabled);
  CCombination* c = project().Combination();
  std::vector<CLayoutFieldVar*> vars;
  c->ListVariables(vars);
  VariableId edited = 0;
  int lines = -1;
  bool filterOff = false;
  wxString name;
  WhenShown<CDlgVarView>([&](CDlgVarView& d) {
    lines = d.List()->GetItemCount();
    filterOff = !d.LabelOnlyBox()->IsEnabled();
    // Takes the first variable that has a default text and stops, since edited is then no longer
    // 0. Variables without a text are passed over, as they have nothing to edit.
    for (long i = 0; i < lines && !edited; ++i) {
      std::u16string text;
      if (!d.CopyAt(i)->GetDefaultText(text)) continue;
      d.SelectLine(i);
      edited = d.CopyAt(i)->GetVariableId();
      d.TextEdit()->SetValue("Neuer Text");
      // A second change to the same line, made before the name is read. The name must then end in
      // one asterisk, not two, so marking a line as changed may happen only once.
      d.TextEdit()->AppendText("!");
      name = d.List()->GetItemText(i, 1);
    }
    Click(d.FindWindow(wxID_OK));
  });
  Execute(cmd::kVariableView);
  EXPECT_EQ(lines, static_cast<int>(vars.size()));
  EXPECT_TRUE(filterOff);
  ASSERT_NE(edited, 0);
  EXPECT_TRUE(name.EndsWith("*") && !name.EndsWith("**")) << name;
  std::u16string text;
  ASSERT_TRUE(c->FindVariable(edited)->GetDefaultText(text));
  EXPECT_EQ(text, u"Neuer Text!");
}

// A terminal label's own view opens the overview of that label's variables; a price
// labeller's view does not offer it.
TEST_F(FrameShell, ALabelViewShowsTheOverviewOfItsLabel) {
  // Both device types go through the same steps, and only the expected state differs. The terminal
  // label goes on to open the dialog; the other type ends with the check that the command is
  // disabled.
  for (const DeviceType type : {kDeviceRy, kDeviceVy}) {
    Start();
    app().NewProject(type);
    const std::uint32_t number = project().AddLabelResource();
    ASSERT_NE(number, 0u) << type;
    CQelDoc* doc = app().Documents().Find(number);
    ASSERT_NE(doc, nullptr) << type;
    CQelView* view = frame().ChildOf(doc)->GetView();
    CommandUi update;
    // With a CommandUi the view only reports the state of the command; with a null pointer, as
    // further down, it carries the command out. The view must answer for both types, so a disabled
    // command still returns true here.
    ASSERT_TRUE(view->OnCmdMsg(cmd::kVariableView, &update)) << type;
    EXPECT_EQ(update.enabled, type == kDeviceRy) << type;
    if (type != kDeviceRy) continue;
    bool labelFilter = false;
    WhenShown<CDlgVarView>([&](CDlgVarView& d) {
      labelFilter = d.LabelOnlyBox()->IsEnabled();
      d.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(view->OnCmdMsg(cmd::kVariableView, nullptr));
    EXPECT_TRUE(labelFilter);
  }
}

TEST_F(FrameShell, VariableOverviewFiltersSortsAndLoadsAVarList) {
  Start();
  app().NewProject(kDeviceRy);
  CCombination* c = project().Combination();
  std::vector<CLayoutFieldVar*> originals;
  c->ListVariables(originals);
  std::vector<std::unique_ptr<CLayoutFieldVar>> owned;
  std::vector<CLayoutFieldVar*> copies;
  std::vector<CLayoutFieldVar*> texts;
  // The dialog gets raw pointers to copies, which owned keeps alive until after the dialog is
  // destroyed. What the test changes through it therefore lands in the copies and leaves the
  // combination's variables alone.
  for (CLayoutFieldVar* v : originals) {
    owned.push_back(std::make_unique<CLayoutFieldVar>(*v));
    copies.push_back(owned.back().get());
    std::u16string t;
    if (copies.back()->GetDefaultText(t)) texts.push_back(copies.back());
  }
  // Four are needed: texts[0] becomes the label's field, and texts[1] to texts[3] get new texts
  // from the file.
  ASSERT_GE(texts.size(), 4u);
  // A label field of one variable: the filter lists that one.
  CLabel label(kDeviceRy, c);
  ASSERT_TRUE(label.CreateField(texts[0]->GetVariableId(), Rect{1000, 1000, 20000, 8000}));
  label.RedoCommands();
  std::vector<CLayoutField*> fields;
  label.GetFieldList(fields, false, false);

  // Three texts of the user's var-list file.
  std::ofstream(dir.file("user.txt"), std::ios::binary)
      << "[User defined]\r\n<" << std::setw(5) << std::setfill('0') << texts[1]->GetVariableId() << ">=\"eins\"\r\n<"
      << std::setw(5) << texts[2]->GetVariableId() << ">=\"zwei\"\r\n<" << std::setw(5) << texts[3]->GetVariableId()
      << ">=\"drei\"\r\n";
  // Built on the stack and never shown: the events below are handed to its controls directly.
  // Because a field list is passed, the box that limits the list to the label's variables can be
  // used.
  CDlgVarView d(&frame(), copies, true, fields);
  ASSERT_TRUE(d.LabelOnlyBox()->IsEnabled());
  EXPECT_EQ(d.List()->GetItemCount(), static_cast<int>(copies.size()));
  Tick(d.LabelOnlyBox(), true);
  ASSERT_EQ(d.List()->GetItemCount(), 1);
  // Compares pointers, not ids: the dialog works on the very objects it was given.
  EXPECT_EQ(d.CopyAt(0), texts[0]);
  Tick(d.LabelOnlyBox(), false);
  EXPECT_EQ(d.List()->GetItemCount(), static_cast<int>(copies.size()));

  // Compares each line with the one before it and stops at the first pair out of order. Equal
  // neighbours count as sorted in both directions, so variables of the same name do no harm.
  // Column 0 goes by id, any other column by name.
  auto sorted = [&](int column, bool ascending) {
    for (long i = 1; i < d.List()->GetItemCount(); ++i) {
      const CLayoutFieldVar *a = d.CopyAt(i - 1), *b = d.CopyAt(i);
      const bool inOrder = column == 0 ? (ascending ? a->GetVariableId() <= b->GetVariableId()
                                                    : a->GetVariableId() >= b->GetVariableId())
                                       : (ascending ? a->GetName() <= b->GetName() : a->GetName() >= b->GetName());
      if (!inOrder) return false;
    }
    return true;
  };
  EXPECT_TRUE(sorted(0, true));
  // The first click on another column sorts it upwards, and a second click on the same column
  // turns the order round. Going back to column 0 starts upwards again instead of keeping the
  // downward order.
  d.ClickHeader(1);
  EXPECT_TRUE(sorted(1, true));
  d.ClickHeader(1);
  EXPECT_TRUE(sorted(1, false));
  d.ClickHeader(0);
  EXPECT_TRUE(sorted(0, true));

  // A barcode variable has no text: its field kind is shown, and cannot be edited.
  bool barcode = false;
  for (long i = 0; i < d.List()->GetItemCount() && !barcode; ++i)
    if (d.CopyAt(i)->GetKind() == kLayCode) {
      barcode = true;
      d.SelectLine(i);
      EXPECT_EQ(d.TextEdit()->GetValue(), "Barcode");
      EXPECT_FALSE(d.TextEdit()->IsEnabled());
    }
  EXPECT_TRUE(barcode);
  // The line is looked up through the variable, since sorting moves the lines. Selecting it also
  // shows that the edit disabled for a barcode is enabled again for a text.
  d.SelectLine(d.LineOf(texts[0]));
  EXPECT_TRUE(d.TextEdit()->IsEnabled());

  // The file shown in the path edit is the one read, not the one the dialog opened with.
  d.PathEdit()->SetPath(Utf8ToUtf16(dir.file("user.txt")));
  d.LoadVarList();
  // GetDataInField picks out the variables the file supplied. The file has three entries, so three
  // marks are expected among all the copies.
  std::vector<VariableId> marked;
  for (CLayoutFieldVar* v : copies)
    if (v->GetDataInField()) marked.push_back(v->GetVariableId());
  EXPECT_EQ(marked.size(), 3u);
  std::u16string t;
  texts[2]->GetDefaultText(t);
  EXPECT_EQ(t, u"zwei");
}

// Runs the two dialogs of a new Ry project one after the other and checks the text read from the
// file, the settings stored and the effect of a cancel. The order matters: the last project name
// is checked against the project created first.
TEST_F(FrameShell, NewRyProjectTakesTheTextsOfTheChosenVarList) {
  Start();
  // A combination apart from the open project, used only to find the id of a variable that has a
  // default text. The test relies on the new project having a variable with the same id.
  CCombination probe(u"", u"probe", kDeviceRy);
  std::vector<CLayoutFieldVar*> vars;
  probe.ListVariables(vars);
  VariableId id = 0;
  for (CLayoutFieldVar* v : vars) {
    std::u16string t;
    if (v->GetDefaultText(t)) {
      id = v->GetVariableId();
      break;
    }
  }
  ASSERT_NE(id, 0);
  char line[64];
  // The var-list writes an id as five digits with leading zeros, so id 17 would become <00017>.
  // The line is short enough for the buffer, and snprintf would cut it rather than write past the
  // end.
  std::snprintf(line, sizeof line, "[User defined]\r\n<%05d>=\"Eigener Text\"\r\n", id);
  std::ofstream(dir.file("mine.txt"), std::ios::binary) << line;

  // Kept in a variable because both runs of the command start with this dialog. SetValue on a
  // radio button sends no event, so the one a user's click would cause is sent by hand before
  // confirming.
  auto chooseRy = Expect<CDlgSolutionNew>([](CDlgSolutionNew* d) {
    d->NameEdit()->SetValue("terminal");
    d->RyButton()->SetValue(true);
    wxCommandEvent e(wxEVT_RADIOBUTTON, d->RyButton()->GetId());
    e.SetEventObject(d->RyButton());
    d->RyButton()->ProcessWindowEvent(e);
    EXPECT_TRUE(d->Confirm());
    return wxID_OK;
  });
  bool fileChoiceFollows = false;
  wxTEST_DIALOG(Execute(cmd::kNewProject), chooseRy, Expect<CDlgVarlistSelect>([&](CDlgVarlistSelect* d) {
                  d->SelectLanguage(1);
                  const bool offWithLanguage = !d->PathEdit()->IsEnabled() && !d->BrowseButton()->IsEnabled();
                  // Entry 6 is the user's own file: it turns the path controls on, which a
                  // language turns off. The same number is expected in the registry as VarLang
                  // after the dialog is confirmed.
                  d->SelectLanguage(6);
                  fileChoiceFollows = offWithLanguage && d->PathEdit()->IsEnabled() && d->BrowseButton()->IsEnabled();
                  // No file, or one that is not there: said so, and the dialog stays.
                  for (const std::string& wrong : {std::string(), dir.file("missing.txt")}) {
                    // Each wrong path is judged on its own messages; without this the second would
                    // count the first one's too.
                    messages->clear();
                    d->PathEdit()->SetPath(Utf8ToUtf16(wrong));
                    EXPECT_FALSE(d->Confirm()) << wrong;
                    EXPECT_EQ(messages->count(), 1u) << wrong;
                    // EXPECT does not stop on failure, so the text is read only if there is a
                    // message to read.
                    if (messages->count() == 1u) {
                      EXPECT_NE(messages->text(0).find("Die Datei kann nicht gefunden werden."), std::string::npos)
                          << messages->text(0);
                    }
                  }
                  d->PathEdit()->SetPath(Utf8ToUtf16(dir.file("mine.txt")));
                  EXPECT_TRUE(d->Confirm());
                  return wxID_OK;
                }));
  EXPECT_TRUE(fileChoiceFollows);
  ASSERT_EQ(project().GetDeviceType(), kDeviceRy);
  std::u16string text;
  ASSERT_TRUE(project().Combination()->FindVariable(id)->GetDefaultText(text));
  EXPECT_EQ(text, u"Eigener Text");
  CRegistry reg(HKEY_CURRENT_USER);
  EXPECT_EQ(reg.ReadDwordOr(kQelSettingsKey, u"VarLang", 99), 6u);
  EXPECT_EQ(reg.ReadStringOr(kQelSettingsKey, u"GlobalVarFile", u""), Utf8ToUtf16(dir.file("mine.txt")));

  // Cancelling the var-list choice creates no project.
  wxTEST_DIALOG(Execute(cmd::kNewProject), chooseRy,
                Expect<CDlgVarlistSelect>([](CDlgVarlistSelect*) { return wxID_CANCEL; }));
  EXPECT_EQ(project().GetCombinationName(), u"terminal");
  // A stored language out of range shows "Deutsch" and is written back unchanged.
  ASSERT_TRUE(reg.WriteDword(kQelSettingsKey, u"VarLang", 42));
  CDlgVarlistSelect select(&frame());
  EXPECT_TRUE(select.LanguageButton(0)->GetValue());
  EXPECT_EQ(select.GetSection(), u"Deutsch");
  EXPECT_TRUE(select.Confirm());
  EXPECT_EQ(reg.ReadDwordOr(kQelSettingsKey, u"VarLang", 0), 42u);
}

TEST_F(FrameShell, UsableCharsListAndCodeLookup) {
  Start();
  // All of these but the last mean the letter A, which is 65 or 0x41. Digits are read up to the
  // first other character, so the form the dialog writes back, "0x0041 (65)", can be read again.
  // Text without a number gives 0.
  EXPECT_EQ(ParseCharCode(u"65"), 65u);
  EXPECT_EQ(ParseCharCode(u"0x41"), 0x41u);
  EXPECT_EQ(ParseCharCode(u"0X41 (65)"), 0x41u);
  EXPECT_EQ(ParseCharCode(u"abc"), 0u);
  CHalvornCorrelationTable table(1);
  table.Fill();
  CDlgUsableChars d(&frame(), &table);
  wxListCtrl* list = d.List();
  ASSERT_GT(list->GetItemCount(), 65);
  long line = -1;
  // Column 1 holds the position and column 2 the character code. For A both read 0x0041, so the
  // line is looked for by position and the code is then checked separately.
  for (long i = 0; i < list->GetItemCount(); ++i)
    if (list->GetItemText(i, 1) == "0x0041") line = i;
  ASSERT_GE(line, 0);
  EXPECT_EQ(list->GetItemText(line, 0), "A");
  EXPECT_EQ(list->GetItemText(line, 2), "0x0041");
  // Sorted by position.
  EXPECT_LT(list->GetItemText(0, 1), list->GetItemText(1, 1));
  for (const char* typed : {"65", "0x41"}) {
    // ChangeValue, unlike SetValue, sends no text event, so the lookup that follows can come only
    // from the Enter event sent below. The decimal and the hex form must lead to the same row and
    // the same rewritten text.
    d.CodeEdit()->ChangeValue(typed);
    wxCommandEvent enter(wxEVT_TEXT_ENTER, d.CodeEdit()->GetId());
    enter.SetEventObject(d.CodeEdit());
    d.CodeEdit()->ProcessWindowEvent(enter);
    ASSERT_NE(d.SelectedRow(), nullptr) << typed;
    EXPECT_EQ(d.SelectedRow()->ucs2, 0x41) << typed;
    EXPECT_EQ(d.CodeEdit()->GetValue(), "0x0041 (65)");
    EXPECT_EQ(d.CharEdit()->GetValue(), "A");
    EXPECT_EQ(d.FontPageEdit()->GetValue(), "Europa West");
  }
  // A code no row holds leaves the selection.
  EXPECT_FALSE(d.SelectCode(0xFFFF));
  EXPECT_EQ(d.SelectedRow()->ucs2, 0x41);
  // Without a table the dialog can still be built, but its list gets no columns.
  CDlgUsableChars none(&frame(), nullptr);
  EXPECT_EQ(none.List()->GetColumnCount(), 0);
}

TEST_F(FrameShell, LabelDataGoOutAsVyNetData) {
  Start();
  ProjectWithLabels(1);
  CQelDoc* doc = app().Documents().At(0);
  // From here on file dialogs get prepared answers, and each request is kept with its start path
  // and options. The empty list checked after the first export proves that no dialog came up.
  qeltest::AnswerFileDialogs files;
  // A label without variable contents writes nothing and says so, before any dialog.
  ASSERT_TRUE(Update(cmd::kExportVyNetData).enabled);
  Execute(cmd::kExportVyNetData);
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), "Export fehlerhaft beendet!");
  EXPECT_TRUE(files.requests().empty());
  messages->clear();
  // A text field whose variable the store software knows.
  CLabel* label = doc->GetLabel();
  std::vector<CLayoutFieldVar*> vars;
  label->GetFieldDatabase()->ListVariables(&vars, kDeviceVy);
  CLayoutFieldVar* v = nullptr;
  for (CLayoutFieldVar* candidate : vars) {
    std::u16string t;
    // The loop runs on to the end, but the last condition keeps the first match. Only text
    // variables with a default text will do, since that text is changed and searched for later.
    if (candidate->GetKind() == kLayText && candidate->GetDefaultText(t) && !v) v = candidate;
  }
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(label->CreateField(v->GetVariableId(), Rect{1000, 1000, 20000, 8000}));
  label->RedoCommands();
  v->SetVyNetCode(0x0301);
  ASSERT_TRUE(v->SetDefaultText(u"Frische Ware"));
  // The dialog starts where the last data file went and keeps the new one.
  CRegistry user(HKEY_CURRENT_USER);
  const std::u16string pathes = u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes";
  ASSERT_TRUE(user.WriteString(pathes, u"lastOpenedVyNetDataFile", Utf8ToUtf16(dir.file("vorher.txt"))));
  files.Choose(Utf8ToUtf16(dir.file("daten.txt")));
  Execute(cmd::kExportVyNetData);
  // Turns each message into a failure that shows its text, which says more than a wrong count
  // would.
  for (size_t i = 0; i < messages->count(); ++i) ADD_FAILURE() << messages->text(i);
  // Has to stop the test on failure, because the next lines read the first request.
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].initialPath, Utf8ToUtf16(dir.file("vorher.txt")));
  EXPECT_EQ(files.requests()[0].defaultExtension, u"txt");
  EXPECT_TRUE(files.requests()[0].overwritePrompt);
  std::u16string kept;
  EXPECT_TRUE(user.ReadString(pathes, u"lastOpenedVyNetDataFile", kept));
  EXPECT_EQ(kept, Utf8ToUtf16(dir.file("daten.txt")));
  std::ifstream in(dir.file("daten.txt"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Frische Ware"), std::string::npos) << text;
  // Cancelled: nothing written.
  files.Cancel();
  EXPECT_FALSE(doc->ExportVyNet());

  // "VyNet-Daten öffnen" starts where the label's last data file came from and loads the one
  // chosen into the label.
  ASSERT_TRUE(user.WriteString(pathes, u"lastSavedVyNetDataFile", Utf8ToUtf16(dir.file("alt.txt"))));
  // The text is changed after the export, so the value in memory differs from the one in the file.
  // If loading did nothing, "Anders" would still be there at the end.
  ASSERT_TRUE(v->SetDefaultText(u"Anders"));
  files.Choose(Utf8ToUtf16(dir.file("daten.txt")));
  // Earlier requests stay in the list, so the number so far is noted and exactly one more is
  // expected after the load command.
  const std::size_t asked = files.requests().size();
  ASSERT_TRUE(Update(cmd::kLoadVyNetData).enabled);
  Execute(cmd::kLoadVyNetData);
  ASSERT_EQ(files.requests().size(), asked + 1);
  EXPECT_EQ(files.requests().back().initialPath, Utf8ToUtf16(dir.file("alt.txt")));
  EXPECT_TRUE(user.ReadString(pathes, u"lastSavedVyNetDataFile", kept));
  EXPECT_EQ(kept, Utf8ToUtf16(dir.file("daten.txt")));
  std::u16string now;
  ASSERT_TRUE(v->GetDefaultText(now));
  EXPECT_NE(now, u"Anders") << "the data file was loaded";
}

}  // namespace
