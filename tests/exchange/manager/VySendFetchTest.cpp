// Vy devices through the communication server stand-in: a project sent by qeltool send and
// fetched back by qeltool fetch into a new project, whose label draws as the original's and
// whose fonts and logos are byte-equal; what each send puts on the wire, in order; a device
// failing half-way names what did not arrive; the resource-list queries per program version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExchangeProject.h"
#include "VyExchangeTest.h"
#include "exchange/manager/ExportManager.h"
#include "exchange/manager/ImportManager.h"
#include "exchange/nux/NuxServerFixture.h"
#include "exchange/vynet/VyNetExchange.h"
#include "support/RunProgram.h"
#include "tools/QelToolRun.h"

namespace {

using namespace managertest;
using qel::CExportManager;
using qel::CImportManager;

std::vector<std::string> FirstElements(const qel::CVyNetCommands& commands) {
  std::vector<std::string> out;
  qel::CVyNetCommands& list = const_cast<qel::CVyNetCommands&>(commands);
  list.ResetCursor();
  std::u16string command;
  while (list.Next(&command)) {
    std::string c = qel::Utf16ToUtf8(command);
    c = c.substr(c.find_first_not_of("A!?"));
    out.push_back(c.substr(0, c.find('|')));
  }
  return out;
}

// Font first, then the label's two logos, then the label itself; a font flagged INTERNAL
// stays home, a label flagged INTERNAL goes.
TEST_F(VyExchange, CollectsFontsLogosThenLabels) {
  ExchangeProject p(kDeviceVy);
  p.AddUsual();
  auto* device = p.AddDevice<CHalvornDeviceVy>(u"Waage");
  device->RVT = 2000;
  ResourceList resources{p.Resources(kResourceLabel)[0], p.c->FindResource(kResourceFont, 60)};
  CExportManager manager(&resources, nullptr);
  manager.CollectDeviceResources(device);
  std::vector<std::string> verbs = FirstElements(manager.GetCommands());
  ASSERT_FALSE(verbs.empty());
  std::vector<std::string> kinds;
  for (const std::string& v : verbs) {
    const std::string k = v == "SV10" || v == "EV11" ? "font" : v == "EV10" || v == "EV14" ? "logo" : v == "EV00" ? "label" : "";
    if (!k.empty() && (kinds.empty() || kinds.back() != k || k == "logo")) kinds.push_back(k);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"font", "logo", "logo", "label"}));
  // Without "Logos und Schriften senden" the label goes alone.
  auto* label = static_cast<CHalvornLabel*>(p.Resources(kResourceLabel)[0]);
  label->PRINTSENDD = 0;
  manager.CollectDeviceResources(device);
  verbs = FirstElements(manager.GetCommands());
  EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "EV10") + std::count(verbs.begin(), verbs.end(), "EV14"), 0);
  EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "EV00"), 1);
  label->PRINTSENDD = 1;

  p.c->FindResource(kResourceFont, 60)->SetInternal(1);
  p.Resources(kResourceLabel)[0]->SetInternal(1);
  manager.CollectDeviceResources(device);
  verbs = FirstElements(manager.GetCommands());
  EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "SV10"), 0) << "a built-in font is never sent";
  EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "EV00"), 1) << "a built-in label is";
}

// A device whose server device type is "40" takes what program version 2000 takes, whatever
// version it names.
TEST_F(VyExchange, DeviceType40GetsTheNewestRecords) {
  ExchangeProject p(kDeviceVy);
  // A layout placed below the top: older programs cannot take its position.
  std::string xml = LabelXml(kDeviceVy);
  xml.replace(xml.find("SIZE_Y="), 7, "POS_Y=\"1000\" SIZE_Y=");
  p.AddLabel(xml);
  auto records = [&](std::int32_t version, const std::u16string& devType) {
    auto* d = p.AddDevice<CHalvornDeviceVy>(u"D" + qel::U16(std::to_string(version)) + devType);
    d->RVT = version;
    d->NUX_DEVTYPE = devType;
    ResourceList labels = p.Resources(kResourceLabel);
    CExportManager manager(&labels, nullptr);
    manager.CollectDeviceResources(d);
    std::string all;
    qel::CVyNetCommands& list = const_cast<qel::CVyNetCommands&>(manager.GetCommands());
    list.ResetCursor();
    std::u16string c, data;
    while (list.Next(&c, &data)) all += qel::Utf16ToUtf8(c + u"\n" + data + u"\n");
    return all;
  };
  const std::string newest = records(2000, u"");
  EXPECT_EQ(records(699, u"40"), newest);
  EXPECT_NE(records(699, u""), newest);
}

// The whole round: qeltool send to the server's device, qeltool fetch into a new project; for a
// price labeller, a label printer and an Ry terminal.
TEST_F(VyExchange, ProjectSentAndFetchedIntoANewProject) {
  StartServer("[device VY1]\ncategory=2\nversion=20.00\n[device RY1]\ncategory=4\nversion=20.00\n");
  const struct {
    DeviceType type;
    const char* server;
    std::string label;
    const char* number;
    std::size_t listed;
  } cases[] = {
      {kDeviceVy, "VY1", LabelXml(kDeviceVy), "32", 4},
      {kDeviceLabelPrinter, "VY1", LabelXml(kDeviceLabelPrinter), "32", 4},
      {kDeviceRy, "RY1",
       "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"8\" DPM=\"8000\" LABEL_X=\"60000\" "
       "LABEL_Y=\"40000\" SIZE_X=\"60000\" SIZE_Y=\"40000\" ID=\"40\" NAME=\"Kasse\"><FIELD ID=\"1\" "
       "POS_X=\"2000\" POS_Y=\"2000\" WIDTH=\"40000\" HEIGHT=\"8000\"><ATTRS/></FIELD></LAYOUT></dataroot>\n",
       "40", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string from = File("from.qel"), to = File("to.qel");
    int32_t fontNumber = 0;
    {
      ExchangeProject p(c.type);
      p.AddLogo(1, 4, u"Rahmen");
      p.AddLogo(2, 6, u"Hoch");
      CHalvornFont* font = p.AddFont();
      ASSERT_NE(font, nullptr);
      fontNumber = font->GetNumber();
      p.AddLabel(c.label);
      auto* d = p.AddDevice<CHalvornDeviceVy>(u"Waage");
      d->NUX_NAME = qel::U16(c.server);
      d->RVT = 2000;
      ASSERT_TRUE(p.solution.Save(qel::U16(from)));
    }
    // The label with the logos it uses, and the font by name.
    qeltest::ToolResult r = Tool("send", {from, "waage", c.number, "font:" + std::to_string(fontNumber), "logo:1", "logo:2"});
    ASSERT_EQ(r.code, 0) << r.err;
    {
      ExchangeProject p(c.type);
      p.AddDevice<CHalvornDeviceVy>(u"Waage")->NUX_NAME = qel::U16(c.server);
      ASSERT_TRUE(p.solution.Save(qel::U16(to)));
    }
    r = Tool("fetch", {to, "Waage"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(std::to_string(c.listed) + " resources listed"), std::string::npos) << r.out;

    CSolution a, b;
    ASSERT_TRUE(a.Load(qel::U16(from)));
    ASSERT_TRUE(b.Load(qel::U16(to)));
    for (const auto& [kind, number] : {std::pair{kResourceLogo, 1}, {kResourceLogo, 2}, {kResourceFont, fontNumber}}) {
      CHalvornResource* ra = a.FindResource(kind, number);
      CHalvornResource* rb = b.FindResource(kind, number);
      ASSERT_NE(rb, nullptr) << kind << " " << number;
      auto file = [](CHalvornResource* res) {
        return res->GetKind() == kResourceLogo ? static_cast<CHalvornLogo*>(res)->GetFilePath(true)
                                               : static_cast<CHalvornFont*>(res)->GetFilePath(true);
      };
      EXPECT_FALSE(Slurp(file(ra)).empty());
      EXPECT_EQ(Slurp(file(ra)), Slurp(file(rb))) << kind << " " << number << " byte-equal";
    }
    const auto* la = static_cast<CHalvornLabel*>(a.FindResource(kResourceLabel, std::stoi(c.number)));
    const auto* lb = static_cast<CHalvornLabel*>(b.FindResource(kResourceLabel, std::stoi(c.number)));
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(lb->GetName(), la->GetName());
    // Fetched again, the device's label replaces the project's under its number.
    r = Tool("fetch", {to, "Waage"});
    ASSERT_EQ(r.code, 0) << r.err;
    {
      CSolution again;
      ASSERT_TRUE(again.Load(qel::U16(to)));
      ResourceList labels, fonts;
      again.ListResources(labels, kResourceLabel, false);
      again.ListResources(fonts, kResourceFont, false);
      EXPECT_EQ(labels.size(), 1u);
      EXPECT_EQ(fonts.size(), 1u);
    }
    // The terminal's text block travels with its position only, which the VyNet reader does
    // not place again; the label itself comes back.
    if (c.type == kDeviceRy) continue;
    EXPECT_EQ(lb->GetFieldCount(), la->GetFieldCount());

    ASSERT_EQ(Tool("render", {from, c.number, File("a.pbm")}).code, 0);
    r = Tool("render", {to, c.number, File("b.pbm")});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string bitsA, bitsB, fileA, fileB;
    plat::ReadWholeFile(File("a.pbm"), fileA);
    plat::ReadWholeFile(File("b.pbm"), fileB);
    const qeltest::Bitmap1View va = qeltest::ReadPbm(fileA, bitsA), vb = qeltest::ReadPbm(fileB, bitsB);
    ASSERT_GT(va.width, 0);
    ASSERT_EQ(va.width, vb.width);
    ASSERT_EQ(va.height, vb.height);
    int ink = 0;
    for (int y = 0; y < va.height; ++y)
      for (int x = 0; x < va.width; ++x) {
        ASSERT_EQ(va.dot(x, y), vb.dot(x, y)) << x << "," << y;
        ink += va.dot(x, y);
      }
    EXPECT_GT(ink, 0);
  }
}

// A label sent alone takes the logos it uses along: fetched back into a new project it draws
// every field, as the original does.
TEST_F(VyExchange, LabelSentAloneTakesItsLogos) {
  StartServer("[device VY1]\ncategory=2\nversion=20.00\n");
  const std::string from = File("from.qel"), to = File("to.qel");
  {
    ExchangeProject p(kDeviceVy);
    p.AddLogo(1, 4, u"Rahmen");
    p.AddLogo(2, 6, u"Hoch");
    p.AddLabel(LabelXml(kDeviceVy));
    p.AddDevice<CHalvornDeviceVy>(u"Waage")->NUX_NAME = u"VY1";
    ASSERT_TRUE(p.solution.Save(qel::U16(from)));
  }
  qeltest::ToolResult r = Tool("send", {from, "Waage", "32"});
  ASSERT_EQ(r.code, 0) << r.err;
  {
    ExchangeProject p(kDeviceVy);
    p.AddDevice<CHalvornDeviceVy>(u"Waage")->NUX_NAME = u"VY1";
    ASSERT_TRUE(p.solution.Save(qel::U16(to)));
  }
  r = Tool("fetch", {to, "Waage"});
  ASSERT_EQ(r.code, 0) << r.err;
  CSolution fetched;
  ASSERT_TRUE(fetched.Load(qel::U16(to)));
  for (int number : {1, 2}) EXPECT_NE(fetched.FindResource(kResourceLogo, number), nullptr) << "logo " << number;
  r = Tool("render", {to, "32", File("b.pbm")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "3 fields, 3 drawn, 480 x 320 dots\n");
}

// A project whose logo 2 carries a damaged file: send and fetch do their work, name the logo
// and exit 2, as every other reading of the project does; the fetch's save keeps the logo.
TEST_F(VyExchange, DamagedEmbeddedFileIsNamedBySendAndFetch) {
  StartServer("[device VY1]\ncategory=2\nversion=20.00\n");
  const std::string from = File("from.qel");
  {
    ExchangeProject p(kDeviceVy);
    p.AddLogo(1, 4, u"Rahmen");
    p.AddLogo(2, 6, u"Hoch");
    p.AddDevice<CHalvornDeviceVy>(u"Waage")->NUX_NAME = u"VY1";
    ASSERT_TRUE(p.solution.Save(qel::U16(from)));
  }
  std::string text;
  ASSERT_TRUE(plat::ReadWholeFile(from, text));
  const std::size_t file = text.find("<FILE FILENAME=\"icn00002\"");
  ASSERT_NE(file, std::string::npos);
  const std::size_t size = text.find("SIZE=\"", file) + 6;
  text.replace(size, text.find('"', size) - size, "4294967295");
  ASSERT_TRUE(plat::WriteFileAtomic(from, text));

  const std::string said = "qeltool: Logo 2: eingebettete Datei beschädigt\n";
  qeltest::ToolResult r = Tool("send", {from, "Waage", "logo:1"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, said);
  EXPECT_NE(r.out.find("1 resources sent"), std::string::npos) << r.out;
  r = Tool("fetch", {from, "Waage"});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, said);
  EXPECT_NE(r.out.find("fetched from Waage"), std::string::npos) << r.out;
  CSolution fetched;
  ASSERT_TRUE(fetched.Load(qel::U16(from)));
  EXPECT_NE(fetched.FindResource(kResourceLogo, 2), nullptr) << "the damaged logo stays";
  EXPECT_TRUE(fetched.GetDamagedFiles().empty()) << "saved without the damaged file";
}

// The device refuses logo records: the font arrived, both logos and the label did not, and
// the run says so; the next device of the run still gets its send.
TEST_F(VyExchange, DeviceFailingHalfWayNamesWhatDidNotArrive) {
  StartServer("[device Bad]\ncategory=2\nversion=20.00\nfail=A!EV10\n[device Good]\ncategory=2\nversion=20.00\n");
  ExchangeProject p(kDeviceVy);
  p.AddUsual();
  auto* bad = p.AddDevice<CHalvornDeviceVy>(u"Bad");
  auto* good = p.AddDevice<CHalvornDeviceVy>(u"Good");
  bad->RVT = good->RVT = 2000;
  ResourceList resources{p.Resources(kResourceLabel)[0], p.c->FindResource(kResourceFont, 60)};
  ResourceList devices{bad, good};
  struct Page : qel::CExportProgress {
    void AddLog(const std::u16string* t, const std::u16string*, const std::u16string*) override {
      if (t) lines.push_back(qel::Utf16ToUtf8(*t));
    }
    std::vector<std::string> lines;
  } page;
  CExportManager manager(&resources, &devices);
  manager.Export(&page);
  ASSERT_EQ(manager.GetFailedDevices().size(), 1u);
  EXPECT_EQ(manager.GetFailedDevices()[0], bad);
  std::vector<std::string> missing;
  for (const std::u16string& m : manager.GetUndelivered()) missing.push_back(qel::Utf16ToUtf8(m));
  EXPECT_EQ(missing, (std::vector<std::string>{"Bad: Logo 'Rahmen'", "Bad: Logo 'Hoch'", "Bad: Etikett 'Preis'"}));
  EXPECT_NE(std::find(page.lines.begin(), page.lines.end(), "Nicht angekommen: Etikett 'Preis'"), page.lines.end());
  // qeltool names them too.
  ASSERT_TRUE(p.solution.Save(qel::U16(File("p.qel"))));
  const qeltest::ToolResult r = Tool("send", {File("p.qel"), "Bad", "32", "font:60"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("missing Bad: Logo 'Rahmen', Bad: Logo 'Hoch', Bad: Etikett 'Preis'"), std::string::npos) << r.err;

  // What the good device got reads back whole: its lists name all four resources.
  qel::ImportEntryList entries;
  CImportManager importer(nullptr, nullptr, nullptr);
  ASSERT_TRUE(importer.GetDeviceResourceList(good, &entries));
  EXPECT_EQ(entries.size(), 4u);
  entries.clear();
  ASSERT_TRUE(importer.GetDeviceResourceList(bad, &entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, kResourceFont);
}

// A fetch from a device the server does not have fails, and qeltool leaves the project file
// as it was; a send to a device the project lacks is refused before anything runs.
TEST_F(VyExchange, FailedFetchLeavesTheProject) {
  StartServer("[device VY1]\ncategory=2\n");
  const std::string to = File("to.qel");
  {
    ExchangeProject p(kDeviceVy);
    p.AddDevice<CHalvornDeviceVy>(u"Waage")->NUX_NAME = u"Nowhere";
    ASSERT_TRUE(p.solution.Save(qel::U16(to)));
  }
  std::string before;
  plat::ReadWholeFile(to, before);
  qeltest::ToolResult r = Tool("fetch", {to, "Waage"});
  EXPECT_EQ(r.code, 2);
  EXPECT_FALSE(r.err.empty());
  std::string after;
  plat::ReadWholeFile(to, after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Tool("send", {to, "Other"}).code, 2);
  EXPECT_EQ(Tool("send", {to, "Waage", "logo:x"}).code, 2);
  EXPECT_EQ(Tool("send", {to}).code, 1);
  EXPECT_EQ(Tool("fetch", {to}).code, 1);
}

TEST(ResourceListQueries, PerProgramVersion) {
  struct Case {
    int version;
    std::size_t logos;
    const char* lastLogo;
    std::size_t layouts;
  } cases[] = {
      {719, 0, "", 1}, {720, 2, "71|99", 1}, {820, 2, "71|99", 1}, {821, 2, "71|99", 5},
      {1100, 6, "351|400", 5}, {1120, 143, nullptr, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const auto queries = CImportManager::ResourceListQueries(c.version);
    std::vector<const CImportManager::ListQuery*> logos, fonts, layouts;
    for (const auto& q : queries)
      (q.kind == kResourceLogo ? logos : q.kind == kResourceFont ? fonts : layouts).push_back(&q);
    EXPECT_EQ(logos.size(), c.logos);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(qel::Utf16ToUtf8(fonts[0]->data), "60|99");
    if (c.lastLogo && !logos.empty()) {
      EXPECT_EQ(qel::Utf16ToUtf8(logos.back()->data), c.lastLogo);
    }
    if (!logos.empty()) {
      EXPECT_EQ(qel::Utf16ToUtf8(logos[0]->data), "1|70");
      EXPECT_EQ(qel::Utf16ToUtf8(logos[0]->text), "Hole Logos mit IDs von 1 bis 69...");
    }
    ASSERT_EQ(layouts.size(), c.layouts);
    if (c.layouts == 1) {
      EXPECT_EQ(qel::Utf16ToUtf8(layouts[0]->command), "A?EV0E|EX01|LX02");
    } else {
      std::string all;
      for (const auto* q : layouts) all += qel::Utf16ToUtf8(q->data) + " ";
      EXPECT_EQ(all, "32|81 82|131 132|181 182|231 232|281 ");
    }
  }
}

}  // namespace
