#include "engine/code/CodeEan.h"

#include <algorithm>
#include <cstring>

#include "engine/code/CodeModules.h"
#include "engine/code/CodeRow.h"
#include "engine/code/CodeText.h"
#include "engine/code/EanTables.h"
#include "engine/gr/GrFill.h"
#include "engine/gr/GrTextStyle.h"

namespace {

CodeModuleDesc g_ean13{nullptr, kCodeEan13, 0, 0, 13, 0, 11, 7, CodeEan13};
CodeModuleDesc g_ean8{nullptr, kCodeEan8, 0, 0, 8, 0, 7, 7, CodeEan8};
CodeModuleDesc g_eanD3{nullptr, kCodeEanD3, 0, 0, 24, 0, 9, 9, CodeEanD3};

constexpr int kD3Quiet = 9;

enum class Form { kEan13, kEan8, kD3Part1, kD3Part2, kD3Part3 };

struct Layout {
  int modules;
  int digits;  // encoded digits
  int row;     // parity row
  bool half;
  bool d3;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The guards and digits of one symbol; 4703 for a character other than a digit (the
// digits are read one by one, so a short text stops at its terminator).
GofError Encode(std::uint8_t* row, std::size_t bytes, const char* digits, const Layout& lay) {
  const char* sets = ean::ParityRow(lay.row);
  if (!sets || static_cast<int>(std::strlen(sets)) < lay.digits) return kCodeBadData;
  coderow::Writer w(row, bytes);
  w.Bits(0b101, 3);
  const int left = lay.half ? lay.digits : lay.digits / 2;
  for (int i = 0; i < lay.digits; ++i) {
    if (!IsDigit(digits[i])) return kCodeBadData;
    if (i == left) w.Bits(0b01010, 5);
    const ean::NumberSet set = sets[i] == 'A' ? ean::kSetA : sets[i] == 'B' ? ean::kSetB : ean::kSetC;
    w.Bits(ean::DigitPattern(set, digits[i] - '0'), 7);
  }
  if (lay.half)
    w.Bits(0b010101, 6);
  else
    w.Bits(0b101, 3);
  return w.Overflowed() ? kCodeBadData : kGofOk;
}

struct Geometry {
  std::int32_t m, H, L, R, T, Z;
};

Geometry GeometryOf(const CodeRequest* r, bool quietZones, const CodeModuleDesc* desc) {
  Geometry g{};
  g.m = r->moduleWidth;
  g.H = r->barHeight;
  if (quietZones && desc) {
    g.L = (r->flags & kCodeFlagQuietLeft) ? desc->quietLeft * g.m : 0;
    g.R = (r->flags & kCodeFlagQuietRight) ? desc->quietRight * g.m : 0;
  }
  g.T = (r->flags & kCodeFlagNoTestBar) ? 0 : 2 * g.m;
  g.Z = (r->flags & kCodeFlagText) ? g.m + 20 : 0;
  return g;
}

// One group of characters along the text zone's base line, raised by raise dots.
void Group(CodeRequest* r, const Geometry& g, const char* text, int count, std::int32_t x,
           std::int32_t spacing, std::int32_t raise) {
  CodeSetSpacing(r, spacing);
  CodeTextItem item{static_cast<std::int16_t>(g.Z - raise), static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(g.T), static_cast<std::uint16_t>(count), text};
  CodeDrawText(r, &item);
}

// Spacing that spreads count characters over a zone, less two modules at each side.
std::int32_t Spread(CodeRequest* r, const Geometry& g, const char* text, int count,
                    std::int32_t zone) {
  CodeSetSpacing(r, 0);
  const std::int32_t w = CodeTextWidth(r, static_cast<std::uint16_t>(count), text);
  return (zone - 4 * g.m - w) / (count - 1);
}

void ClearZone(CodeRequest* r, const Geometry& g, std::int32_t from, std::int32_t to) {
  GofRect zone{static_cast<std::int16_t>(g.L + from * g.m), static_cast<std::int16_t>(g.T + g.H),
               static_cast<std::int16_t>(g.L + to * g.m), static_cast<std::int16_t>(g.T + g.H + g.Z)};
  CodeClearArea(r, &zone);
}

void Text95(CodeRequest* r, const Geometry& g, const char* data, Form form) {
  ClearZone(r, g, 3, 46);
  ClearZone(r, g, 49, 92);
  const std::int32_t m = g.m, L = g.L;
  if (form == Form::kD3Part3) {
    const std::int32_t s6 = Spread(r, g, data, 6, 43 * m);
    Group(r, g, data, 6, L + 5 * m, s6, 0);
    Group(r, g, data + 6, 6, L + 51 * m, s6, 0);
    return;
  }
  const std::int32_t s6 = Spread(r, g, data + 1, 6, 43 * m);
  const bool out = (r->flags & kCodeFlagFirstDigitOut) != 0;
  if (out && (r->flags & kCodeFlagUpcText)) {
    const std::int32_t e = r->superscript < 0 ? 0 : std::min<std::int32_t>(g.H, r->superscript);
    Group(r, g, data + 1, 1, L - 8 * m, 0, e);
    Group(r, g, data + 2, 5, L + 8 * m, s6, 0);
    Group(r, g, data + 7, 5, L + 54 * m, s6, 0);
    Group(r, g, data + 12, 1, L + 97 * m, 0, e);
    return;
  }
  if (out) {
    Group(r, g, data, 1, L - 8 * m, 0, 0);
    Group(r, g, data + 1, 6, L + 5 * m, s6, 0);
  } else {
    Group(r, g, data, 7, L + 5 * m, Spread(r, g, data, 7, 43 * m), 0);
  }
  Group(r, g, data + 7, 6, L + 51 * m, s6, 0);
}

void Text67(CodeRequest* r, const Geometry& g, const char* digits, bool half) {
  const std::int32_t m = g.m;
  const std::int32_t zone = half ? 28 * m : 29 * m;
  ClearZone(r, g, 3, half ? 31 : 32);
  if (!half) ClearZone(r, g, 35, 64);
  const std::int32_t s = Spread(r, g, digits, 4, zone);
  Group(r, g, digits, 4, g.L + 5 * m, s, 0);
  if (!half) Group(r, g, digits + 4, 4, g.L + 37 * m, s, 0);
}

// Draws one symbol of the family: the size check, the bars, the test bar and the text.
std::uint16_t DrawForm(CodeModuleDesc* desc, CodeRequest* r, const char* data, Form form,
                       int row) {
  static constexpr Layout kLayouts[] = {
      {95, 12, 0, false, false}, {67, 8, ean::kParityEan8, false, false},
      {37, 4, ean::kParityD3Part1, true, true}, {67, 8, ean::kParityD3Part2, false, true},
      {95, 12, ean::kParityD3Part3, false, true}};
  Layout lay = kLayouts[static_cast<int>(form)];
  if (form == Form::kEan13) lay.row = row;
  const char* encoded = data ? data : "";
  if (form == Form::kEan13) {
    if (lay.row < 0) {
      if (!IsDigit(encoded[0])) return kCodeBadData;
      lay.row = encoded[0] - '0';
    }
    if (!encoded[0]) return kCodeBadData;
    encoded += 1;
  }
  GrSetTextDirection(r->gc, r->orientation);
  const Geometry g = GeometryOf(r, !lay.d3, desc);
  const GofError size = CodeCheckSize(r, lay.modules * g.m + g.L + g.R, g.H + g.Z + g.T, &r->rect);
  if (size != kGofOk && !(r->flags & kCodeFlagClip)) return size;
  GofError err = Encode(r->work, 12, encoded, lay);
  if (err != kGofOk) return err;
  const bool shortParts = lay.d3 && lay.modules != 95 && (r->flags & kCodeFlagNoTestBar);
  if (shortParts) {
    if (r->flags & kCodeFlagAddonFullHeight) {
      CodeDrawBarRow(r, lay.modules, 0, 0, 0);
    } else {
      const std::uint16_t full = r->barHeight;
      r->barHeight = static_cast<std::uint16_t>(full - full / 6);
      CodeDrawBarRow(r, lay.modules, 0, (full / 6) / 2, 0);
      r->barHeight = full;
    }
  } else {
    CodeDrawBarRow(r, lay.modules, g.L, g.T, g.Z);
    CodeDrawBar(r, g.L, 0, g.T, lay.modules);
  }
  if (g.Z > 0) {
    CodeSetTextStyle(r, kGrTextNoDescent, kCodeTextFont, kCodeTextSize, CodeTextScale(g.m), 1);
    if (lay.modules == 95)
      Text95(r, g, form == Form::kEan13 ? data : encoded, form);
    else
      Text67(r, g, encoded, lay.half);
  }
  return size;
}

// A draw command in a cleared work buffer of its own.
std::uint16_t WithWork(CodeModuleDesc* desc, CodeRequest* r, const char* data, Form form, int row) {
  std::uint8_t work[35] = {};
  std::uint8_t* saved = r->work;
  r->work = work;
  const std::uint16_t result = DrawForm(desc, r, data, form, row);
  r->work = saved;
  return result;
}

std::int16_t PartHeight(const CodeRequest* r) {
  const std::int32_t m = r->moduleWidth, H = r->barHeight;
  return static_cast<std::int16_t>((r->flags & kCodeFlagNoTestBar) ? H + m + 20 : H + 3 * m + 20);
}

std::uint16_t MeasureD3(CodeRequest* r) {
  const std::int32_t m = r->moduleWidth, P = PartHeight(r);
  if (r->flags & kCodeFlagStacked) {
    r->width = static_cast<std::int16_t>(131 * m);
    r->height = static_cast<std::int16_t>(2 * P + 10 * m);
  } else {
    r->width = static_cast<std::int16_t>(235 * m);
    r->height = static_cast<std::int16_t>(P);
  }
  r->rowBytes = 12;
  return kGofOk;
}

struct PartBox {
  std::int32_t u0, v0, u1, v1;
};

// The three parts in symbol coordinates: part 1, 2 and 3.
void LayoutD3(const CodeRequest* r, PartBox parts[3]) {
  const std::int32_t m = r->moduleWidth, P = PartHeight(r);
  const std::int32_t a = (r->flags & kCodeFlagQuietLeft) ? kD3Quiet * m : 0;
  const bool swap = (r->flags & kCodeFlagSwapBlocks) != 0;
  if (r->flags & kCodeFlagStacked) {
    const std::int32_t upper = swap ? P + 10 * m : 0, lower = swap ? 0 : P + 10 * m;
    parts[0] = {a, upper, a + 37 * m, upper + P};
    parts[1] = {a + 46 * m, upper, a + 113 * m, upper + P};
    parts[2] = {a, lower, a + 95 * m, lower + P};
    return;
  }
  const std::int32_t shift = swap ? 104 * m : 0;
  parts[0] = {a + shift, 0, a + shift + 37 * m, P};
  parts[1] = {a + shift + 46 * m, 0, a + shift + 113 * m, P};
  parts[2] = swap ? PartBox{a, 0, a + 95 * m, P} : PartBox{a + 122 * m, 0, a + 217 * m, P};
}

std::uint16_t DrawD3(CodeModuleDesc* desc, CodeRequest* r) {
  MeasureD3(r);
  const std::int32_t m = r->moduleWidth;
  std::int32_t need = r->width;
  if (!(r->flags & kCodeFlagQuietLeft)) need -= kD3Quiet * m;
  if (!(r->flags & kCodeFlagQuietRight)) need -= kD3Quiet * m;
  if (CodeCheckSize(r, need, r->height, &r->rect) != kGofOk) return kCodeTooSmall;
  PartBox parts[3];
  LayoutD3(r, parts);
  const char* data = r->data ? r->data : "";
  static constexpr Form kForms[3] = {Form::kD3Part1, Form::kD3Part2, Form::kD3Part3};
  static constexpr int kStart[3] = {0, 4, 12};
  const GofRect whole = r->rect;
  // A part reads its digits only once the parts before it found theirs.
  std::uint16_t result = kGofOk;
  for (int i = 0; i < 3 && result == kGofOk; ++i) {
    r->rect = CodeMapRect(r, parts[i].u0, parts[i].v0, parts[i].u1, parts[i].v1);
    result = WithWork(desc, r, data + kStart[i], kForms[i], 0);
    r->rect = whole;
  }
  if (result != kGofOk) GrClearRect(r->gc, &whole);
  return result;
}

std::int32_t DigitValue(char c) { return c - '0'; }

// The product digit of a price digit under a GS1 weighting factor.
int Product(char weight, int d) {
  switch (weight) {
    case '3': return (3 * d) % 10;
    case '2': return (2 * d - (2 * d) / 10) % 10;   // 2-
    case '5': return (5 * d - (5 * d) / 10) % 10;   // 5-
    default: return (5 * d + (5 * d) / 10) % 10;    // '+': 5+
  }
}

}  // namespace

std::uint16_t CodeEanCheckDigit(CodeModuleDesc* desc, CodeRequest* r) {
  const std::uint16_t len = CodeCheckLength(r);
  if (len != kGofOk) return len;
  const int n = desc ? desc->dataLength : 0;
  if (n < 2 || std::strlen(r->data) < static_cast<std::size_t>(n)) return kCodeBadData;
  std::int32_t sum = 0;
  for (int i = n - 2, weight = 3; i >= 0; --i, weight = 4 - weight)
    sum += weight * DigitValue(r->data[i]);
  const char check = static_cast<char>('0' + (10 - ((sum % 10) + 10) % 10) % 10);
  if (r->flags & kCodeFlagCheckDigit) {
    r->data[n - 1] = check;
    return kGofOk;
  }
  return r->data[n - 1] == check ? kGofOk : kCodeBadCheckDigit;
}

std::uint16_t CodeEanPriceCheckDigit(char* data) {
  if (!data || !data[0]) return kCodeBadLength;
  const std::size_t n = std::strlen(data + 1);
  // Weights of the price digits, then of the check digit ('2' 2-, '5' 5-, '+' 5+).
  const char* weights = n == 4 ? "2235" "3" : n == 5 ? "+25+2" "5" : n == 6 ? "52+52+" "+" : nullptr;
  if (!weights) return kCodeBadLength;
  int sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!IsDigit(data[1 + i])) return kCodeBadData;
    sum += Product(weights[i], data[1 + i] - '0');
  }
  const int want = (10 - sum % 10) % 10;
  for (int k = 0; k <= 9; ++k) {
    if (Product(weights[n], k) == want) {
      data[0] = static_cast<char>('0' + k);
      break;
    }
  }
  return kGofOk;
}

// Both quiet zones are always counted.
static std::uint16_t MeasureWith(CodeRequest* r, std::int32_t modules, std::int16_t rowBytes) {
  r->width = static_cast<std::int16_t>(r->moduleWidth * modules);
  r->height = PartHeight(r);
  r->rowBytes = rowBytes;
  return kGofOk;
}

std::uint16_t CodeEanMeasure13(CodeModuleDesc*, CodeRequest* r) { return MeasureWith(r, 95 + 11 + 7, 12); }

std::uint16_t CodeEanMeasure8(CodeModuleDesc*, CodeRequest* r) { return MeasureWith(r, 67 + 7 + 7, 9); }

std::uint16_t CodeEanDraw13(CodeModuleDesc* desc, CodeRequest* r, int parityRow) {
  if (parityRow == ean::kParityD3Part3) return DrawForm(desc, r, r->data, Form::kD3Part3, 0);
  if (parityRow > 9) return kCodeBadData;
  return DrawForm(desc, r, r->data, Form::kEan13, parityRow);
}

std::uint16_t CodeEanDraw8(CodeModuleDesc* desc, CodeRequest* r, int half) {
  const Form form = half == 1 ? Form::kD3Part1 : half == 2 ? Form::kD3Part2 : Form::kEan8;
  return DrawForm(desc, r, r->data, form, 0);
}

namespace {

using MeasureFn = std::uint16_t (*)(CodeModuleDesc*, CodeRequest*);

// EAN-13 and EAN-8 answer alike; they differ in their form and measure.
CodeError EanEntry(CodeModuleDesc* own, CodeModuleDesc* desc, CodeCommand command,
                       CodeRequest* r, MeasureFn measure, Form form, int row) {
  switch (command) {
    case kCodeRegister: return CodeRegisterDesc(own);
    case kCodeCmdDraw:
      measure(desc, r);
      return WithWork(desc, r, r->data, form, row);
    case kCodeCmdCheck: return CodeEanCheckDigit(desc, r);
    case kCodeCmdMeasure: return measure(desc, r);
    case kCodeCmdPriceCheck: return CodeEanPriceCheckDigit(r->data);
    default: return kCodeUnsupported;
  }
}

}  // namespace

CodeError CodeEan13(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  return EanEntry(&g_ean13, desc ? desc : &g_ean13, command, r, CodeEanMeasure13, Form::kEan13, -1);
}

CodeError CodeEan8(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  return EanEntry(&g_ean8, desc ? desc : &g_ean8, command, r, CodeEanMeasure8, Form::kEan8, 0);
}

CodeError CodeEanD3(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  switch (command) {
    case kCodeRegister: return CodeRegisterDesc(&g_eanD3);
    case kCodeCmdDraw: return DrawD3(desc, r);
    case kCodeCmdMeasure: return MeasureD3(r);
    default: return kCodeUnsupported;
  }
}
