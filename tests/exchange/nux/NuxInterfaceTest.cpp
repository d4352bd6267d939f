// Program versions, deletions and device lists over the server stand-in, and the reading of
// information answers and of the record program's configuration.
#include <fstream>

#include "exchange/nux/NuxInterface.h"
#include "NuxServerFixture.h"
#include "exchange/nux/NuxThread.h"
#include "foundation/ProgressControl.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsDlgItems.h"

using qel::CNuxInfoInterface;
using qel::CNuxInterface;
using qeltest::NuxTest;

namespace {

const char kDevices[] =
    "[device Vy1]\ncategory=2\nstate=0\ndevtype=VY 8000\nversion=9.4\n"
    "[device Vy2]\ncategory=2\nstate=0\nversion=9,40\n"
    "[device Off]\ncategory=2\nstate=\n"
    "[device Scale]\ncategory=3\nstate=0\n"
    "[device Ry1]\ncategory=4\nstate=0\n"
    "[device Broken]\nstate=1\nfail=A!EV19\n"
    "[kib KIB ALL SYSTEMS]\nKEY=SYS1//SYS2\n"
    "[kib SYS1]\nDEVICESECT=dev1/dev2\n"
    "[kib SYS2]\nDEVICESECT=\n"
    "[kib DEV1]\nNAME=Kib One\nUSRAPP1TITLE=QEL\nUSRAPP1FILE=/in/one.txt\nUSRAPP1ERRFILE=/in/one.err\n"
    "[kib DEV2]\nNAME=Kib Two\nUSRAPP1TITLE=qel\nUSRAPP1FILE=/in/two.txt\n";

std::size_t Count(const std::u16string& device, const std::u16string& query) {
  qel::CNuxThread t;
  t.AddJob(query, u"", u"", 0);
  t.Run(device, nullptr);
  std::vector<qel::TYNuxJob*> jobs;
  t.GetJobs(jobs);
  return static_cast<std::size_t>(jobs[0]->reply.GetCount());
}

struct Bar : qel::CRangeProgressControl {
  int upper = -1, pos = -1, steps = 0;
  void SetRange(int, int u) override { upper = u; }
  void SetPos(int p) override { pos = p; }
  void SetStep(int) override {}
  void StepIt() override { ++steps; }
};

}  // namespace

TEST(ProgramVersionText, Parse) {
  struct Case {
    const char16_t* text;
    int version;
    const char16_t* normalised;
  } cases[] = {{u"9.40", 940, u"9.40"}, {u"9,4", 940, u"9.40"}, {u"94", 940, u"9.40"}, {u"5.00", 660, u"6.60"},
               {u"12.34", 1234, u"12.34"}, {u"", 660, u"6.60"}, {u"9.405", 940, u"9.40"}, {u"7", 700, u"7.00"}};
  for (const Case& c : cases) {
    std::u16string text;
    EXPECT_EQ(qel::CUtilsDlgItems::ParseProgramVersion(c.text, &text), c.version) << qel::Utf16ToUtf8(c.text);
    EXPECT_EQ(text, c.normalised);
  }
}

TEST_F(NuxTest, SoftwareVersionIsReadAsAVersion) {
  StartServer(kDevices);
  CNuxInterface nux;
  std::int32_t number = 0;
  std::u16string text;
  EXPECT_TRUE(nux.GetSoftwareVersion(u"Vy1", number, text));
  EXPECT_EQ(text, u"9.4");
  EXPECT_EQ(number, 940);
  EXPECT_TRUE(nux.GetSoftwareVersion(u"Vy2", number, text));
  EXPECT_EQ(text, u"9,40");
  EXPECT_EQ(number, 940);
  messages_.clear();
  EXPECT_FALSE(nux.GetSoftwareVersion(u"Nowhere", number, text));
  EXPECT_EQ(number, 0);
  EXPECT_TRUE(text.empty());
}

TEST_F(NuxTest, DeleteResourcesRunsPerDeviceAndReportsEveryOne) {
  StartServer(kDevices);
  // Resources in Vy1 to delete.
  {
    qel::CNuxThread t;
    t.AddJob(u"A!LV01|EL00|LX02", u"3", u"", 0);
    t.AddJob(u"A!EV10|EL12|LX02", u"5", u"", 0);
    t.AddJob(u"A!SV10|SL10|ST10|LX02", u"1|x", u"", 0);
    t.AddJob(u"A!EV11|EL13|LX02", u"69", u"", 0);
    ASSERT_TRUE(t.Run(u"Vy1", nullptr));
  }
  CHalvornDeviceVy vy1, broken, vy2;
  vy1.SetName(u"Erster");
  vy1.NUX_NAME = u"Vy1";
  broken.SetName(u"Broken");  // no server name: the resource name serves
  vy2.SetName(u"Vy2");
  using E = qel::TYNuxDeleteEntry;
  std::vector<E> entries{{kResourceLabel, 3, u"L", &vy1},     {kResourceLogo, 5, u"G", &vy1},
                         {kResourceFont, 0x2800, u"F", &vy1}, {kResourceLogo, 1, u"G", &broken},
                         {kResourceCode, 1, u"C", &vy2},      {kResourceLabel, 9, u"L", &vy2}};
  Bar bar;
  CNuxInterface nux;
  // The broken device's run fails; the last device's run succeeds; the result says so.
  EXPECT_FALSE(nux.DeleteResources(entries, &bar));
  EXPECT_EQ(bar.upper, 6);
  EXPECT_EQ(bar.steps, 5);
  EXPECT_EQ(bar.pos, 0);
  EXPECT_EQ(Count(u"Vy1", u"A?LV01"), 0u);
  EXPECT_EQ(Count(u"Vy1", u"A?EV10"), 0u);
  EXPECT_EQ(Count(u"Vy1", u"A?EV11"), 0u);  // font 0x2800 is table 69, blocks and all
  entries.erase(entries.begin() + 3);
  EXPECT_TRUE(nux.DeleteResources(entries, nullptr));
}

TEST_F(NuxTest, ServerDeviceList) {
  StartServer(kDevices);
  CNuxInfoInterface info;
  qel::NuxDeviceList vy, qo, ry;
  ASSERT_TRUE(info.GetDevices(vy, kDeviceVy));
  ASSERT_EQ(vy.size(), 2u);
  const auto* first = dynamic_cast<CHalvornDeviceVy*>(vy[0].get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->NUX_NAME, u"Vy1");
  EXPECT_EQ(first->NUX_DEVTYPE, u"VY 8000");
  EXPECT_EQ(first->COMMTYPE, 1);
  ASSERT_TRUE(info.GetDevices(qo, kDeviceQo));
  ASSERT_EQ(qo.size(), 1u);
  EXPECT_NE(dynamic_cast<CHalvornDeviceQo*>(qo[0].get()), nullptr);
  EXPECT_EQ(qo[0]->GetName(), u"Scale");
  ASSERT_TRUE(info.GetDevices(ry, kDeviceRy));
  ASSERT_EQ(ry.size(), 1u);
  EXPECT_EQ(ry[0]->GetName(), u"Ry1");
}

TEST_F(NuxTest, KibDevices) {
  StartServer(kDevices);
  CNuxInfoInterface info;
  qel::NuxDeviceList devices;
  ASSERT_TRUE(info.GetKibDevices(devices));
  ASSERT_EQ(devices.size(), 1u);  // "qel" in lower case is not our slot
  const auto* vy = dynamic_cast<CHalvornDeviceVy*>(devices[0].get());
  ASSERT_NE(vy, nullptr);
  EXPECT_EQ(vy->NUX_NAME, u"Kib One");
  EXPECT_EQ(vy->COMMTYPE, 2);
  EXPECT_EQ(vy->VYINPUT, u"/in/one.txt");
  EXPECT_EQ(vy->VYRECVINPUT, u"/in/one.txt");
}

TEST_F(NuxTest, UnreachableServerGivesNoDeviceListButFailure) {
  CNuxInfoInterface info;
  qel::NuxDeviceList devices;
  EXPECT_FALSE(info.GetDevices(devices, kDeviceVy));
  EXPECT_FALSE(info.GetKibDevices(devices));
  EXPECT_TRUE(devices.empty());
}

TEST(NuxInformationAnswer, SectionsValuesAndSlots) {
  CNuxInfoInterface info;
  CNuxInfoInterface::Sections sections;
  EXPECT_EQ(info.ParseAnswer(u"PARA02|name|a|SECT01|S|para02|K||junk|PARA02|K|2|PARA02|x", sections), 2);
  auto it = sections.begin();
  EXPECT_EQ((*it)->name, u"");
  EXPECT_EQ((*it)->values.at(u"NAME"), u"a");
  ++it;
  EXPECT_EQ((*it)->name, u"S");
  EXPECT_EQ((*it)->values.at(u"K"), u"2");  // the later value of a key given twice
  EXPECT_EQ((*it)->values.size(), 1u);      // the cut-off pair at the end is dropped

  std::u16string value;
  EXPECT_EQ(info.FindValue(u"SECT01|A|PARA02|KEY|1|SECT01|B|PARA02|KEY|2", u"KEY", value), 2);
  EXPECT_EQ(value, u"2");
  EXPECT_EQ(info.FindValue(u"SECT01|A|PARA02|KEY|1", u"key", value), 0);

  std::u16string file, err;
  EXPECT_EQ(info.GetAppFiles(u"SECT01|D|PARA02|USRAPP3TITLE|QEL|PARA02|USRAPP3FILE|f|PARA02|USRAPP3ERRFILE|e", file, err),
            1);
  EXPECT_EQ(file, u"f");
  EXPECT_EQ(err, u"e");
  EXPECT_EQ(info.GetAppFiles(u"", file, err), 0);
}

TEST(NuxVyRecord, DevicesFromTheConfigurationFile) {
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
  const std::string path = dir.file("DavIzad.ini");
  std::ofstream(path) << "[General]\nx=1\n[Theke data]\nfileLabel=/vy/theke.txt\n[Kassedata]\nfileLabel=/vy/k.txt\n";
  CNuxInfoInterface info;
  qel::NuxDeviceList devices;
  std::u16string ini = qel::U16(path);
  ASSERT_TRUE(info.GetVyRecordDevices(devices, ini));
  ASSERT_EQ(devices.size(), 1u);
  const auto* vy = dynamic_cast<CHalvornDeviceVy*>(devices[0].get());
  ASSERT_NE(vy, nullptr);
  EXPECT_EQ(vy->NUX_NAME, u"Theke");
  EXPECT_EQ(vy->COMMTYPE, 3);
  EXPECT_EQ(vy->SYSINIFILE, ini);
  EXPECT_EQ(vy->VYINPUT, u"/vy/theke.txt");

  std::ofstream(path) << "[A data]\nfileLabel=/a\n[B data]\nother=1\n";
  devices.clear();
  EXPECT_FALSE(info.GetVyRecordDevices(devices, ini));
  EXPECT_EQ(devices.size(), 1u);  // added before the fault stays
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Key nicht gefunden! (key \"fileLabel\", section [B data] in \"" + path + "\")");

  // Missing file and no dialog to pick one: false.
  std::u16string missing = qel::U16(dir.file("none.ini"));
  EXPECT_FALSE(info.GetVyRecordDevices(devices, missing));
}

TEST(NuxWire, MessagesRoundTripAndMalformedOnesAreRefused) {
  const qel::NuxFields fields{"Send", "", std::string("a\0b", 3), std::string(70000, 'x')};
  const std::string msg = qel::NuxEncode(fields);
  qel::NuxFields back;
  ASSERT_TRUE(qel::NuxDecode(msg.substr(4), back));
  EXPECT_EQ(back, fields);
  for (const std::string& bad : {std::string("\0\0\0", 3), std::string("\0\0\0\x09xy", 6)})
    EXPECT_FALSE(qel::NuxDecode(bad, back));
  // A setting naming a path cannot move the socket out of the runtime folder.
  ::setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime", 1);
  const std::string p = qel::NuxSocketPathFor("../../etc/x");
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(p.substr(p.rfind('/') + 1), qel::kNuxDefaultSocketName);
}
