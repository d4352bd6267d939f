// gofrscgen OUTDIR: makes the resource sets of the resource library's stand-in, once per
// build: "common" (the regions 1 to 11 and 101 to 111, the logo 44444) and one set per family
// with its standard fonts, converted by our own font converter from free faces. Each file is
// written whole (beside its place, then renamed); the same input gives the same bytes.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devres/folder/FamilyResources.h"
#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/TzaFont.h"
#include "devres/fonts/VyFont.h"
#include "foundation/Message.h"
#include "foundation/MulDiv.h"
#include "foundation/TextConv.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "tools/gofrsc/StandardFonts.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using gofrsc::TzaCharacters;

// Latin, Greek and Cyrillic for the Tza-format fonts of the Fe2 family.
class CLatinCorrelationTable : public CTzaCorrelationTable {
 public:
  void Fill() override {
    FillCodes({{0x0020, 0x007E}, {0x00A0, 0x017F}, {0x0384, 0x03CE}, {0x0400, 0x045F}}, {0x20AC});
  }
};

std::unique_ptr<CTzaCorrelationTable> TzaTable(TzaCharacters which) {
  switch (which) {
    case TzaCharacters::kThai: return std::make_unique<CThaiCorrelationTable>();
    case TzaCharacters::kHangul: return std::make_unique<CHangulCorrelationTable>();
    case TzaCharacters::kGb2312: return std::make_unique<CGB2312CorrelationTable>();
    default: return std::make_unique<CLatinCorrelationTable>();
  }
}

// Tenths of a point whose em height at the resolution is exactly `dots`.
int TenthsForDots(int dots, int dotsPerMetre) {
  const int dpi = qel::MulDiv(254, dotsPerMetre, 10000);
  const int guess = qel::MulDiv(dots, 720, dpi);
  for (int t = guess - 3; t <= guess + 3; ++t)
    if (t > 0 && qel::MulDiv(t, dpi, 720) == dots) return t;
  return guess;
}

bool Fail(const std::string& text) {
  std::fprintf(stderr, "gofrscgen: %s\n", text.c_str());
  return false;
}

bool MakeFont(DeviceType family, const qel::TYStandardFont& standard, Bytes& image) {
  const gofrsc::TYStandardFontSource s = gofrsc::StandardFontSource(family, standard.id, standard.tza != 0);
  LogicalFont face;
  face.faceName = qel::Utf8ToUtf16(s.face);
  face.weight = s.weight;
  const int tenths = TenthsForDots(s.dots, s.dotsPerMetre);
  const std::u16string name = gofrsc::StandardFontName(standard.id);
  if (s.tza != TzaCharacters::kNone) {
    CTzaFont font;
    if (!font.CreateGdiFont(face, tenths, s.dotsPerMetre)) return Fail(std::string("face not installed: ") + s.face);
    font.SetName(name);
    std::unique_ptr<CTzaCorrelationTable> table = TzaTable(s.tza);
    table->Fill();
    if (!font.BuildFromCharacters(table.get(), nullptr)) return Fail("font " + std::to_string(standard.id));
    font.SetNameAndId(name, standard.id, true);
    image = font.GetImage();
    return !image.empty();
  }
  CVyFont font;
  if (!font.CreateGdiFont(face, tenths, s.dotsPerMetre)) return Fail(std::string("face not installed: ") + s.face);
  font.SetName(name);
  font.SetFontNumber(60);
  CHalvornCorrelationTable table(s.fontType);
  table.Fill();
  // A Qo-platform font holds one page, its code page picks the characters; a Vy font all five.
  const std::uint32_t pages = s.fontType == kFontTypeQo ? 0x01 : 0x1F;
  if (font.ConvertFromTrueType(&table, false, 0, 0xFFFF, pages, nullptr) != 0)
    return Fail("font " + std::to_string(standard.id));
  image = font.GetImage();
  if (image.size() < 18) return false;
  // A standard font's number word is its id itself, not a page number and its ascent.
  plat::PutBe16(image.data() + 16, static_cast<std::uint16_t>(standard.id));
  return true;
}

// A frame, a bar pattern or a cross by the region's number, each of its own size.
Bytes MakeRegion(int number) {
  const int w = 12 + 2 * (number % 12), h = 8 + number % 9, t = 1 + number % 3;
  std::vector<std::int16_t> words = {0, 0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
  auto band = [&](int row, std::initializer_list<int> spans) {
    words.push_back(static_cast<std::int16_t>(row));
    for (int s : spans) words.push_back(static_cast<std::int16_t>(s));
    words.push_back(0x7FFF);
  };
  band(0, {0, w});
  band(t, {0, t, w - t, w});
  band(h - t, {0, w});
  words.push_back(0x7FFF);
  Bytes out(words.size() * 2);
  words[0] = static_cast<std::int16_t>(out.size());
  for (std::size_t i = 0; i < words.size(); ++i) plat::PutBe16(out.data() + 2 * i, static_cast<std::uint16_t>(words[i]));
  return out;
}

// The built-in logo: a framed diagonal, 40 x 24 dots, rows padded to 16 dots.
Bytes MakeLogo() {
  constexpr int w = 40, h = 24, stride = (w + 15) / 16 * 2;
  Bytes out(4 + stride * h, 0);
  plat::PutBe16(out.data(), w);
  plat::PutBe16(out.data() + 2, h);
  auto set = [&](int x, int y) { out[4 + y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || x * h / w == y) set(x, y);
  return out;
}

bool Write(const fs::path& path, const Bytes& bytes) {
  if (!plat::WriteFileAtomic(path.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    return Fail("cannot write " + path.string());
  return true;
}

std::string Numbered(const char* prefix, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%05d", prefix, number);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gofrscgen OUTDIR\n");
    return 1;
  }
  // Characters a face lacks stay empty; the converter's questions are answered "No".
  qel::SetMessageHandler([](const qel::Message& m) {
    return (m.flags & qel::MB_TYPEMASK) == qel::MB_YESNO ? qel::IDNO : qel::IDOK;
  });
  const fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out / "common", ec);
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111})
    if (!Write(out / "common" / Numbered("rgn", n), MakeRegion(n))) return 2;
  if (!Write(out / "common" / Numbered("icn", qel::kStandardLogo), MakeLogo())) return 2;

  // A font that several sets share is converted once.
  std::map<std::tuple<std::int32_t, std::int32_t, FontType>, Bytes> made;
  for (DeviceType family : qel::GetFamilyCodes()) {
    const qel::TYFamilyResources set = qel::GetFamilyResources(family);
    fs::create_directories(out / set.resourceSet, ec);
    for (const qel::TYStandardFont& f : set.fonts) {
      const auto key = std::make_tuple(f.id, f.tza, gofrsc::StandardFontSource(family, f.id, f.tza != 0).fontType);
      auto it = made.find(key);
      if (it == made.end()) {
        Bytes image;
        if (!MakeFont(family, f, image)) return 2;
        it = made.emplace(key, std::move(image)).first;
      }
      if (!Write(out / set.resourceSet / Numbered("fnt", f.id), it->second)) return 2;
    }
  }
  return 0;
}
