// Every family's resource folder as a combination builds it with the resource library's
// stand-in: the engine starts on it, every standard font registers, and the characters of its
// pages draw as FreeType renders them from the font's source face. The list file reads as a
// combination writes it, and a second build gives the same folder.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "devres/DeviceFontFixture.h"
#include "devres/FontconfigAtExit.h"
#include "devres/folder/ResourceFolder.h"
#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/TrueTypeDc.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "engine/EngineFixture.h"
#include "engine/GrFixture.h"
#include "engine/font/FontChr.h"
#include "engine/font/FontRegistry.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "foundation/TextConv.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"
#include "tools/gofrsc/StandardFonts.h"

namespace {

namespace fs = std::filesystem;
using Dots = std::set<std::pair<int, int>>;

// Dots moved so that their box starts at 0, 0.
Dots Normalised(const Dots& dots) {
  int x0 = 1 << 20, y0 = 1 << 20;
  for (auto [x, y] : dots) x0 = std::min(x0, x), y0 = std::min(y0, y);
  Dots out;
  for (auto [x, y] : dots) out.insert({x - x0, y - y0});
  return out;
}

// One face of FreeType, open for all the characters of a font.
class Reference {
 public:
  Reference(const std::string& file, int faceIndex, unsigned pixels) {
    ok_ = FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, file.c_str(), faceIndex, &face_) == 0 &&
          FT_Set_Pixel_Sizes(face_, 0, pixels) == 0;
  }
  ~Reference() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  bool ok() const { return ok_; }
  // The character's black box as dots; empty when the face lacks it, it has no dots or it
  // reaches beyond the cell of ascent and descent, where a device font cuts it.
  Dots Glyph(std::uint32_t code, int ascent, int descent) const {
    Dots dots;
    if (!FT_Get_Char_Index(face_, code) || FT_Load_Char(face_, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return dots;
    const FT_Bitmap& b = face_->glyph->bitmap;
    if (face_->glyph->bitmap_top > ascent || static_cast<int>(b.rows) - face_->glyph->bitmap_top > descent) return dots;
    for (unsigned y = 0; y < b.rows; ++y)
      for (unsigned x = 0; x < b.width; ++x)
        if (b.buffer[y * b.pitch + x / 8] & (0x80 >> (x % 8))) dots.insert({static_cast<int>(x), static_cast<int>(y)});
    return Normalised(dots);
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  bool ok_ = false;
};

// Thai vowel and tone marks stand on the character before them: alone they say nothing.
bool IsThaiMark(char16_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E); }

// The engine's code table of an 8-bit character set.
int CodeTableOf(FontType type) { return type == kFontTypeQo ? 0 : type == kFontTypeVy ? 1 : 3; }

// Names of a region file and of a font file.
std::string NumberedName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "rgn%05d", n);
  return name;
}
std::string NumberedFont(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "fnt%05d", n);
  return name;
}

struct Family {
  DeviceType type;
  const char* name;
};

class StandardFolder : public ::testing::TestWithParam<Family> {
 protected:
  static std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = fonttest::ReadBytes(e.path());
    return files;
  }

  // Draws one character alone and gives its dots, moved to 0, 0.
  static Dots Drawn(std::uint16_t number, int size, int page, char16_t ch) {
    grtest::Canvas c(3 * size + 16, 3 * size + 16);
    GrSetFont(&c.gc, static_cast<std::int16_t>(number));
    GrSetTextSize(&c.gc, static_cast<std::int16_t>(size));
    GrSetCharSpacing(&c.gc, 0);
    c.gc.fontPage = static_cast<std::int16_t>(page);
    const std::string utf8 = qel::Utf16ToUtf8(std::u16string(1, ch));
    EXPECT_EQ(GrStringAt(&c.gc, 255, utf8.c_str(), 4, static_cast<std::int16_t>(size + 4)), kGofOk);
    Dots dots;
    const auto v = c.View();
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x)
        if (v.dot(x, y)) dots.insert({x, y});
    return Normalised(dots);
  }

  // The characters a standard font holds, with the font page index and the code page the
  // engine draws each in: every step-th of an 8-bit font, about step of a Tza font.
  struct Sampled {
    char16_t ch;
    int pageIndex;
    int codePage;
  };
  static std::vector<Sampled> Sample(const gofrsc::TYStandardFontSource& s, int step) {
    std::vector<Sampled> out;
    if (s.tza == gofrsc::TzaCharacters::kNone) {
      CHalvornCorrelationTable table(s.fontType);
      table.Fill();
      // A Qo-platform font holds one page: the code page picks its characters.
      const std::size_t end = s.fontType == kFontTypeQo ? 256 : 768;
      for (std::size_t pos = 33; pos < end; pos += step)
        if (const CCorrelation* row = table.GetAt(pos)) {
          const int k = pos < 128 ? 0 : static_cast<int>(pos - 128) / 128;
          out.push_back({static_cast<char16_t>(row->ucs2), k, table.GetFontPage(k)});
        }
      return out;
    }
    std::unique_ptr<CTzaCorrelationTable> table;
    switch (s.tza) {
      case gofrsc::TzaCharacters::kThai: table = std::make_unique<CThaiCorrelationTable>(); break;
      case gofrsc::TzaCharacters::kHangul: table = std::make_unique<CHangulCorrelationTable>(); break;
      case gofrsc::TzaCharacters::kGb2312: table = std::make_unique<CGB2312CorrelationTable>(); break;
      default: break;
    }
    if (!table) {  // the Latin, Greek and Cyrillic fonts of Fe2
      for (char16_t c : std::u16string(u"AZaz09\u00c4\u00df\u0141\u017e\u0391\u03c9\u0416\u044f\u20ac")) out.push_back({c, 0, 0});
      return out;
    }
    table->Fill();
    std::vector<std::uint16_t> codes;
    for (std::size_t code = 0x21; code < CTzaCorrelationTable::kPositions; ++code)
      if (table->GetAt(code) && !IsThaiMark(static_cast<char16_t>(code))) codes.push_back(static_cast<std::uint16_t>(code));
    // About `step` characters spread over the whole table.
    const std::size_t every = std::max<std::size_t>(1, codes.size() / static_cast<std::size_t>(step));
    for (std::size_t n = 0; n < codes.size(); n += every)
      if (const std::uint16_t code = codes[n]) out.push_back({static_cast<char16_t>(code), 0, 0});
    return out;
  }

  qeltest::TempDir dir_;
  qeltest::CaptureMessages messages_;
};

TEST_P(StandardFolder, TheEngineStartsOnItAndEveryFontDrawsItsSourceFace) {
  const Family family = GetParam();
  const qel::TYFamilyResources standard = qel::GetFamilyResources(family.type);
  CResourceFolder folder(family.type, qel::Utf8ToUtf16(dir_.str()));
  ASSERT_TRUE(folder.Build(8000, 0));

  // The fonts, then the logo, as project resources with the bytes of their files.
  std::string listed;
  std::size_t i = 0;
  ASSERT_EQ(folder.GetResources().size(), standard.fonts.size() + 1);
  for (const CHalvornResource* r : folder.GetResources()) {
    if (i < standard.fonts.size()) {
      const auto* font = dynamic_cast<const CHalvornFont*>(r);
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->GetNumber(), standard.fonts[i].id);
      EXPECT_EQ(font->GetTzaFormat(), standard.fonts[i].tza);
      const std::string bytes = fonttest::ReadBytes(dir_.file(qel::Utf16ToUtf8(font->GetFileName())));
      EXPECT_EQ(std::string(font->GetFileData().begin(), font->GetFileData().end()), bytes);
      EXPECT_EQ(IsTzaFontFile(font->GetFileData().data(), font->GetFileData().size()), standard.fonts[i].tza == 1);
      if (!font->GetTzaFormat()) listed += qel::Utf16ToUtf8(font->GetFileName()) + "\r\n";
    } else {
      const auto* logo = dynamic_cast<const CHalvornLogo*>(r);
      ASSERT_NE(logo, nullptr);
      EXPECT_EQ(logo->GetNumber(), 44444);
      EXPECT_GT(logo->GetWidth(), 0);
      EXPECT_FALSE(logo->GetFileData().empty());
      listed += "icn44444\r\n";
    }
    ++i;
  }
  listed += "rgn00001\r\nrgn00002\r\nrgn00003\r\nrgn00004\r\nrgn00005\r\nrgn00006\r\nrgn00007\r\nrgn00008\r\n"
            "rgn00009\r\nrgn00010\r\nrgn00011\r\nrgn00101\r\nrgn00102\r\nrgn00103\r\nrgn00104\r\nrgn00105\r\n"
            "rgn00106\r\nrgn00107\r\nrgn00108\r\nrgn00109\r\nrgn00110\r\nrgn00111";
  EXPECT_EQ(fonttest::ReadBytes(dir_.file("resource.inf")), listed);
  for (std::int32_t region : standard.regions)
    EXPECT_TRUE(fs::is_regular_file(dir_.file(NumberedName(region)))) << region;
  EXPECT_EQ(fs::file_size(dir_.file("gofzgr.bin")),
            static_cast<std::uintmax_t>(qel::GetZgrDefaultTable(standard.table).count) * 28u);

  // The scan finds the standard files again: they keep their registered entries, and on the
  // Vy platform the fonts' headers are read into them; the regions the family does not
  // register are found as new entries.
  for (const auto& e : folder.GetBuilder()->GetEntries()) {
    const bool registered = e->kind != kRscRegion ||
                            std::find(standard.regions.begin(), standard.regions.end(), e->id) != standard.regions.end();
    EXPECT_EQ(e->state, registered ? kRscRegistered : kRscFound) << qel::Utf16ToUtf8(e->fileName);
    EXPECT_EQ(e->deviceType, GetDevicePlatform(family.type) == 2 ? kDeviceVy : family.type);
    if (e->kind == kRscFont) EXPECT_EQ(e->sizeWord > 0, GetDevicePlatform(family.type) == 2) << e->id;
  }
  EXPECT_EQ(folder.GetBuilder()->GetEntries().size(), 22 + standard.fonts.size() + 1);

  // A second build over the same folder gives the same files (two families suffice: the
  // writes are the same for all).
  const auto first = Snapshot(dir_.path());
  if (family.type == kDeviceVy || family.type == kDeviceTzaChina) {
    CResourceFolder again(family.type, qel::Utf8ToUtf16(dir_.str()));
    ASSERT_TRUE(again.Build(8000, 0));
    EXPECT_EQ(Snapshot(dir_.path()), first);
  }

  enginetest::RunningEngine engine(dir_.str());
  for (const qel::TYStandardFont& f : standard.fonts) {
    SCOPED_TRACE(f.id);
    const std::string path = dir_.file(NumberedFont(f.id));
    if (f.tza) ASSERT_EQ(FontLoadFile(0, 2, path.c_str()), kGofOk);
    const FontEntry* entry = FontFind(static_cast<std::uint16_t>(f.id));
    ASSERT_NE(entry, nullptr) << "the engine registers every standard font";
    EXPECT_EQ(entry->unicode, f.tza == 1);

    const gofrsc::TYStandardFontSource s = gofrsc::StandardFontSource(family.type, f.id, f.tza != 0);
    LogicalFont face;
    face.faceName = qel::Utf8ToUtf16(s.face);
    face.weight = s.weight;
    face.height = -s.dots;
    const auto ttf = CTrueTypeFont::Create(face);
    ASSERT_NE(ttf, nullptr);
    Reference reference(ttf->GetFile(), ttf->GetFaceIndex(), ttf->GetPixelHeight());
    ASSERT_TRUE(reference.ok());
    const std::string bytes = fonttest::ReadBytes(path);
    const int size = static_cast<std::uint8_t>(bytes[f.tza ? 24 : 32]) << 8 | static_cast<std::uint8_t>(bytes[f.tza ? 25 : 33]);
    int compared = 0;
    for (const Sampled& c : Sample(s, f.tza ? 40 : s.fontType == kFontTypeQo ? 5 : 13)) {
      const Dots want = reference.Glyph(c.ch, ttf->GetTextMetrics().ascent, ttf->GetTextMetrics().descent);
      if (want.empty()) continue;  // the face has no dots for it: the font keeps an empty glyph
      if (!f.tza) FontSetCodePage(CodeTableOf(s.fontType), c.codePage);
      EXPECT_EQ(Drawn(static_cast<std::uint16_t>(f.id), size, c.pageIndex, c.ch), want) << "U+" << std::hex << int(c.ch);
      ++compared;
    }
    EXPECT_GE(compared, 10);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, StandardFolder,
                         ::testing::Values(Family{kDeviceQo, "Qo"}, Family{kDeviceVy, "Vy"}, Family{kDeviceRy, "Ry"},
                                           Family{kDeviceFe2, "Fe2"}, Family{kDeviceTzaChina, "TzaChina"},
                                           Family{kDeviceTzaKorea, "TzaKorea"}, Family{kDeviceTzaThailand, "TzaThai"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
