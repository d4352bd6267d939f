#include "engine/code/CodeRss.h"

#include <array>
#include <cstring>

#include "engine/code/CodeEan.h"
#include "engine/code/RssCommon.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/util/Utf8.h"

namespace {

constexpr int kWorkBytes = 48;
constexpr int kRowModules = 96;
constexpr int kStackModules = 50;
constexpr std::uint64_t kMaxValue = 19999999999999ull;
constexpr std::uint64_t kLinkage = 10000000000000ull;

CodeModuleDesc g_desc;

bool Stacked(const CodeRequest* r) { return (r->flags & kCodeFlagStacked) != 0; }

struct Geometry {
  int m, T, Z, width;
};

Geometry GeometryOf(const CodeRequest* r) {
  Geometry g{};
  g.m = r->moduleWidth;
  g.T = (r->flags & kCodeFlagNoTestBar) ? 0 : 2 * g.m;
  if (r->flags & kCodeFlagText) g.Z = (Stacked(r) && g.m <= 4) ? 2 * g.m + 48 : g.m + 24;
  g.width = g.m * (Stacked(r) ? kStackModules : kRowModules);
  return g;
}

// The 13 digits used of the data as the symbol value.
std::uint16_t ValueOf(const CodeRequest* r, std::uint64_t* value) {
  if (!r->data) return kCodeBadData;
  std::size_t chars = 0;
  if (Utf8Count(r->data, &chars) != kGofOk) return kCodeBadData;
  const char* digits = r->data;
  if (chars == 15 || chars == 16) {
    if (std::strncmp(r->data, "01", 2) != 0) return kCodeBadLength;
    digits += 2;
  } else if (chars != 13 && chars != 14) {
    return kCodeBadLength;
  }
  std::uint64_t v = 0;
  for (int i = 0; i < 13; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return kCodeBadData;
    v = v * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  }
  if (r->flags & kCodeFlagLinkage) v += kLinkage;
  if (v > kMaxValue) return kCodeBadLength;
  *value = v;
  return 0;
}

// The state of one command: the value the measure read, which the draw after it takes.
std::uint64_t g_value = 0;

std::uint16_t Measure(CodeRequest* r) {
  std::uint64_t value = 0;
  if (std::uint16_t e = ValueOf(r, &value)) return e;
  g_value = value;
  if (r->moduleWidth < 1) return kCodeTooSmall;
  const Geometry g = GeometryOf(r);
  int top = 0, bottom = 0, sep = 0;
  int H = r->barHeight;
  if (H > 0) {
    if (std::uint16_t e = CodeRss14Rows(r, H - g.T, &top, &bottom, &sep)) return e;
  } else {
    const int avail = (r->orientation & 1) ? r->rect.x1 - r->rect.x0 : r->rect.y1 - r->rect.y0;
    H = avail - g.Z - g.T;
    if (H <= 0 || H > 32767) return kCodeTooSmall;
    r->barHeight = static_cast<std::uint16_t>(H);
    if (std::uint16_t e = CodeRss14Rows(r, H, &top, &bottom, &sep)) return e;
  }
  if (H + g.T + g.Z > 32767 || g.width > 32767) return kCodeTooSmall;
  r->rowBytes = kWorkBytes;
  r->width = static_cast<std::int16_t>(g.width);
  r->height = static_cast<std::int16_t>(H + g.T + g.Z);
  return 0;
}

// Row `row` of the three stacked omnidirectional separators, or the stacked one.
void Separators(const std::uint8_t* topRow, const std::uint8_t* bottomRow, std::uint8_t* sep,
                int which, bool omni) {
  std::memset(sep, 0, 8);
  if (!omni) {
    bool prev = false;
    for (int i = 4; i < 46; ++i) {
      const bool t = RssBit(topRow, i), b = RssBit(bottomRow, i);
      const bool v = (t == b) ? !t : !prev;
      RssSetBit(sep, i, v);
      prev = v;
    }
    return;
  }
  if (which == 1) {
    for (int i = 5; i < 46; i += 2) RssSetBit(sep, i, true);
    return;
  }
  const std::uint8_t* row = which == 0 ? topRow : bottomRow;
  RssComplement(row, sep, 4, 46);
  if (which == 0)
    RssFinderSeparator(row, sep, 18, 33);
  else
    RssFinderSeparator(row, sep, 17, 32);
}

std::uint16_t Draw(CodeRequest* r) {
  const Geometry g = GeometryOf(r);
  const int H = r->barHeight;
  GrSetTextDirection(r->gc, r->orientation);
  if (CodeCheckSize(r, g.width, g.T + g.Z + H, &r->rect) && !(r->flags & kCodeFlagClip))
    return kCodeTooSmall;
  const std::uint64_t value = g_value;  // the measure's, just before in this command
  int top = 0, bottom = 0, sep = 0;
  if (std::uint16_t e = CodeRss14Rows(r, H, &top, &bottom, &sep)) return e;
  std::uint8_t w[46];
  Rss14Elements(value, w);
  std::uint8_t* work = r->work;
  if (!Stacked(r)) {
    RssPutElements(work, 0, w, 46, false);
    CodeDrawBarRow(r, kRowModules, 0, g.T, 0);
  } else {
    // Rows of 50 modules: the left half with a closing bar, the right half behind a bar.
    std::uint8_t topRow[8] = {}, bottomRow[8] = {}, sepRow[8] = {};
    int at = RssPutElements(topRow, 0, w, 23, false);
    RssSetBit(topRow, at, true);
    RssSetBit(bottomRow, 0, true);
    RssPutElements(bottomRow, 2, w + 23, 23, true);
    const bool omni = (r->flags & kCodeFlagOmni) != 0;
    auto row = [&](const std::uint8_t* bits, int y, int height) {
      std::memset(work, 0, kWorkBytes);
      std::memcpy(work, bits, 8);
      CodeDrawBarRow(r, kStackModules, 0, y, height - H);
    };
    int y = g.T;
    row(topRow, y, top);
    y += top;
    const int parts = omni ? 3 : 1;
    for (int i = 0; i < parts; ++i) {
      Separators(topRow, bottomRow, sepRow, i, omni);
      const int h = sep / parts;
      row(sepRow, y, h);
      y += h;
    }
    row(bottomRow, y, bottom);
  }
  CodeDrawBar(r, 0, 0, g.T, g.width / g.m);
  if (r->flags & kCodeFlagText) {
    const char* text = (r->flags & kCodeFlagPlainText) && r->plainText ? r->plainText : r->data;
    RssDrawText(r, text, g.width, g.T, 2);
  }
  return 0;
}

}  // namespace

void Rss14Elements(std::uint64_t value, std::uint8_t widths[46]) {
  const std::uint64_t left = value / 4537077, right = value % 4537077;
  const int chars[4] = {static_cast<int>(left / 1597), static_cast<int>(left % 1597),
                        static_cast<int>(right / 1597), static_cast<int>(right % 1597)};
  std::uint8_t cw[4][8];
  // The checksum weights of the 32 elements, once.
  static const auto kWeights = [] {
    std::array<int, 32> w{};
    for (int k = 0; k < 32; ++k) w[static_cast<std::size_t>(k)] = RssWeight(k, 79);
    return w;
  }();
  int checksum = 0;
  for (int i = 0; i < 4; ++i) {
    if (i % 2 == 0)
      RssCharWidths(chars[i], kRss14Outside, 5, false, true, cw[i]);
    else
      RssCharWidths(chars[i], kRss14Inside, 4, true, false, cw[i]);
    for (int j = 0; j < 8; ++j) checksum += cw[i][j] * kWeights[static_cast<std::size_t>(8 * i + j)];
  }
  checksum %= 79;
  if (checksum >= 8) ++checksum;
  if (checksum >= 72) ++checksum;
  const int finderLeft = checksum / 9, finderRight = checksum % 9;
  widths[0] = widths[1] = widths[44] = widths[45] = 1;
  for (int j = 0; j < 8; ++j) {
    widths[2 + j] = cw[0][j];
    widths[15 + j] = cw[1][7 - j];
    widths[23 + j] = cw[3][j];
    widths[36 + j] = cw[2][7 - j];
  }
  for (int j = 0; j < 5; ++j) {
    widths[10 + j] = kRss14Finders[finderLeft][j];
    widths[31 + j] = kRss14Finders[finderRight][4 - j];
  }
}

std::uint16_t CodeRss14Rows(const CodeRequest* r, int b, int* top, int* bottom, int* separator) {
  const int m = r->moduleWidth;
  *top = b;
  *bottom = 0;
  *separator = 0;
  if (!Stacked(r)) return 0;
  const bool omni = (r->flags & kCodeFlagOmni) != 0;
  if (r->flags & kCodeFlagCompositeStack) {
    if (omni) {
      if (b < 7 * m) return kCodeTooSmall;
      *separator = 3 * m;
      *top = (b - 3 * m) / 2;
      *bottom = b - 3 * m - *top;
    } else {
      if (b < 5 * m) return kCodeTooSmall;
      *separator = m;
      *top = ((b - m) * 5 + 6) / 12;
      *bottom = ((b - m) * 7 + 6) / 12;
      if (*bottom > b - m - *top) *bottom = b - m - *top;
    }
    return (*top < 2 * m || *bottom < 2 * m) ? kCodeTooSmall : 0;
  }
  if (omni) {
    if (b < 69 * m) return kCodeTooSmall;
    *separator = 3 * m;
    *top = (b - 3 * m) / 2;
    *bottom = b - 3 * m - *top;
    return 0;
  }
  if (b < 13 * m) return kCodeTooSmall;
  *top = 5 * m;
  *bottom = 7 * m;
  *separator = b - 12 * m;
  return 0;
}

CodeError CodeRss14(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  switch (command) {
    case kCodeRegister:
      g_desc = CodeModuleDesc{};
      g_desc.id = kCodeRss14;
      g_desc.mark = 4701;
      g_desc.dataLength = 13;
      g_desc.entry = CodeRss14;
      return CodeRegisterDesc(&g_desc);
    case kCodeCmdDraw: {
      if (std::uint16_t e = Measure(r)) return e;
      std::uint8_t work[kWorkBytes] = {};
      r->work = work;
      const std::uint16_t e = Draw(r);
      r->work = nullptr;
      return e;
    }
    case kCodeCmdCheck:
      return CodeEanCheckDigit(desc, r);
    case kCodeCmdMeasure:
      return Measure(r);
    case kCodeCmdPriceCheck:
      return CodeEanPriceCheckDigit(r->data);
    default:
      return kCodeUnsupported;
  }
}
