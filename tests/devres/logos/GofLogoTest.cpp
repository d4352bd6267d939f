// The device logo: its file, compression choice, pictures and bitmaps in and out.
#include <gtest/gtest.h>

#include <random>

#include "devres/logos/GofLogo.h"
#include "devres/logos/MirrorBitmap.h"
#include "engine/logo/Logo.h"
#include "foundation/TextConv.h"
#include "foundation/picture/Picture.h"
#include "support/BmpBytes.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using qeltest::Bytes;

// A logo file image: big-endian width and height, then the rows.
Bytes LogoFile(int width, int height, const Bytes& rows) {
  Bytes b = {static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width),
             static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height)};
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

CGofLogo LogoOf(int width, int height, const Bytes& rows) {
  CGofLogo logo;
  EXPECT_TRUE(logo.SetData(LogoFile(width, height, rows).data(), 4 + rows.size(), 7, u"Test"));
  return logo;
}

TEST(GofLogo, FileLengthsFollowTheRowsPaddedTo16Dots) {
  struct Case {
    int width, height;
    std::size_t length;
  } cases[] = {{17, 2, 12}, {16, 3, 10}, {1, 1, 6}, {0, 5, 4}, {33, 1, 10}, {65535, 1, 4 + 8192}};
  CGofLogo logo;
  for (const Case& c : cases) {
    const Bytes file = LogoFile(c.width, c.height, Bytes(c.length - 4, 0));
    std::uint32_t expected = 0;
    EXPECT_TRUE(logo.CheckFileSize(file.data(), file.size(), &expected)) << c.width << " x " << c.height;
    EXPECT_EQ(expected, c.length);
    Bytes longer = file;
    longer.push_back(0);
    EXPECT_FALSE(logo.CheckFileSize(longer.data(), longer.size(), nullptr));
    EXPECT_FALSE(logo.CheckFileSize(file.data(), file.size() - 1, nullptr));
  }
  const std::uint8_t three[3] = {0, 1, 0};
  std::uint32_t untouched = 99;
  EXPECT_FALSE(logo.CheckFileSize(three, 3, &untouched));
  EXPECT_EQ(untouched, 99u);
  EXPECT_FALSE(logo.CheckFileSize(nullptr, 12, nullptr));
}

TEST(GofLogo, SetDataAndGetFileDataGiveTheSameImage) {
  const Bytes rows = {0x80, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x80, 0x00};  // 17 × 2
  const Bytes file = LogoFile(17, 2, rows);
  CGofLogo logo;
  logo.SetInfo(3, u"alt", 2);
  ASSERT_TRUE(logo.SetData(file.data(), file.size(), 12, u"Firma"));
  const TYLogoInfo info = logo.GetInfo();
  EXPECT_EQ(info.number, 12);
  EXPECT_EQ(info.name, u"Firma");
  EXPECT_EQ(info.width, 17);
  EXPECT_EQ(info.height, 2);
  EXPECT_EQ(info.size, 8);
  EXPECT_EQ(info.compression, 0);  // reset by SetData
  EXPECT_EQ(logo.GetRows(), rows);
  EXPECT_EQ(logo.GetFileData(nullptr, 0), 12u);
  EXPECT_EQ(logo.GetFileBytes(), file);
  // A buffer too small is not written at all.
  Bytes small(11, 0xEE);
  EXPECT_EQ(logo.GetFileData(small.data(), 11), 0u);
  EXPECT_EQ(small, Bytes(11, 0xEE));

  // A 13-byte file for 17 × 2 is refused and changes nothing.
  Bytes wrong = file;
  wrong.push_back(0);
  EXPECT_FALSE(logo.SetData(wrong.data(), wrong.size(), 1, u"x"));
  EXPECT_EQ(logo.GetInfo().name, u"Firma");
  EXPECT_EQ(logo.GetRows(), rows);

  logo.SetInfo(5, u"neu", -1);
  EXPECT_EQ(logo.GetInfo().compression, 0);
  logo.SetInfo(5, u"neu", 1);
  EXPECT_EQ(logo.GetInfo().compression, 1);
}

TEST(GofLogo, NumberFromFileName) {
  struct Case {
    const char16_t* path;
    int number;
  } cases[] = {
      {u"C:\\x\\ICN00012", 12}, {u"/res/icn00012", 12}, {u"icn00012", 1},   {u"/res/logo.bmp", 1},
      {u"/res/icn", 0},         {u"/res/icn  42", 42},  {u"/res/icn-3", -3}, {u"a/b\\Icn7x", 7},
  };
  CGofLogo logo;
  for (const Case& c : cases) EXPECT_EQ(logo.NumberFromFileName(c.path), c.number) << qel::Utf16ToUtf8(c.path);
}

// Rows where each run-length mode does or does not pay.
struct CompressionCase {
  const char* name;
  int width, height;
  Bytes rows;
  int requested;
  int chosen;
  bool warning;
};

Bytes Noise(std::size_t n) {
  std::mt19937 random(5);
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(random());
  return b;
}

Bytes Repeat(const Bytes& pattern, int times) {
  Bytes b;
  for (int i = 0; i < times; ++i) b.insert(b.end(), pattern.begin(), pattern.end());
  return b;
}

// The mode the codec uses for the rows alone, and its size.
std::pair<int, int> CodecAlone(CGofLogo logo, int mode) {
  logo.SetInfo(0, u"", mode);
  TYLogoPacked packed;
  const int size = logo.Compress(&packed);
  return {packed.compression, size};
}

TEST(GofLogo, ChooseCompression) {
  // Rows of all ones: each row one run, but the whole logo far shorter in one run.
  const Bytes ones(4 * 64, 0xFF);
  // Rows that alternate FF 00 and 00 FF: no row gets shorter, the whole logo does.
  const Bytes alternating = Repeat({0xFF, 0x00, 0x00, 0xFF}, 32);
  ASSERT_EQ(CodecAlone(LogoOf(32, 64, ones), 1).first, 1);
  ASSERT_LT(CodecAlone(LogoOf(32, 64, ones), 2).second, CodecAlone(LogoOf(32, 64, ones), 1).second);
  ASSERT_EQ(CodecAlone(LogoOf(16, 64, alternating), 1).first, 0);
  ASSERT_EQ(CodecAlone(LogoOf(16, 64, alternating), 2).first, 2);
  const CompressionCase cases[] = {
      {"noise, row runs asked", 64, 16, Noise(128), 1, 0, true},
      {"noise, whole runs asked", 64, 16, Noise(128), 2, 0, true},
      {"noise, none asked", 64, 16, Noise(128), 0, 0, false},
      {"ones: row runs kept though whole runs are shorter", 32, 64, ones, 1, 1, false},
      {"ones, whole runs", 32, 64, ones, 2, 2, false},
      {"alternating: row runs fall back to whole runs", 16, 64, alternating, 1, 2, false},
      {"ones, none asked", 32, 64, ones, 0, 0, false},
      {"an unknown mode counts as none", 32, 64, ones, 7, 0, true},
  };
  for (const CompressionCase& c : cases) {
    SCOPED_TRACE(c.name);
    qeltest::CaptureMessages messages;
    CGofLogo logo = LogoOf(c.width, c.height, c.rows);
    EXPECT_EQ(logo.ChooseCompression(c.requested, true), c.chosen);
    const TYLogoInfo info = logo.GetInfo();
    EXPECT_EQ(info.compression, c.chosen);
    EXPECT_EQ(info.size, CodecAlone(logo, c.chosen).second);
    if (c.chosen == 0) {
      EXPECT_EQ(info.size, static_cast<int>(c.rows.size()));
    }
    ASSERT_EQ(messages.count(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_EQ(messages.text(0), "Kompression nicht möglich! Das Logo kann nicht komprimiert werden.");
    }
    // Without warn nothing is shown.
    messages.clear();
    logo.ChooseCompression(c.requested, false);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(logo.GetRows(), c.rows);  // compression never touches the rows
  }
}

TEST(GofLogo, CompressedDataExpandToTheRows) {
  // A logo whose rows end in set dots (the codec pads those) and blank rows.
  Bytes rows(4 * 20, 0);
  for (int y = 0; y < 20; y += 3) rows[4 * y + 2] = 0xFF, rows[4 * y + 3] = 0xE0;  // dots 16 to 26 of 27
  for (int mode : {0, 1, 2}) {
    CGofLogo logo = LogoOf(27, 20, rows);
    logo.SetInfo(1, u"", mode);
    Bytes buffer(rows.size(), 0xEE);
    TYLogoPacked packed;
    packed.data = buffer.data();
    packed.capacity = static_cast<std::uint32_t>(buffer.size());
    const int size = logo.Compress(&packed);
    EXPECT_EQ(packed.compression, mode);
    EXPECT_EQ(packed.size, size);
    EXPECT_EQ(packed.width, 27);
    EXPECT_EQ(packed.height, 20);
    Bytes expanded(rows.size(), 0x55);
    LogoPacked in{27, 20, static_cast<std::uint32_t>(packed.compression), static_cast<std::uint32_t>(size), buffer.data()};
    LogoImage out{0, 0, expanded.data()};
    ASSERT_EQ(LogoDecompress(&in, &out), kGofOk) << mode;
    EXPECT_EQ(expanded, rows) << mode;
    // A buffer too small gets nothing.
    Bytes tiny(2, 0xEE);
    TYLogoPacked small;
    small.data = tiny.data();
    small.capacity = 2;
    logo.Compress(&small);
    EXPECT_EQ(tiny, Bytes(2, 0xEE));
  }
}

TEST(GofLogo, DisplayBitmapShowsPrintedDotsBlack) {
  EXPECT_FALSE(CGofLogo().CreateBitmap().has_value());
  const CGofLogo logo = LogoOf(3, 2, {0xA0, 0x00, 0x40, 0x00});
  const std::optional<qel::PixelBitmap> bm = logo.CreateBitmap();
  ASSERT_TRUE(bm);
  EXPECT_EQ(bm->width, 3);
  EXPECT_EQ(bm->height, 2);
  EXPECT_EQ(bm->bitsPerPixel, 1);
  EXPECT_EQ(bm->stride, 2);
  EXPECT_EQ(bm->bits, (Bytes{0x5F, 0xFF, 0xBF, 0xFF}));
  ASSERT_EQ(bm->colours.size(), 2u);
  EXPECT_EQ(bm->colours[0], (qel::PaletteColour{0, 0, 0}));
}

// A 1-bit bitmap file of 10 × 3 with the given colours; the visible picture is the same for
// both colour orders when the bits are inverted with them.
Bytes MonoBmp(bool blackFirst) {
  constexpr int width = 10, height = 3;
  const Bytes black = {0, 0, 0, 0}, white = {255, 255, 255, 0};
  Bytes colours = blackFirst ? black : white;
  colours.insert(colours.end(), (blackFirst ? white : black).begin(), (blackFirst ? white : black).end());
  // Bottom row first; a black dot is the value of black.
  const std::uint8_t rowsTopFirst[3][2] = {{0xC0, 0x40}, {0x21, 0x00}, {0x00, 0x80}};
  Bytes pixels;
  for (int y = height - 1; y >= 0; --y) {
    for (int i = 0; i < 2; ++i) {
      const std::uint8_t dots = rowsTopFirst[y][i];
      pixels.push_back(blackFirst ? static_cast<std::uint8_t>(~dots) : dots);
    }
    pixels.resize(pixels.size() + static_cast<std::size_t>((width + 31) / 32 * 4) - 2, 0);  // row padding
  }
  return qeltest::BmpFile({width, height, 1, 0, 0, colours, pixels});
}

TEST(GofLogo, LoadFromImageTakesOneBitPicturesTopRowFirst) {
  for (bool blackFirst : {true, false}) {
    qel::CPicture picture;
    ASSERT_TRUE(picture.Decode(MonoBmp(blackFirst)));
    CGofLogo logo;
    logo.SetInfo(1, u"", 2);
    ASSERT_TRUE(logo.LoadFromImage(&picture));
    EXPECT_EQ(logo.GetRows(), (Bytes{0xC0, 0x40, 0x21, 0x00, 0x00, 0x80})) << blackFirst;
    EXPECT_EQ(logo.GetInfo().width, 10);
    EXPECT_EQ(logo.GetInfo().height, 3);
    EXPECT_EQ(logo.GetInfo().compression, 2);  // left to ChooseCompression
  }
}

TEST(GofLogo, LoadFromImageRefusesWhatNoDeviceTakes) {
  qeltest::CaptureMessages messages;
  CGofLogo logo;
  EXPECT_FALSE(logo.LoadFromImage(nullptr));
  qel::CPicture colour;
  ASSERT_TRUE(colour.Decode(qeltest::BmpFile({2, 2, 24, 0, 0, {}, Bytes(16, 0x80)})));
  EXPECT_FALSE(logo.LoadFromImage(&colour));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Gerät unterstüzt nur monochrome Bitmaps!");
  EXPECT_EQ(messages.messages()[0].flags & qel::MB_ICONMASK, qel::MB_ICONWARNING);

  // Pictures beyond 65535 pixels, read with wider limits than the kit's own.
  qel::PictureLimits wide;
  wide.maxWidth = wide.maxHeight = 70000;
  struct Case {
    int width, height;
    const char* message;
  } cases[] = {{65536, 1, "Fehler: Bild ist zu breit!"}, {1, 65536, "Fehler: Bild ist zu hoch!"}};
  for (const Case& c : cases) {
    messages.clear();
    const std::size_t stride = (static_cast<std::size_t>(c.width) + 31) / 32 * 4;
    qel::CPicture picture(wide);
    ASSERT_TRUE(picture.Decode(qeltest::BmpFile({c.width, c.height, 1, 0, 0, {0, 0, 0, 0, 255, 255, 255, 0},
                                                 Bytes(stride * static_cast<std::size_t>(c.height), 0xFF)})));
    EXPECT_FALSE(logo.LoadFromImage(&picture));
    ASSERT_EQ(messages.count(), 1u) << c.width << " x " << c.height;
    EXPECT_EQ(messages.text(0), c.message);
    EXPECT_EQ(messages.messages()[0].flags & qel::MB_ICONMASK, 0u);
  }
}

TEST(GofLogo, LoadFromBitmapKeepsTheMemoryOrderOfThePackedForm) {
  qel::PixelBitmap bm;
  bm.width = 9;
  bm.height = 2;
  bm.stride = 2;
  bm.bits = {0xFF, 0xFF, 0x00, 0x80};  // top row: all set, also beyond the width
  bm.colours = {qel::PaletteColour{0, 0, 0}, qel::PaletteColour{255, 255, 255}};
  CGofLogo logo;
  ASSERT_TRUE(logo.LoadFromBitmap(&bm));
  // The packed form keeps the bottom row first; what lies beyond the width stays clear.
  EXPECT_EQ(logo.GetRows(), (Bytes{0x00, 0x80, 0xFF, 0x80}));
  bm.bitsPerPixel = 8;
  EXPECT_FALSE(logo.LoadFromBitmap(&bm));
  EXPECT_FALSE(logo.LoadFromBitmap(nullptr));
}

TEST(GofLogo, ReadDibHeaderOfEveryHeaderVersion) {
  struct Case {
    const char* name;
    Bytes file;
    int colours;
    int notWhite;
  };
  const Bytes whiteBlack = {255, 255, 255, 0, 0, 0, 0, 0}, blackWhite = {0, 0, 0, 0, 255, 255, 255, 0};
  const Case cases[] = {
      {"40, white first", qeltest::BmpFile({10, 3, 1, 0, 0, whiteBlack, Bytes(12, 0)}), 2, 0},
      {"40, black first", qeltest::BmpFile({10, 3, 1, 0, 0, blackWhite, Bytes(12, 0)}), 2, 1},
      // The colours sit after the whole header: 108 and 124 bytes, not 40.
      {"V4, white first", qeltest::BmpFile({10, 3, 1, 0, 0, whiteBlack, Bytes(12, 0), 108}), 2, 0},
      {"V5, white first", qeltest::BmpFile({10, 3, 1, 0, 0, whiteBlack, Bytes(12, 0), 124}), 2, 0},
      {"V5, black first", qeltest::BmpFile({10, 3, 1, 0, 0, blackWhite, Bytes(12, 0), 124}), 2, 1},
      {"8 bits, 16 used", qeltest::BmpFile({4, 4, 8, 0, 16, Bytes(64, 255), Bytes(16, 0)}), 16, 0},
      {"24 bits", qeltest::BmpFile({4, 4, 24, 0, 0, {}, Bytes(48, 0)}), 1 << 24, 1},
  };
  for (const Case& c : cases) {
    CGofLogo logo;
    int colours = 0, notWhite = -1;
    ASSERT_TRUE(logo.ReadDibHeader(c.file.data(), c.file.size(), &colours, &notWhite)) << c.name;
    EXPECT_EQ(colours, c.colours) << c.name;
    EXPECT_EQ(notWhite, c.notWhite) << c.name;
  }
  // Cut inside the header, or before the first colour: refused, nothing read past the length.
  CGofLogo logo;
  const Bytes v5 = qeltest::BmpFile({10, 3, 1, 0, 0, whiteBlack, Bytes(12, 0), 124});
  for (std::size_t length : {std::size_t{0}, std::size_t{13}, std::size_t{14 + 40}, std::size_t{14 + 123},
                             std::size_t{14 + 126}}) {
    const Bytes cut(v5.begin(), v5.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(logo.ReadDibHeader(cut.data(), cut.size(), nullptr, nullptr)) << length;
  }
  int colours = 0;
  ASSERT_TRUE(logo.ReadDibHeader(v5.data(), v5.size(), &colours, nullptr));
  EXPECT_EQ(logo.GetInfo().width, 10);
  EXPECT_EQ(logo.GetInfo().height, 3);
  EXPECT_FALSE(logo.ReadDibHeader(nullptr, 100, nullptr, nullptr));

  // The header's size without rows of that size: nothing reads rows that are not there.
  CGofLogo small = LogoOf(17, 2, Bytes(8, 0xFF));
  const Bytes large = qeltest::BmpFile({4000, 3000, 1, 0, 0, whiteBlack, {}});
  ASSERT_TRUE(small.ReadDibHeader(large.data(), large.size(), nullptr, nullptr));
  small.SetInfo(1, u"", 1);
  EXPECT_EQ(small.Compress(nullptr), 8);
  EXPECT_EQ(small.ChooseCompression(2, false), 0);
  EXPECT_FALSE(small.CreateBitmap().has_value());
}

TEST(GofLogo, CheckMonochromeMirrorsAndInverts) {
  qeltest::CaptureMessages messages;
  auto bitmap = [] {
    qel::PixelBitmap bm;
    bm.width = 4;
    bm.height = 2;
    bm.stride = 1;
    bm.bits = {0x80, 0x30};
    return bm;
  };
  const Bytes blackFirst = qeltest::BmpFile({4, 2, 1, 0, 0, {0, 0, 0, 0, 255, 255, 255, 0}, Bytes(8, 0)});
  const Bytes whiteFirst = qeltest::BmpFile({4, 2, 1, 0, 0, {255, 255, 255, 0, 0, 0, 0, 0}, Bytes(8, 0)});
  CGofLogo logo;
  CMirrorBitmap mirror;
  mirror.Attach(bitmap());
  ASSERT_TRUE(logo.CheckMonochrome(whiteFirst.data(), whiteFirst.size(), &mirror));
  EXPECT_EQ(mirror.GetBitmap()->bits, (Bytes{0x30, 0x80}));  // mirrored only
  mirror.Attach(bitmap());
  ASSERT_TRUE(logo.CheckMonochrome(blackFirst.data(), blackFirst.size(), &mirror));
  EXPECT_EQ(mirror.GetBitmap()->bits, (Bytes{0xC0, 0x70}));  // inverted (four dots) and mirrored
  EXPECT_TRUE(messages.empty());
  const Bytes sixteen = qeltest::BmpFile({4, 2, 4, 0, 0, Bytes(64, 0), Bytes(8, 0)});
  EXPECT_FALSE(logo.CheckMonochrome(sixteen.data(), sixteen.size(), &mirror));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Gerät unterstüzt nur monochrome Bitmaps!");
}

TEST(MirrorBitmap, MirrorsInPlaceEitherWay) {
  CMirrorBitmap none;
  int w = -1, h = -1;
  none.GetSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  none.Mirror(true, 1);  // nothing to do

  qel::PixelBitmap bm;
  bm.width = 5;
  bm.height = 3;
  bm.stride = 1;
  bm.bits = {0xC0, 0x20, 0x08};  // ##... / ..#.. / ....#
  CMirrorBitmap m;
  m.Attach(bm);
  m.GetSize(w, h);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  m.Mirror(true, 0);  // left to right; the middle column stays
  EXPECT_EQ(m.GetBitmap()->bits, (Bytes{0x18, 0x20, 0x80}));
  m.Mirror(false, 0);  // top to bottom; the middle row stays
  EXPECT_EQ(m.GetBitmap()->bits, (Bytes{0x80, 0x20, 0x18}));
  m.Mirror(false, 1);  // inverted within the width, then mirrored
  EXPECT_EQ(m.GetBitmap()->bits, (Bytes{0xE0, 0xD8, 0x78}));
  m.Mirror(false, 2);  // only exactly 1 inverts
  EXPECT_EQ(m.GetBitmap()->bits, (Bytes{0x78, 0xD8, 0xE0}));

  // One column or one row stays as it is; 24-bit pixels move whole.
  qel::PixelBitmap column;
  column.width = 1, column.height = 2, column.stride = 1, column.bits = {0x80, 0x00};
  m.Attach(column);
  m.Mirror(true, 0);
  EXPECT_EQ(m.GetBitmap()->bits, (Bytes{0x80, 0x00}));
  qel::PixelBitmap colour;
  colour.width = 2, colour.height = 1, colour.bitsPerPixel = 24, colour.stride = 6, colour.bits = {1, 2, 3, 4, 5, 6};
  m.Attach(colour);
  m.Mirror(true, 0);
  EXPECT_EQ(m.GetBitmap()->bits, (Bytes{4, 5, 6, 1, 2, 3}));
  EXPECT_TRUE(m.Detach().has_value());
  EXPECT_EQ(m.GetBitmap(), nullptr);
}

}  // namespace
