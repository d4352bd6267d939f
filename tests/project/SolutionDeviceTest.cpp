// The project's imports and device operations with their wizards and the device exchange
// filled by the test: what the project sets up before they run, what it passes, what it does
// with their results, and the clear message when no exchange is installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/manager/ExchangeProject.h"
#include "foundation/Registry.h"
#include "project/SolutionDoc.h"
#include "project/SolutionExchange.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using namespace managertest;

// The wizards and dialogs: answers set by the test, calls recorded.
class Dialogs : public CSolutionDeviceDialogs {
 public:
  bool RunImportWizard(CSolution& s, bool deletion) override {
    wizard.push_back(deletion ? "delete" : "import");
    settings = {s.m_openLabelsAfterImport, s.m_importResolution, s.m_deleteInDevices};
    s.m_importTookIn = tookIn;  // as the wizard's pages do once a run took something in
    return finish;
  }
  int RunImportFromFolder(CSolution&, ResourceKind) override { return imported; }
  bool ChooseVyNetFile(std::u16string& path) override {
    started = path;
    path = chosen;
    return !chosen.empty();
  }
  bool ChooseFolder(std::u16string& folder) override {
    started = folder;
    folder = chosen;
    return !chosen.empty();
  }
  bool RunSendTo(CSolution&, const ResourceList& resources, const ResourceList& devices, ResourceList& r,
                 ResourceList& d) override {
    offeredDevices = devices.size();
    r = resources;
    d = devices;
    return true;
  }
  void ShowProgress(bool show) override { progress.push_back(show ? "show" : "hide"); }

  bool finish = false, tookIn = false;
  int imported = 0;
  std::u16string chosen, started;
  std::vector<std::string> wizard, progress;
  struct {
    bool open;
    DotsPerMetre dpm;
    bool del;
  } settings{};
  std::size_t offeredDevices = 0;
};

// The exchange: what it was given.
class Exchange : public CSolutionExchange {
 public:
  bool ImportVyNetFile(CSolution&, const std::u16string& path, const std::u16string& data,
                       std::vector<std::unique_ptr<qel::CLabel>>&) override {
    files.push_back(qel::Utf16ToUtf8(path + u"|" + data));
    return false;
  }
  bool ImportQoFolder(CSolution&, const std::u16string& folder) override {
    files.push_back(qel::Utf16ToUtf8(folder));
    return true;
  }
  bool GetDeviceResources(CSolution&, CHalvornDevice*, std::vector<Entry>&) override { return false; }
  TYExchangeOutcome ImportFromDevices(CSolution&, const std::vector<Entry>&) override { return {}; }
  TYExchangeOutcome SendToDevices(const ResourceList& resources, const ResourceList&) override {
    for (CHalvornResource* r : resources)
      if (auto* l = dynamic_cast<CHalvornLabel*>(r)) sentXml.push_back(qel::Utf16ToUtf8(l->GetSendLayoutXml()));
    return {};
  }
  bool GetServerDevices(DeviceType, std::vector<TYServerDevice>& devices) override {
    devices = serverDevices;
    return !serverDevices.empty();
  }
  std::vector<TYServerDevice> serverDevices;
  bool SaveVyNetFile(qel::CLabel&, const std::u16string& path) override {
    files.push_back(qel::Utf16ToUtf8(path));
    return true;
  }
  std::vector<std::string> files, sentXml;
};

class OpenLabelHost : public CSolutionHost {
 public:
  std::u16string OpenLabelXml(int32_t number) override { return number == open ? xml : u""; }
  int32_t open = -1;
  std::u16string xml;
};

class SolutionDevice : public ::testing::Test {
 protected:
  void SetUp() override { SetSolutionDeviceDialogs(&dialogs); }
  void TearDown() override {
    SetSolutionDeviceDialogs(nullptr);
    SetSolutionExchange(nullptr);
  }
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
  Dialogs dialogs;
  Exchange exchange;
};

TEST_F(SolutionDevice, ImportWizardsStartFromResetSettings) {
  ExchangeProject p(kDeviceVy);
  for (const bool deletion : {false, true}) {
    for (const bool finish : {false, true}) {
      p.solution.m_openLabelsAfterImport = true;
      p.solution.m_importResolution = 12000;
      p.solution.m_deleteInDevices = !deletion;
      dialogs.finish = finish;
      EXPECT_EQ(deletion ? p.solution.DeleteResourcesInDevices() : p.solution.ImportFromDevices(), finish);
      EXPECT_FALSE(dialogs.settings.open);
      EXPECT_EQ(dialogs.settings.dpm, 8000);
      EXPECT_EQ(dialogs.settings.del, deletion);
    }
  }
  EXPECT_EQ(dialogs.wizard, (std::vector<std::string>{"import", "import", "delete", "delete"}));
}

// Without a project both device operations ask for one; answered with anything but Yes,
// neither runs its wizard. A wizard that ends without Finish after something came in still
// counts as a change of the project.
TEST_F(SolutionDevice, DeviceOperationsStopWithoutAProject) {
  for (const int answer : {qel::IDNO, qel::IDCANCEL}) {
    qel::CSolutionDoc doc;
    for (const bool deletion : {false, true}) {
      messages.clear();
      messages.Answer(answer);
      dialogs.finish = true;
      EXPECT_FALSE(deletion ? doc.DeleteResourcesInDevices() : doc.ImportFromDevices());
      EXPECT_EQ(messages.count(), 1u) << "the project question";
      EXPECT_FALSE(doc.IsModified());
    }
  }
  EXPECT_TRUE(dialogs.wizard.empty());

  qel::CSolutionDoc doc;
  doc.AddCombination(kDeviceVy);
  for (const bool tookIn : {false, true}) {
    dialogs.finish = false;
    dialogs.tookIn = tookIn;
    EXPECT_EQ(doc.ImportFromDevices(), tookIn);
    EXPECT_EQ(doc.IsModified(), tookIn);
  }
}

TEST_F(SolutionDevice, WithoutTheExchangeAClearMessage) {
  ExchangeProject p(kDeviceVy);
  dialogs.chosen = qel::U16(dir.file("label.txt"));
  CHalvornLabel* added = reinterpret_cast<CHalvornLabel*>(&p);
  EXPECT_FALSE(p.solution.OpenVyLabel(&added));
  EXPECT_EQ(added, nullptr);
  EXPECT_FALSE(p.solution.ImportQoFiles());
  ASSERT_EQ(messages.count(), 2u);
  EXPECT_EQ(messages.text(0), "Keine Verbindung zum Datenaustausch: diese Funktion steht hier nicht zur Verfügung.");
  // The choice is remembered all the same, and the next dialog starts there.
  dialogs.chosen.clear();
  p.solution.OpenVyLabel(nullptr);
  EXPECT_EQ(dialogs.started, qel::U16(dir.file("label.txt")));
}

TEST_F(SolutionDevice, VyNetFileAndQoFolderGoToTheExchange) {
  SetSolutionExchange(&exchange);
  ExchangeProject p(kDeviceVy);
  dialogs.chosen = u"/data/in.txt";
  EXPECT_FALSE(p.solution.OpenVyLabel(nullptr));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Import fehlerhaft beendet!");
  dialogs.chosen = u"/data/qo";
  EXPECT_TRUE(p.solution.ImportQoFiles());
  EXPECT_EQ(exchange.files, (std::vector<std::string>{"/data/in.txt|/data/in.txt", "/data/qo"}));
  // Cancelled: nothing runs.
  dialogs.chosen.clear();
  EXPECT_FALSE(p.solution.ImportQoFiles());
  EXPECT_EQ(exchange.files.size(), 2u);
}

TEST_F(SolutionDevice, FolderImportOfLogosExaminesTheLabels) {
  ExchangeProject p(kDeviceVy);
  const struct {
    ResourceKind kind;
    int imported;
    bool result;
    std::size_t progress;
  } cases[] = {{kResourceLogo, 1, true, 2}, {kResourceFont, 2, true, 2}, {kResourceLabel, 1, true, 0},
               {kResourceLogo, 0, false, 0}};
  for (const auto& c : cases) {
    dialogs.progress.clear();
    dialogs.imported = c.imported;
    EXPECT_EQ(p.solution.ImportFromFolder(c.kind), c.result);
    EXPECT_EQ(dialogs.progress.size(), c.progress) << c.kind;
  }
  // Without labels the pane is shown and hidden, and nothing changed.
  dialogs.progress.clear();
  EXPECT_FALSE(p.solution.ExamineLabels(nullptr));
  EXPECT_EQ(dialogs.progress, (std::vector<std::string>{"show", "hide"}));
}

// A label that is not open is examined from its stored layout: logos added after it are
// linked to it, and a second examination finds nothing more to change.
TEST_F(SolutionDevice, ExaminingAClosedLabelLinksWhatItsLayoutUses) {
  ExchangeProject p(kDeviceVy);
  CHalvornLabel* label = p.AddLabel(LabelXml(kDeviceVy));
  ASSERT_NE(label, nullptr);
  p.AddLogo(1, 4, u"Rahmen");
  p.AddLogo(2, 6, u"Hoch");
  const ResourceList logos = p.Resources(kResourceLogo);
  ASSERT_EQ(logos.size(), 2u);
  for (const CHalvornResource* logo : logos) ASSERT_FALSE(logo->IsUsedBy(label));
  EXPECT_TRUE(p.solution.ExamineLabels(nullptr));
  for (const CHalvornResource* logo : logos) EXPECT_TRUE(logo->IsUsedBy(label)) << logo->GetNumber();
  EXPECT_FALSE(p.solution.ExamineLabels(nullptr));
}

// An open label with unsaved changes goes as it is open; the stored label does not change.
TEST_F(SolutionDevice, SendTakesOpenLabelsAsTheyAre) {
  SetSolutionExchange(&exchange);
  ExchangeProject p(kDeviceVy);
  OpenLabelHost host;
  p.solution.SetHost(&host);
  CHalvornLabel* label = p.AddLabel(LabelXml(kDeviceVy, 32, "Preis"));
  p.AddDevice<CHalvornDeviceVy>(u"Eins");
  p.AddDevice<CHalvornDeviceVy>(u"Zwei");
  const std::u16string stored = label->GetLayoutXml();
  host.open = label->GetLabelNumber();
  host.xml = qel::U16(LabelXml(kDeviceVy, 32, "Offen"));
  p.solution.SendToDevices({label}, true);
  ASSERT_EQ(exchange.sentXml.size(), 1u);
  EXPECT_NE(exchange.sentXml[0].find("NAME=\"Offen\""), std::string::npos);
  EXPECT_EQ(dialogs.offeredDevices, 2u);
  EXPECT_EQ(label->GetLayoutXml(), stored);
  EXPECT_EQ(label->GetSendSelect(), 1);
  EXPECT_EQ(label->GetSendNumber(), label->GetLabelNumber());
  EXPECT_EQ(label->GetSendName(), u"Preis");
  p.solution.SetHost(nullptr);
}

// Preview files of the store software: one per label, told apart by the number, names that
// cannot leave the chosen folder.
TEST_F(SolutionDevice, PreviewFilesPerLabel) {
  SetSolutionExchange(&exchange);
  ExchangeProject p(kDeviceVy, u"Laden/1");
  p.AddLabel(LabelXml(kDeviceVy, 32, "Preis"));
  p.AddLabel(LabelXml(kDeviceVy, 33, "Preis"));
  p.AddLabel(LabelXml(kDeviceVy, 34, "../x"));
  dialogs.chosen = u"/out";
  p.solution.CreatePymPreviewFiles();
  EXPECT_EQ(exchange.files, (std::vector<std::string>{"/out/Laden_1@001.Preis.txt", "/out/Laden_1@002.Preis.txt",
                                                      "/out/Laden_1@003.__x.txt"}));
  EXPECT_EQ(dialogs.progress, (std::vector<std::string>{"show", "hide"}));
  EXPECT_EQ(qel::CRegistry(qel::HKEY_CURRENT_USER).ReadStringOr(u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes", u"lastDirVyNetFiles", u""),
            u"/out");
}

TEST_F(SolutionDevice, PreviewOfALogoWithoutFile) {
  ExchangeProject p(kDeviceVy);
  auto* logo = new CHalvornLogo;
  logo->SetNumber(5);
  logo->SetName(u"Leer");
  ASSERT_TRUE(p.c->AddResource(logo, nullptr));
  p.solution.PreviewLogo({logo});
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Weil das Logo 'Leer' nicht vorhanden ist, kann keine Vorschau erfolgen!");
  EXPECT_EQ(messages.caption(0), "Logo nicht vorhanden");
}

}  // namespace

namespace {

// The server's devices become device entries named after them; Qo projects ask nobody.
TEST_F(SolutionDevice, DevicesFromTheServersList) {
  SetSolutionExchange(&exchange);
  exchange.serverDevices = {{u"Waage1", u"VY-800", 2000, u"20.00"}, {u"Kasse", u"VY-900", 0, u""}};
  ExchangeProject p(kDeviceVy);
  ASSERT_EQ(p.solution.ImportDevicesFromNux(), 2);
  ResourceList devices;
  p.c->ListResources(devices, kResourceDevice, false);
  ASSERT_EQ(devices.size(), 2u);
  auto* first = dynamic_cast<CHalvornDeviceVy*>(devices[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(qel::Utf16ToUtf8(first->GetName()), "Gerät1 (Waage1)");
  EXPECT_EQ(qel::Utf16ToUtf8(first->NUX_NAME), "Waage1");
  EXPECT_EQ(qel::Utf16ToUtf8(first->NUX_DEVTYPE), "VY-800");
  // The version the device reported; a device that did not answer keeps the default.
  EXPECT_EQ(first->RVT, 2000);
  EXPECT_EQ(qel::Utf16ToUtf8(first->RVTSTRING), "20.00");
  EXPECT_EQ(first->RVT_USER_CHANGE, 2);
  auto* second = dynamic_cast<CHalvornDeviceVy*>(devices[1]);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->RVT, 940);
  EXPECT_EQ(second->RVT_USER_CHANGE, 0);
  ExchangeProject qo(kDeviceQo);
  EXPECT_EQ(qo.solution.ImportDevicesFromNux(), 0);
}

}  // namespace
