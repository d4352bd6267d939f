// The device resource set: entries and their page rule, the folder scan, font headers, the
// list file, the calls to the resource library and the family builders.
#include "devres/folder/GofResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "devres/DeviceFontFixture.h"
#include "devres/folder/GofRsc.h"
#include "devres/folder/ResourceFolder.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "engine/lay/GofWrapper.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Records which library calls a build makes, and writes nothing.
std::vector<std::string> g_calls;
class RecordingRsc : public CGofRsc {
  int Note(const char* call, const std::u16string& folder) {
    g_calls.push_back(std::string(call) + (folder.empty() ? "" : ":folder"));
    return 1;
  }
 public:
  int SaveCommonRsc(const std::u16string& f) override { return Note("common", f); }
  int SaveZqmodaRsc(const std::u16string& f) override { return Note("zqmoda", f); }
  int SaveZqmodbRsc(const std::u16string& f) override { return Note("zqmodb", f); }
  int SaveZqmodcRsc(const std::u16string& f) override { return Note("zqmodc", f); }
  int SaveZqmoddRsc(const std::u16string& f) override { return Note("zqmodd", f); }
  int SaveZqmodeRsc(const std::u16string& f) override { return Note("zqmode", f); }
  int SaveRyRsc(const std::u16string& f) override { return Note("ry", f); }
  int SaveFe2Rsc(const std::u16string& f) override { return Note("fe2", f); }
  int SaveTzaChineseRsc(const std::u16string& f) override { return Note("tzachina", f); }
  int SaveTzaKoreanRsc(const std::u16string& f) override { return Note("tzakorea", f); }
  int SaveTzaThaiRsc(const std::u16string& f) override { return Note("tzathai", f); }
  int SaveVyRsc(const std::u16string& f) override { return Note("vy", f); }
};

class ResourceSet : public ::testing::Test {
 protected:
  void TearDown() override { SetGofRscFactory(nullptr); }

  void Touch(const std::string& name, const std::string& bytes = "x") { fonttest::WriteText(dir_.file(name), bytes); }

  // A Vy font file with its number word.
  void WriteVyFont(const std::string& name, std::uint16_t number) {
    fonttest::ConvertOptions o;
    o.size = 60;
    o.first = 0x30;
    o.last = 0x39;
    auto font = fonttest::Convert(o);
    std::vector<std::uint8_t> image = font->GetImage();
    image[16] = static_cast<std::uint8_t>(number >> 8);
    image[17] = static_cast<std::uint8_t>(number);
    fonttest::WriteText(dir_.file(name), std::string(image.begin(), image.end()));
  }

  qeltest::TempDir dir_;
  qeltest::CaptureMessages messages_;
  CResourceFolder owner_{kDeviceVy, qel::Utf8ToUtf16(dir_.str())};
};

TEST_F(ResourceSet, EntriesAndThePageRule) {
  CGofResourceVy vy(&owner_, 8000);
  EXPECT_EQ(vy.GetFolder(), qel::Utf8ToUtf16(dir_.str()));
  EXPECT_EQ(qel::Utf16ToUtf8(vy.GetResourceInfPath()), dir_.file("resource.inf"));
  TYRscEntry* logo = vy.AddEntry(kDeviceVy, kRscLogo, 12, 0, false);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->fileName, u"icn00012");
  EXPECT_EQ(logo->state, kRscRegistered);
  EXPECT_EQ(logo->sizeWord, -1);
  EXPECT_EQ(vy.AddEntry(kDeviceVy, kRscLogo, 12, 0, false), nullptr) << "a duplicate";
  EXPECT_NE(vy.AddEntry(kDeviceQo, kRscLogo, 12, 0, false), nullptr) << "another device type";
  // One page font per page on the Vy platform (page 1 is 1024 to 2047), none on the Qo's.
  EXPECT_NE(vy.AddEntry(kDeviceVy, kRscFont, 1048, 0, false), nullptr);
  EXPECT_EQ(vy.AddEntry(kDeviceVy, kRscFont, 1100, 0, false), nullptr);
  EXPECT_NE(vy.AddEntry(kDeviceVy, kRscFont, 20487, 0, false), nullptr) << "standard fonts are no page fonts";
  EXPECT_NE(vy.AddEntry(kDeviceVy, kRscFont, 20488, 0, false), nullptr);
  EXPECT_NE(vy.AddEntry(kDeviceQo, kRscFont, 1048, 0, false), nullptr);
  EXPECT_NE(vy.AddEntry(kDeviceQo, kRscFont, 1100, 0, false), nullptr);
  EXPECT_EQ(vy.GetEntries().front()->id, 1100) << "newest first";
  EXPECT_EQ(vy.GetEntries().front()->sequence, 6);
  EXPECT_EQ(vy.GetFilePrefix(9), u"---");
  EXPECT_EQ(vy.GetFontFileName(kDeviceVy, 1048), u"fnt01048");
  EXPECT_EQ(vy.GetFontFileName(kDeviceVy, 1049), u"");
  vy.RemoveAllEntries();
  EXPECT_TRUE(vy.GetEntries().empty());
  EXPECT_EQ(vy.AddEntry(kDeviceVy, kRscLogo, 1, 0, false)->sequence, 0);
}

TEST_F(ResourceSet, TheScanTakesNamesInAnyCaseAndLeavesTheRest) {
  Touch("ICN00012");
  Touch("icn00012.bmp");
  Touch("icn0012");
  Touch("rgn00003");
  Touch("fnt12abc");
  Touch("abc00001");
  fs::create_directory(dir_.path() / "icn00077");
  WriteVyFont("fnt01100", 1100);
  WriteVyFont("fnt01200", 1200);  // the same page: the first in path order wins
  CGofResourceVy vy(&owner_, 8000);
  vy.ScanFolder(kDeviceVy);
  std::vector<std::u16string> names;
  for (const auto& e : vy.GetEntries()) names.push_back(e->fileName);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"rgn00003", u"fnt00012", u"fnt01100", u"icn00012"}))
      << "newest first, in path order: capitals first";
  EXPECT_TRUE(fs::exists(dir_.file("icn00012"))) << "the list names files that exist";
  const TYRscEntry* logo = vy.FindEntry(kDeviceVy, kRscLogo, 12);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->state, kRscFound);
  const TYRscEntry* font = vy.FindEntry(kDeviceVy, kRscFont, 1100);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->displayName, u"DejaVu");
  EXPECT_GT(font->sizeWord, 0);
  EXPECT_EQ(font->value, 0);
  const TYRscEntry* shortFont = vy.FindEntry(kDeviceVy, kRscFont, 12);
  ASSERT_NE(shortFont, nullptr);
  EXPECT_EQ(shortFont->sizeWord, -1) << "a file shorter than a header";
  EXPECT_EQ(shortFont->displayName, u"fnt00012");
}

TEST_F(ResourceSet, PageFontsFillTheirRecordsOfTheVyTable) {
  WriteVyFont("fnt01100", 1100);
  WriteVyFont("fnt20487", 20487);
  CGofResourceVy vy(&owner_, 8000);
  vy.CreateZgr();
  vy.ScanFolder(kDeviceVy);
  qel::CGofZgr* zgr = vy.GetZgr();
  ASSERT_NE(zgr, nullptr);
  const std::uint8_t* page1 = zgr->GetRecord(60);
  EXPECT_EQ(qel::ZgrRecordWord(page1, qel::kZgrFont), 1100);
  EXPECT_EQ(qel::ZgrRecordWord(page1, qel::kZgrSize), vy.FindEntry(kDeviceVy, kRscFont, 1100)->sizeWord);
  for (int n = 52; n <= 78; ++n) {
    if (n != 60) {
      EXPECT_EQ(qel::ZgrRecordWord(zgr->GetRecord(n), qel::kZgrFont), 0) << n;
    }
  }
}

TEST_F(ResourceSet, TheListFileNamesLogosAndRegions) {
  CGofResourceVy vy(&owner_, 8000);
  vy.AddEntry(kDeviceVy, kRscFont, 20487, 0, false);
  vy.WriteResourceInf(kDeviceVy);
  EXPECT_EQ(fonttest::ReadBytes(dir_.file("resource.inf")), "") << "fonts are never listed";
  vy.AddEntry(kDeviceVy, kRscRegion, 1, 0, false);
  vy.AddEntry(kDeviceVy, kRscLogo, 7, 0, false);
  vy.AddEntry(kDeviceQo, kRscLogo, 8, 0, false);
  vy.WriteResourceInf(kDeviceVy);
  EXPECT_EQ(fonttest::ReadBytes(dir_.file("resource.inf")), "icn00007\r\nrgn00001\r\n");
}

// The resource set is the engine's wrapper, one class in both headers: held and ended
// through the engine's base.
static_assert(std::is_base_of_v<CGofWrapper, CGofResource>);
static_assert(std::has_virtual_destructor_v<CGofWrapper>);

TEST_F(ResourceSet, EndsThroughTheEnginesWrapper) {
  std::unique_ptr<CGofWrapper> held = std::make_unique<CGofResourceVy>(&owner_, 8000);
  auto* vy = dynamic_cast<CGofResourceVy*>(held.get());
  ASSERT_NE(vy, nullptr);
  EXPECT_NE(vy->AddEntry(kDeviceVy, kRscLogo, 12, 0, false), nullptr);
  held.reset();
}

TEST(TzaFontFile, TheMarkDecides) {
  std::vector<std::uint8_t> head(76, 0);
  EXPECT_FALSE(IsTzaFontFile(head.data(), head.size()));
  std::memcpy(head.data() + 32, "Tovk", 4);
  EXPECT_TRUE(IsTzaFontFile(head.data(), head.size()));
  EXPECT_FALSE(IsTzaFontFile(head.data(), 35));
  EXPECT_FALSE(IsTzaFontFile(nullptr, 76));
  head[32] = 't';
  EXPECT_FALSE(IsTzaFontFile(head.data(), head.size())) << "case-sensitive";
}

TEST_F(ResourceSet, TheFamilyDecidesTheLibraryCalls) {
  SetGofRscFactory([]() -> std::unique_ptr<CGofRsc> { return std::make_unique<RecordingRsc>(); });
  struct Case {
    DeviceType type;
    int subModel;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {kDeviceQo, 0, {"common:folder", "zqmoda:folder"}}, {kDeviceQo, 3, {"common:folder", "zqmodd:folder"}},
      {kDeviceQo, 7, {"common:folder"}},                  {kDeviceRy, 0, {"common:folder", "ry:folder"}},
      {kDeviceFe2, 0, {"common:folder", "fe2:folder"}},   {kDeviceTzaChina, 0, {"common:folder", "tzachina:folder"}},
      {kDeviceTzaKorea, 0, {"common:folder", "tzakorea:folder"}},
      {kDeviceTzaThailand, 0, {"common:folder", "tzathai:folder"}},
      {kDeviceVy, 0, {"common:folder", "vy:folder"}},     {kDeviceLabelPrinter, 0, {"common:folder", "vy:folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.subModel));
    g_calls.clear();
    auto set = CreateGofResource(&owner_, c.type, 8000, static_cast<std::int16_t>(c.subModel));
    set->Save();
    EXPECT_EQ(g_calls, c.calls);
  }
  g_calls.clear();
  CGofResourceVy loose(nullptr, 8000);
  loose.Save();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"common", "vy"})) << "without owner the empty folder";
}

TEST_F(ResourceSet, BuildersTakeTheirTablesAndResolutions) {
  SetGofRscFactory([]() -> std::unique_ptr<CGofRsc> { return std::make_unique<RecordingRsc>(); });
  struct Case {
    DeviceType type;
    int dpm;
    int records;
    std::int16_t firstFont;
    int expectDpm;
    DeviceType entryType;
  };
  const Case cases[] = {{kDeviceVy, 12000, 78, 25610, 12000, kDeviceVy}, {kDeviceVy, 7500, 78, 20487, 7500, kDeviceVy},
                        {kDeviceVy, 6000, 78, 20487, 6000, kDeviceVy},   {kDeviceLabelPrinter, 8000, 78, 20487, 8000, kDeviceVy},
                        {kDeviceQo, 12000, 34, 20492, 8000, kDeviceQo},   {kDeviceRy, 8000, 78, 20486, 8000, kDeviceRy},
                        {kDeviceTzaThailand, 8000, 117, 20492, 8000, kDeviceTzaThailand},
                        {kDeviceFe2, 8000, 106, 20492, 8000, kDeviceFe2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.dpm));
    auto set = CreateGofResource(&owner_, c.type, c.dpm, 0);
    EXPECT_TRUE(set->Build()) << "the standard files are missing, but the table is written";
    ASSERT_NE(set->GetZgr(), nullptr);
    EXPECT_EQ(set->GetZgr()->GetRecordCount(), c.records);
    EXPECT_EQ(qel::ZgrRecordWord(set->GetZgr()->GetRecord(1), qel::kZgrFont), c.firstFont);
    EXPECT_EQ(set->GetDotsPerMetre(), c.expectDpm);
    EXPECT_TRUE(fs::exists(dir_.file("gofzgr.bin")));
    for (const auto& e : set->GetEntries()) EXPECT_EQ(e->deviceType, c.entryType);
    set.reset();
    EXPECT_FALSE(fs::exists(dir_.file("gofzgr.bin"))) << "the table's file goes with it";
  }
}

}  // namespace
