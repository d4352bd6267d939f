// The device-exchange windows against the communication server stand-in: a label sent
// through the send-to wizard arrives in the simulated device; the import wizard fetches it
// into another project, deletes it in the device, and offers nothing for a device that cannot
// hand out its resources; the communication dialog shows the run's progress, keeps its place
// and its Cancel stops the run.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ShellFixture.h"
#include "WindowTest.h"
#include "app/CommandIds.h"
#include "app/LabelDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/QelView.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornLabel.h"
#include "exchange/manager/ExchangeProject.h"
#include "exchange/manager/ImportManager.h"
#include "exchange/nux/NuxServerFixture.h"
#include "exchange/ui/DlgNuxCommunication.h"
#include "exchange/ui/PshImport.h"
#include "exchange/ui/PshSendTo.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/WxText.h"
#include "platform/File.h"
#include "support/AnswerFileDialogs.h"

namespace {

using namespace qel;
using managertest::ExchangeProject;
using managertest::LabelXml;
using uitest::FindTop;
using uitest::Script;
using uitest::Shell;
using uitest::WaitFor;

// The wizards and the communication dialog remember values under this key from one run to the
// next. A test that depends on one of them writes or deletes it first, so that a value left by an
// earlier run cannot change the defaults it checks.
constexpr char16_t kSettings[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";

// The script's conditions poll this while the wizard moves on. It gives null both when there is no
// sheet yet and when the active page is of another class, so one expression answers "is the wizard
// on this page" and hands out the page.
template <class Page>
Page* Active(CWizardSheet* sheet) {
  return sheet ? dynamic_cast<Page*>(sheet->GetActivePage()) : nullptr;
}

std::string Text(const wxString& s) { return s.utf8_string(); }

// The wizards are modal and block the test body, so each test queues its steps in the script,
// calls Begin and only then opens the window. The steps drive the window from inside its modal
// loop, and the test checks the outcome once the blocking call has returned. The projects made
// here reach the simulated device by name through the server process.
class ExchangeWindows : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    if (IsSkipped()) return;
    // The program and the server process must share one runtime directory: this is the same path
    // that Serve passes to the server. It is set before Start so that the environment is in place
    // for whatever the program reads from it.
    setenv("XDG_RUNTIME_DIR", dir.str().c_str(), 1);
    Start();
  }
  void TearDown() override {
    // GoogleTest runs TearDown after a skipped SetUp too, and some tests never call Serve, so Kill
    // must also cope with a server that was not started.
    server.Kill();
    unsetenv("XDG_RUNTIME_DIR");
    Shell::TearDown();
  }
  // A failed start is a fatal failure, but ASSERT leaves only this helper: the calling test goes
  // on.
  void Serve(const std::string& config) { ASSERT_TRUE(server.Start(config, dir.str())); }
  // The device VY1 served, holding one label sent from a project of its own.
  void ServeWithLabel(std::int32_t number, const char* name) {
    Serve("[device VY1]\ncategory=2\nversion=20.00\n");
    // The sending project lives only in this helper. When it returns, the label exists in the
    // device alone, so a test that later finds it in its own project knows that it was fetched.
    ExchangeProject source(kDeviceVy);
    source.AddLabel(LabelXml(kDeviceVy, number, name));
    ResourceList labels = source.Resources(kResourceLabel), devices{AddServed(source, u"Waage")};
    CExportManager(&labels, &devices).Export(nullptr);
  }
  // A Vy project with label 32 and its two logos, and devices reached through the server.
  static CHalvornDeviceVy* AddServed(ExchangeProject& p, const std::u16string& name, std::int32_t version = 2000) {
    auto* d = p.AddDevice<CHalvornDeviceVy>(name);
    // This is the section name in the server's configuration and ties the project's device to the
    // simulated one. The name given by the caller is only the project's own, so several projects
    // can reach the same device.
    d->NUX_NAME = u"VY1";
    // The version is held as a whole number with two decimal places: 2000 is shown as "20.00" and
    // 940 as "9.40".
    d->RVT = version;
    return d;
  }
  // What the device holds, as "kind:number:name".
  std::vector<std::string> DeviceHolds() {
    // A fresh project asks the device each time, so the answer cannot come from resources that the
    // project under test already holds.
    ExchangeProject probe(kDeviceVy);
    CHalvornDeviceVy* d = AddServed(probe, u"Probe");
    ImportEntryList list;
    // A failed query is recorded without stopping: what arrived is still returned, so a resource
    // reported as missing afterwards may only follow from this failure.
    EXPECT_TRUE(CImportManager(&probe.solution, nullptr, nullptr).GetDeviceResourceList(d, &list));
    std::vector<std::string> out;
    for (const TYImportEntry& e : list)
      out.push_back(std::to_string(e.kind) + ":" + std::to_string(e.number) + ":" + Utf16ToUtf8(e.name));
    return out;
  }
  static bool Holds(const std::vector<std::string>& held, const std::string& entry) {
    return std::find(held.begin(), held.end(), entry) != held.end();
  }
  static std::string LabelEntry(int number, const std::string& name) {
    // The number is the one the label carries in its layout, such as 32, not the index "001" that
    // the import wizard lists for the same label.
    return std::to_string(kResourceLabel) + ":" + std::to_string(number) + ":" + name;
  }

  qeltest::NuxServerProcess server;
  // Each step waits for its condition and then runs its action, in the order queued. Conditions
  // and actions capture the test's locals by reference, so these must outlive the run. Before a
  // second run in the same test the script is cleared.
  Script script;
};

TEST_F(ExchangeWindows, CtrlEInALabelWindowOffersThatLabelForTheDevices) {
  // Two labels, so that a wizard offering the whole project would show two rows and not the one
  // expected below.
  ProjectWithLabels(2);
  // Sending needs a device to send to.
  auto* device = new CHalvornDeviceVy;
  device->SetNumber(1);
  device->SetName(u"Waage");
  ASSERT_TRUE(project().Doc().GetCombination()->AddResource(device, nullptr));
  CChildFrame* child = frame().ActiveChild();
  ASSERT_NE(child, nullptr);
  const std::uint32_t number = child->GetDocument()->GetNumber();
  ASSERT_TRUE(Update(cmd::kExportToDevices).enabled) << "the label window sends its label";
  CPshSendTo* sheet = nullptr;
  int offered = -1;
  bool checked = false;
  std::string shown;
  // The condition also stores the sheet it finds, and the action relies on that. The pointer is
  // good only while the wizard is open, which is why the action copies what it needs into locals.
  script.Then("resource page", [&] { return (sheet = FindTop<CPshSendTo>()) && Active<CPpgSendToSelect>(sheet); },
              [&] {
                // The action only collects values and leaves the judging to the test body. That
                // way it reaches EndModal whatever the list holds, and the modal loop started by
                // the key press ends.
                wxListCtrl* list = Active<CPpgSendToSelect>(sheet)->List();
                offered = list->GetItemCount();
                checked = offered == 1 && list->IsItemChecked(0);
                if (offered == 1) shown = Text(list->GetItemText(0, 2));
                sheet->EndModal(wxID_CANCEL);
              });
  script.Begin();
  // The keys as the user presses them, into the label window.
  child->GetView()->SetFocus();
  // A simulated key goes to whichever window has the focus, and focus may arrive only after some
  // events have run. Without the wait the shortcut could land elsewhere.
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == child->GetView(); }));
  wxUIActionSimulator().Char('e', wxMOD_CONTROL);
  // The key press is only queued by the simulator. The wizard opens, and the script runs, while
  // this wait handles events, hence the generous limit.
  ASSERT_TRUE(WaitFor([&] { return script.Done(); }, 10000));
  EXPECT_EQ(offered, 1) << "this label alone";
  EXPECT_TRUE(checked) << "and chosen";
  // The expected text is derived from the resource, because the list shows the label number and
  // not the document number by which the resource is looked up.
  auto* resource = dynamic_cast<::CHalvornLabel*>(project().Doc().FindResource(kResourceLabel, static_cast<std::int32_t>(number)));
  ASSERT_NE(resource, nullptr);
  char text[8];
  std::snprintf(text, sizeof text, "%03d", resource->GetLabelNumber());
  EXPECT_EQ(shown, text);
}

// Every text column as wide as its title and its widest entry: nothing of the list is cut.
void ExpectColumnsWhole(wxListCtrl* list, int first) {
  // The caller passes the first column that holds text: 1 for the send-to lists, whose names and
  // numbers begin there, 0 for the import wizard's device list.
  for (int c = first; c < list->GetColumnCount(); ++c) {
    wxListItem col;
    col.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(c, col);
    int need = list->GetTextExtent(col.GetText()).x;
    for (long row = 0; row < list->GetItemCount(); ++row)
      need = std::max(need, list->GetTextExtent(list->GetItemText(row, c)).x);
    // The four pixels keep the text off the column's edge: with a title of 40 and a widest entry
    // of 62 pixels the column must be at least 66 wide.
    EXPECT_GE(list->GetColumnWidth(c), need + 4) << "column " << c << " \"" << col.GetText().utf8_string() << "\"";
  }
}

TEST_F(ExchangeWindows, LabelSentThroughTheWizardArrivesInTheDevice) {
  Serve("[device VY1]\ncategory=2\nversion=20.00\n");
  ExchangeProject p(kDeviceVy);
  p.AddLogo(1, 4, u"Rahmen");
  p.AddLogo(2, 6, u"Hoch");
  p.AddLabel(LabelXml(kDeviceVy));
  CHalvornDeviceVy* waage = AddServed(p, u"Waage");
  CHalvornDeviceVy* other = AddServed(p, u"Zweite", 940);
  // No section of the served configuration has this name. The device is left unchecked later, so
  // the name turning up in the log would show that a run was made to it all the same.
  other->NUX_NAME = u"NIRGENDS";
  // With the value gone, finding it at the end of the test proves that the communication dialog
  // stored its place during this run.
  CRegistry(HKEY_CURRENT_USER).Delete(kSettings, u"LastNuxCommPos");
  ResourceList label = p.Resources(kResourceLabel);

  CPshSendTo* sheet = nullptr;
  std::string logAfterRun;
  script.Then("resource page", [&] { return (sheet = FindTop<CPshSendTo>()) && Active<CPpgSendToSelect>(sheet); },
              [&] {
                auto* page = Active<CPpgSendToSelect>(sheet);
                wxListCtrl* list = page->List();
                ASSERT_EQ(list->GetItemCount(), 1);
                EXPECT_TRUE(list->IsItemChecked(0)) << "marked by the label view";
                wxListItem col;
                col.SetMask(wxLIST_MASK_TEXT);
                list->GetColumn(1, col);
                EXPECT_EQ(Text(col.GetText()), "Etikett");
                list->GetColumn(2, col);
                EXPECT_EQ(Text(col.GetText()), "Nr");
                char number[8];
                std::snprintf(number, sizeof number, "%03d", static_cast<::CHalvornLabel*>(label[0])->GetLabelNumber());
                EXPECT_EQ(Text(list->GetItemText(0, 2)), number) << "the label number in three digits";
                ExpectColumnsWhole(list, 1);
                EXPECT_TRUE(page->LabelPropertiesButton()->IsShown());
                EXPECT_FALSE(page->NewDeviceButton()->IsShown());
                EXPECT_EQ(sheet->GetWizardButtons(), kWizardNext);
                sheet->PressNext();
              });
  // The resource page and the device page are of the same class, so the type alone cannot tell
  // them apart. The first half rules out page 0; the second rules out the progress page, for which
  // Active gives null and the first half would hold.
  script.Then("device page", [&] { return Active<CPpgSendToSelect>(sheet) != sheet->GetPage(0) && Active<CPpgSendToSelect>(sheet); },
              [&] {
                auto* page = Active<CPpgSendToSelect>(sheet);
                wxListCtrl* list = page->List();
                ASSERT_EQ(list->GetItemCount(), 2);
                EXPECT_EQ(sheet->GetWizardButtons(), kWizardBack | kWizardNext);
                EXPECT_TRUE(page->NewDeviceButton()->IsShown());
                for (long row = 0; row < 2; ++row) {
                  const std::string name = Text(list->GetItemText(row, 1));
                  // The program version of a Vy device in its two parts.
                  EXPECT_EQ(Text(list->GetItemText(row, 2)), name == "Waage" ? "20.00" : "9.40");
                  // The choice goes by name, not by row, so it does not depend on how the page
                  // sorts its devices.
                  page->SetCheck(row, name == "Waage");
                }
                ExpectColumnsWhole(list, 1);
                sheet->PressNext();
              });
  // The progress page is already active while the export runs, so waiting for its class would be
  // too early. The change of the buttons to Back and Finish marks the end of the run.
  script.Then("export run ended", [&] { return sheet->GetWizardButtons() == (kWizardBack | kWizardFinish); },
              [&] {
                auto* page = Active<CPpgSendToProgress>(sheet);
                ASSERT_NE(page, nullptr);
                EXPECT_TRUE(sheet->CancelButton()->IsEnabled());
                EXPECT_EQ(page->OverallBar()->GetValue(), page->OverallBar()->GetRange()) << "full at the end";
                EXPECT_EQ(Text(page->OverallLine()->GetLabel()), "") << "no generating line once the run is over";
                // The log is copied here because the page belongs to the wizard, which is gone by
                // the time the text is searched.
                logAfterRun = Utf16ToUtf8(page->Log());
                EXPECT_EQ(page->LogWindow()->GetValue(), ToWx(page->Log())) << "the whole log shown at the end";
                sheet->PressFinish();
              });
  script.Begin();
  // The call returns only when the wizard has ended, so the script has to be running before it,
  // and its result can be checked right after without waiting.
  p.solution.SendToDevices(label, true);
  EXPECT_TRUE(script.Done());

  EXPECT_EQ(other->GetSendSelect(), 0) << "the unchecked device keeps its choice";
  EXPECT_EQ(waage->GetSendSelect(), 1);
  EXPECT_FALSE(logAfterRun.empty());
  EXPECT_EQ(logAfterRun.find("NIRGENDS"), std::string::npos) << "no run to the unchecked device";
  // The log names each resource sent, and keeps the VyNet commands that went to the device,
  // each followed by its data.
  EXPECT_NE(logAfterRun.find("Sende Etikett 'Preis'"), std::string::npos) << logAfterRun;
  EXPECT_NE(logAfterRun.find("Sende Logo 'Rahmen'"), std::string::npos) << logAfterRun;
  size_t commands = 0;
  // A command is counted where a line begins with "A!". The search for the line's end starts two
  // characters on, behind the leading line break, so it finds the break after the command. For
  // "\r\nA!EV00\r\ndata" that is the one before the data; a command standing last in the log has
  // none and fails.
  for (size_t at = logAfterRun.find("\r\nA!"); at != std::string::npos; at = logAfterRun.find("\r\nA!", at + 1)) {
    ++commands;
    const size_t end = logAfterRun.find("\r\n", at + 2);
    EXPECT_NE(end, std::string::npos) << "a command without its data at the end of " << logAfterRun;
  }
  EXPECT_GE(commands, 3u) << "the label and its two logos: " << logAfterRun;
  const std::vector<std::string> held = DeviceHolds();
  EXPECT_TRUE(Holds(held, LabelEntry(32, "Preis"))) << ::testing::PrintToString(held);
  EXPECT_TRUE(Holds(held, std::to_string(kResourceLogo) + ":1:Rahmen")) << ::testing::PrintToString(held);
  // The place is stored when the dialog closes after a completed run and not when it is cancelled,
  // so the value's presence tells the two endings apart.
  std::uint32_t pos = 0;
  EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER).ReadDword(kSettings, u"LastNuxCommPos", pos))
      << "the communication dialog closed by the worker's report";
}

// "Geräte von NUX importieren": each new device takes the version its server profile gives,
// and the send-to wizard's device page shows it.
TEST_F(ExchangeWindows, DevicesImportedFromTheServerKeepTheirVersion) {
  Serve("[device VY1]\ncategory=2\nversion=20.00\n");
  // The new project starts without devices, so the single one found afterwards must come from the
  // server, which serves exactly one.
  app().NewProject(kDeviceVy);
  Execute(cmd::kNuxDevices);
  ResourceList devices;
  project().Doc().ListResources(devices, kResourceDevice, false);
  ASSERT_EQ(devices.size(), 1u);
  auto* vy = dynamic_cast<CHalvornDeviceVy*>(devices[0]);
  ASSERT_NE(vy, nullptr);
  EXPECT_EQ(Utf16ToUtf8(vy->NUX_NAME), "VY1");
  // The profile's "20.00" becomes 20 * 100 + 0 = 2000.
  EXPECT_EQ(vy->RVT, 2000) << "not the default 9.40";
  EXPECT_EQ(Utf16ToUtf8(vy->RVTSTRING), "20.00");
  EXPECT_EQ(vy->RVT_USER_CHANGE, 2) << "read from the device";
}

// Progress range and steps, the stored place, and Cancel while the worker waits in a call.
TEST_F(ExchangeWindows, CommunicationDialogShowsTheRunAndCancelStopsIt) {
  // FAST lets a run finish by itself. The delay of SLOW holds the worker inside a call long enough
  // for the script to press Cancel there.
  Serve("[device FAST]\ncategory=2\nversion=20.00\n[device SLOW]\ncategory=2\nversion=20.00\ndelay=4000\n");
  // The place is packed into one value, x in the upper 16 bits and y in the lower: 100 * 65536 +
  // 50 = 6553650 has to bring the dialog up at (100, 50).
  CRegistry(HKEY_CURRENT_USER).WriteDword(kSettings, u"LastNuxCommPos", 100u * 65536u + 50u);
  {
    CNuxThread thread;
    // With ten units for each job, five jobs give the range of 50 checked below.
    for (int i = 0; i < 5; ++i) thread.AddJob(u"A?EV13|EL13|EL14|LX02", u"60|99", u"", 0);
    CDlgNuxCommunication* dlg = nullptr;
    int range = 0;
    wxPoint at;
    script.Then("dialog up", [&] { return (dlg = FindTop<CDlgNuxCommunication>()) != nullptr; }, [&] {
      range = dlg->Progress()->GetRange();
      at = dlg->GetPosition();
    });
    script.Begin();
    // The script only reads the dialog and never closes it: Run comes back because the dialog ends
    // itself once the jobs are done.
    EXPECT_TRUE(thread.Run(u"FAST", nullptr));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(range, 50) << "ten per job";
    EXPECT_EQ(at, wxPoint(100, 50));
  }
  {
    // The first run's place has to go, or the check that Cancel stores nothing would find the old
    // value.
    CRegistry(HKEY_CURRENT_USER).Delete(kSettings, u"LastNuxCommPos");
    CNuxThread thread;
    thread.AddJob(u"A?EV13|EL13|EL14|LX02", u"60|99", u"", 0);
    thread.AddJob(u"A?EV13|EL13|EL14|LX02", u"60|99", u"", 0);
    CDlgNuxCommunication* dlg = nullptr;
    int state = -1;
    script.Clear();
    // Both parts are needed: the run state says that the worker is running, and the status text
    // says that it has reached a send. Only then does Cancel meet a worker waiting in its call.
    script.Then("worker in its call",
                [&] { return (dlg = FindTop<CDlgNuxCommunication>()) && dlg->GetRunState() == 2 &&
                             Text(dlg->Status()->GetLabel()).find("Send") != std::string::npos; },
                [&] {
                  // ProcessEvent handles the click before it returns, so the next line reads the
                  // state that Cancel has just set: 2 before the click, 1 after it, while the
                  // worker may still be waiting.
                  wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                  dlg->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(click);
                  state = dlg->GetRunState();
                });
    script.Begin();
    EXPECT_FALSE(thread.Run(u"SLOW", nullptr));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(state, 1);
    EXPECT_EQ(thread.GetSendStatus(), kNuxJobCancelled);
    std::uint32_t pos = 0;
    EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER).ReadDword(kSettings, u"LastNuxCommPos", pos)) << "not saved on Cancel";
  }
}

// The progress page's sink on its own: ranges, a full bar, the short and the long log.
TEST_F(ExchangeWindows, ProgressPageShowsRangesAndTheLog) {
  // The sheet is never run: the page's methods are called directly, without an export or a modal
  // loop.
  CWizardSheet sheet(&frame(), "t");
  auto* page = new CPpgSendToProgress(sheet, nullptr);
  page->SetOverallRange(30);
  // One step is ten units, so a range of 30 is full after three steps and stands at 10 after this
  // one.
  page->StepOverall();
  EXPECT_EQ(page->OverallBar()->GetRange(), 30);
  EXPECT_EQ(page->OverallBar()->GetValue(), 10);
  // A range of zero is not taken over, since the bar needs one above zero: the old 30 stays and
  // only the value returns to 0.
  page->SetOverallRange(0);
  EXPECT_EQ(page->OverallBar()->GetRange(), 30) << "range kept";
  EXPECT_EQ(page->OverallBar()->GetValue(), 0);
  // This value fills the bar, whatever its range is.
  page->SetCurrentRange(0xFFFF);
  EXPECT_EQ(page->CurrentBar()->GetValue(), page->CurrentBar()->GetRange());

  // The log keeps all three texts of every entry, long data whole; past 100 characters the
  // window shows the steps and a spinner for each telegram, and the whole log when asked.
  const std::u16string a = u"Sende Etikett", cmd = u"A!EV00", data = std::u16string(20000, u'x');
  // The step has 12 + 100 + 1 = 113 characters and so takes the log over the limit of 100 by
  // itself. The two entries before it come to 13 + 2 + 6 = 21, which keeps the log short until
  // then.
  const std::u16string step = u"Sende Logo '" + std::u16string(100, u'L') + u"'";
  page->AddLog(&a, nullptr, nullptr);
  EXPECT_EQ(Text(page->LogWindow()->GetValue()), "Sende Etikett");
  EXPECT_EQ(Text(page->CurrentLine()->GetLabel()), "Sende Etikett");
  const std::u16string none;
  page->AddLog(&none, &cmd, nullptr);
  EXPECT_EQ(page->Log(), a + u"\r\n" + cmd) << "an empty step adds no line";
  EXPECT_EQ(page->LogWindow()->GetValue(), ToWx(page->Log())) << "a short log is shown whole";
  const wxString shortShown = page->LogWindow()->GetValue();
  page->AddLog(&step, &cmd, &data);  // past 100 characters: the new step and a spinner
  const std::string spun = Text(page->LogWindow()->GetValue());
  // The window keeps the short text it had and gains only the step and the spinner's first sign.
  // The command and its 20000 characters of data go to the log alone.
  EXPECT_EQ(spun, Text(shortShown + ToWx(u"\r\n" + step + u"-")));
  page->AddLog(&a, nullptr, nullptr);
  EXPECT_EQ(Text(page->LogWindow()->GetValue()), spun) << "without text 2 the window stays";
  page->AddLog(nullptr, &cmd, nullptr);
  // The new sign replaces the last one instead of being added: "-" becomes "\", and the text
  // before it is unchanged.
  EXPECT_EQ(Text(page->LogWindow()->GetValue()), Text(shortShown + ToWx(u"\r\n" + step + u"\\")))
      << "the spinner turns in place";
  page->ShowLog();
  EXPECT_EQ(page->LogWindow()->GetValue(), ToWx(page->Log()));
  // The entry that left the window unchanged is in the log too, as is the command that only turned
  // the spinner. Only the empty step has left no trace.
  EXPECT_EQ(page->Log(), a + u"\r\n" + cmd + u"\r\n" + step + u"\r\n" + cmd + u"\r\n" + data + u"\r\n" + a +
                             u"\r\n" + cmd);
  // After the whole log the window ends with the log's own text: the spinner goes behind it.
  const wxString whole = page->LogWindow()->GetValue();
  page->AddLog(nullptr, &cmd, nullptr);
  EXPECT_EQ(page->LogWindow()->GetValue(), whole + "|");
  // A worker's entry reaches the log whole as well.
  const size_t before = page->Log().size();
  std::thread worker([&] { page->AddLog(&a, &cmd, &data); });
  // The main thread handles no events while it joins. AddLog called from a worker therefore has to
  // return without waiting for the window, or the two threads would block each other. The entry
  // appears once the wait below runs events.
  worker.join();
  // Three texts, each with a line break of two characters before it: 6 + 13 + 6 + 20000 = 20025
  // more than before.
  ASSERT_TRUE(WaitFor([&] { return page->Log().size() == before + 3 * 2 + a.size() + cmd.size() + data.size(); }, 5000));
  EXPECT_TRUE(page->Log().ends_with(u"\r\n" + a + u"\r\n" + cmd + u"\r\n" + data));
}

// Chosen resources from the device into another project, then deleted in the device.
TEST_F(ExchangeWindows, ImportWizardFetchesChosenLabelsAndDeletesThem) {
  Serve("[device VY1]\ncategory=2\nversion=20.00\n");
  {
    ExchangeProject source(kDeviceVy);
    source.AddLabel(LabelXml(kDeviceVy, 32, "Preis"));
    source.AddLabel(LabelXml(kDeviceVy, 33, "Angebot"));
    ResourceList labels = source.Resources(kResourceLabel), devices{AddServed(source, u"Waage")};
    CExportManager(&labels, &devices).Export(nullptr);
  }
  // Both labels must be in the device before the import, otherwise the later checks on what was
  // fetched or deleted would prove nothing.
  ASSERT_TRUE(Holds(DeviceHolds(), LabelEntry(33, "Angebot")));
  // Without remembered values the wizard shows its own defaults, which the first step checks. The
  // run then stores its choice, and the end of the import reads it back.
  CRegistry(HKEY_CURRENT_USER).Delete(kSettings, u"LastSelectedImport");
  CRegistry(HKEY_CURRENT_USER).Delete(kSettings, u"LastSelectedImportImportResolution");

  ExchangeProject target(kDeviceVy);
  AddServed(target, u"Waage");
  CPshImport* sheet = nullptr;
  script.Then("device page", [&] { return (sheet = FindTop<CPshImport>()) && Active<CPpgImportDevice>(sheet); }, [&] {
    auto* page = Active<CPpgImportDevice>(sheet);
    EXPECT_TRUE(page->ChooseButton()->GetValue()) << "choosing is the first default";
    EXPECT_FALSE(page->DeleteButton()->IsShown());
    EXPECT_EQ(Text(page->Resolution()->GetStringSelection()), "7,5 Dots / mm");
    EXPECT_EQ(sheet->GetWizardButtons(), kWizardNext);
    // The fourth entry stands for 12000, the value expected below in the solution and in the
    // registry.
    page->Resolution()->SetSelection(3);
    sheet->PressNext();
  });
  // The page is shown before its list is filled, so the step waits for the end of the fetch and
  // for both labels.
  script.Then("resource list", [&] {
    auto* page = Active<CPpgImportSelect>(sheet);
    return page && !page->Fetching() && page->List()->GetItemCount() == 2;
  }, [&] {
    auto* page = Active<CPpgImportSelect>(sheet);
    EXPECT_EQ(Text(sheet->GetTitle()), "Import (Waage)");
    EXPECT_EQ(sheet->GetWizardButtons(), kWizardBack);
    EXPECT_EQ(Text(page->List()->GetItemText(0, 0)), "001") << "the index in the Vy label range";
    EXPECT_EQ(Text(page->List()->GetItemText(1, 1)), "Angebot");
    // The page comes up with Back alone; a selected row is what gives Next something to fetch.
    page->List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    sheet->PressNext();
  });
  script.Then("result", [&] { return Active<CPpgImportFinish>(sheet) != nullptr; }, [&] {
    EXPECT_EQ(Text(Active<CPpgImportFinish>(sheet)->ResultEdit()->GetValue()), "Import erfolgreich beendet!");
    EXPECT_EQ(sheet->GetWizardButtons(), kWizardFinish);
    sheet->PressFinish();
  });
  script.Begin();
  EXPECT_TRUE(target.solution.ImportFromDevices());
  EXPECT_TRUE(script.Done());
  ResourceList imported = target.Resources(kResourceLabel);
  // The device offered two labels and only the selected one may arrive.
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(imported[0]->GetName(), u"Angebot");
  EXPECT_EQ(target.solution.m_importResolution, 12000);
  CRegistry reg(HKEY_CURRENT_USER);
  EXPECT_EQ(reg.ReadDwordOr(kSettings, u"LastSelectedImport", 0), 2u);
  EXPECT_EQ(reg.ReadDwordOr(kSettings, u"LastSelectedImportImportResolution", 0), 12000u);

  // Deleting: No leaves the result line empty and the device as it was; Yes deletes.
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    messages->Answer(answer);
    script.Clear();
    script.Then("delete option", [&] { return (sheet = FindTop<CPshImport>()) && Active<CPpgImportDevice>(sheet); },
                [&] {
                  auto* page = Active<CPpgImportDevice>(sheet);
                  EXPECT_TRUE(page->DeleteButton()->GetValue());
                  EXPECT_FALSE(page->LoadAllButton()->IsShown());
                  EXPECT_FALSE(page->Resolution()->IsEnabled());
                  sheet->PressNext();
                });
    script.Then("resource list", [&] {
      auto* page = Active<CPpgImportSelect>(sheet);
      return page && !page->Fetching() && page->List()->GetItemCount() == 2;
    }, [&] {
      EXPECT_EQ(Text(sheet->GetTitle()), "Löschen (Waage)");
      auto* page = Active<CPpgImportSelect>(sheet);
      // Row 0 is "Preis", number 32, which the checks after the run look for. "Angebot" in row 1
      // must survive both answers.
      page->List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
      sheet->PressNext();
    });
    script.Then("result", [&] { return Active<CPpgImportFinish>(sheet) != nullptr; }, [&] {
      EXPECT_EQ(Text(Active<CPpgImportFinish>(sheet)->ResultEdit()->GetValue()),
                answer == IDYES ? "Ressourcen erfolgreich gelöscht!" : "");
      sheet->PressFinish();
    });
    script.Begin();
    EXPECT_TRUE(target.solution.DeleteResourcesInDevices());
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Holds(DeviceHolds(), LabelEntry(32, "Preis")), answer != IDYES);
    EXPECT_TRUE(Holds(DeviceHolds(), LabelEntry(33, "Angebot")));
  }
  EXPECT_EQ(reg.ReadDwordOr(kSettings, u"LastSelectedImport", 0), 2u) << "kept from the import run only";
}

// Cancel on the replace question takes nothing in: the finish page says that nothing was
// imported (neither success nor failure), and the project keeps its own label.
TEST_F(ExchangeWindows, ImportWizardSaysWhenNothingWasImported) {
  ServeWithLabel(32, "Preis");
  // The stored 1 preselects loading everything, which skips the resource page. That is why the
  // script goes straight from the device page to the result.
  CRegistry(HKEY_CURRENT_USER).WriteDword(kSettings, u"LastSelectedImport", 1);
  ExchangeProject target(kDeviceVy);
  // The project's own label has the same number as the one in the device but another name, so the
  // import has to ask, and the name shows afterwards which of the two was kept.
  target.AddLabel(LabelXml(kDeviceVy, 32, "Zwei"));
  AddServed(target, u"Waage");
  messages->Answer(IDCANCEL);
  CPshImport* sheet = nullptr;
  script.Then("device page", [&] { return (sheet = FindTop<CPshImport>()) && Active<CPpgImportDevice>(sheet); }, [&] {
    EXPECT_TRUE(Active<CPpgImportDevice>(sheet)->LoadAllButton()->GetValue());
    sheet->PressNext();
  });
  script.Then("result", [&] { return Active<CPpgImportFinish>(sheet) != nullptr; }, [&] {
    EXPECT_EQ(Text(Active<CPpgImportFinish>(sheet)->ResultEdit()->GetValue()),
              "Import beendet: es wurde nichts importiert.");
    sheet->PressFinish();
  });
  script.Begin();
  EXPECT_TRUE(target.solution.ImportFromDevices());
  EXPECT_TRUE(script.Done());
  ASSERT_FALSE(messages->empty());
  // The question counts labels as the import list does: number 32 is label 1 there.
  EXPECT_EQ(messages->text(0), "Etikett mit Nummer 1 existiert schon (Zwei), jetzt ersetzen?");
  ResourceList labels = target.Resources(kResourceLabel);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->GetName(), u"Zwei");
}

// Load all skips the resource page; Back and choosing puts it in again. A device that cannot
// hand out its resources offers no option and no way on.
TEST_F(ExchangeWindows, ImportWizardLoadAllAndUnusableDevices) {
  ServeWithLabel(32, "Preis");
  CRegistry(HKEY_CURRENT_USER).WriteDword(kSettings, u"LastSelectedImport", 1);
  ExchangeProject target(kDeviceVy);
  AddServed(target, u"Waage");
  CHalvornDeviceVy* old = AddServed(target, u"Alt", 699);
  CPshImport* sheet = nullptr;
  script.Then("device page", [&] { return (sheet = FindTop<CPshImport>()) && Active<CPpgImportDevice>(sheet); }, [&] {
    auto* page = Active<CPpgImportDevice>(sheet);
    EXPECT_TRUE(page->LoadAllButton()->GetValue());
    // "Alt" sorts first: version 699 cannot be used.
    EXPECT_EQ(Text(page->List()->GetItemText(0, 0)), "Alt");
    ExpectColumnsWhole(page->List(), 0);
    EXPECT_EQ(sheet->GetWizardButtons(), kWizardNone);
    EXPECT_FALSE(page->LoadAllButton()->IsEnabled());
    EXPECT_FALSE(page->ChooseButton()->IsEnabled());
    // The version is raised past the value that ruled the device out, so that the communication
    // type is now what keeps Next off.
    old->RVT = 700;
    old->COMMTYPE = 2;
    // The fields were changed behind the page's back and no list event follows, so the page has to
    // be told to judge the device again.
    page->OnDeviceChanged();
    EXPECT_EQ(sheet->GetWizardButtons(), kWizardNone) << "a transfer-file device neither";
    page->List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(page->LoadAllButton()->IsEnabled());
    EXPECT_EQ(sheet->GetWizardButtons(), kWizardNext);
    sheet->PressNext();
  });
  script.Then("result of load all", [&] { return Active<CPpgImportFinish>(sheet) != nullptr; }, [&] {
    EXPECT_EQ(sheet->GetPageCount(), 2) << "the resource page left the sheet";
    EXPECT_EQ(Text(Active<CPpgImportFinish>(sheet)->ResultEdit()->GetValue()), "Import erfolgreich beendet!");
    // The result page offers Finish only. Back is switched on by hand here so that the return to
    // the device page can be tried.
    sheet->SetWizardButtons(kWizardBack | kWizardFinish);
    sheet->PressBack();
  });
  script.Then("back on the device page", [&] { return Active<CPpgImportDevice>(sheet) != nullptr; }, [&] {
    auto* page = Active<CPpgImportDevice>(sheet);
    page->ChooseButton()->SetValue(true);
    // In wxWidgets, setting a radio button from code sends no event. The page's reaction, which
    // puts the resource page back between the other two, has to be called directly.
    page->RunCheckedOption();
    sheet->PressNext();
  });
  script.Then("resource page again", [&] {
    auto* page = Active<CPpgImportSelect>(sheet);
    return page && !page->Fetching();
  }, [&] {
    EXPECT_EQ(sheet->GetPageCount(), 3);
    sheet->EndModal(wxID_CANCEL);
  });
  script.Begin();
  EXPECT_TRUE(target.solution.ImportFromDevices()) << "cancelled after the fetch: what came stays";
  EXPECT_TRUE(script.Done());
  ResourceList imported = target.Resources(kResourceLabel);
  // The label came with the first run through "load all". Cancelling on the resource page
  // afterwards neither removes it nor adds a second one.
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(imported[0]->GetName(), u"Preis");
}

// Without a device in the project the device page says how to make one, in lines that the
// page shows whole.
TEST_F(ExchangeWindows, ImportWizardWithoutADeviceSaysHowToMakeOne) {
  // The question about keeping changes comes only for a modified project, so an answer is prepared
  // only then.
  if (project().IsModified()) messages->Answer(IDNO);
  app().NewProject(kDeviceVy);
  CPshImport* sheet = nullptr;
  script.Then("device page", [&] { return (sheet = FindTop<CPshImport>()) && Active<CPpgImportDevice>(sheet); }, [&] {
    auto* page = Active<CPpgImportDevice>(sheet);
    EXPECT_EQ(page->List()->GetItemCount(), 0);
    uitest::Pump(20);
    wxStaticText* hint = nullptr;
    // The hint is found by its text among the page's children, and only if it is visible.
    for (wxWindow* w : page->GetChildren())
      if (auto* t = dynamic_cast<wxStaticText*>(w); t && t->IsShown() && t->GetLabel().Contains("Neues Gerät")) hint = t;
    ASSERT_NE(hint, nullptr);
    wxString joined = hint->GetLabel();
    // The page breaks the hint into lines to fit. Joining them with spaces gives the sentence
    // back, so the check does not depend on where the breaks fall.
    joined.Replace("\n", " ");
    EXPECT_EQ(Text(joined), "Das Projekt enthält kein Gerät, aus dem importiert werden kann. "
                            "Legen Sie es mit „Neues Gerät“ an.");
    // The third argument switches off the escape character, so the text is split at line breaks
    // alone. The checks that follow hold each line against the control's width, the lines together
    // against its height, and the control against the page.
    const wxArrayString lines = wxSplit(hint->GetLabel(), '\n', 0);
    for (const wxString& line : lines)
      EXPECT_LE(hint->GetTextExtent(line).x, hint->GetSize().x) << Text(line);
    EXPECT_GE(hint->GetSize().y, static_cast<int>(lines.size()) * hint->GetCharHeight());
    EXPECT_LE(hint->GetRect().GetRight(), page->GetClientSize().x);
    EXPECT_LE(hint->GetRect().GetBottom(), page->GetClientSize().y);
    sheet->EndModal(wxID_CANCEL);
  });
  script.Begin();
  Execute(cmd::kImportFromDevices);
  EXPECT_TRUE(script.Done());
}

}  // namespace

namespace {

// The selection page's number column by family, and its sort: program versions as numbers in
// a Vy project, Ry registration texts as texts.
TEST_F(ExchangeWindows, SelectionPageNumbersAndSortByFamily) {
  {
    ExchangeProject p(kDeviceVy);
    AddServed(p, u"Neu", 2000);
    AddServed(p, u"Alt", 940);
    ResourceList devices = p.Resources(kResourceDevice), chosen;
    // The page lists the send number and name, not the resource's own, so they are filled in here.
    // The second half of the test gets them from PrepareExportResources.
    for (CHalvornResource* d : devices) d->SetSendEntry(d->GetNumber(), d->GetName());
    CWizardSheet sheet(&frame(), "t");
    auto* page = new CPpgSendToSelect(sheet, p.solution, &devices, &chosen, kWizardBack | kWizardNext, 1244);
    wxListCtrl* list = page->List();
    ASSERT_EQ(list->GetItemCount(), 2);
    // As text "20.00" would come before "9.40"; as numbers 940 is below 2000.
    EXPECT_EQ(Text(list->GetItemText(0, 2)), "9.40") << "9 before 20: compared as numbers";
    page->SortByColumn(2, false);
    EXPECT_EQ(Text(list->GetItemText(0, 2)), "20.00");
    // After the descending sort row 0 is "Neu" with 20.00. Unchecking it leaves "Alt", so the page
    // must have kept checks and resources together while sorting.
    page->SetCheck(0, false);
    page->CollectChecked();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]->GetName(), u"Alt");
    // Collecting also writes the choice back to the resources: 1 for the checked one, 0 for the
    // other.
    for (CHalvornResource* d : devices) EXPECT_EQ(d->GetSendSelect(), d->GetName() == u"Alt" ? 1 : 0);
  }
  {
    ExchangeProject p(kDeviceRy);
    // The larger number is added first, 33 before 18, so a list that merely kept the order of
    // adding would not pass for a sorted one by accident.
    for (const int id : {0x21, 0x12}) {
      p.AddLabel("<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"8\" DPM=\"8000\" LABEL_X=\"60000\" "
                 "LABEL_Y=\"40000\" SIZE_X=\"60000\" SIZE_Y=\"40000\" ID=\"" + std::to_string(id) +
                 "\" NAME=\"K" + std::to_string(id) + "\"></LAYOUT></dataroot>\n");
    }
    ResourceList labels = p.Resources(kResourceLabel), chosen;
    ASSERT_EQ(labels.size(), 2u);
    p.solution.PrepareExportResources(labels, false, true);
    std::vector<std::string> texts;
    for (CHalvornResource* l : labels) texts.push_back(Utf16ToUtf8(CUtilsDlgItems::GetRegistrationText(l->GetSendNumber())));
    std::sort(texts.begin(), texts.end());
    // Two equal texts would make both sort directions look the same and the checks below
    // worthless.
    ASSERT_NE(texts[0], texts[1]);
    CWizardSheet sheet(&frame(), "t");
    auto* page = new CPpgSendToSelect(sheet, p.solution, &labels, &chosen, kWizardNext, 1245);
    EXPECT_EQ(Text(page->List()->GetItemText(0, 2)), texts[0]);
    EXPECT_EQ(Text(page->List()->GetItemText(1, 2)), texts[1]);
    page->SortByColumn(2, false);
    EXPECT_EQ(Text(page->List()->GetItemText(0, 2)), texts[1]);
  }
}

// A server error reaches the dialog from the worker's thread; a report after the modal run is
// left alone.
TEST_F(ExchangeWindows, CommunicationDialogShowsTheServerError) {
  CDlgNuxCommunication dlg(&frame());
  EXPECT_FALSE(dlg.WarningIcon()->IsShown());
  std::thread worker([&] {
    CNuxComError error;
    // The code does not fit a positive 32-bit number, hence the cast. The dialog has to show it as
    // the same eight hexadecimal digits, not as a negative number.
    error.hr = static_cast<std::int32_t>(0x80004005);
    error.description = u"Gerät antwortet nicht";
    dlg.OnNuxError(error);
    dlg.SetStatusText(u"Send: A!EV00");
    dlg.WorkerEnded(true);
  });
  // The error object lives on the worker's stack and is gone after the join, while the dialog
  // shows its text only when the wait below runs events. The dialog must therefore hold its own
  // copy.
  worker.join();
  ASSERT_TRUE(WaitFor([&] { return dlg.WarningIcon()->IsShown(); }));
  EXPECT_EQ(Text(dlg.ErrorText()->GetLabel()), "Fehler 0x80004005\nGerät antwortet nicht");
  EXPECT_EQ(Text(dlg.Status()->GetLabel()), "Send: A!EV00");
  // The dialog was never run, so the worker's report of its end finds no modal loop to close and
  // leaves the state as it was.
  EXPECT_EQ(dlg.GetRunState(), CDlgNuxCommunication::kNotStarted);
}

// A Qo project: load all only, and the Qo device can be used whatever its version.
TEST_F(ExchangeWindows, ImportWizardOfAQoProjectLoadsAll) {
  // The stored 2 asks for choosing single resources, which a Qo project does not offer. The page
  // has to fall back to loading everything.
  CRegistry(HKEY_CURRENT_USER).WriteDword(kSettings, u"LastSelectedImport", 2);
  ExchangeProject p(kDeviceQo);
  p.AddDevice<CHalvornDeviceQo>(u"Waage");
  CPshImport* sheet = nullptr;
  script.Then("device page", [&] { return (sheet = FindTop<CPshImport>()) && Active<CPpgImportDevice>(sheet); }, [&] {
    auto* page = Active<CPpgImportDevice>(sheet);
    EXPECT_TRUE(page->LoadAllButton()->GetValue());
    EXPECT_FALSE(page->ChooseButton()->IsEnabled());
    EXPECT_EQ(Text(page->List()->GetItemText(0, 1)), "") << "no program version for a Qo device";
    EXPECT_EQ(sheet->GetWizardButtons(), kWizardNext);
    sheet->EndModal(wxID_CANCEL);
  });
  script.Begin();
  // Cancelled before anything was fetched, the import reports false, unlike a wizard cancelled
  // after a fetch.
  EXPECT_FALSE(p.solution.ImportFromDevices());
  EXPECT_TRUE(script.Done());
}

}  // namespace

namespace {

// The label fetch fails after the logos came: a partial import is reported as failed.
TEST_F(ExchangeWindows, ImportWizardReportsAPartialImportAsFailed) {
  // The server fails the query that reads labels. Sending uses "A!" commands, so the export that
  // fills the device below still works.
  Serve("[device VY1]\ncategory=2\nversion=20.00\nfail=A?EV00\n");
  {
    ExchangeProject source(kDeviceVy);
    source.AddLogo(1, 4, u"Rahmen");
    source.AddLogo(2, 6, u"Hoch");
    source.AddLabel(LabelXml(kDeviceVy));
    ResourceList labels = source.Resources(kResourceLabel), devices{AddServed(source, u"Waage")};
    CExportManager(&labels, &devices).Export(nullptr);
  }
  CRegistry(HKEY_CURRENT_USER).WriteDword(kSettings, u"LastSelectedImport", 1);
  ExchangeProject target(kDeviceVy);
  AddServed(target, u"Waage");
  CPshImport* sheet = nullptr;
  std::string result;
  script.Then("device page", [&] { return (sheet = FindTop<CPshImport>()) && Active<CPpgImportDevice>(sheet); },
              [&] { sheet->PressNext(); });
  script.Then("result", [&] { return Active<CPpgImportFinish>(sheet) != nullptr; }, [&] {
    result = Text(Active<CPpgImportFinish>(sheet)->ResultEdit()->GetValue());
    sheet->PressFinish();
  });
  script.Begin();
  EXPECT_TRUE(target.solution.ImportFromDevices());
  EXPECT_TRUE(script.Done());
  // The logos were stored before the label query failed, and the failure does not take them back.
  EXPECT_EQ(target.Resources(kResourceLogo).size(), 2u) << "what came is kept";
  EXPECT_TRUE(target.Resources(kResourceLabel).empty());
  EXPECT_EQ(result, "Import fehlerhaft beendet!");
}

}  // namespace

namespace {

// However the import wizard ends after a fetch, what came in stays: the project holds the
// fetched label and logo, its device folder was rebuilt with the logo, and it is marked
// modified, with "Projekt speichern" enabled, and keeps them through a save. The result
// page offers finishing only: its Cancel is disabled and Esc ends nothing there. Cancelled
// before any fetch, nothing changed.
TEST_F(ExchangeWindows, ImportWizardKeepsTheFetchHoweverItEnds) {
  Serve("[device VY1]\ncategory=2\nversion=20.00\n");
  {
    ExchangeProject source(kDeviceVy);
    source.AddLogo(1, 4, u"Rahmen");
    source.AddLabel(LabelXml(kDeviceVy, 32, "Preis"));
    ResourceList sent = source.Resources(kResourceLabel), devices{AddServed(source, u"Waage")};
    // The logo is put on the list in its own right, so that it reaches the device whether or not
    // the label refers to it.
    for (CHalvornResource* logo : source.Resources(kResourceLogo)) sent.push_back(logo);
    CExportManager(&sent, &devices).Export(nullptr);
  }
  enum End { kFinish, kCancelOffered, kEscape, kCloseBox, kCancelBeforeFetch };
  const struct {
    End end;
    const char* what;
  } ends[] = {{kFinish, "Finish"},
              {kCancelOffered, "Cancel on the result page"},
              {kEscape, "Esc"},
              {kCloseBox, "the close box"},
              {kCancelBeforeFetch, "Cancel before the fetch"}};
  bool first = true;
  for (const auto& e : ends) {
    SCOPED_TRACE(e.what);
    // Each way of ending gets a newly started program; the first one uses the program that SetUp
    // started.
    if (!first) Restart();
    first = false;
    CRegistry(HKEY_CURRENT_USER).WriteDword(kSettings, u"LastSelectedImport", 1);
    // The device's stand-in project made above marks the shell's empty project: not kept.
    if (project().IsModified()) messages->Answer(IDNO);
    app().NewProject(kDeviceVy);
    CCombination* c = project().Combination();
    auto* device = new CHalvornDeviceVy;
    device->SetNumber(c->GetNextFreeNumber(kResourceDevice, false));
    device->SetName(u"Waage");
    device->NUX_NAME = u"VY1";
    device->RVT = 2000;
    ASSERT_TRUE(c->AddResource(device, nullptr));
    const std::u16string path = Utf8ToUtf16(dir.file("p" + std::to_string(e.end) + ".qel"));
    {
      qeltest::AnswerFileDialogs files;
      files.Choose(path);
      Execute(cmd::kSaveProject);
    }
    ASSERT_FALSE(project().IsModified());
    // The saved file's content is kept as the state before the import, for comparison once the
    // import has changed the project.
    std::string before;
    ASSERT_TRUE(plat::ReadWholeFile(Utf16ToUtf8(path), before));
    const std::string list = Utf16ToUtf8(c->GetDeviceFolder()) + "/resource.inf";
    // The file is read again at each call, so the same check serves before and after the import.
    auto listed = [&] {
      std::string text;
      plat::ReadWholeFile(list, text);
      return text.find("icn00001") != std::string::npos;
    };
    // The logo must be missing from the folder's list now, otherwise finding it later would not
    // show that the folder was rebuilt.
    ASSERT_FALSE(listed());
    CPshImport* sheet = nullptr;
    script.Clear();
    script.Then("device page", [&] { return (sheet = FindTop<CPshImport>()) && Active<CPpgImportDevice>(sheet); },
                [&] {
                  if (e.end != kCancelBeforeFetch) return sheet->PressNext();
                  ASSERT_TRUE(sheet->CancelButton()->IsEnabled());
                  // The click goes through the button's own handler rather than EndModal, so the
                  // wizard's treatment of Cancel is what gets tested.
                  wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                  click.SetEventObject(sheet->CancelButton());
                  sheet->CancelButton()->GetEventHandler()->ProcessEvent(click);
                });
    // A wizard cancelled on the device page never reaches a result. A step queued for it would
    // stay open, and the script would not count as done.
    if (e.end != kCancelBeforeFetch)
      script.Then("result", [&] { return Active<CPpgImportFinish>(sheet) != nullptr; }, [&] {
        EXPECT_EQ(Text(Active<CPpgImportFinish>(sheet)->ResultEdit()->GetValue()), "Import erfolgreich beendet!");
        EXPECT_EQ(sheet->GetWizardButtons(), kWizardFinish);
        EXPECT_FALSE(sheet->CancelButton()->IsEnabled()) << "the result page offers no cancelling";
        switch (e.end) {
          case kEscape: {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = WXK_ESCAPE;
            key.SetEventObject(sheet);
            sheet->GetEventHandler()->ProcessEvent(key);
            EXPECT_TRUE(sheet->IsModal()) << "Esc ends nothing on the result page";
            // Esc has left the wizard open, so it still has to be finished or the import call
            // would never return.
            sheet->PressFinish();
            break;
          }
          // Closing by the box ends the wizard even though Cancel is disabled. The case of Cancel
          // on the result page falls to the default branch: it has just been seen to be disabled,
          // and Finish is the way out.
          case kCloseBox: sheet->Close(); break;
          default: sheet->PressFinish(); break;
        }
      });
    script.Begin();
    Execute(cmd::kImportFromDevices);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(FindTop<CPshImport>() == nullptr) << "the wizard ended";
    ResourceList labels, logos;
    project().Doc().ListResources(labels, kResourceLabel, false);
    project().Doc().ListResources(logos, kResourceLogo, false);
    // Without a fetch the project must be exactly as saved, so the checks for kept resources do
    // not apply and the loop goes on to the next ending.
    if (e.end == kCancelBeforeFetch) {
      EXPECT_TRUE(labels.empty());
      EXPECT_TRUE(logos.empty());
      EXPECT_FALSE(project().IsModified());
      EXPECT_FALSE(Update(cmd::kSaveProject).enabled);
      continue;
    }
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->GetName(), u"Preis");
    auto* logo = dynamic_cast<CHalvornLogo*>(project().Doc().FindResource(kResourceLogo, 1));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->HasFileName());
    EXPECT_TRUE(listed()) << "the device folder was rebuilt with the fetched logo";
    ExpectChangeKept(path, before);
  }
}

}  // namespace
