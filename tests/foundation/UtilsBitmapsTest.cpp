#include "foundation/UtilsBitmaps.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <utility>

#include "platform/File.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using qel::CUtilsBitmaps;
using qel::PaletteColour;
using qel::PixelBitmap;

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// A bitmap whose every byte differs, so that a row put in the wrong place shows.
PixelBitmap Patterned(std::int32_t width, std::int32_t height, std::uint16_t bits, std::int32_t stride) {
  PixelBitmap bm;
  bm.width = width;
  bm.height = height;
  bm.bitsPerPixel = bits;
  bm.stride = stride;
  bm.bits.resize(static_cast<std::size_t>(stride) * height);
  for (std::size_t i = 0; i < bm.bits.size(); ++i) bm.bits[i] = static_cast<std::uint8_t>(i * 37 + 11);
  if (bits <= 8)
    for (int i = 0; i < (1 << bits); ++i)
      bm.colours.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3)});
  return bm;
}

PixelBitmap Made(std::int32_t width, std::int32_t height, std::uint16_t bits, std::int32_t stride,
                 std::vector<std::uint8_t> rows, std::vector<PaletteColour> colours) {
  PixelBitmap bm;
  bm.width = width;
  bm.height = height;
  bm.bitsPerPixel = bits;
  bm.stride = stride;
  bm.bits = std::move(rows);
  bm.colours = std::move(colours);
  return bm;
}

std::size_t RowBytes(const PixelBitmap& bm) { return (static_cast<std::size_t>(bm.width) * bm.bitsPerPixel + 7) / 8; }

TEST(UtilsBitmaps, OneBitBitmapOfWidthTenGivesTwoColoursAndFourByteRows) {
  // An engine bitmap: rows padded to 16 bits, 1 = printed.
  const PixelBitmap bm = Made(10, 3, 1, 2, {0xFF, 0xC0, 0x80, 0x40, 0x00, 0x00}, {});
  const std::vector<PaletteColour> printed{{255, 255, 255}, {0, 0, 0}};
  auto dib = CUtilsBitmaps::BitmapToDib(&bm, CUtilsBitmaps::kCompressNone, &printed);
  ASSERT_TRUE(dib);
  ASSERT_EQ(dib->size(), 40u + 2 * 4 + 3 * 4);
  EXPECT_EQ(Le32(*dib, 0), 40u);
  EXPECT_EQ(Le32(*dib, 4), 10u);
  EXPECT_EQ(Le32(*dib, 8), 3u);
  EXPECT_EQ(Le16(*dib, 12), 1u);
  EXPECT_EQ(Le16(*dib, 14), 1u);
  EXPECT_EQ(Le32(*dib, 16), 0u);
  EXPECT_EQ(Le32(*dib, 20), 12u);  // image size
  for (std::size_t at = 24; at < 40; ++at) EXPECT_EQ((*dib)[at], 0) << at;
  const std::vector<std::uint8_t> table(dib->begin() + 40, dib->begin() + 48);
  EXPECT_EQ(table, (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0, 0, 0}));
  // Bottom row first, each padded with zeros to four bytes.
  const std::vector<std::uint8_t> rows(dib->begin() + 48, dib->end());
  EXPECT_EQ(rows, (std::vector<std::uint8_t>{0x00, 0x00, 0, 0, 0x80, 0x40, 0, 0, 0xFF, 0xC0, 0, 0}));
}

TEST(UtilsBitmaps, ColourTableComesFromPaletteElseTheBitmapElseGreys) {
  PixelBitmap bm = Patterned(3, 1, 1, 1);
  bm.colours = {{1, 2, 3}, {4, 5, 6}};
  auto own = CUtilsBitmaps::BitmapToDib(&bm, 0);
  ASSERT_TRUE(own);
  EXPECT_EQ(std::vector<std::uint8_t>(own->begin() + 40, own->begin() + 48),
            (std::vector<std::uint8_t>{3, 2, 1, 0, 6, 5, 4, 0}));
  bm.colours.clear();
  auto grey = CUtilsBitmaps::BitmapToDib(&bm, 0);
  ASSERT_TRUE(grey);
  EXPECT_EQ(std::vector<std::uint8_t>(grey->begin() + 40, grey->begin() + 48),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
  // A short palette leaves the rest of the table black.
  PixelBitmap four = Patterned(2, 1, 4, 1);
  const std::vector<PaletteColour> three{{9, 9, 9}, {8, 8, 8}, {7, 7, 7}};
  auto dib = CUtilsBitmaps::BitmapToDib(&four, 0, &three);
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->size(), 40u + 16 * 4 + 4);
  EXPECT_EQ((*dib)[40 + 2 * 4], 7);
  EXPECT_EQ((*dib)[40 + 3 * 4], 0);
  // Above 8 bits there is no table at all.
  PixelBitmap rgb = Patterned(2, 2, 24, 6);
  auto deep = CUtilsBitmaps::BitmapToDib(&rgb, 0);
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->size(), 40u + 2 * 8);
}

TEST(UtilsBitmaps, EveryDepthComesBackAsItWent) {
  struct Case {
    std::int32_t width, height;
    std::uint16_t bits;
    std::int32_t stride;
  } cases[] = {
      {10, 3, 1, 2}, {33, 4, 1, 6}, {5, 5, 4, 3}, {7, 2, 8, 7}, {3, 3, 16, 6}, {5, 3, 24, 15}, {2, 4, 32, 8},
      {1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    const PixelBitmap bm = Patterned(c.width, c.height, c.bits, c.stride);
    auto dib = CUtilsBitmaps::BitmapToDib(&bm, 0);
    ASSERT_TRUE(dib) << c.bits;
    auto back = CUtilsBitmaps::DibToBitmap(dib->data(), dib->size());
    ASSERT_TRUE(back) << c.bits;
    EXPECT_EQ(back->width, c.width);
    EXPECT_EQ(back->height, c.height);
    EXPECT_EQ(back->bitsPerPixel, c.bits);
    EXPECT_EQ(back->stride % 4, 0);
    EXPECT_EQ(back->colours, bm.colours) << c.bits;
    for (std::int32_t y = 0; y < c.height; ++y)
      EXPECT_EQ(0, std::memcmp(back->bits.data() + y * back->stride, bm.bits.data() + y * bm.stride, RowBytes(bm)))
          << c.bits << " bits, row " << y;
  }
}

TEST(UtilsBitmaps, BitmapToDibRefusesWhatItCannotPack) {
  EXPECT_FALSE(CUtilsBitmaps::BitmapToDib(nullptr, 0));
  PixelBitmap bm = Patterned(10, 3, 1, 2);
  EXPECT_FALSE(CUtilsBitmaps::BitmapToDib(&bm, CUtilsBitmaps::kCompressBitFields));
  EXPECT_FALSE(CUtilsBitmaps::BitmapToDib(&bm, CUtilsBitmaps::kCompressRle8));  // run-length codes need 8 bits
  EXPECT_FALSE(CUtilsBitmaps::BitmapToDib(&bm, CUtilsBitmaps::kCompressRle4));  // or 4
  PixelBitmap eight = Patterned(4, 2, 8, 4);
  EXPECT_FALSE(CUtilsBitmaps::BitmapToDib(&eight, CUtilsBitmaps::kCompressRle4));
  EXPECT_FALSE(CUtilsBitmaps::BitmapToDib(&eight, 4));
  PixelBitmap narrow = bm;
  narrow.stride = 1;  // ten dots need two bytes
  EXPECT_FALSE(CUtilsBitmaps::BitmapToDib(&narrow, 0));
  PixelBitmap cut = bm;
  cut.bits.pop_back();
  EXPECT_FALSE(CUtilsBitmaps::BitmapToDib(&cut, 0));
  PixelBitmap odd = bm;
  odd.bitsPerPixel = 2;
  EXPECT_FALSE(CUtilsBitmaps::BitmapToDib(&odd, 0));
  PixelBitmap empty;
  EXPECT_FALSE(CUtilsBitmaps::BitmapToDib(&empty, 0));
}

// A packed DIB written by hand: header fields, then table and bits.
struct DibBuilder {
  std::vector<std::uint8_t> b;
  void u16(std::uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); }
  void u32(std::uint32_t v) { for (int s = 0; s < 32; s += 8) b.push_back((v >> s) & 0xFF); }
  void header(std::uint32_t size, std::int32_t w, std::int32_t h, std::uint16_t bits, std::uint32_t compression,
              std::uint32_t clrUsed = 0, std::uint16_t planes = 1) {
    u32(size); u32(static_cast<std::uint32_t>(w)); u32(static_cast<std::uint32_t>(h)); u16(planes); u16(bits);
    u32(compression); u32(0); u32(0); u32(0); u32(clrUsed); u32(0);
    while (b.size() < size) b.push_back(0);
  }
  void bytes(std::initializer_list<std::uint8_t> v) { b.insert(b.end(), v); }
};

TEST(UtilsBitmaps, TwentyFourBitDibBuildsNoPalette) {
  DibBuilder d;
  d.header(40, 1, 2, 24, 0, 2);   // two used colours are skipped, not taken as a palette
  d.bytes({1, 1, 1, 0, 2, 2, 2, 0});
  d.bytes({10, 20, 30, 0, 40, 50, 60, 0});  // bottom row, then top row
  auto bm = CUtilsBitmaps::DibToBitmap(d.b.data(), d.b.size());
  ASSERT_TRUE(bm);
  EXPECT_TRUE(bm->colours.empty());
  EXPECT_EQ(bm->stride, 4);
  EXPECT_EQ(bm->bits, (std::vector<std::uint8_t>{40, 50, 60, 0, 10, 20, 30, 0}));
}

TEST(UtilsBitmaps, TopDownAndLongerHeadersAndStandardBitFieldsRead) {
  DibBuilder top;
  top.header(40, 8, -2, 1, 0);
  top.bytes({0, 0, 0, 0, 255, 255, 255, 0});
  top.bytes({0xAA, 0, 0, 0, 0x55, 0, 0, 0});
  auto a = CUtilsBitmaps::DibToBitmap(top.b.data(), top.b.size());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->height, 2);
  EXPECT_EQ(a->bits[0], 0xAA);  // a negative height keeps the rows in order
  EXPECT_EQ(a->bits[4], 0x55);

  DibBuilder v5;  // 124-byte header: the table follows the whole header
  v5.header(124, 8, 1, 1, 0);
  v5.bytes({0, 0, 0, 0, 255, 255, 255, 0, 0x0F, 0, 0, 0});
  auto b = CUtilsBitmaps::DibToBitmap(v5.b.data(), v5.b.size());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->colours[1], (PaletteColour{255, 255, 255}));
  EXPECT_EQ(b->bits[0], 0x0F);

  DibBuilder fields;
  fields.header(40, 1, 1, 32, CUtilsBitmaps::kCompressBitFields);
  fields.u32(0xFF0000); fields.u32(0xFF00); fields.u32(0xFF);
  fields.bytes({7, 8, 9, 0});
  auto c = CUtilsBitmaps::DibToBitmap(fields.b.data(), fields.b.size());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->bits, (std::vector<std::uint8_t>{7, 8, 9, 0}));
}

TEST(UtilsBitmaps, DamagedDibsGiveNothing) {
  auto good = [] {
    DibBuilder d;
    d.header(40, 8, 2, 8, 0, 2);
    d.bytes({0, 0, 0, 0, 255, 255, 255, 0});
    for (int i = 0; i < 16; ++i) d.b.push_back(static_cast<std::uint8_t>(i & 1));
    return d;
  };
  ASSERT_TRUE(CUtilsBitmaps::DibToBitmap(good().b.data(), good().b.size()));
  EXPECT_EQ(CUtilsBitmaps::DibToBitmap(good().b.data(), good().b.size())->colours.size(), 2u);

  EXPECT_FALSE(CUtilsBitmaps::DibToBitmap(nullptr, 100));
  EXPECT_FALSE(CUtilsBitmaps::DibToBitmap(good().b.data(), 39));
  EXPECT_FALSE(CUtilsBitmaps::DibToBitmap(good().b.data(), good().b.size() - 1));  // bits cut short

  struct Damage {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    int width;  // bytes of the field
  } damages[] = {
      {"core header", 0, 12, 4},     {"header longer than block", 0, 4096, 4},
      {"width 0", 4, 0, 4},          {"negative width", 4, 0xFFFFFFF0, 4},
      {"height 0", 8, 0, 4},         {"height -2^31", 8, 0x80000000, 4},
      {"two planes", 12, 2, 2},      {"7 bits", 14, 7, 2},
      {"RLE4 on 8 bits", 16, 2, 4},  {"bit fields on 8 bits", 16, 3, 4},
      {"300 colours", 32, 300, 4},   {"huge width", 4, 0x7FFFFFFF, 4},
      {"huge height", 8, 0x7FFFFFFF, 4},
  };
  for (const auto& d : damages) {
    DibBuilder bad = good();
    for (int i = 0; i < d.width; ++i) bad.b[d.at + i] = static_cast<std::uint8_t>(d.value >> (8 * i));
    EXPECT_FALSE(CUtilsBitmaps::DibToBitmap(bad.b.data(), bad.b.size())) << d.what;
  }

  DibBuilder odd;  // 5-6-5 would need converting
  odd.header(40, 1, 1, 16, CUtilsBitmaps::kCompressBitFields);
  odd.u32(0xF800); odd.u32(0x07E0); odd.u32(0x001F);
  odd.bytes({1, 2, 0, 0});
  EXPECT_FALSE(CUtilsBitmaps::DibToBitmap(odd.b.data(), odd.b.size()));
}

// --------------------------------------------------- what we pack, a BMP reader reads

// The picture as netpbm's bmptopnm sees it, as "r,g,b " per pixel and a line per row.
std::string ReadWithBmptopnm(const std::string& bmp, const std::string& out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::string prog = "bmptopnm";
  std::vector<char*> argv = {prog.data(), const_cast<char*>(bmp.c_str()), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "bmptopnm", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return "no bmptopnm";
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "bmptopnm failed";
  std::string pnm;
  if (!plat::ReadWholeFile(out, pnm)) return "no output";
  std::istringstream in(pnm);
  std::string magic;
  int w = 0, h = 0, maxval = 1;
  in >> magic >> w >> h;
  if (magic != "P4") in >> maxval;
  in.get();
  std::ostringstream text;
  const auto* p = reinterpret_cast<const unsigned char*>(pnm.data()) + in.tellg();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int r, g, b;
      if (magic == "P4") {
        r = g = b = ((p[y * ((w + 7) / 8) + x / 8] >> (7 - x % 8)) & 1) ? 0 : 255;
      } else if (magic == "P5") {
        r = g = b = p[y * w + x];
      } else {
        r = p[(y * w + x) * 3];
        g = p[(y * w + x) * 3 + 1];
        b = p[(y * w + x) * 3 + 2];
      }
      text << r << ',' << g << ',' << b << ' ';
    }
    text << '\n';
  }
  return text.str();
}

std::string AsBmpFile(const std::vector<std::uint8_t>& dib) {
  const std::uint32_t tableBytes = dib[14] <= 8 ? (1u << dib[14]) * 4 : 0;
  std::string f = "BM";
  auto u32 = [&f](std::uint32_t v) { for (int s = 0; s < 32; s += 8) f.push_back(static_cast<char>(v >> s)); };
  u32(static_cast<std::uint32_t>(14 + dib.size()));
  u32(0);
  u32(14 + 40 + tableBytes);
  f.append(dib.begin(), dib.end());
  return f;
}

TEST(UtilsBitmaps, BmptopnmReadsOurPackedBitmaps) {
  qeltest::TempDir dir;
  // A 4-bit picture with a colour table, width 3 so that rows need padding, and a 24-bit one.
  const PixelBitmap four = Made(3, 2, 4, 2, {0x01, 0x20, 0x21, 0x00}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
  const PixelBitmap rgb = Made(2, 2, 24, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {});  // blue, green, red
  // An engine bitmap: 1 = printed, drawn black.
  const PixelBitmap engine = Made(9, 2, 1, 2, {0x80, 0x80, 0x7F, 0x00}, {{255, 255, 255}, {0, 0, 0}});
  struct Case {
    const PixelBitmap* bm;
    const char* pixels;
  } cases[] = {
      {&four, "255,0,0 0,255,0 0,0,255 \n0,0,255 0,255,0 255,0,0 \n"},
      {&rgb, "3,2,1 6,5,4 \n9,8,7 12,11,10 \n"},
      {&engine, "0,0,0 255,255,255 255,255,255 255,255,255 255,255,255 255,255,255 255,255,255 255,255,255 0,0,0 \n"
                "255,255,255 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 0,0,0 255,255,255 \n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    auto dib = CUtilsBitmaps::BitmapToDib(c.bm, 0);
    ASSERT_TRUE(dib);
    const std::string bmp = dir.file("p" + std::to_string(n) + ".bmp");
    ASSERT_TRUE(plat::WriteFileAtomic(bmp, AsBmpFile(*dib)));
    EXPECT_EQ(ReadWithBmptopnm(bmp, dir.file("p" + std::to_string(n) + ".pnm")), c.pixels) << c.bm->bitsPerPixel;
    ++n;
  }
}

// ------------------------------------------------------------- run-length coded bitmaps

// The picture as ImageMagick reads it: "r,g,b " per pixel and a line per row.
std::string ReadWithImageMagick(const std::string& bmp, const std::string& out) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::string prog = "convert", depth = "-depth", eight = "8", target = "rgb:" + out;
  std::vector<char*> argv = {prog.data(), const_cast<char*>(bmp.c_str()), depth.data(), eight.data(), target.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "convert", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return "no convert";
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "convert failed";
  std::string rgb;
  if (!plat::ReadWholeFile(out, rgb)) return "no output";
  return rgb;
}

// Rows of runs, lone pixels and noise, as a logo has them: width 37 so that neither depth
// fills its rows, and a row longer than one run.
PixelBitmap Logo(std::uint16_t bits, std::int32_t width) {
  const std::int32_t stride = (width * bits + 7) / 8;
  PixelBitmap bm = Made(width, 6, bits, stride, std::vector<std::uint8_t>(static_cast<std::size_t>(stride) * 6, 0), {});
  const int colours = 1 << bits;
  for (int i = 0; i < colours; ++i)
    bm.colours.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i * 11), static_cast<std::uint8_t>(i * 5)});
  auto set = [&](std::int32_t x, std::int32_t y, int v) {
    std::uint8_t& b = bm.bits[static_cast<std::size_t>(y) * stride + x * bits / 8];
    if (bits == 8) b = static_cast<std::uint8_t>(v);
    else b = static_cast<std::uint8_t>(x % 2 ? (b & 0xF0) | (v & 0x0F) : (b & 0x0F) | (v & 0x0F) << 4);
  };
  std::uint32_t noise = 12345;
  for (std::int32_t x = 0; x < width; ++x) {
    set(x, 0, 1);                                  // one run (several for a long row)
    set(x, 1, x < 10 ? 2 : x < 11 ? 3 : 4);         // runs with a lone pixel between
    set(x, 2, x % 2 ? 5 : 6);                       // two values alternating
    noise = noise * 1103515245 + 12345;
    set(x, 3, static_cast<int>(noise >> 16) % colours);  // no runs at all
    set(x, 4, x % 3 == 0 ? 7 : 1);                  // short runs and literals mixed
    set(x, 5, x == width - 1 ? 9 : 0);              // a lone pixel at the end
  }
  return bm;
}

TEST(UtilsBitmaps, RunLengthCodesPackAndComeBack) {
  qeltest::TempDir dir;
  struct Case {
    std::uint16_t bits;
    std::uint32_t compression;
    std::int32_t width;
  } cases[] = {
      {8, CUtilsBitmaps::kCompressRle8, 37}, {8, CUtilsBitmaps::kCompressRle8, 600}, {8, CUtilsBitmaps::kCompressRle8, 2},
      {4, CUtilsBitmaps::kCompressRle4, 37}, {4, CUtilsBitmaps::kCompressRle4, 600}, {4, CUtilsBitmaps::kCompressRle4, 3},
  };
  int n = 0;
  for (const auto& c : cases) {
    const PixelBitmap bm = Logo(c.bits, c.width);
    auto dib = CUtilsBitmaps::BitmapToDib(&bm, c.compression);
    ASSERT_TRUE(dib) << c.bits << " " << c.width;
    const std::size_t tableEnd = 40 + (std::size_t{1} << c.bits) * 4;
    EXPECT_EQ(Le32(*dib, 16), c.compression);
    EXPECT_EQ(Le32(*dib, 20), dib->size() - tableEnd) << "the image size is that of the codes";
    EXPECT_EQ((*dib)[dib->size() - 2], 0);
    EXPECT_EQ((*dib)[dib->size() - 1], 1) << "closed with the end of bitmap";
    if (c.width >= 37) EXPECT_LT(Le32(*dib, 20), static_cast<std::uint32_t>((c.width * c.bits + 31) / 32 * 4 * 6));

    // An outside reader sees the packed picture pixel for pixel as the plain one.
    auto plain = CUtilsBitmaps::BitmapToDib(&bm, CUtilsBitmaps::kCompressNone);
    ASSERT_TRUE(plain);
    const std::string stem = dir.file("r" + std::to_string(n++));
    ASSERT_TRUE(plat::WriteFileAtomic(stem + ".bmp", AsBmpFile(*dib)));
    ASSERT_TRUE(plat::WriteFileAtomic(stem + "p.bmp", AsBmpFile(*plain)));
    const std::string packedPixels = ReadWithImageMagick(stem + ".bmp", stem + ".rgb");
    EXPECT_EQ(packedPixels.size(), static_cast<std::size_t>(c.width) * 6 * 3) << packedPixels.substr(0, 40);
    EXPECT_TRUE(packedPixels == ReadWithImageMagick(stem + "p.bmp", stem + "p.rgb")) << c.bits << " bits, width " << c.width;

    // And the packed form comes back as the rows it was made from.
    auto back = CUtilsBitmaps::DibToBitmap(dib->data(), dib->size());
    ASSERT_TRUE(back) << c.bits << " " << c.width;
    EXPECT_EQ(back->bitsPerPixel, c.bits);
    EXPECT_EQ(back->colours, bm.colours);
    for (std::int32_t y = 0; y < bm.height; ++y)
      EXPECT_EQ(0, std::memcmp(back->bits.data() + y * back->stride, bm.bits.data() + y * bm.stride, RowBytes(bm)))
          << c.bits << " bits, width " << c.width << ", row " << y;
  }
}

TEST(UtilsBitmaps, RunLengthDibsOfOtherWritersAndDamagedOnes) {
  // RLE8 as other writers make it: a move, a literal run, an end of line, then the end.
  DibBuilder d;
  d.header(40, 6, 2, 8, CUtilsBitmaps::kCompressRle8, 4);
  d.bytes({0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 255, 0, 0, 0});
  d.bytes({3, 1, 0, 2, 1, 1, 0, 3, 2, 3, 1, 0, 0, 1});
  auto bm = CUtilsBitmaps::DibToBitmap(d.b.data(), d.b.size());
  ASSERT_TRUE(bm);
  EXPECT_EQ(std::vector<std::uint8_t>(bm->bits.begin(), bm->bits.begin() + 6), (std::vector<std::uint8_t>{0, 0, 0, 0, 2, 3}))
      << "the move goes right and up; what it skips stays 0, what passes the width is dropped";
  EXPECT_EQ(std::vector<std::uint8_t>(bm->bits.begin() + bm->stride, bm->bits.begin() + bm->stride + 6),
            (std::vector<std::uint8_t>{1, 1, 1, 0, 0, 0}));

  struct Damage {
    const char* what;
    DibBuilder dib;
  };
  auto make = [](std::int32_t w, std::int32_t h, std::uint16_t bits, std::uint32_t comp,
                 std::initializer_list<std::uint8_t> codes) {
    DibBuilder b;
    b.header(40, w, h, bits, comp, 2);
    b.bytes({0, 0, 0, 0, 255, 255, 255, 0});
    b.bytes(codes);
    return b;
  };
  Damage damages[] = {
      {"codes cut short", make(4, 2, 8, 1, {4, 1, 0})},
      {"literal cut short", make(4, 1, 8, 1, {0, 4, 1, 1})},
      {"top row first", make(4, -1, 8, 1, {4, 1, 0, 1})},
      {"RLE8 on 4 bits", make(4, 1, 4, 1, {4, 1, 0, 1})},
      {"a huge picture from four bytes", make(0x7FFF, 0x7FFF, 8, 1, {0, 1, 0, 0})},
  };
  for (const Damage& x : damages)
    EXPECT_FALSE(CUtilsBitmaps::DibToBitmap(x.dib.b.data(), x.dib.b.size())) << x.what;
}

}  // namespace
