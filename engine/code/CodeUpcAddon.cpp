// The two- and five-digit add-on symbols of EAN/UPC, each a field of its own.
#include <cstring>

#include "engine/code/CodeModules.h"
#include "engine/code/CodeRow.h"
#include "engine/code/CodeText.h"
#include "engine/code/EanTables.h"
#include "engine/gr/GrTextStyle.h"

namespace {

CodeModuleDesc g_addon2{nullptr, kCodeUpcAddon2, 0, 0, 2, 0, 2, 5, CodeUpcAddon2};
CodeModuleDesc g_addon5{nullptr, kCodeUpcAddon5, 0, 0, 5, 0, 2, 5, CodeUpcAddon5};

int Digits(const CodeRequest* r) { return r->type == kCodeUpcAddon2 ? 2 : 5; }
int Modules(int digits) { return digits == 2 ? 20 : 47; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::uint16_t Measure(CodeModuleDesc* desc, CodeRequest* r) {
  if (r->type != kCodeUpcAddon2 && r->type != kCodeUpcAddon5) return kCodeBadData;
  const std::int32_t m = r->moduleWidth;
  std::int32_t w = Modules(Digits(r)) * m, h = r->barHeight;
  if (r->flags & kCodeFlagQuietLeft) w += desc->quietLeft * m;
  if (r->flags & kCodeFlagQuietRight) w += desc->quietRight * m;
  if (r->flags & kCodeFlagText) h += 2 * m + 20;
  if (!(r->flags & kCodeFlagNoTestBar)) h += 2 * m;
  r->width = static_cast<std::int16_t>(w);
  r->height = static_cast<std::int16_t>(h);
  r->rowBytes = static_cast<std::int16_t>(Digits(r) == 2 ? 3 : 6);
  return kGofOk;
}

// The parity of the digits; 4703 when one of them is not a digit (the digits are read one
// by one, so short data stops at its terminator).
GofError Parity(const char* d, int digits, const char** sets) {
  for (int i = 0; i < digits; ++i)
    if (!IsDigit(d[i])) return kCodeBadData;
  if (digits == 2) {
    *sets = ean::Addon2Parity((d[0] - '0') * 10 + (d[1] - '0'));
  } else {
    const int odd = (d[0] - '0') + (d[2] - '0') + (d[4] - '0');
    const int even = (d[1] - '0') + (d[3] - '0');
    *sets = ean::Addon5Parity((3 * odd + 9 * even) % 10);
  }
  return kGofOk;
}

std::uint16_t Draw(CodeModuleDesc* desc, CodeRequest* r) {
  std::uint16_t err = Measure(desc, r);
  if (err != kGofOk) return err;
  const int digits = Digits(r), modules = Modules(digits);
  const std::int32_t m = r->moduleWidth;
  const std::int32_t L = (r->flags & kCodeFlagQuietLeft) ? desc->quietLeft * m : 0;
  const std::int32_t R = (r->flags & kCodeFlagQuietRight) ? desc->quietRight * m : 0;
  const std::int32_t T = (r->flags & kCodeFlagNoTestBar) ? 0 : 2 * m;
  const std::int32_t Z = (r->flags & kCodeFlagText) ? 2 * m + 20 : 0;
  GrSetTextDirection(r->gc, r->orientation);
  const GofError size = CodeCheckSize(r, modules * m + L + R, Z + T + r->barHeight, &r->rect);
  if (size != kGofOk && !(r->flags & kCodeFlagClip)) return size;
  const char* data = r->data ? r->data : "";
  const char* sets = nullptr;
  err = Parity(data, digits, &sets);
  if (err != kGofOk) return err;

  std::uint8_t work[14] = {};
  coderow::Writer w(work, sizeof work / 2);
  w.Bits(0b1011, 4);
  for (int i = 0; i < digits; ++i) {
    if (i > 0) w.Bits(0b01, 2);
    w.Bits(ean::DigitPattern(sets[i] == 'A' ? ean::kSetA : ean::kSetB, data[i] - '0'), 7);
  }
  std::uint8_t* saved = r->work;
  r->work = work;
  CodeDrawBarRow(r, modules, L, Z + T, 0);
  r->work = saved;
  CodeDrawBar(r, L, Z, T, modules);

  if (Z > 0) {
    const std::int16_t scale = CodeTextScale(m);
    CodeSetTextStyle(r, kGrTextNoDescent, kCodeTextFont, kCodeTextSize, scale, 1);
    // Centred as if every digit were 8 dots wide; the base line m above the test bar.
    CodeTextItem item{0, static_cast<std::int16_t>(L + (modules * m - digits * scale * 8) / 2),
                      static_cast<std::int16_t>(Z - m - r->barHeight),
                      static_cast<std::uint16_t>(digits), data};
    CodeDrawText(r, &item);
  }
  return size;
}

CodeError Entry(CodeModuleDesc* own, CodeModuleDesc* desc, CodeCommand command,
                    CodeRequest* r) {
  switch (command) {
    case kCodeRegister: return CodeRegisterDesc(own);
    case kCodeCmdDraw: return Draw(desc ? desc : own, r);
    case kCodeCmdCheck:
    case kCodeCmdPriceCheck: return kGofOk;
    case kCodeCmdMeasure: return Measure(desc ? desc : own, r);
    default: return kCodeUnsupported;
  }
}

}  // namespace

CodeError CodeUpcAddon2(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  return Entry(&g_addon2, desc, command, r);
}

CodeError CodeUpcAddon5(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  return Entry(&g_addon5, desc, command, r);
}
