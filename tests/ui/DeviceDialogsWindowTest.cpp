// The import dialogs and the device property dialogs on the real project: files and folders
// imported with their report, resources copied from another project file, device settings
// edited, saved with the project and read back.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/stdpaths.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "WindowTest.h"
#include "app/SolutionTree.h"
#include "app/ui/DlgRscImportFromProject.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornDevice.h"
#include "exchange/ui/DlgCommApps.h"
#include "exchange/ui/DlgDeviceOptionsQo.h"
#include "exchange/ui/DlgDeviceOptionsVy.h"
#include "exchange/ui/DlgRscImportFrom.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Registry.h"
#include "foundation/ui/EditControls.h"
#include "support/AnswerFileDialogs.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::Shell;
using uitest::WaitFor;

// Binds a reference only, so no copy of the bytes is made and nothing is read before a test uses
// it.
const std::string& kLogo = uitest::kDeviceLogo;

std::u16string U16(const std::string& s) { return Utf8ToUtf16(s); }
std::string U8s(const wxString& s) { return s.utf8_string(); }

// Fixture for tests that begin with an empty shell. There is no SetUp here, so each test calls
// Start() first and then makes its project. Input files live below the test's own folder, in
// "in/".
class DeviceDialogs : public Shell {
 protected:
  CSolutionDoc& doc() { return project().Doc(); }
  // Dereferences the combination unchecked and so may be called only while a project is open.
  CCombination& current() { return *doc().GetCombination(); }
  // Without a name the result is the folder with its trailing slash. The import tests rely on this
  // when they append "missing/" to it.
  std::string In(const std::string& name = "") const { return dir.file("in/" + name); }
  void MakeLogoFolder() {
    // The folder has to exist first, as an output stream creates files but not directories.
    std::filesystem::create_directories(In());
    // Two complete logos, whose resource numbers 12 and 13 come from the file names. Each stream
    // is a temporary that closes at the end of its statement, so the files are whole when the
    // import reads them.
    for (const char* name : {"icn00012", "icn00013"}) std::ofstream(In(name), std::ios::binary) << kLogo;
    // Cut off after ten bytes, so it is no valid logo and has to turn up in the report instead of
    // the project.
    std::ofstream(In("icn00014"), std::ios::binary) << kLogo.substr(0, 10);
  }
  // A new project of the family in place of the changed one, which is not saved.
  void NewProjectDiscarding(DeviceType type) {
    // Messages add up over a test, so the count is taken beforehand and exactly one more is
    // expected. The answer has to be queued before NewProject, which waits for it.
    const size_t before = messages->count();
    messages->Answer(IDNO);
    app().NewProject(type);
    ASSERT_EQ(messages->count(), before + 1) << "the save question";
    ASSERT_NE(doc().GetCombination(), nullptr);
  }
  std::u16string Registry(const char16_t* value) {
    // The fallback text tells a value that was never written from one written as empty, and the
    // cancelled import depends on this difference.
    return CRegistry(HKEY_CURRENT_USER).ReadStringOr(u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes", value, u"<none>");
  }
};

TEST_F(DeviceDialogs, LogoFolderImportedThroughTheDialogWithItsReport) {
  Start();
  ProjectWithLabels(0);
  MakeLogoFolder();
  bool result = false;
  // The import takes place when Import() is called, not when the dialog closes. This is why the
  // result is true although the dialog ends with wxID_CANCEL.
  wxTEST_DIALOG(result = doc().ImportFromFolder(kResourceLogo), Expect<CDlgRscImportFrom>([&](CDlgRscImportFrom* d) {
                  EXPECT_EQ(U8s(d->GetTitle()), "Import von GOF-Logos");
                  // The button beside the path shows its "..." (a fixed narrow width left GTK no room).
                  EXPECT_EQ(uitest::CutButtons(d), std::vector<std::string>{});
                  EXPECT_TRUE(d->WholeFolderBox()->GetValue());
                  d->PathEdit()->SetPath(U16(In()));
                  EXPECT_TRUE(d->Import());
                  // Two of the three files count; the cut one is only named in the report.
                  EXPECT_EQ(d->GetImportedCount(), 2);
                  const std::string report = U8s(d->ReportEdit()->GetValue());
                  EXPECT_NE(report.find("01: icn00012"), std::string::npos) << report;
                  EXPECT_NE(report.find("Id: 13"), std::string::npos) << report;
                  EXPECT_NE(report.find("icn00014\tKein GOF-Logo"), std::string::npos) << report;
                  EXPECT_EQ(report.find('\r'), std::string::npos);
                  return wxID_CANCEL;
                }));
  EXPECT_TRUE(result);
  EXPECT_NE(current().FindResource(kResourceLogo, 12), nullptr);
  EXPECT_NE(current().FindResource(kResourceLogo, 13), nullptr);
  // The folder is remembered as it was typed, trailing slash included.
  EXPECT_EQ(Registry(u"lastUsedLogoDir"), U16(In()));
}

TEST_F(DeviceDialogs, LabelFilesImportedOneByOneAddUp) {
  Start();
  ProjectWithLabels(2);
  std::filesystem::create_directories(In());
  // The label files are written from the open documents before the project is replaced, so the new
  // project can get its labels only through the import.
  ASSERT_TRUE(app().Documents().At(0)->GetLabel()->SaveFile(U16(In("a.lay"))));
  ASSERT_TRUE(app().Documents().At(1)->GetLabel()->SaveFile(U16(In("b.lay"))));
  NewProjectDiscarding(kDeviceVy);
  qeltest::AnswerFileDialogs files;
  // Consumed by Browse() in the dialog. The first path is set directly, so just one file request
  // is expected at the end.
  files.Choose(U16(In("b.lay")));
  bool result = false;
  wxTEST_DIALOG(result = doc().ImportFromFolder(kResourceLabel), Expect<CDlgRscImportFrom>([&](CDlgRscImportFrom* d) {
                  EXPECT_EQ(U8s(d->GetTitle()), "Import von Etiketten");
                  // With the box off, the path names a single file; with it on, it would have to
                  // be a folder.
                  d->WholeFolderBox()->SetValue(false);
                  d->PathEdit()->SetPath(U16(In("a.lay")));
                  EXPECT_TRUE(d->Import());
                  d->Browse();  // the file dialog answers b.lay
                  EXPECT_EQ(Utf16ToUtf8(d->PathEdit()->GetPath()), In("b.lay"));
                  EXPECT_TRUE(d->Import());
                  EXPECT_EQ(d->GetImportedCount(), 2) << "the sum of both presses";
                  return wxID_CANCEL;
                }));
  EXPECT_TRUE(result);
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(Utf16ToUtf8(files.requests()[0].filter), "Etiketten-Dateien (*.lay)|*.lay|Alle Dateien (*.*)|*.*||");
  ResourceList labels;
  // The new Vy project started without labels, so the two found here are the imported ones.
  EXPECT_EQ(doc().ListResources(labels, kResourceLabel, false), 2u);
}

TEST_F(DeviceDialogs, ImportRefusesPathsThatDoNotFit) {
  Start();
  ProjectWithLabels(0);
  MakeLogoFolder();
  struct Case {
    std::string path;
    bool wholeFolder;
    std::string message;
  };
  // Each case has a path that does not match the box: a folder that is missing, a folder where one
  // file is wanted, and a file where a folder is wanted. The first message names the path without
  // the trailing slash that was typed.
  const std::vector<Case> cases = {
      {In() + "missing/", true, "Das Verzeichnis " + In() + "missing existiert nicht!"},
      {In(), false, "Angegebene Datei ist ein Verzeichnis!"},
      {In("icn00012"), true, "Angegebener Pfad ist kein Verzeichnis!"},
  };
  // The dialog is never shown, since Import() works on its controls alone. One dialog serves all
  // cases, so the imported count checked after the loop covers every attempt.
  CDlgRscImportFrom dlg(kResourceLogo, &doc().GetSolution(), &frame());
  for (const Case& c : cases) {
    messages->clear();
    dlg.WholeFolderBox()->SetValue(c.wholeFolder);
    dlg.PathEdit()->SetPath(U16(c.path));
    EXPECT_FALSE(dlg.Import()) << c.path;
    ASSERT_EQ(messages->count(), 1u) << c.path;
    EXPECT_EQ(messages->text(0), c.message);
    EXPECT_EQ(Registry(u"lastUsedLogoDir"), U16(c.path)) << "remembered even when refused";
  }
  EXPECT_EQ(dlg.GetImportedCount(), 0);
  // The folder does hold a valid logo 12, so its absence shows that a refused path imports
  // nothing.
  EXPECT_EQ(current().FindResource(kResourceLogo, 12), nullptr);
  // Older code files are always one file.
  CDlgRscImportFrom codes(kResourceCode, &doc().GetSolution(), &frame());
  EXPECT_FALSE(codes.WholeFolderBox()->GetValue());
  EXPECT_FALSE(codes.WholeFolderBox()->IsEnabled());
}

// From a project of another family the dialog says in words, where the user looks (beside the
// triangle and in its tip), what becomes of its resources; the file button beside the path shows
// its label whole.
TEST_F(DeviceDialogs, ImportFromAnotherFamilySaysWhy) {
  Start();
  ProjectWithLabels(1);
  const std::u16string other = U16(dir.file("other.qel"));
  // The Vy project is saved as the source before a Qo project takes its place, which makes source
  // and target of different families.
  ASSERT_TRUE(doc().GetSolution().Save(other));
  NewProjectDiscarding(kDeviceQo);
  wxTEST_DIALOG(doc().ImportFromProject(), Expect<CDlgRscImportFromProject>([&](CDlgRscImportFromProject* d) -> int {
                  EXPECT_GE(d->BrowseButton()->GetSize().x, d->BrowseButton()->GetBestSize().x) << "\"...\" whole";
                  // Hidden until a source is open, since there is no family to compare before
                  // that.
                  EXPECT_FALSE(d->WarningText()->IsShown());
                  d->OpenSourceFile(other);
                  EXPECT_TRUE(d->WarningIcon()->IsShown());
                  const std::string tip = U8s(d->WarningIcon()->GetToolTipText());
                  EXPECT_NE(tip.find("anderen Gerätetyp"), std::string::npos) << tip;
                  EXPECT_TRUE(d->WarningText()->IsShown());
                  EXPECT_EQ(U8s(d->WarningText()->GetLabel()).find("Etiketten werden"), tip.find("Etiketten werden"))
                      << "the tip and the words beside the triangle say the same";
                  return wxID_CANCEL;
                }));
}

TEST_F(DeviceDialogs, ResourcesChosenFromAnotherProjectArrive) {
  Start();
  ProjectWithLabels(2);
  MakeLogoFolder();
  // Two is the number of valid logos in the folder, so the source project holds logos 12 and 13
  // besides its labels.
  ASSERT_EQ(doc().GetSolution().AddLogosFromFolder(U16(In()), false, nullptr), 2);
  const std::u16string other = U16(dir.file("other.qel"));
  ASSERT_TRUE(doc().GetSolution().Save(other));
  NewProjectDiscarding(kDeviceVy);
  Execute(cmd::kNewLabel);
  // The new label gets number 32, the same as the first label of the source. The number conflict
  // checked below depends on it, so the test waits until the label is there.
  ASSERT_TRUE(WaitFor([&] { return current().FindResource(kResourceLabel, 32) != nullptr; }));
  std::filesystem::path staging;
  int added = -1;
  wxTEST_DIALOG(added = doc().ImportFromProject(), Expect<CDlgRscImportFromProject>([&](CDlgRscImportFromProject* d) {
                  // The path is noted while the dialog exists, so that the removal of the folder
                  // can be checked after the dialog is gone.
                  staging = Utf16ToUtf8(d->Staging().GetFolder());
                  EXPECT_TRUE(std::filesystem::is_directory(staging));
                  EXPECT_FALSE(d->CopyButton()->IsEnabled());
                  d->OpenSourceFile(other);
                  EXPECT_EQ(Utf16ToUtf8(d->PathEdit()->GetPath()), Utf16ToUtf8(other));
                  EXPECT_EQ(U8s(d->SourceTypeEdit()->GetValue()), U8s(d->TargetTypeEdit()->GetValue()));
                  EXPECT_FALSE(d->WarningIcon()->IsShown()) << "both are Vy projects";
                  // Label 32 is taken in the target: it arrives as the next free number.
                  EXPECT_TRUE(d->SourceTree().SelectItem(kResourceLabel, 32));
                  EXPECT_TRUE(d->CopySelected());
                  EXPECT_TRUE(d->SourceTree().SelectItem(kResourceLabel, 33));
                  EXPECT_TRUE(d->CopySelected());
                  EXPECT_TRUE(d->SourceTree().SelectItem(kResourceLogo, 12));
                  EXPECT_TRUE(d->CopySelected());
                  // The source's 32 arrives as 33, so the source's own 33 finds its number taken
                  // as well and moves on to 34.
                  EXPECT_NE(d->Staging().FindResource(kResourceLabel, 34), nullptr);
                  // What the current project has stays; a copy may go again.
                  EXPECT_TRUE(d->TargetTree().SelectItem(kResourceLabel, 32));
                  // A resource that was in the target before cannot be removed here, while the
                  // copied logo below can.
                  EXPECT_FALSE(d->RemoveSelected());
                  EXPECT_TRUE(d->TargetTree().SelectItem(kResourceLogo, 12));
                  EXPECT_TRUE(d->RemoveSelected());
                  d->Confirm();
                  return wxID_OK;
                }));
  // Three copies less the removed logo. The target's own label 32 is not counted.
  EXPECT_EQ(added, 2);
  for (int number : {32, 33, 34}) EXPECT_NE(current().FindResource(kResourceLabel, number), nullptr) << number;
  EXPECT_EQ(current().FindResource(kResourceLogo, 12), nullptr) << "removed before OK";
  EXPECT_EQ(Registry(u"ImportFile"), other);
  // Waited for, because the folder need not be gone at the moment the dialog returns.
  EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(staging); })) << "the working folder goes";
}

TEST_F(DeviceDialogs, ImportFromProjectCancelledOrWithoutFileAddsNothing) {
  Start();
  ProjectWithLabels(1);
  int added = -1;
  wxTEST_DIALOG(added = doc().ImportFromProject(),
                Expect<CDlgRscImportFromProject>([](CDlgRscImportFromProject*) { return wxID_CANCEL; }));
  EXPECT_EQ(added, 0);
  // This check has to come before the second dialog: its Confirm() writes the value even without a
  // file, as an empty string.
  EXPECT_EQ(Registry(u"ImportFile"), u"<none>") << "only OK writes it";
  wxTEST_DIALOG(added = doc().ImportFromProject(), Expect<CDlgRscImportFromProject>([](CDlgRscImportFromProject* d) {
                  d->Confirm();
                  return wxID_OK;
                }));
  EXPECT_EQ(added, 0);
  EXPECT_EQ(Registry(u"ImportFile"), u"");
}

// The communication server's and the transfer programs' device lists, as the test sets them.
class FakeInfo : public CNuxInfoInterface {
 public:
  struct Device {
    std::u16string name, devType, receive;
  };
  // Read anew at each query, so a test can change a list between two calls of Refresh() on the
  // dialog.
  std::vector<Device> server, kib;
  bool GetDevices(NuxDeviceList& devices, DeviceType) override { return Fill(server, devices); }
  bool GetKibDevices(NuxDeviceList& devices) override { return Fill(kib, devices); }
  // Reports failure and leaves both arguments untouched.
  bool GetVyRecordDevices(NuxDeviceList&, std::u16string&) override { return false; }

 private:
  // Makes a new device for each entry and hands its ownership to the caller's list. Entries are
  // appended without clearing that list, and the result is true even when there are none.
  static bool Fill(const std::vector<Device>& list, NuxDeviceList& devices) {
    for (const Device& d : list) {
      auto vy = std::make_unique<CHalvornDeviceVy>();
      vy->SetName(d.name);
      vy->NUX_NAME = d.name;
      vy->NUX_DEVTYPE = d.devType;
      vy->VYRECVINPUT = d.receive;
      devices.push_back(std::move(vy));
    }
    return true;
  }
};

class FakeNux : public CNuxInterface {
 public:
  // Answers with one fixed version for whatever device is asked and keeps the name, so a test can
  // see which entry the dialog queried. The number holds two decimals: 1012 is shown as 10.12.
  bool GetSoftwareVersion(const std::u16string& device, std::int32_t& number, std::u16string& text) override {
    asked = device;
    number = 1012;
    text = u"V10.12 build 7";
    return true;
  }
  std::u16string asked;
};

// A device with a preset input path, so a test can see whether the dialog kept it. Several tests
// pass *NewVy(...) as a temporary that is gone after the dialog's declaration, and they read the
// outcome from Copy().
std::unique_ptr<CHalvornDeviceVy> NewVy(const std::u16string& name, std::int32_t commType = 1) {
  auto d = std::make_unique<CHalvornDeviceVy>();
  d->SetName(name);
  d->COMMTYPE = commType;
  d->VYINPUT = u"/kept/input.txt";
  return d;
}

TEST_F(DeviceDialogs, VyDialogNamesANewDeviceAfterTheServersEntry) {
  Start();
  FakeInfo info;
  info.server = {{u"Waage 1", u"12", u""}};
  FakeNux nux;
  // The same steps run for a new and an existing device, since only a new one takes the entry's
  // name into its own.
  for (bool isNew : {true, false}) {
    CDlgDeviceOptionsVy d(*NewVy(u"Gerät"), kDeviceVy, isNew, &frame(), &nux, &info);
    EXPECT_TRUE(d.KindButton(1)->GetValue());
    d.Refresh(1);
    // Filling the list already names the new device, and selecting the entry writes the name
    // again. The two expected texts differ by the space before the closing bracket, and the
    // comparison is exact.
    EXPECT_EQ(U8s(d.NameEdit()->GetValue()), isNew ? "Gerät (Waage 1)" : "Gerät");
    d.OnDeviceSelected(1);
    EXPECT_EQ(U8s(d.NameEdit()->GetValue()), isNew ? "Gerät (Waage 1 )" : "Gerät");
    d.ReadVersion();
    EXPECT_EQ(nux.asked, u"Waage 1");
    EXPECT_EQ(U8s(d.VersionEdit()->GetValue()), "10.12");
    EXPECT_EQ(U8s(d.OriginEdit()->GetValue()), "Programmstand wurde vom Gerät eingelesen.");
    d.Confirm();
    EXPECT_EQ(d.Copy().NUX_NAME, u"Waage 1");
    EXPECT_EQ(d.Copy().RVT, 1012);
    EXPECT_EQ(d.Copy().RVTSTRING, u"V10.12 build 7");
    // 2 marks a version read from the device. A version typed by the user is stored with 1.
    EXPECT_EQ(d.Copy().RVT_USER_CHANGE, 2);
  }
}

TEST_F(DeviceDialogs, VyDialogProgramVersions) {
  Start();
  FakeInfo info;
  FakeNux nux;
  // Devices whose version is fixed show it as text and store 2000; a fixed entry picked for
  // another device shows its text, which reads as 660.
  struct Fixed {
    DeviceType type;
    const char16_t* storedDevType;
    const char16_t* entryDevType;
    std::string shown;
    std::int32_t rvt;
  };
  // The third row is the mixed case: the device is stored with type 12 and the picked entry has
  // type 40. The box shows the same text as in the second row, but the stored version is 660 and
  // not 2000.
  for (const Fixed& f : std::vector<Fixed>{{kDeviceRy, u"", u"", "RY", 2000},
                                           {kDeviceVy, u"40", u"40", "WUB-I F", 2000},
                                           {kDeviceVy, u"12", u"40", "WUB-I F", 660}}) {
    std::unique_ptr<CHalvornDeviceVy> device = NewVy(u"Gerät");
    device->NUX_DEVTYPE = f.storedDevType;
    // The list is set before Refresh(), which reads it, and the entry can be selected only once it
    // has been read.
    info.server = {{u"Waage 1", f.entryDevType, u""}};
    CDlgDeviceOptionsVy d(*device, f.type, false, &frame(), &nux, &info);
    d.Refresh(1);
    d.OnDeviceSelected(1);
    EXPECT_EQ(U8s(d.VersionEdit()->GetValue()), f.shown);
    EXPECT_FALSE(d.VersionEdit()->IsEnabled());
    d.Confirm();
    EXPECT_EQ(d.Copy().RVT, f.rvt) << f.shown;
  }
  // Typed versions are normalised when the box is left and count as the user's.
  for (const char* typed : {"9.4", "9,40", "94"}) {
    // All three spellings mean the same version. The comma counts as a point, and 94 without a
    // separator is read as 9.4, so each is shown as 9.40 and stored as 940.
    CDlgDeviceOptionsVy d(*NewVy(u"Gerät"), kDeviceVy, false, &frame(), &nux, &info);
    EXPECT_EQ(U8s(d.OriginEdit()->GetValue()), "Programmstand ist Standardeinstellung!");
    d.VersionEdit()->SetValue(typed);
    // Setting the text does not move the focus, so the event for leaving the box is sent by hand.
    // It is the one that normalises the version.
    wxFocusEvent left(wxEVT_KILL_FOCUS, d.VersionEdit()->GetId());
    left.SetEventObject(d.VersionEdit());
    d.VersionEdit()->GetEventHandler()->ProcessEvent(left);
    EXPECT_EQ(U8s(d.VersionEdit()->GetValue()), "9.40") << typed;
    EXPECT_EQ(U8s(d.OriginEdit()->GetValue()), "Programmstand wurde vom Benutzer eingegeben.");
    d.Confirm();
    EXPECT_EQ(d.Copy().RVT, 940) << typed;
    EXPECT_EQ(d.Copy().RVT_USER_CHANGE, 1);
  }
}

TEST_F(DeviceDialogs, VyDialogTransferKindsAndFiles) {
  Start();
  FakeInfo info;
  FakeNux nux;
  // Another stored kind: no button checked, the device keeps its kind and files.
  for (std::int32_t stored : {0, 4}) {
    // 0 and 4 lie outside the kinds 1 to 3 that have a button. Confirming without a choice must
    // write back the stored kind and not a default.
    CDlgDeviceOptionsVy d(*NewVy(u"Gerät", stored), kDeviceVy, false, &frame(), &nux, &info);
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(d.KindButton(k)->GetValue()) << stored;
    EXPECT_EQ(d.GetSelectedDevice(), nullptr);
    d.Confirm();
    EXPECT_EQ(d.Copy().COMMTYPE, stored);
    EXPECT_EQ(d.Copy().VYINPUT, u"/kept/input.txt");
    EXPECT_EQ(d.Copy().RVT, 940);
  }
  // Transfer files of the configuration: relative ones go below the program's folder while
  // the box is undetermined, all stay as they are once it is checked.
  QelGetDefaults().KibApp = u"C:\\Kib\\Kib.exe";
  // One relative path and one with a drive, so that the rule for the program's folder can be seen
  // to apply to the first only.
  info.kib = {{u"A", u"", u"data\\etikett.txt"}, {u"B", u"", u"D:\\x\\etikett.txt"}};
  CDlgDeviceOptionsVy d(*NewVy(u"Gerät"), kDeviceVy, false, &frame(), &nux, &info);
  EXPECT_EQ(d.AbsolutePathsBox()->Get3StateValue(), wxCHK_UNDETERMINED);
  d.ChooseKind(2);
  EXPECT_FALSE(d.ReadVersionButton()->IsEnabled());
  EXPECT_FALSE(d.InputEdit()->IsEditable());
  d.Refresh(2);
  wxChoice* combo = d.DeviceCombo(2);
  ASSERT_EQ(combo->GetCount(), 2u);
  // Selecting by name in code sends no event, so the handler is called directly before the
  // resulting path is read.
  const auto shown = [&](const char* name) {
    combo->SetStringSelection(name);
    d.OnDeviceSelected(2);
    return Utf16ToUtf8(d.InputEdit()->GetPath());
  };
  // The program C:\Kib\Kib.exe lies in C:\Kib, and the entry's data\etikett.txt is put below that
  // folder. Entry B names a drive and stays as it is.
  EXPECT_EQ(shown("A"), "C:\\Kib\\data\\etikett.txt");
  EXPECT_EQ(shown("B"), "D:\\x\\etikett.txt");
  d.AbsolutePathsBox()->Set3StateValue(wxCHK_CHECKED);
  // Setting the box also sends no event. The handler is called so that the next selection of A
  // gives the bare relative path.
  d.OnAbsolutePathsClicked();
  EXPECT_EQ(shown("A"), "data\\etikett.txt");
  d.Confirm();
  EXPECT_EQ(d.Copy().COMMTYPE, 2);
  EXPECT_EQ(d.Copy().NUX_NAME, u"A");
  EXPECT_EQ(d.Copy().VYINPUT, u"data\\etikett.txt");
  // A kind without candidates says so.
  info.server.clear();
  messages->clear();
  CDlgDeviceOptionsVy empty(*NewVy(u"Gerät"), kDeviceVy, false, &frame(), &nux, &info);
  // The list of kind 3 is emptied by hand, so choosing that kind finds no device and has to report
  // it.
  empty.DeviceCombo(3)->Clear();
  empty.ChooseKind(3);
  ASSERT_EQ(messages->count(), 1u);
  // rfind with position 0 looks only at the start, so this checks the beginning of the message and
  // leaves the rest open.
  EXPECT_EQ(messages->text(0).rfind("Keine eingerichteten Geräte gefunden!", 0), 0u) << messages->text(0);
  // The defaults are shared by the whole process, so the path is taken back to keep it out of
  // later tests.
  QelGetDefaults().KibApp.clear();
}

// Every button of the device dialogs shows its whole label: the version query and the file
// choices ("...") too, none cut to an empty face.
TEST_F(DeviceDialogs, DeviceDialogButtonsShowTheirLabels) {
  Start();
  FakeInfo info;
  FakeNux nux;
  CHalvornDeviceQo qo;
  qo.SetName(u"Waage");
  std::vector<std::unique_ptr<wxDialog>> dialogs;
  dialogs.push_back(std::make_unique<CDlgDeviceOptionsVy>(*NewVy(u"Gerät"), kDeviceVy, false, &frame(), &nux, &info));
  dialogs.push_back(std::make_unique<CDlgDeviceOptionsQo>(qo, kDeviceQo, &frame()));
  for (auto& d : dialogs) {
    // Shown first, because the sizes compared below are settled only when the dialog has been laid
    // out on screen.
    d->Show();
    ASSERT_TRUE(WaitFor([&] { return d->IsShownOnScreen(); }));
    int buttons = 0;
    // A std::function held by name, since a plain lambda cannot call itself. Children are visited
    // at every depth, so buttons inside nested panels are measured too.
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
      for (wxWindow* child : w->GetChildren()) {
        walk(child);
        auto* b = dynamic_cast<wxButton*>(child);
        // Hidden buttons are left out, as they need not have been given a size.
        if (!b || !b->IsShown()) continue;
        ++buttons;
        const std::string label = b->GetLabel().utf8_string();
        EXPECT_GE(b->GetSize().x, b->GetBestSize().x) << label;
        EXPECT_GE(b->GetSize().y, b->GetBestSize().y) << label;
      }
    };
    walk(d.get());
    // Guards against a walk that finds nothing and so passes without measuring.
    EXPECT_GT(buttons, 3);
    d->Hide();
  }
  // The cast is unchecked and relies on the Vy dialog having been put into the vector first.
  auto* vy = static_cast<CDlgDeviceOptionsVy*>(dialogs[0].get());
  EXPECT_FALSE(vy->ReadVersionButton()->GetToolTipText().empty()) << "the version query says what it does";
}

// What the file dialog opened by a transfer program's "..." offers: where it starts, and which
// of a program and a text its chosen filter shows.
struct ProgramDialogSeen {
  bool shown = false;
  std::string folder, filterName;
  bool showsProgram = false, showsText = false;
};

// Steps in whenever a modal dialog is about to open, for as long as the object lives. The
// constructor registers the hook and the destructor takes it off again. The findings go to the
// caller's record, which must therefore outlive the hook.
class WatchFileDialog : public wxModalDialogHook {
 public:
  WatchFileDialog(ProgramDialogSeen& seen, std::string program, std::string text)
      : m_seen(seen), m_program(std::move(program)), m_text(std::move(text)) {
    Register();
  }
  ~WatchFileDialog() override { Unregister(); }

 protected:
  // Called before the dialog is displayed. Any result but wxID_NONE becomes the result of
  // ShowModal, so no file dialog appears and the test does not block. For another kind of dialog
  // the record stays at shown = false.
  int Enter(wxDialog* dialog) override {
    auto* files = dynamic_cast<wxFileDialog*>(dialog);
    if (!files) return wxID_CANCEL;
    m_seen.shown = true;
    m_seen.folder = files->GetDirectory().utf8_string();
    GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(files->GetHandle()));
    if (!filter) return wxID_CANCEL;
    // GTK may return no name, and a std::string must not be made from a null pointer.
    m_seen.filterName = gtk_file_filter_get_name(filter) ? gtk_file_filter_get_name(filter) : "";
    auto shows = [&](const std::string& path) {
      GtkFileFilterInfo info{};
      // Tells the filter which member is filled in. The question is put to the GTK filter itself,
      // so the answer is the one the user would get in the dialog's list.
      info.contains = GTK_FILE_FILTER_FILENAME;
      info.filename = path.c_str();
      return gtk_file_filter_filter(filter, &info) != FALSE;
    };
    m_seen.showsProgram = shows(m_program);
    m_seen.showsText = shows(m_text);
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}

 private:
  ProgramDialogSeen& m_seen;
  std::string m_program, m_text;
};

// "..." of the Qo device's transfer program: the file dialog offers the files one may run (a
// program here has no extension) and starts in the documents folder, not the program's.
TEST_F(DeviceDialogs, QoTransferProgramDialogOffersExecutables) {
  Start();
  std::filesystem::create_directories(In());
  // The program file has no extension and is made executable by the chmod that follows, while the
  // text file keeps its ordinary mode. The filter therefore has to go by the permission and not by
  // the name.
  std::ofstream(In("kwtcp_down"), std::ios::binary) << "#!/bin/sh\n";
  ::chmod(In("kwtcp_down").c_str(), 0755);
  std::ofstream(In("notes.txt"), std::ios::binary) << "text\n";
  CHalvornDeviceQo device;
  device.SetName(u"Waage");
  CDlgDeviceOptionsQo d(device, kDeviceQo, &frame());
  ProgramDialogSeen seen;
  {
    // The inner block ends the hook right after the click, before the checks. The record is
    // declared outside the block and so remains.
    WatchFileDialog watch(seen, In("kwtcp_down"), In("notes.txt"));
    wxCommandEvent click(wxEVT_BUTTON, d.DownloadBrowseButton()->GetId());
    click.SetEventObject(d.DownloadBrowseButton());
    d.DownloadBrowseButton()->ProcessWindowEvent(click);
  }
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.filterName, "Ausführbare Dateien");
  EXPECT_EQ(seen.filterName.find(".exe"), std::string::npos);
  EXPECT_TRUE(seen.showsProgram) << "a program without extension";
  EXPECT_FALSE(seen.showsText);
  EXPECT_EQ(seen.folder, wxStandardPaths::Get().GetDocumentsDir().utf8_string());
  EXPECT_NE(seen.folder, std::filesystem::current_path().string()) << "not the folder the program was started in";
}

TEST_F(DeviceDialogs, QoDialogFoldersSystemsAndAddress) {
  Start();
  CHalvornDeviceQo device;
  device.SetName(u"Waage");
  device.QOCOMDOWN = u"/dedoz/down/KWTCP_DOWN.bat";
  device.QOEXPORT = u"";
  device.QOCOMUP = u"/dedoz/up/KWTCP_UP.bat";
  device.QOIMPORT = u"/elsewhere";
  CDlgDeviceOptionsQo d(device, kDeviceQo, &frame());
  EXPECT_TRUE(d.SameExportBox()->GetValue());
  // No export folder is stored, so the box for the same folder is on and the folder of the
  // download program is shown: /dedoz/down/KWTCP_DOWN.bat gives /dedoz/down/. The stored import
  // folder differs from the upload program's, so that box is off.
  EXPECT_EQ(Utf16ToUtf8(d.ExportEdit()->GetPath()), "/dedoz/down/");
  EXPECT_FALSE(d.ExportEdit()->IsEnabled());
  EXPECT_FALSE(d.SameImportBox()->GetValue());
  EXPECT_TRUE(d.ImportEdit()->IsEnabled());
  ASSERT_EQ(d.SystemChoice()->GetCount(), 10u);
  EXPECT_EQ(U8s(d.SystemChoice()->GetString(0)), "DeDoz");
  EXPECT_EQ(d.SystemChoice()->GetSelection(), 0);
  // A Kyt system disables every path and the address.
  d.SystemChoice()->SetSelection(3);
  // SetSelection sends no event, so the handler that enables and disables the fields is called
  // directly.
  d.OnSystemChanged();
  for (wxWindow* w : std::vector<wxWindow*>{d.DownloadEdit(), d.UploadEdit(), d.ExportEdit(), d.ImportEdit(),
                                            d.UseAddressBox(), d.AddressEdit()})
    EXPECT_FALSE(w->IsEnabled());
  // Back to the first system, since under a Kyt system the address box is disabled and could not
  // be tested.
  d.SystemChoice()->SetSelection(0);
  d.OnSystemChanged();
  // The address instead of the batch files.
  d.UseAddressBox()->SetValue(true);
  d.OnUseAddress();
  EXPECT_TRUE(d.AddressEdit()->IsEnabled());
  for (wxWindow* w : std::vector<wxWindow*>{d.DownloadEdit(), d.UploadEdit(), d.ExportEdit(), d.ImportEdit(),
                                            d.SameExportBox(), d.SameImportBox()})
    EXPECT_FALSE(w->IsEnabled());
  d.AddressEdit()->SetValue("192.168.1.20");
  d.NameEdit()->SetValue("Waage 2");
  d.Confirm();
  EXPECT_EQ(d.Copy().GetName(), u"Waage 2");
  EXPECT_EQ(d.Copy().QOUSEIPADR, 1);
  // One byte for each part, the first one highest: 192, 168, 1 and 20 are C0, A8, 01 and 14. The
  // value is above the largest signed 32-bit number, so the stored integer is negative and the
  // expected one needs the cast.
  EXPECT_EQ(d.Copy().QOIPADR, static_cast<std::int32_t>(0xC0A80114u));
  EXPECT_EQ(d.Copy().KYTSYSTEMNR, 0);
  // The folder taken from the download program is stored although its field is disabled, so
  // disabled fields still count when the dialog is confirmed.
  EXPECT_EQ(d.Copy().QOEXPORT, u"/dedoz/down/");
  EXPECT_EQ(d.Copy().QOIMPORT, u"/elsewhere");
  // The Tza families have only Kyt systems; system 0 opens on system 1.
  CDlgDeviceOptionsQo tza(device, kDeviceTzaKorea, &frame());
  // One entry fewer than for the Qo family, as DeDoz is not offered.
  ASSERT_EQ(tza.SystemChoice()->GetCount(), 9u);
  EXPECT_EQ(U8s(tza.SystemChoice()->GetStringSelection()), "KYT (System: 1)");
  tza.Confirm();
  // Confirming without touching the choice changes the stored system from 0 to 1.
  EXPECT_EQ(tza.Copy().KYTSYSTEMNR, 1);
}

TEST_F(DeviceDialogs, DeviceOptionsEditedAreSavedWithTheProject) {
  Start();
  ProjectWithLabels(0, kDeviceVy);
  const std::u16string transfer = U16(dir.file("transfer.txt"));
  qeltest::AnswerFileDialogs files;
  // The answer for BrowseTransferFile(). The chosen file must become the device's input path and
  // also be remembered in the registry.
  files.Choose(transfer);
  bool made = false;
  wxTEST_DIALOG(made = doc().NewItem(kResourceDevice, false), Expect<CDlgDeviceOptionsVy>([&](CDlgDeviceOptionsVy* d) {
                  d->ChooseKind(3);
                  const std::string name = U8s(d->NameEdit()->GetValue());
                  EXPECT_EQ(name.substr(name.size() - 2), " )") << "a new device is named after its entry: " << name;
                  d->BrowseTransferFile();
                  // Typed with a comma and without leaving the box, so Confirm() has to read the
                  // text itself. It is stored as 950.
                  d->VersionEdit()->SetValue("9,5");
                  d->Confirm();
                  return wxID_OK;
                }));
  ASSERT_TRUE(made);
  ResourceList devices;
  ASSERT_EQ(doc().ListResources(devices, kResourceDevice, false), 1u);
  // The name is copied as a string because loading replaces the project's resources, after which
  // the pointers in the list must not be used.
  const std::u16string name = devices[0]->GetName();
  const std::u16string path = U16(dir.file("devices.qel"));
  ASSERT_TRUE(doc().GetSolution().Save(path));
  ASSERT_TRUE(doc().GetSolution().Load(path));
  // Cleared before it is filled again, so that index 0 is the device just loaded and not the one
  // from before.
  devices.clear();
  ASSERT_EQ(doc().ListResources(devices, kResourceDevice, false), 1u);
  auto* vy = dynamic_cast<CHalvornDeviceVy*>(devices[0]);
  ASSERT_NE(vy, nullptr);
  EXPECT_EQ(vy->GetName(), name);
  EXPECT_EQ(vy->COMMTYPE, 3);
  EXPECT_EQ(vy->VYINPUT, transfer);
  EXPECT_EQ(vy->RVT, 950);
  EXPECT_EQ(Registry(u"LastLoadedCommFile"), transfer);
  // Loading marks the paths as coming from the file. Confirming the dialog takes the mark away
  // even though no path was changed.
  EXPECT_TRUE(vy->ArePathsFromFile());
  // Confirming the read device's paths in the dialog makes them the user's.
  wxTEST_DIALOG(EXPECT_TRUE(vy->EditProperties(kDeviceVy)), Expect<CDlgDeviceOptionsVy>([](CDlgDeviceOptionsVy* d) {
                  d->Confirm();
                  return wxID_OK;
                }));
  EXPECT_FALSE(vy->ArePathsFromFile());
  EXPECT_EQ(vy->VYINPUT, transfer);
}

TEST_F(DeviceDialogs, QoOptionsEditedAreSavedWithTheProject) {
  Start();
  ProjectWithLabels(0, kDeviceQo);
  bool made = false;
  wxTEST_DIALOG(made = doc().NewItem(kResourceDevice, false), Expect<CDlgDeviceOptionsQo>([](CDlgDeviceOptionsQo* d) {
                  d->SameExportBox()->SetValue(false);
                  // Called after the box has been switched off, so that the export folder can be
                  // set apart from the download program's folder.
                  d->OnSameFolder(true);
                  d->DownloadEdit()->SetPath(u"/q/down.bat");
                  d->ExportEdit()->SetPath(u"/q/export");
                  d->SystemChoice()->SetSelection(2);
                  d->OnSystemChanged();
                  d->Confirm();
                  return wxID_OK;
                }));
  ASSERT_TRUE(made);
  const std::u16string path = U16(dir.file("qo.qel"));
  ASSERT_TRUE(doc().GetSolution().Save(path));
  ASSERT_TRUE(doc().GetSolution().Load(path));
  ResourceList devices;
  ASSERT_EQ(doc().ListResources(devices, kResourceDevice, false), 1u);
  auto* qo = dynamic_cast<CHalvornDeviceQo*>(devices[0]);
  ASSERT_NE(qo, nullptr);
  EXPECT_EQ(qo->QOCOMDOWN, u"/q/down.bat");
  EXPECT_EQ(qo->QOEXPORT, u"/q/export");
  EXPECT_EQ(qo->KYTSYSTEMNR, 2);
  // The mark behaves as for the Vy device: set by loading, removed by an unchanged confirmation.
  EXPECT_TRUE(qo->ArePathsFromFile());
  wxTEST_DIALOG(EXPECT_TRUE(qo->EditProperties(kDeviceQo)), Expect<CDlgDeviceOptionsQo>([](CDlgDeviceOptionsQo* d) {
                  d->Confirm();
                  return wxID_OK;
                }));
  EXPECT_FALSE(qo->ArePathsFromFile());
  EXPECT_EQ(qo->KYTSYSTEMNR, 2);
}

TEST_F(DeviceDialogs, TransferProgramsAreStoredForEveryProject) {
  Start();
  // Set to true beforehand so that the false stored later is a real change and not the value it
  // had anyway.
  QelGetDefaults().LaunchCommApp = true;
  CDlgCommApps d(&frame());
  EXPECT_EQ(uitest::CutButtons(&d), std::vector<std::string>{});
  EXPECT_TRUE(d.LaunchBox()->GetValue());
  d.KibEdit()->SetPath(u"/opt/kib/kib.exe");
  d.VyRecordEdit()->SetPath(u"");
  d.LaunchBox()->SetValue(false);
  d.Confirm();
  // A fresh object loaded from storage, because the shared defaults could hold the new values
  // without their having been written.
  CDefaultAttributes stored;
  stored.Load();
  EXPECT_EQ(stored.KibApp, u"/opt/kib/kib.exe");
  EXPECT_EQ(stored.VyRecordApp, u"");
  EXPECT_FALSE(stored.LaunchCommApp);
  // The fallback 7 could not come from a boolean, so a missing entry would read as 7 and only a
  // written false reads as 0.
  EXPECT_EQ(CRegistry(HKEY_CURRENT_USER).ReadDwordOr(u"SOFTWARE\\HALVORN\\Qelstudio\\Settings", u"LaunchCommApp", 7), 0u);
}

}  // namespace
