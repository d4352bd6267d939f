// A Qo project through the batch path: the export manager writes the table texts into the
// device's folder, the generated batch converts and sends them to the simulated scale over
// loopback TCP, the import manager fetches them back into a new project with the logos
// byte-equal; a fetch from a scale that does not answer takes nothing, not even the texts the
// folder held from before; a folder named by a project file is used only after the question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <csignal>

#include "ExchangeProject.h"
#include "exchange/manager/ExportManager.h"
#include "exchange/manager/ImportManager.h"
#include "exchange/qo/QoDevice.h"
#include "platform/Process.h"
#include "support/CaptureMessages.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

using namespace managertest;

class QoExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(scale.port(), 0);
    std::filesystem::create_directories(out);
    std::filesystem::create_directories(in);
    qotest::PrepareFolder(out, scale.port());
    std::ofstream(out + "/VersionDeDozQel.txt") << "setup 7.77 dedoz 8.51 if 7.76\n";
  }
  CHalvornDeviceQo* AddScale(ExchangeProject& p) {
    auto* d = p.AddDevice<CHalvornDeviceQo>(u"Waage");
    d->QOEXPORT = qel::U16(out);
    d->QOIMPORT = qel::U16(in);
    d->QOUSEIPADR = 1;
    d->QOIPADR = 0x7F000001;
    return d;
  }
  std::string Logo(const CSolution& s, int number) {
    auto* logo = static_cast<CHalvornLogo*>(s.FindResource(kResourceLogo, number));
    return logo ? Slurp(logo->GetFilePath(true)) : "";
  }

  qotest::QoDevice scale;
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
  std::string out = dir.file("out"), in = dir.file("in");
};

TEST_F(QoExchange, ProjectSentAndFetchedThroughTheBatches) {
  ExchangeProject from(kDeviceQo);
  from.AddLogo(1, 4, u"Rahmen");
  from.AddLogo(2, 6, u"Hoch");
  from.AddLabel(LabelXml(kDeviceQo, 3, "Wurst"));
  ResourceList resources = from.Resources(kResourceLabel), devices{AddScale(from)};
  // The device engine runs on the current combination's folder, as in the program.
  ASSERT_TRUE(from.solution.BuildDeviceResources(true));
  qel::CExportManager send(&resources, &devices);
  send.Export(nullptr);
  EXPECT_TRUE(send.GetFailedDevices().empty()) << (messages.empty() ? "" : messages.text(0));
  EXPECT_EQ(scale.dev.table("ETST").records.size(), 1u);
  EXPECT_EQ(scale.dev.table("FOST").records.size(), 3u);

  qotest::PrepareFolder(in, scale.port());
  ExchangeProject to(kDeviceQo);
  ASSERT_TRUE(to.solution.BuildDeviceResources(true));
  const qel::ImportEntryList entries{{0, 0, u"Waage", AddScale(to), true}};
  qel::CImportManager fetch(&to.solution, nullptr, nullptr);
  ASSERT_TRUE(fetch.ImportFromDevices(&entries)) << (messages.empty() ? "" : messages.text(0));
  EXPECT_TRUE(fetch.GetFailedDevices().empty()) << (messages.empty() ? "" : messages.text(0));
  const ResourceList labels = to.Resources(kResourceLabel);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(qel::Utf16ToUtf8(labels[0]->GetName()), "Wurst");
  EXPECT_EQ(static_cast<CHalvornLabel*>(labels[0])->GetFieldCount(), 3);
  for (int n : {1, 2}) {
    EXPECT_FALSE(Logo(from.solution, n).empty());
    EXPECT_EQ(Logo(to.solution, n), Logo(from.solution, n)) << "logo " << n;
  }

  // The scale does not answer: the texts of the run before are not taken for this one's.
  qotest::PrepareFolder(in, 1);
  ExchangeProject again(kDeviceQo);
  const qel::ImportEntryList stale{{0, 0, u"Waage", AddScale(again), true}};
  qel::CImportManager failed(&again.solution, nullptr, nullptr);
  messages.clear();
  EXPECT_FALSE(failed.ImportFromDevices(&stale));
  ASSERT_EQ(failed.GetFailedDevices().size(), 1u);
  EXPECT_TRUE(again.Resources(kResourceLabel).empty());
  EXPECT_TRUE(again.Resources(kResourceLogo).empty());
}

// 120 fields, the 100th and later numbered wider than their column, one text with a SIZE of
// 1200: every field goes out. A label whose name would split its line goes not at all, and
// the run names it and why.
TEST_F(QoExchange, LabelsGoWholeOrNotAtAll) {
  std::string fields;
  for (int i = 0; i < 120; ++i) {
    const std::string pos = "POS_X=\"1000\" POS_Y=\"" + std::to_string(1000 + 250 * i) + "\" ";
    fields += i == 104 ? "<FIELD ID=\"904\" " + pos + "WIDTH=\"20000\" HEIGHT=\"250\"><ATTRS SIZE=\"1200\"/><DATA TEXT=\"Gross\"/></FIELD>"
                       : "<FIELD ID=\"901\" " + pos + "WIDTH=\"20000\" HEIGHT=\"125\"><ATTRS/></FIELD>";
  }
  const std::string many = "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"" + std::to_string(kDeviceQo) +
                           "\" DPM=\"8000\" LABEL_X=\"60000\" LABEL_Y=\"40000\" SIZE_X=\"60000\" SIZE_Y=\"40000\" "
                           "ID=\"3\" NAME=\"Viele\">" + fields + "</LAYOUT></dataroot>\n";
  ExchangeProject from(kDeviceQo);
  ASSERT_NE(from.AddLabel(many), nullptr);
  ASSERT_NE(from.AddLabel(LabelXml(kDeviceQo, 4, "Zwei&#10;Zeilen")), nullptr);
  ResourceList resources = from.Resources(kResourceLabel), devices{AddScale(from)};
  ASSERT_TRUE(from.solution.BuildDeviceResources(true));
  qel::CExportManager send(&resources, &devices);
  send.Export(nullptr);
  EXPECT_TRUE(send.GetFailedDevices().empty()) << (messages.empty() ? "" : messages.text(0));
  EXPECT_EQ(scale.dev.table("ETST").records.size(), 1u);
  EXPECT_EQ(scale.dev.table("FOST").records.size(), 120u);

  std::vector<std::string> lines;
  const std::string fost = Slurp(qel::U16(out + "/fost.txt"));
  for (std::size_t at = 0, lf; (lf = fost.find("\r\n", at)) != std::string::npos; at = lf + 2)
    lines.push_back(fost.substr(at, lf - at));
  ASSERT_EQ(lines.size(), 120u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    char start[32];
    std::snprintf(start, sizeof start, "0|03|%02zu|", i + 1);
    EXPECT_EQ(lines[i].rfind(start, 0), 0u) << lines[i].substr(0, 20);
  }
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("|1200|") != std::string::npos; }), 1);

  ASSERT_EQ(send.GetUndelivered().size(), 1u);
  const std::string why = qel::Utf16ToUtf8(send.GetUndelivered()[0]);
  EXPECT_NE(why.find("Zwei"), std::string::npos) << why;
  EXPECT_NE(why.find("line feed"), std::string::npos) << why;
}

TEST_F(QoExchange, FolderFromAProjectFileAsksFirst) {
  ExchangeProject from(kDeviceQo);
  from.AddLabel(LabelXml(kDeviceQo, 3, "Wurst"));
  CHalvornDeviceQo* d = AddScale(from);
  d->SetPathsFromFile(true);
  ResourceList resources = from.Resources(kResourceLabel), devices{d};
  const std::size_t before = scale.dev.table("ETST").records.size();
  qel::CExportManager send(&resources, &devices);
  send.Export(nullptr);  // the question's default: No
  ASSERT_EQ(send.GetFailedDevices().size(), 1u);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find(out), std::string::npos);
  EXPECT_EQ(scale.dev.table("ETST").records.size(), before);
  EXPECT_FALSE(std::filesystem::exists(out + "/etst.txt"));

  // The same for a fetch: nothing is written into the import folder, nothing runs.
  messages.clear();
  ExchangeProject to(kDeviceQo);
  CHalvornDeviceQo* fromFile = AddScale(to);
  fromFile->SetPathsFromFile(true);
  const qel::ImportEntryList entries{{0, 0, u"Waage", fromFile, true}};
  qel::CImportManager fetch(&to.solution, nullptr, nullptr);
  EXPECT_FALSE(fetch.ImportFromDevices(&entries));
  EXPECT_EQ(fetch.GetFailedDevices().size(), 1u);
  EXPECT_EQ(messages.count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(in + "/qel.bat"));
}

// The device that stands for the store software gets one package of the last label, with the
// logos, registered as a touch key through the store software's stand-in; no table texts go to
// its export folder.
TEST_F(QoExchange, StoreDeviceGetsAPackageOfTheLastLabel) {
  const std::string keys = dir.file("keys"), exchange = dir.file("Exchange");
  std::filesystem::create_directories(keys);
  std::filesystem::create_directories(exchange);
  ::setenv("QEL_PYM_SOCKET_DIR", dir.str().c_str(), 1);
  const pid_t pid = plat::StartProcess(PYMSERVER_PATH, {"--keys", keys, "--ready", dir.file("ready")});
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 500 && !std::filesystem::exists(dir.file("ready")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  ExchangeProject from(kDeviceQo);
  from.AddLogo(1, 4, u"Rahmen");
  from.AddLabel(LabelXml(kDeviceQo, 1, "Eins"));
  from.AddLabel(LabelXml(kDeviceQo, 2, "Zwei"));
  from.AddLabel(LabelXml(kDeviceQo, 3, "Drei"));
  ASSERT_TRUE(from.solution.BuildDeviceResources(true));
  CHalvornDeviceQo* store = AddScale(from);
  store->SetInternal(1);
  store->PYM_STORE = 1;
  ResourceList resources = from.Resources(kResourceLabel), devices{store};
  qel::CExportManager send(&resources, &devices);
  send.SetExchangeFolder(qel::U16(exchange));
  send.Export(nullptr);
  ::kill(pid, SIGTERM);
  plat::WaitProcess(pid);
  EXPECT_TRUE(send.GetFailedDevices().empty());
  std::vector<std::string> packages;
  for (const auto& e : std::filesystem::directory_iterator(exchange)) packages.push_back(e.path().filename().string());
  EXPECT_EQ(packages, (std::vector<std::string>{"Laden_003_Drei.zip"}));
  const std::string list = dir.file("list.txt");
  ASSERT_EQ(qeltest::RunProgram({"zipinfo", "-1", exchange + "/Laden_003_Drei.zip"}, {"/dev/null", list}), 0);
  EXPECT_EQ(Slurp(qel::U16(list)), "etst.txt\nfost.txt\nlost.txt\n");
  EXPECT_NE(Slurp(qel::U16(keys + "/taste_0.txt")).find("TastaturTouchFile=laden_003_drei.zip"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out + "/etst.txt")) << "no table texts in the export folder";
}

}  // namespace
