#include "engine/gr/GrShaping.h"

#include <array>

namespace {

// How a letter of the Arabic page joins: not at all, only to the letter before it (alef,
// dal, reh, waw ...), or on both sides.
enum Joining : std::uint8_t { kNone, kBefore, kBoth };

constexpr std::uint8_t kFirstLetter = 0xC1;
constexpr std::uint8_t kFirstForm = 0x80;
// Tatweel joins on both sides and is its own form.
constexpr std::uint8_t kTatweel = 0xE0;

constexpr Joining JoiningOf(std::uint8_t code) {
  switch (code) {
    case 0xC2: case 0xC3: case 0xC4: case 0xC5: case 0xC7: case 0xC9: case 0xCF: case 0xD0:
    case 0xD1: case 0xD2: case 0xE8:
      return kBefore;
    case 0xC6: case 0xC8: case 0xCA: case 0xCB: case 0xCC: case 0xCD: case 0xCE: case 0xD3:
    case 0xD4: case 0xD5: case 0xD6: case 0xD7: case 0xD8: case 0xD9: case 0xDA: case 0xE1:
    case 0xE2: case 0xE3: case 0xE4: case 0xE5: case 0xE6: case 0xE7: case 0xE9: case 0xEA:
    case kTatweel:
      return kBoth;
    default:
      return kNone;
  }
}

// The forms in code order from 0x80 on: final, medial, initial of each letter that has them.
constexpr std::array<GrArabicForms, 256> MakeTable() {
  std::array<GrArabicForms, 256> t{};
  std::uint8_t next = kFirstForm;
  for (int c = kFirstLetter; c < 256; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code == kTatweel) {
      const auto self = static_cast<std::uint8_t>(kTatweel - kGrFormGlyphOffset);
      t[c] = GrArabicForms{self, self, self};
      continue;
    }
    switch (JoiningOf(code)) {
      case kBefore: t[c].final = next++; break;
      case kBoth:
        t[c].final = next++;
        t[c].medial = next++;
        t[c].initial = next++;
        break;
      case kNone: break;
    }
  }
  return t;
}

constexpr std::array<GrArabicForms, 256> kForms = MakeTable();
// The last letter's forms still fit below 0x100.
static_assert(kForms[0xEA].initial > kFirstForm);

}  // namespace

GrArabicForms GrArabicFormsOf(std::uint8_t code) { return kForms[code]; }

std::uint16_t GrArabicShape(std::uint8_t before, std::uint8_t code, std::uint8_t after) {
  const GrArabicForms& f = kForms[code];
  const bool back = f.final && kForms[before].initial;
  const bool forward = f.initial && kForms[after].final;
  const std::uint8_t form = back && forward ? f.medial : back ? f.final : forward ? f.initial : 0;
  return form ? static_cast<std::uint16_t>(form + kGrFormGlyphOffset) : 0;
}
