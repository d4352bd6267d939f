// Interleaved 2 of 5 and its shipping-container form ITF (check digit, bearer bars).
#include "engine/code/Code2of5.h"

#include <cstring>

#include "engine/code/Code25Tables.h"
#include "engine/code/CodeModules.h"
#include "engine/code/CodeRow.h"
#include "engine/code/CodeText.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/mem/Mem.h"

namespace {

CodeModuleDesc g_code25{nullptr, kCodeCode25Int, 0, 0, 50, 0, 10, 10, CodeCode25Int};
CodeModuleDesc g_itf{nullptr, kCodeItf, 0, 0, 50, 0, 11, 11, CodeItf};

constexpr std::int16_t kItfLargeFont = 21531;
constexpr int kItfMaxDigits = 16;
constexpr std::int32_t kMaxDots = 32767;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Length(const char* data) { return data ? static_cast<int>(std::strlen(data)) : 0; }

// The ITF datum as drawn: its digits with the check digit in the last place. 4709 for a
// length other than 5, 6, 13, 14, 15 or 16.
GofError ItfDigits(const char* data, char out[kItfMaxDigits + 1], int* n) {
  const int len = Length(data);
  const bool withCheck = len == 6 || len == 14 || len == 16;
  if (!withCheck && len != 5 && len != 13 && len != 15) return kCodeBadLength;
  const int digits = withCheck ? len - 1 : len;
  std::memcpy(out, data, static_cast<std::size_t>(digits));
  int sum = 0;
  for (int i = digits - 1, weight = 3; i >= 0; --i, weight = 4 - weight) {
    if (!IsDigit(out[i])) return kCodeBadData;
    sum += weight * (out[i] - '0');
  }
  out[digits] = static_cast<char>('0' + (10 - sum % 10) % 10);
  out[digits + 1] = '\0';
  *n = digits + 1;
  return kGofOk;
}

void Element(coderow::Writer& w, bool bar, bool wide, const Code25Widths& e) {
  w.Run(bar, wide ? e.wide : e.narrow);
}

std::uint16_t MeasureInt(CodeRequest* r) {
  const int n = Length(r->data);
  if (n == 0) return kCodeBadData;
  const Code25Widths e = Code25WidthsOf(r);
  const std::int32_t modules = Code25Modules(e, n);
  // Wider than a 16-bit dot value can say: no row is sized for it.
  if (modules * e.module + 20 * r->moduleWidth > kMaxDots) return kCodeBadLength;
  r->width = static_cast<std::int16_t>(modules * e.module + 20 * r->moduleWidth);
  r->rowBytes = static_cast<std::int16_t>((modules + 7) / 8);
  r->height = static_cast<std::int16_t>((r->flags & kCodeFlagText) ? r->barHeight + r->moduleWidth + 20 : r->barHeight);
  return kGofOk;
}

std::int32_t ItfTextZone(const CodeRequest* r) {
  if (!(r->flags & kCodeFlagText)) return 0;
  return r->moduleWidth < 3 ? 27 : 50;
}

std::uint16_t MeasureItf(CodeRequest* r) {
  const int len = Length(r->data);
  if (len != 5 && len != 6 && len != 13 && len != 14 && len != 15 && len != 16) return kCodeBadLength;
  const int n = (len % 2) ? len + 1 : len;
  const Code25Widths e = Code25WidthsOf(r);
  const std::int32_t modules = Code25Modules(e, n), m = r->moduleWidth;
  r->width = static_cast<std::int16_t>(modules * e.module + 22 * m);
  r->rowBytes = static_cast<std::int16_t>((modules + 7) / 8);
  r->height = static_cast<std::int16_t>(r->barHeight + 4 * m + ItfTextZone(r));
  return kGofOk;
}

// Encodes digits into a zeroed heap row of 2 x rowBytes + 1 bytes and draws it at (x, y).
std::uint16_t DrawRow(CodeRequest* r, const char* digits, std::int32_t x, std::int32_t y) {
  void* work = nullptr;
  GofError err = MemCalloc(0, 2 * static_cast<std::size_t>(r->rowBytes) + 1, &work);
  if (err != kGofOk) return err;
  const char* saved = r->data;
  r->data = const_cast<char*>(digits);
  r->work = static_cast<std::uint8_t*>(work);
  std::int32_t modules = 0;
  err = Code25Encode(r, &modules);
  if (err == kGofOk) {
    // The row is drawn in the ratio's own module.
    const Code25Widths e = Code25WidthsOf(r);
    const std::uint16_t full = r->moduleWidth;
    r->moduleWidth = static_cast<std::uint16_t>(e.module);
    CodeDrawBarRow(r, modules, x, y, 0);
    r->moduleWidth = full;
  }
  r->work = nullptr;
  r->data = const_cast<char*>(saved);
  MemFree(0, work);
  return err;
}

std::uint16_t DrawInt(CodeModuleDesc* desc, CodeRequest* r) {
  std::uint16_t err = MeasureInt(r);
  if (err != kGofOk) return err;
  const Code25Widths e = Code25WidthsOf(r);
  const std::int32_t m = r->moduleWidth, modules = Code25Modules(e, Length(r->data));
  const std::int32_t L = (r->flags & kCodeFlagQuietLeft) ? desc->quietLeft * m : 0;
  const std::int32_t R = (r->flags & kCodeFlagQuietRight) ? desc->quietRight * m : 0;
  const std::int32_t H = r->barHeight;
  const bool text = (r->flags & kCodeFlagText) != 0;
  const GofError size = CodeCheckSize(r, modules * e.module + L + R, text ? H + e.module + 20 : H, &r->rect);
  if (size != kGofOk && !(r->flags & kCodeFlagClip)) return size;
  err = DrawRow(r, r->data, L, 0);
  if (err != kGofOk) return err;
  if (text) {
    CodeSetTextStyle(r, kGrTextNoDescent, kCodeTextFont, kCodeTextSize, CodeTextScale(m),
                     static_cast<std::int16_t>(e.module));
    const char* shown = (r->flags & kCodeFlagPlainText) ? r->plainText : r->data;
    if (shown) {
      CodeTextItem item{0, static_cast<std::int16_t>(L), static_cast<std::int16_t>(e.module + 20), 255, shown};
      CodeDrawText(r, &item);
    }
  }
  return size;
}

std::uint16_t DrawItf(CodeModuleDesc* desc, CodeRequest* r) {
  std::uint16_t err = MeasureItf(r);
  if (err != kGofOk) return err;
  char digits[kItfMaxDigits + 2];
  int n = 0;
  err = ItfDigits(r->data, digits, &n);
  if (err != kGofOk) return err;
  // A datum that brought its own check place gets the computed digit there.
  if (Length(r->data) == n) r->data[n - 1] = digits[n - 1];
  const Code25Widths e = Code25WidthsOf(r);
  const std::int32_t m = r->moduleWidth, modules = Code25Modules(e, n), B = 2 * m;
  const std::int32_t L = (r->flags & kCodeFlagQuietLeft) ? desc->quietLeft * m : 0;
  const std::int32_t R = (r->flags & kCodeFlagQuietRight) ? desc->quietRight * m : 0;
  const std::int32_t H = r->barHeight, Z = ItfTextZone(r);
  if (CodeCheckSize(r, modules * e.module + L + R, H + 2 * B + Z, &r->rect) != kGofOk &&
      !(r->flags & kCodeFlagClip))
    return kCodeTooSmall;
  const std::int32_t width = r->width;
  err = DrawRow(r, digits, L, B);
  if (err != kGofOk) return err;
  // The bearer bars, given in modules of the full width.
  const std::uint16_t full = r->moduleWidth;
  r->moduleWidth = 1;
  CodeDrawBar(r, 0, 0, B, width);
  CodeDrawBar(r, 0, B + H, B, width);
  r->moduleWidth = full;
  if (Z > 0) {
    if (m == 2)
      CodeSetTextStyle(r, kGrTextNoDescent, kCodeTextFont, kCodeTextSize, 1, 2);
    else
      CodeSetTextStyle(r, kGrTextNoDescent, kItfLargeFont, 42, 2, 4);
    const std::int32_t span = width - R - L;
    const std::int16_t v = static_cast<std::int16_t>(2 * B + Z);
    if ((r->flags & kCodeFlagPlainText) && r->plainText) {
      const std::int32_t tw = CodeTextWidth(r, 255, r->plainText);
      const std::int32_t cw = CodeTextWidth(r, 1, digits + n - 1);
      const std::int32_t x = L + (span - tw) / 2 - cw / 2;
      CodeTextItem item{0, static_cast<std::int16_t>(x), v, 255, r->plainText};
      CodeDrawText(r, &item);
      CodeTextItem check{0, static_cast<std::int16_t>(x + tw), v, 1, digits + n - 1};
      CodeDrawText(r, &check);
    } else {
      const std::int32_t tw = CodeTextWidth(r, 255, digits);
      CodeTextItem item{0, static_cast<std::int16_t>(L + (span - tw) / 2), v, 255, digits};
      CodeDrawText(r, &item);
    }
  }
  return kGofOk;
}

}  // namespace

Code25Widths Code25WidthsOf(const CodeRequest* r) {
  switch (r->ratio) {
    case 1: return Code25Widths{1, 3, r->moduleWidth};
    case 2: return Code25Widths{2, 5, (r->moduleWidth + (r->moduleWidth & 1)) / 2};
    default: return Code25Widths{1, 2, r->moduleWidth};
  }
}

std::int32_t Code25Modules(const Code25Widths& e, int n) {
  std::int32_t modules = e.wide + n * (3 * e.narrow + 2 * e.wide) + 6 * e.narrow;
  if (n % 2) modules += 5 * e.narrow;
  return modules;
}

std::uint16_t Code25Encode(CodeRequest* r, std::int32_t* modules) {
  const char* d = r->data ? r->data : "";
  const int n = Length(d);
  for (int i = 0; i < n; ++i)
    if (!IsDigit(d[i])) return kCodeBadData;
  const Code25Widths e = Code25WidthsOf(r);
  coderow::Writer w(r->work, static_cast<std::size_t>(r->rowBytes));
  for (int i = 0; i < 4; ++i) Element(w, i % 2 == 0, false, e);
  int i = 0;
  for (; i + 1 < n; i += 2) {
    const std::uint8_t bars = c25::DigitPattern(d[i] - '0');
    const std::uint8_t spaces = c25::DigitPattern(d[i + 1] - '0');
    for (int k = 4; k >= 0; --k) {
      Element(w, true, (bars >> k) & 1, e);
      Element(w, false, (spaces >> k) & 1, e);
    }
  }
  if (i < n) {
    // A last single digit: its bars with narrow spaces between.
    const std::uint8_t bars = c25::DigitPattern(d[i] - '0');
    for (int k = 4; k >= 0; --k) {
      Element(w, true, (bars >> k) & 1, e);
      Element(w, false, false, e);
    }
  }
  Element(w, true, true, e);
  Element(w, false, false, e);
  Element(w, true, false, e);
  if (w.Overflowed()) return kCodeBadData;
  *modules = w.Position();
  return kGofOk;
}

CodeError CodeCode25Int(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  switch (command) {
    case kCodeRegister: return CodeRegisterDesc(&g_code25);
    case kCodeCmdDraw: return DrawInt(desc ? desc : &g_code25, r);
    case kCodeCmdMeasure: return MeasureInt(r);
    default: return kCodeUnsupported;
  }
}

CodeError CodeItf(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  if (command == kCodeRegister) return CodeRegisterDesc(&g_itf);
  // The bars come from the interleaved 2 of 5 encoder.
  if (!MgrListFind(CodeModuleList(), kCodeCode25Int)) return kCodeUnsupported;
  switch (command) {
    case kCodeCmdDraw: return DrawItf(desc ? desc : &g_itf, r);
    case kCodeCmdMeasure: return MeasureItf(r);
    default: return kCodeUnsupported;
  }
}
