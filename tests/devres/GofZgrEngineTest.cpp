// The engine judges the table: records handed over from memory, the same bytes loaded by the
// engine from a listed file, and the text style the records mean set on the engine directly
// must all draw the same dots.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "devres/folder/GofZgr.h"
#include "engine/EngineFixture.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/lay/Lay.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "support/Bitmap1.h"
#include "support/FixtureFonts.h"
#include "support/TempDir.h"

namespace {

using qel::CGofZgr;
using qel::TYZgrRecord;

constexpr int kW = 64, kH = 24;
constexpr std::int16_t kFont = 0x2005;
constexpr const char* kText = "AB 10 8";

// size, font, 3, letter, blank, spacing, flags, 8, 9, num, den, 12, line spacing, style flags
constexpr TYZgrRecord kRecords[] = {
    {{5, kFont, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0}},
    {{5, kFont, 7, 1, -2, 3, 0, 0, 0, 2, 1, 0, 1, 0}},
    {{10, kFont, 0, 2, 3, 1, 1, 0, 0, 3, 2, 0, 0, 0}},
};
constexpr int kCount = static_cast<int>(std::size(kRecords));

// What a record means to the engine, named field by field.
GrTextStyle StyleOf(const TYZgrRecord& r) {
  GrTextStyle s{};
  s.size = r.words[0];
  s.page = 0;
  s.font = r.words[1];
  s.reserved3 = r.words[2];
  s.letterExtra = r.words[3];
  s.blankExtra = r.words[4];
  s.charSpacing = r.words[5];
  s.bold = r.words[6];
  s.hScaleNum = r.words[9];
  s.hScaleDen = r.words[10];
  s.direction = 0;
  s.leading = r.words[12];
  s.flags = static_cast<std::int16_t>(r.words[13] | kGrTextProportional);
  s.rasterMode = 1;
  return s;
}

class GofZgrEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string folder = dir_.str();
    zgr_ = std::make_unique<CGofZgr>(kRecords, kCount, qel::Utf8ToUtf16(folder));
    ASSERT_TRUE(zgr_->Write());
    std::string table;
    ASSERT_TRUE(plat::ReadWholeFile(folder + "/gofzgr.bin", table));
    // The engine's own list names a table file too; it gets the very bytes of ours.
    enginetest::WriteFile(folder + "/zgr00001", table);
    enginetest::WriteFile(folder + "/fnt08197", ToString(qeltest::BuildPixelFont(qeltest::DigitLetterSpec(false))));
    enginetest::WriteFile(folder + "/resource.inf", "fnt08197\r\nzgr00001\r\n");
    engine_ = std::make_unique<enginetest::RunningEngine>(folder);
  }
  void TearDown() override {
    engine_.reset();
    zgr_.reset();
  }

  static std::string ToString(const qeltest::Bytes& b) { return std::string(b.begin(), b.end()); }

  static LayLabel* Label(const std::uint8_t* zgr, int count, int zgraId) {
    static const std::uint8_t kNone[1] = {0};
    LayCreateRequest req{};
    req.rect = GofRect{0, 0, kW, kH};
    req.zgraId = static_cast<std::uint16_t>(zgraId);
    req.zgrCount = static_cast<std::uint16_t>(count);
    req.zgr = zgraId ? nullptr : (zgr ? zgr : kNone);
    LayLabel* l = nullptr;
    EXPECT_EQ(LayCreate(&req, &l), kGofOk);
    return l;
  }

  // A one-line text over the whole label in the style of record n.
  static std::string DrawRecord(LayLabel* l, int n) {
    LayFieldRequest fr{l, kLaySimpleText, 0xFFFF, static_cast<std::uint16_t>(n), GofRect{0, 0, kW, kH}, 0, 0};
    LayField* f = nullptr;
    EXPECT_EQ(LayFieldCreate(&fr, &f), kGofOk);
    EXPECT_EQ(LayFieldSetData(f, kText, 0, nullptr, nullptr), kGofOk);
    LayFieldInvalidate(f);
    EXPECT_EQ(LayFieldDraw(f), kGofOk);
    return Ascii(l);
  }

  // The same text with the style set on the label's graphics directly.
  static std::string DrawStyle(LayLabel* l, const GrTextStyle& style) {
    GrSetTextStyle(&l->gc, &style);
    GrFontMetrics m{};
    EXPECT_EQ(GrGetFontMetrics(&l->gc, &m), kGofOk);
    GrMoveTo(&l->gc, 0, m.ascent);
    EXPECT_EQ(GrString(&l->gc, 255, kText, nullptr), kGofOk);
    return Ascii(l);
  }

  static std::string Ascii(LayLabel* l) {
    return qeltest::ToAscii(qeltest::Bitmap1View{kW, kH, LayGetStride(l), LayGetBitmap(l)});
  }

  qeltest::TempDir dir_;
  std::unique_ptr<CGofZgr> zgr_;
  std::unique_ptr<enginetest::RunningEngine> engine_;
};

TEST_F(GofZgrEngineTest, EveryRecordDrawsAsItsStyleSetDirectly) {
  std::string previous;
  for (int n = 1; n <= kCount; ++n) {
    SCOPED_TRACE(n);
    LayLabel* handed = Label(zgr_->GetRecords(), zgr_->GetRecordCount(), 0);
    LayLabel* listed = Label(nullptr, 0, 1);
    LayLabel* direct = Label(nullptr, 0, 0);
    ASSERT_TRUE(handed && listed && direct);
    EXPECT_EQ(listed->zgrCount, kCount) << "the engine counts the records of the file";

    GrTextStyle read{};
    LayFieldRequest fr{handed, kLaySimpleText, 0xFFFF, static_cast<std::uint16_t>(n), GofRect{0, 0, kW, kH}, 0, 0};
    LayField* probe = nullptr;
    ASSERT_EQ(LayFieldCreate(&fr, &probe), kGofOk);
    ASSERT_EQ(LayFieldTextStyle(probe, 0, &read), kGofOk);
    const GrTextStyle want = StyleOf(kRecords[n - 1]);
    EXPECT_EQ(std::memcmp(&read, &want, sizeof read), 0) << "the engine reads the words in their order";
    LayFieldDelete(probe);

    const std::string picture = DrawRecord(handed, n);
    EXPECT_NE(picture.find('#'), std::string::npos);
    EXPECT_NE(picture, previous) << "each record draws differently";
    EXPECT_EQ(DrawRecord(listed, n), picture);
    EXPECT_EQ(DrawStyle(direct, want), picture);
    previous = picture;
    for (LayLabel* l : {handed, listed, direct}) EXPECT_EQ(LayDelete(l), kGofOk);
  }
}

}  // namespace
