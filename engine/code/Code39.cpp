// Code 39: start and stop "*", the 43 data characters, an optional modulo-43 check
// character and a narrow gap between characters.
#include <cstring>

#include "engine/code/Code39Tables.h"
#include "engine/code/CodeModules.h"
#include "engine/code/CodeRow.h"
#include "engine/code/CodeText.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/mem/Mem.h"

namespace {

CodeModuleDesc g_code39{nullptr, kCodeCode39, 0, 0, 50, 0, 10, 10, CodeCode39};

constexpr std::int32_t kMaxDots = 32767;

int Length(const CodeRequest* r) { return r->data ? static_cast<int>(std::strlen(r->data)) : 0; }
std::int32_t Wide(const CodeRequest* r) { return r->ratio == 1 ? 3 : 2; }
bool WithCheck(const CodeRequest* r) { return (r->flags & kCodeFlagCheckDigit) != 0; }

std::int32_t Modules(const CodeRequest* r) {
  const std::int32_t w = Wide(r), n = Length(r);
  return (n + 1) * (3 * w + 7) + 3 * w + 6 + (WithCheck(r) ? 3 * w + 7 : 0);
}

std::uint16_t Measure(CodeRequest* r) {
  if (Length(r) == 0) return kCodeBadData;
  const std::int32_t modules = Modules(r), m = r->moduleWidth;
  // Wider than a 16-bit dot value can say: no row is sized for it.
  if ((20 + modules) * m > kMaxDots) return kCodeBadLength;
  r->width = static_cast<std::int16_t>((20 + modules) * m);
  r->rowBytes = static_cast<std::int16_t>((modules + 7) / 8);
  r->height = static_cast<std::int16_t>((r->flags & kCodeFlagText) ? r->barHeight + m + 20 : r->barHeight);
  return kGofOk;
}

void Character(coderow::Writer& w, char c, std::int32_t wide, bool gap) {
  const std::uint16_t p = c39::Pattern(c);
  for (int k = 8; k >= 0; --k) w.Run(k % 2 == 0, ((p >> k) & 1) ? wide : 1);
  if (gap) w.Run(false, 1);
}

// The row into work; 4703 for a character outside the set. check receives the check
// character.
std::uint16_t Encode(CodeRequest* r, char* check) {
  coderow::Writer w(r->work, static_cast<std::size_t>(r->rowBytes));
  const std::int32_t wide = Wide(r);
  Character(w, '*', wide, true);
  int sum = 0;
  for (const char* c = r->data; *c; ++c) {
    const int v = c39::CheckValue(*c);
    if (v < 0) return kCodeBadData;
    sum += v;
    Character(w, *c, wide, true);
  }
  *check = c39::CharacterOf(sum % c39::kCharacters);
  if (WithCheck(r)) Character(w, *check, wide, true);
  Character(w, '*', wide, false);
  return w.Overflowed() ? kCodeBadData : kGofOk;
}

std::uint16_t Draw(CodeModuleDesc* desc, CodeRequest* r) {
  std::uint16_t err = Measure(r);
  if (err != kGofOk) return err;
  const std::int32_t m = r->moduleWidth, modules = Modules(r), H = r->barHeight;
  const std::int32_t L = (r->flags & kCodeFlagQuietLeft) ? desc->quietLeft * m : 0;
  const std::int32_t R = (r->flags & kCodeFlagQuietRight) ? desc->quietRight * m : 0;
  const bool text = (r->flags & kCodeFlagText) != 0;
  const GofError size = CodeCheckSize(r, modules * m + L + R, text ? H + m + 20 : H, &r->rect);
  if (size != kGofOk && !(r->flags & kCodeFlagClip)) return size;
  void* work = nullptr;
  err = MemCalloc(0, 2 * static_cast<std::size_t>(r->rowBytes) + 1, &work);
  if (err != kGofOk) return err;
  r->work = static_cast<std::uint8_t*>(work);
  char check[2] = {0, 0};
  err = Encode(r, check);
  if (err == kGofOk) CodeDrawBarRow(r, modules, L, 0, 0);
  r->work = nullptr;
  MemFree(0, work);
  if (err != kGofOk) return err;
  if (text) {
    CodeSetTextStyle(r, kGrTextNoDescent, kCodeTextFont, kCodeTextSize, CodeTextScale(m),
                     static_cast<std::int16_t>(m));
    const char* shown = (r->flags & kCodeFlagPlainText) ? r->plainText : r->data;
    if (shown) {
      CodeTextItem item{0, static_cast<std::int16_t>(L), static_cast<std::int16_t>(m + 20), 255, shown};
      // The check character follows the text directly.
      const std::int32_t tw = WithCheck(r) ? CodeTextWidth(r, 255, shown) : 0;
      CodeDrawText(r, &item);
      if (WithCheck(r)) {
        CodeTextItem after{0, static_cast<std::int16_t>(L + tw), static_cast<std::int16_t>(m + 20), 1, check};
        CodeDrawText(r, &after);
      }
    }
  }
  return size;
}

}  // namespace

CodeError CodeCode39(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  switch (command) {
    case kCodeRegister: return CodeRegisterDesc(&g_code39);
    case kCodeCmdDraw: return Draw(desc ? desc : &g_code39, r);
    case kCodeCmdMeasure: return Measure(r);
    default: return kCodeUnsupported;
  }
}
