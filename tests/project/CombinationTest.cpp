// The combination: numbering, built-in ids, duplicates, use links, its working folder, the
// default code structures, the resource list file and the one engine.
#include "project/Combination.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devres/fonts/UtilsTtf.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/folder/GofRsc.h"
#include "devres/resources/HalvornCode.h"
#include "engine/init/GofInit.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsDlgItems.h"
#include "project/ProjectFontReader.h"
#include "project/file/XmlSolution.h"
#include "devres/InstalledFixtureFonts.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using qel::U16;
namespace fs = std::filesystem;

// A resource of any kind with the base behaviour only (devices, labels).
class PlainResource : public CHalvornResource {
 public:
  explicit PlainResource(ResourceKind kind, int32_t number, std::u16string name = u"-") : m_kind(kind) {
    SetNumber(number);
    SetName(name);
  }
  ResourceKind GetKind() const override { return m_kind; }
  ResourceUid GetUniqueId() const override { return MakeUniqueId(); }
  bool Rename(std::u16string_view, int32_t) override { return false; }
  bool ExportVyNetFile() override { return true; }

 private:
  ResourceKind m_kind;
};

CHalvornResource* Add(CCombination& c, ResourceKind kind, int32_t number, std::u16string name = u"-") {
  auto* r = new PlainResource(kind, number, std::move(name));
  if (c.AddResource(r, nullptr)) return r;
  delete r;
  return nullptr;
}

class CombinationTest : public ::testing::Test {
 protected:
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
};

TEST_F(CombinationTest, NumbersFollowTheFamilyRanges) {
  struct Case {
    DeviceType type;
    ResourceKind kind;
    int32_t first;
  };
  for (const Case& c : {Case{kDeviceVy, kResourceLabel, 32}, Case{kDeviceQo, kResourceLabel, 1},
                        Case{kDeviceTzaKorea, kResourceLabel, 1}, Case{kDeviceRy, kResourceLabel, 17},
                        Case{kDeviceVy, kResourceFont, 60}, Case{kDeviceVy, kResourceLogo, 1}}) {
    CCombination comb(U16(dir.str()), u"c", c.type);
    EXPECT_EQ(comb.GetNextFreeNumber(c.kind, false), c.first) << c.type << " " << c.kind;
  }
  // Ry labels run 17..27, 33..43, 49..
  EXPECT_EQ(CCombination::NextRyLabelNumber(26), 27);
  EXPECT_EQ(CCombination::NextRyLabelNumber(27), 33);
  EXPECT_EQ(CCombination::NextRyLabelNumber(43), 49);
  CCombination ry(U16(dir.str()), u"ry", kDeviceRy);
  for (int32_t n = 17; n <= 27; ++n) ASSERT_TRUE(Add(ry, kResourceLabel, n));
  EXPECT_EQ(ry.GetNextFreeNumber(kResourceLabel, false), 33);
}

TEST_F(CombinationTest, NoFreeNumberIsSaidNotHandedOut) {
  CCombination comb(U16(dir.str()), u"c", kDeviceVy);
  for (int32_t n = 60; n <= 78; ++n) ASSERT_TRUE(Add(comb, kResourceFont, n));
  EXPECT_EQ(comb.GetNextFreeNumber(kResourceFont, false), kNoFreeNumber);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(comb.GetNextFreeNumber(kResourceFont, true), kNoFreeNumber);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Keine freie Id gefunden! Evtl. wird Ressource nicht importiert!");
}

TEST_F(CombinationTest, DuplicatesAndBuiltInIds) {
  CCombination comb(U16(dir.str()), u"c", kDeviceVy);
  CHalvornResource* device = Add(comb, kResourceDevice, 1, u"Waage");
  ASSERT_TRUE(device);
  // A device is unique by name ignoring case, whatever its number.
  PlainResource same(kResourceDevice, 7, u"WAAGE");
  CHalvornResource* equal = nullptr;
  EXPECT_FALSE(comb.AddResource(&same, &equal));
  EXPECT_EQ(equal, device);
  // Any other kind by its unique id.
  ASSERT_TRUE(Add(comb, kResourceLogo, 5));
  EXPECT_FALSE(Add(comb, kResourceLogo, 5));
  // A code structure of a built-in number needs the flag; a built-in logo gets it.
  auto* code = new CHalvornCode;
  code->SetNumber(1031);
  EXPECT_FALSE(comb.AddResource(code, nullptr));
  code->SetInternal(1);
  EXPECT_TRUE(comb.AddResource(code, nullptr));
  CHalvornResource* logo = Add(comb, kResourceLogo, 44444);
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->GetInternal(), 1);
  EXPECT_EQ(logo->GetOwner(), &comb);
  EXPECT_TRUE(CCombination::IsStandardResource(MakeResourceUid(kResourceFont, 26665)));
  EXPECT_FALSE(CCombination::IsStandardResource(MakeResourceUid(kResourceFont, 60)));
  EXPECT_FALSE(CCombination::IsStandardResource(MakeResourceUid(kResourceLabel, 0)));
}

TEST_F(CombinationTest, UseLinksCountPathsListOnceAndEndOnCycles) {
  CCombination comb(U16(dir.str()), u"c", kDeviceVy);
  CHalvornResource* logo = Add(comb, kResourceLogo, 1);
  CHalvornResource* a = Add(comb, kResourceLabel, 32);
  CHalvornResource* b = Add(comb, kResourceLabel, 33);
  logo->AddRefId(a->GetUniqueId());
  logo->AddRefId(b->GetUniqueId());
  logo->AddRefId(MakeResourceUid(kResourceLabel, 99));  // no such label
  EXPECT_EQ(comb.ResolveReferences(), 2u);
  ResourceList list;
  EXPECT_EQ(comb.ListUsers(list, logo, kResourceAny, true), 2u);
  EXPECT_EQ(list, (ResourceList{a, b}));
  EXPECT_EQ(comb.ListUsedResources(list, a, kResourceLogo, true), 1u);
  EXPECT_EQ(list, (ResourceList{logo}));
  // Links read from a file may run in a circle; the walk still ends.
  a->AddUser(logo);
  EXPECT_EQ(comb.ListUsers(list, logo, kResourceAny, true), 2u);
  // Removing a label takes it out of its logo's users.
  ASSERT_TRUE(comb.RemoveResource(b));
  EXPECT_FALSE(logo->IsUsedBy(b));
  EXPECT_FALSE(comb.RemoveResource(b));
  delete b;
}

TEST_F(CombinationTest, TemporaryFolderGoesWithTheCombination) {
  fs::path temp;
  {
    CCombination comb(u"", u"c", kDeviceQo);
    temp = qel::Utf16ToUtf8(comb.GetFolder());
    ASSERT_FALSE(temp.empty());
    EXPECT_TRUE(fs::is_directory(temp));
    std::ofstream(temp / "icn00001") << "x";
  }
  EXPECT_FALSE(fs::exists(temp));
  { CCombination comb(U16(dir.str()), u"c", kDeviceQo); }
  EXPECT_TRUE(fs::is_directory(dir.path()));
}

TEST_F(CombinationTest, DefaultCodeStructuresOncePerNumber) {
  CCombination vy(U16(dir.str()), u"c", kDeviceVy);
  vy.CreateDefaultCodeStructures();
  EXPECT_EQ(vy.CountResources(kResourceCode, true), 7u);
  auto* first = static_cast<CHalvornCode*>(vy.FindResource(kResourceCode, 1031));
  ASSERT_TRUE(first);
  EXPECT_EQ(qel::Utf16ToUtf8(first->GetXml()),
            "<CODESTRUCTURE NUMMER=\"1031\" BEZEICHNUNG=\"Standard Codestruktur für Codefeld 1\" "
            "KOMMENTAR=\"Standard Codestruktur für Codefeld 1 (VY)\" CODETYP=\"300\" DEVICETYP=\"4\">"
            "<AUFBAUVORSCHRIFT CODEINHALT=\"2\" WERT=\"111111111111\"></AUFBAUVORSCHRIFT>"
            "<AUFBAUVORSCHRIFT CODEINHALT=\"99\" WERT=\"\"></AUFBAUVORSCHRIFT></CODESTRUCTURE>");
  first->SetXml(u"<CODESTRUCTURE NUMMER=\"1031\"/>");
  vy.CreateDefaultCodeStructures();
  EXPECT_EQ(vy.CountResources(kResourceCode, true), 7u);
  EXPECT_EQ(first->GetXml(), u"<CODESTRUCTURE NUMMER=\"1031\"/>");
  EXPECT_EQ(vy.CountResources(kResourceCode, false), 0u);

  // Every Qo-platform family has its two with the Qo device bit; the code manager sees them.
  CCombination thai(U16(dir.str()), u"t", kDeviceTzaThailand);
  thai.CreateDefaultCodeStructures();
  auto* ean = static_cast<CHalvornCode*>(thai.FindResource(kResourceCode, 1236));
  ASSERT_TRUE(ean);
  EXPECT_NE(ean->GetXml().find(u"CODETYP=\"302\" DEVICETYP=\"2\""), std::u16string::npos);
  EXPECT_TRUE(thai.LoadCodeStructures());
  EXPECT_TRUE(thai.GetCsManager()->GetCodeStructure(236, 0));
  CCombination ry(U16(dir.str()), u"r", kDeviceRy);
  ry.CreateDefaultCodeStructures();
  auto* r = static_cast<CHalvornCode*>(ry.FindResource(kResourceCode, 1110));
  ASSERT_TRUE(r);
  EXPECT_NE(r->GetXml().find(u"DEVICETYP=\"256\" CODELENGTH=\"13\"></CODESTRUCTURE>"), std::u16string::npos);
}

class ListingCombination : public CCombination {
 public:
  using CCombination::CCombination;
  using CCombination::WriteResourceList;
};

TEST_F(CombinationTest, UnusedFilesGoAndTheListFileEndsWithTheLastRegion) {
  ListingCombination comb(U16(dir.str()), u"c", kDeviceVy);
  auto* logo = new CHalvornLogo;
  logo->SetNumber(3);
  logo->SetFileName(u"icn00003");
  ASSERT_TRUE(comb.AddResource(logo, nullptr));
  // Only the unused device files of logos and fonts go; the table, the regions and whatever
  // else lies in the folder stay, as does a device file name that is a folder or a link.
  for (const char* name : {"ICN00003", "GOFZGR.BIN", "rgn00001", "RGN00002", "rgn0001", "stray.txt", "icn00009",
                           "FNT00061", "resource.inf"})
    std::ofstream(dir.file(name)) << "x";
  fs::create_directory(dir.file("icn00010"));
  std::ofstream(dir.file("elsewhere")) << "x";
  fs::create_symlink(dir.file("elsewhere"), dir.file("icn00011"));
  EXPECT_EQ(comb.DeleteUnusedFiles(), 2);
  for (const char* kept : {"ICN00003", "GOFZGR.BIN", "rgn00001", "RGN00002", "rgn0001", "stray.txt", "resource.inf",
                           "icn00010", "icn00011", "elsewhere"})
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir.file(kept)))) << kept;
  EXPECT_FALSE(fs::exists(dir.file("icn00009")));
  EXPECT_FALSE(fs::exists(dir.file("FNT00061")));
  EXPECT_FALSE(comb.WriteResourceList());  // no builder yet
  ASSERT_TRUE(comb.BuildDeviceResources(false, 0, 0));
  ASSERT_TRUE(comb.WriteResourceList());
  std::ifstream in(dir.file("resource.inf"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.substr(0, 10), "icn00003\r\n");
  EXPECT_NE(text.find("rgn00011\r\nrgn00101\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 18), "rgn00110\r\nrgn00111");
}

// A resource set without the files its list names (here: none at all) is told once, with
// the family and a file; the next rebuild of the same folder says nothing again.
TEST_F(CombinationTest, MissingListedFilesAreToldOnce) {
  qeltest::TempDir sets;
  ::setenv(kGofRscFolderVariable, sets.str().c_str(), 1);
  CCombination comb(U16(dir.str()), u"c", kDeviceLabelPrinter);
  const bool built = comb.BuildDeviceResources(false, 0, 0);
  const bool again = comb.BuildDeviceResources(false, 0, 0);
  ::unsetenv(kGofRscFolderVariable);
  ASSERT_TRUE(built);
  ASSERT_TRUE(again);
  ASSERT_EQ(messages.count(), 1u);
  const std::string text = messages.text(0);
  EXPECT_NE(text.find("'" + qel::Utf16ToUtf8(qel::CUtilsDlgItems::GetDeviceModeName(kDeviceLabelPrinter)) + "'"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("resource.inf"), std::string::npos) << text;
  // The file named is one the folder lacks.
  const std::size_t at = text.find("darunter '") + 10;
  const std::string file = text.substr(at, text.find('\'', at) - at);
  EXPECT_FALSE(file.empty());
  EXPECT_FALSE(fs::exists(dir.file(file))) << file;
}

// The engine runs on one folder; a combination that started it earlier and goes away after
// another took it over leaves it running for the other.
TEST_F(CombinationTest, OneEngineFollowsTheLastRestart) {
  auto a = std::make_unique<CCombination>(U16(dir.str()), u"a", kDeviceVy);
  CCombination b(u"", u"b", kDeviceVy);
  ASSERT_TRUE(a->BuildDeviceResources(false, 0, 0));
  EXPECT_EQ(CCombination::EngineOwner(), a.get());
  ASSERT_TRUE(b.BuildDeviceResources(false, 0, 0));
  EXPECT_EQ(CCombination::EngineOwner(), &b);
  EXPECT_FALSE(a->IsEngineStarted());
  EXPECT_EQ(std::string(GofResourcePath()), qel::Utf16ToUtf8(b.GetFolder()));
  a.reset();
  EXPECT_TRUE(GofRunning());
  EXPECT_EQ(CCombination::EngineOwner(), &b);
}

}  // namespace

namespace {

// The device fonts of a project for the machine-wide list: the last combination's fonts that
// are not built in and whose face is installed; registered from the combination the same way.
TEST_F(CombinationTest, DeviceFontsForTheMachineWideList) {
  // fontconfig sees the one face of the test's own folder.
  qeltest::InstalledFixtureFonts installed(dir);
  qeltest::TtfFixtureSpec face;
  face.family = "DejaVu Sans";
  installed.Add("face.ttf", face);
  ASSERT_TRUE(installed.Activate());
  const std::string path = dir.file("fonts.qel");
  std::ofstream(path) << "<dataroot><VERBUND DEVICE_TYPE=\"1\"><FONT ID=\"4026859581\" WNDFNT_NAME=\"DejaVu Sans\"/>"
                         "</VERBUND><VERBUND DEVICE_TYPE=\"2\">"
                         "<FONT ID=\"4026859581\" WNDFNT_NAME=\"DejaVu Sans\" WNDFNT_SIZE=\"120\" WNDFNT_WEIGHT=\"700\"/>"
                         "<FONT ID=\"4026859582\" WNDFNT_NAME=\"No Such Face\"/>"
                         "<FONT ID=\"4026859583\" INTERNAL=\"1\" WNDFNT_NAME=\"DejaVu Sans\"/></VERBUND></dataroot>";
  CProjectFontReader reader;
  std::vector<DeviceFontEntry> fonts;
  ASSERT_EQ(reader.ReadDeviceFonts(U16(path), fonts), ProjectFontsRead::kRead);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].name, u"vy61 12 fn");
  EXPECT_EQ(fonts[0].face, u"DejaVu Sans");
  std::ofstream(dir.file("none.qel")) << "<dataroot/>";
  EXPECT_EQ(reader.ReadDeviceFonts(U16(dir.file("none.qel")), fonts), ProjectFontsRead::kNoCombination);
  EXPECT_EQ(reader.ReadDeviceFonts(U16(dir.file("missing.qel")), fonts), ProjectFontsRead::kNoFile);

  CombinationList list;
  ASSERT_TRUE(CXmlSolution().Load(U16(path), &list));
  list.front()->RegisterTrueTypeFonts();
  ASSERT_EQ(messages.count(), 1u);  // the face that is not installed
  EXPECT_EQ(messages.text(0), "TrueType-Datei wurde nicht gefunden. WinPYM wird diese Schrift nicht verwenden können.");
  std::vector<std::u16string> names;
  CUtilsTtf().GetRegisteredFonts(names);
  EXPECT_NE(std::find(names.begin(), names.end(), u"vy61 12 fn"), names.end());
}

}  // namespace
