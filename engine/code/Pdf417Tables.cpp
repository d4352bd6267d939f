#include "engine/code/Pdf417Tables.h"

#include <array>

namespace {

// The mixed and punctuation sub-modes by value, up to their latch and shift values.
constexpr char kMixed[] = "0123456789&\r\t,:#-.$/+%*=^";
constexpr char kPunct[] = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";

constexpr std::array<Pdf417TextClass, 128> Build() {
  std::array<Pdf417TextClass, 128> t{};
  for (int v = 0; v < 26; ++v) {
    t['A' + v] = {kPdfAlpha, static_cast<std::uint8_t>(v)};
    t['a' + v] = {kPdfLower, static_cast<std::uint8_t>(v)};
  }
  for (int v = 0; kMixed[v]; ++v)
    t[static_cast<unsigned char>(kMixed[v])] = {kPdfMixed, static_cast<std::uint8_t>(v)};
  for (int v = 0; kPunct[v]; ++v) {
    auto& e = t[static_cast<unsigned char>(kPunct[v])];
    e.modes = static_cast<std::uint8_t>(e.modes | kPdfPunct);
    e.value = static_cast<std::uint8_t>(v);
  }
  t[' '] = {kPdfAlpha | kPdfLower | kPdfMixed, 26};
  return t;
}

constexpr std::array<Pdf417TextClass, 128> kClasses = Build();

// The characters in both mixed and punctuation keep one value in each.
static_assert(kClasses[','].value == 13 && kClasses['*'].value == 22 && kClasses['/'].value == 19);
static_assert(kClasses['\r'].modes == (kPdfMixed | kPdfPunct));

}  // namespace

Pdf417TextClass Pdf417Text(std::uint8_t c) {
  if (c >= 128) return {0, 0};
  return kClasses[c];
}
