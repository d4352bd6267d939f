#include "engine/init/ZgraLists.h"

#include <vector>

#include "engine/init/Rsc.h"

namespace {

// One record as the tables write it: size, font, blank spacing, spacing, scale, line
// spacing, style flags; the other words are 0.
struct Row {
  std::int16_t size, font, blank, spacing, num, den, leading, style;
};

// The shop-scale rows; the printer's list is their first ten.
constexpr Row kScaleRows[31] = {
    {12, 20492, 0, 2, 1, 1, 1, 0},  {14, 20494, 0, 2, 1, 1, 1, 0},  {15, 20495, 0, 2, 1, 1, 1, 0},
    {19, 20499, 0, 2, 1, 1, 1, 0},  {23, 20503, 0, 2, 1, 1, 1, 0},  {27, 20507, 0, 2, 1, 1, 1, 0},
    {30, 20495, 0, 2, 2, 1, 1, 0},  {38, 20499, 0, 2, 2, 1, 1, 0},  {54, 20507, 0, 2, 1, 1, 1, 0},
    {12, 20492, 0, 1, 1, 1, 1, 0},  {17, 20503, 0, 2, 1, 1, 1, 0},  {27, 20503, 0, 2, 1, 1, 1, 0},
    {30, 20495, 0, 2, 1, 1, 1, 0},  {7, 20487, 0, 2, 1, 1, 1, 0},   {36, 20492, 0, 2, 2, 1, 1, 0},
    {27, 22555, 0, 2, 1, 1, 1, 0},  {27, 21531, 0, 2, 1, 1, 1, 0},  {14, 10247, 0, 2, 2, 1, 1, 1},
    {33, 20507, 0, 2, 1, 1, 1, 64}, {23, 20503, 0, 2, 3, 2, 1, 0},  {24, 20492, 0, 1, 1, 1, 1, 0},
    {15, 20495, 0, 2, 2, 1, 1, 64}, {15, 20495, 0, 2, 1, 1, 1, 64}, {23, 20503, 0, 2, 1, 1, 1, 64},
    {30, 20495, 0, 2, 2, 1, 1, 64}, {19, 20499, 0, 2, 1, 1, 1, 64}, {12, 20492, 0, 2, 2, 1, 1, 64},
    {24, 20492, 0, 2, 2, 1, 1, 64}, {9, 15369, 0, 2, 1, 1, 1, 0},   {12, 20492, 0, 2, 1, 1, 1, 64},
    {46, 20503, 0, 2, 1, 1, 1, 0},
};

// The price labeller's rows at 8 dots per millimetre.
constexpr Row kLabellerRows[50] = {
    {7, 20487, -2, 1, 1, 1, 0, 0},     {9, 20489, -2, 1, 1, 1, 0, 0},    {9, 20489, -7, 1, 2, 1, 0, 0},
    {12, 20492, -1, 1, 1, 1, 0, 0},    {12, 20492, -7, 1, 2, 1, 0, 0},   {15, 20495, -1, 2, 1, 1, 0, 0},
    {15, 20495, -8, 3, 2, 1, 0, 0},    {18, 20489, -4, 3, 2, 1, 0, 0},   {19, 20499, -1, 2, 1, 1, 0, 0},
    {23, 20503, 0, 2, 1, 1, 0, 0},     {23, 20503, -10, 3, 2, 1, 0, 0},  {24, 20492, -3, 3, 2, 1, 0, 0},
    {27, 21531, 1, 2, 1, 1, 0, 0},     {27, 20507, -6, 2, 1, 1, 0, 0},   {27, 20507, -24, 3, 2, 1, 0, 0},
    {30, 20495, 0, 3, 2, 1, 0, 0},     {36, 20492, 3, 3, 2, 1, 0, 0},    {36, 20492, -4, 4, 3, 1, 0, 0},
    {38, 20499, 10, 2, 1, 1, 0, 0},    {38, 20499, 1, 4, 2, 1, 0, 0},    {46, 20503, 2, 3, 2, 1, 0, 0},
    {46, 20503, -8, 4, 3, 1, 0, 0},    {54, 20507, 7, 3, 1, 1, 0, 0},    {54, 21531, 2, 5, 2, 1, 0, 0},
    {69, 20503, 2, 5, 3, 1, 0, 0},     {81, 20507, 2, 4, 2, 1, 0, 0},    {81, 21531, 16, 4, 2, 1, 0, 0},
    {81, 20507, -17, 6, 3, 1, 0, 0},   {108, 20507, -20, 6, 4, 1, 0, 0}, {189, 20507, -35, 10, 7, 1, 0, 0},
    {12, 20492, -1, 1, 1, 1, -2, 0},   {15, 20495, -1, 2, 1, 1, 0, 64},  {18, 20489, -3, 2, 2, 1, 0, 64},
    {23, 20503, 0, 2, 1, 1, 0, 64},    {27, 20507, -6, 2, 1, 1, 0, 64},  {46, 20503, 3, 2, 2, 1, 0, 64},
    {24, 20492, -1, 1, 2, 1, 0, 64},   {30, 20495, 2, 1, 2, 1, 0, 64},   {38, 20499, 3, 2, 2, 1, 0, 64},
    {19, 20499, 0, 2, 1, 1, 0, 64},    {27, 21531, 1, 2, 1, 1, 0, 64},   {15, 20495, -7, 2, 2, 1, 0, 64},
    {27, 20507, -4, 1, 1, 1, 0, 64},   {24, 20492, 4, 2, 1, 1, 0, 64},   {12, 20492, -7, 1, 2, 1, 0, 64},
    {9, 20489, -2, 1, 1, 1, -2, 0},    {23, 20503, -9, 2, 2, 1, 0, 64},  {9, 20489, -7, 1, 2, 1, 0, 64},
    {27, 21531, 2, 1, 1, 1, 0, 64},    {75, 20507, -16, 2, 3, 1, 0, 0},
};

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, std::int16_t w) {
  out[at] = static_cast<std::uint8_t>(w & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(w) >> 8) & 0xFF);
}

std::vector<std::uint8_t> Build(const Row* rows, std::size_t n) {
  std::vector<std::uint8_t> out((n + 1) * kZgraRecordBytes, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t at = i * kZgraRecordBytes;
    const Row& r = rows[i];
    // words: 0 size, 1 font, 4 blank spacing, 5 spacing, 9/10 scale, 12 line spacing, 13 style
    PutWord(out, at, r.size);
    PutWord(out, at + 2, r.font);
    PutWord(out, at + 8, r.blank);
    PutWord(out, at + 10, r.spacing);
    PutWord(out, at + 18, r.num);
    PutWord(out, at + 20, r.den);
    PutWord(out, at + 24, r.leading);
    PutWord(out, at + 26, r.style);
  }
  PutWord(out, n * kZgraRecordBytes, -1);
  return out;
}

}  // namespace

const std::uint8_t* ZgraBuiltinList(std::uint16_t id, std::size_t* records) {
  static const std::vector<std::uint8_t> printer = Build(kScaleRows, 10);
  static const std::vector<std::uint8_t> scale = Build(kScaleRows, 31);
  static const std::vector<std::uint8_t> labeller = Build(kLabellerRows, 50);
  const std::vector<std::uint8_t>* list = id == 99 ? &printer : id == 1 ? &scale : id == 4 ? &labeller : nullptr;
  if (!list) return nullptr;
  if (records) *records = list->size() / kZgraRecordBytes - 1;
  return list->data();
}
