// Field attributes: construction, indexed access, packing into the engine's attribute word
// and back, the archive form.
#include "label/LayoutFieldAttrs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/Archive.h"

namespace {

using namespace qel;

constexpr int kLine = 1, kRect = 2, kText = 4, kCode = 6, kSimpleText = 11, kClock = 40;

// A record with only the attribute at index set.
CLayoutFieldAttrs Only(int index, std::int32_t value) {
  CLayoutFieldAttrs a;
  *a.AttrAt(index) = value;
  return a;
}

TEST(LayoutFieldAttrs, ConstructionWithAndWithoutDefaults) {
  const CLayoutFieldAttrs mixed;
  for (int i = 0; i < kFieldAttrCount; ++i) EXPECT_EQ(*mixed.AttrAt(i), ATTR_MIXED) << i;
  EXPECT_EQ(mixed.rect, Rect{});
  EXPECT_EQ(mixed.PackAttrWord(), 0u);

  const CLayoutFieldAttrs d(true);
  const struct {
    int index;
    std::int32_t value;
  } set[] = {{kFieldAttrRotation, 1}, {kFieldAttrStil1, 1},   {kFieldAttrStil2, 0},    {kFieldAttrAdjustH, 1},
             {kFieldAttrAdjustV, 1},  {kFieldAttrFill, 1},    {kFieldAttrFrame, 1},    {kFieldAttrAutoline, 1},
             {kFieldAttrPattern, 0},  {kFieldAttrLeading, 0}, {kFieldAttrUeberl, 0},   {kFieldAttrUnterl, 0}};
  int setCount = 0;
  for (int i = 0; i < kFieldAttrCount; ++i) {
    std::int32_t expect = ATTR_MIXED;
    for (const auto& s : set)
      if (s.index == i) expect = s.value, ++setCount;
    EXPECT_EQ(*d.AttrAt(i), expect) << i;
  }
  EXPECT_EQ(setCount, 12);
  EXPECT_EQ(d.PackAttrWord(), 0x2080000u);
}

TEST(LayoutFieldAttrs, IndexTableFollowsTheArchiveOrder) {
  CLayoutFieldAttrs a;
  std::int32_t* const byIndex[kFieldAttrCount] = {
      &a.INSET,  &a.ROTATION, &a.FILL,  &a.FRAME, &a.ADJUST_H, &a.ADJUST_V, &a.FONT,   &a.SIZE,
      &a.PATTERN, &a.AUTOLINE, &a.STIL0, &a.STIL1, &a.STIL2,    &a.STIL3,    &a.STIL4,  &a.STIL5,
      &a.CLIP,   &a.TCLIP,    &a.CLEAR, &a.FCLEAR, &a.UEBERL,  &a.UNTERL,   &a.BOLD,   &a.LEADING};
  for (int i = 0; i < kFieldAttrCount; ++i) EXPECT_EQ(a.AttrAt(i), byIndex[i]) << i;
  EXPECT_EQ(a.AttrAt(-1), nullptr);
  EXPECT_EQ(a.AttrAt(kFieldAttrCount), nullptr);
  const CLayoutFieldAttrs& c = a;
  EXPECT_EQ(c.AttrAt(23), &a.LEADING);
}

TEST(LayoutFieldAttrs, CopiesAreIndependentRecords) {
  CLayoutFieldAttrs a(true);
  a.rect = {10, 20, 30, 40};
  a.FONT = 5;
  CLayoutFieldAttrs copy(a);
  *copy.AttrAt(kFieldAttrFont) = 9;  // through the copy's own index
  EXPECT_EQ(copy.FONT, 9);
  EXPECT_EQ(a.FONT, 5);
  EXPECT_EQ(copy.rect, a.rect);

  CLayoutFieldAttrs b;
  b.Assign(a);
  EXPECT_EQ(b.rect, a.rect);
  for (int i = 0; i < kFieldAttrCount; ++i) EXPECT_EQ(*b.AttrAt(i), *a.AttrAt(i)) << i;
  *b.AttrAt(kFieldAttrFrame) = 8;
  EXPECT_EQ(a.FRAME, 1);
  EXPECT_EQ(&b.Assign(b), &b);
  EXPECT_EQ(b.FRAME, 8);
  b = a;
  EXPECT_EQ(b.FRAME, 1);
}

// Every attribute and value against the bits of the device formats.
TEST(LayoutFieldAttrs, PackingTable) {
  const struct {
    int index;
    std::int32_t value;
    std::uint32_t word;
  } cases[] = {
      {kFieldAttrInset, 1, 0},           {kFieldAttrInset, 2, 0x10},        {kFieldAttrInset, 4, 0x08},
      {kFieldAttrInset, 3, 0},           {kFieldAttrRotation, 1, 0},        {kFieldAttrRotation, 2, 1},
      {kFieldAttrRotation, 4, 2},        {kFieldAttrRotation, 8, 3},        {kFieldAttrRotation, 3, 0},
      {kFieldAttrFill, 1, 0},            {kFieldAttrFill, 2, 0x20000},      {kFieldAttrFill, 4, 0x1000},
      {kFieldAttrFill, 8, 0x21000},      {kFieldAttrFill, 16, 0x11000},     {kFieldAttrFill, 32, 0},
      {kFieldAttrFrame, 1, 0},           {kFieldAttrFrame, 2, 0x400000},    {kFieldAttrFrame, 4, 0x800000},
      {kFieldAttrFrame, 8, 0xC00000},    {kFieldAttrFrame, 16, 0x2000},     {kFieldAttrFrame, 32, 0x402000},
      {kFieldAttrFrame, 64, 0},          {kFieldAttrAdjustH, 1, 0},         {kFieldAttrAdjustH, 2, 0x100},
      {kFieldAttrAdjustH, 4, 0x80},      {kFieldAttrAdjustV, 1, 0},         {kFieldAttrAdjustV, 2, 0x400},
      {kFieldAttrAdjustV, 4, 0x200},     {kFieldAttrFont, 7, 0},            {kFieldAttrSize, -1, 0},
      {kFieldAttrPattern, 3, 0},         {kFieldAttrBold, 1, 0},            {kFieldAttrAutoline, 1, 0x80000},
      {kFieldAttrAutoline, 0, 0},        {kFieldAttrStil0, 1, 0x1000000},   {kFieldAttrStil1, 1, 0x2000000},
      {kFieldAttrStil2, 1, 0x4000000},   {kFieldAttrStil3, 1, 0x8000000},   {kFieldAttrStil4, 1, 0x10000000},
      {kFieldAttrStil5, 1, 0x20000000},  {kFieldAttrStil5, 7, 0x20000000},  {kFieldAttrClip, 1, 0x80000000},
      {kFieldAttrTClip, 1, 0x8000},      {kFieldAttrClear, 1, 0x4},         {kFieldAttrFClear, 1, 0x800},
      {kFieldAttrFClear, -1, 0x800},     {kFieldAttrUeberl, 1, 0x10000000}, {kFieldAttrUnterl, 1, 0x20000000},
      {kFieldAttrLeading, 0, 0},         {kFieldAttrLeading, 5, 0x05000000}, {kFieldAttrLeading, 15, 0x0F000000},
      {kFieldAttrLeading, 21, 0x05000000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Only(c.index, c.value).PackAttrWord(), c.word) << "index " << c.index << " value " << c.value;
  for (int i = 0; i < kFieldAttrCount; ++i) EXPECT_EQ(Only(i, ATTR_MIXED).PackAttrWord(), 0u) << i;
}

TEST(LayoutFieldAttrs, PackingCombinesAndSharesBits) {
  CLayoutFieldAttrs a;
  a.ROTATION = 8, a.FRAME = 32, a.FILL = 16;
  EXPECT_EQ(a.PackAttrWord(), 0x413003u);
  CLayoutFieldAttrs s;
  s.STIL0 = 1, s.LEADING = 2, s.STIL4 = 0, s.UEBERL = 1;  // ORed where they share bits
  EXPECT_EQ(s.PackAttrWord(), 0x13000000u);
  CLayoutFieldAttrs all(true);
  for (int i = 0; i < kFieldAttrCount; ++i)
    if (*all.AttrAt(i) == ATTR_MIXED) *all.AttrAt(i) = 1;
  all.LEADING = 15;
  // Bits 5, 6 and 30 belong to the engine, never to the attributes.
  EXPECT_EQ(all.PackAttrWord() & 0x40000060u, 0u);
}

TEST(LayoutFieldAttrs, UnpackingTable) {
  const struct {
    std::uint32_t word;
    int index;
    std::int32_t value;
  } cases[] = {
      {0x0, kFieldAttrRotation, 1},       {0x1, kFieldAttrRotation, 2},       {0x2, kFieldAttrRotation, 4},
      {0x3, kFieldAttrRotation, 8},       {0x4, kFieldAttrClear, 1},          {0x0, kFieldAttrClear, 0},
      {0x10, kFieldAttrInset, 2},         {0x08, kFieldAttrInset, 4},         {0x18, kFieldAttrInset, 2},
      {0x0, kFieldAttrInset, 1},          {0x80, kFieldAttrAdjustH, 4},       {0x100, kFieldAttrAdjustH, 2},
      {0x180, kFieldAttrAdjustH, 4},      {0x0, kFieldAttrAdjustH, 1},        {0x200, kFieldAttrAdjustV, 4},
      {0x400, kFieldAttrAdjustV, 2},      {0x600, kFieldAttrAdjustV, 4},      {0x800, kFieldAttrFClear, 1},
      {0x1000, kFieldAttrFill, 4},        {0x20000, kFieldAttrFill, 2},       {0x11000, kFieldAttrFill, 16},
      {0x21000, kFieldAttrFill, 8},       {0x31000, kFieldAttrFill, 1},       {0x10000, kFieldAttrFill, 1},
      {0x30000, kFieldAttrFill, 1},       {0x2000, kFieldAttrFrame, 16},      {0x400000, kFieldAttrFrame, 2},
      {0x402000, kFieldAttrFrame, 32},    {0x800000, kFieldAttrFrame, 4},     {0xC00000, kFieldAttrFrame, 8},
      {0x802000, kFieldAttrFrame, 1},     {0xC02000, kFieldAttrFrame, 1},     {0x8000, kFieldAttrTClip, 1},
      {0x80000, kFieldAttrAutoline, 1},   {0x1000000, kFieldAttrStil0, 1},    {0x20000000, kFieldAttrStil5, 1},
      {0x80000000, kFieldAttrClip, 1},    {0x7FFFFFFF, kFieldAttrClip, 0},
  };
  for (const auto& c : cases) {
    CLayoutFieldAttrs a;
    a.UnpackAttrWord(c.word, kLine);
    EXPECT_EQ(*a.AttrAt(c.index), c.value) << std::hex << "word 0x" << c.word << " index " << std::dec << c.index;
  }
}

TEST(LayoutFieldAttrs, TextKindsAloneTakeLeadingAndLengthFlags) {
  for (int kind : {kText, kSimpleText}) {
    CLayoutFieldAttrs a;
    a.UnpackAttrWord(0x05000000, kind);
    EXPECT_EQ(a.LEADING, 5);
    EXPECT_EQ(a.STIL0, 1);
    EXPECT_EQ(a.STIL1, 0);
    EXPECT_EQ(a.STIL2, 1);
    EXPECT_EQ(a.UEBERL, 0);
    EXPECT_EQ(a.UNTERL, 0);
    a.UnpackAttrWord(0x3F000000, kind);
    EXPECT_EQ(a.LEADING, 15);
    EXPECT_EQ(a.UEBERL, 1);
    EXPECT_EQ(a.UNTERL, 1);
  }
  for (int kind : {kLine, kRect, kCode, kClock}) {
    CLayoutFieldAttrs a;
    a.LEADING = 3, a.UEBERL = ATTR_MIXED, a.UNTERL = 0;
    a.UnpackAttrWord(0x3F000000, kind);
    EXPECT_EQ(a.LEADING, 3) << kind;
    EXPECT_EQ(a.UEBERL, ATTR_MIXED) << kind;
    EXPECT_EQ(a.UNTERL, 0) << kind;
    EXPECT_EQ(a.STIL4, 1) << kind;
  }
}

TEST(LayoutFieldAttrs, UnpackingKeepsWhatTheWordDoesNotHold) {
  CLayoutFieldAttrs a;
  a.FONT = 20499, a.SIZE = -1, a.BOLD = 1, a.PATTERN = 4;
  a.rect = {1, 2, 3, 4};
  a.UnpackAttrWord(0xFFFFFFFF, kText);
  EXPECT_EQ(a.FONT, 20499);
  EXPECT_EQ(a.SIZE, -1);
  EXPECT_EQ(a.BOLD, 1);
  EXPECT_EQ(a.PATTERN, 4);
  EXPECT_EQ(a.rect, (Rect{1, 2, 3, 4}));
}

// Every valued attribute in every value, with the flags on and off, for every kind.
TEST(LayoutFieldAttrs, PackThenUnpackGivesTheRecordBack) {
  const std::int32_t rotations[] = {1, 2, 4, 8, 5};
  const std::int32_t insets[] = {1, 2, 4, 7};
  const std::int32_t fills[] = {1, 2, 4, 8, 16, 3};
  const std::int32_t frames[] = {1, 2, 4, 8, 16, 32, 0};
  const std::int32_t adjusts[] = {1, 2, 4, 6};
  auto norm = [](std::int32_t v, std::initializer_list<std::int32_t> table) {
    for (std::int32_t t : table)
      if (t == v) return v;
    return 1;
  };
  int checked = 0;
  for (int kind : {kLine, kText, kCode, kSimpleText})
    for (std::int32_t rot : rotations)
      for (std::int32_t inset : insets)
        for (std::int32_t fill : fills)
          for (std::int32_t frame : frames)
            for (int flags : {0, 1, 2}) {
              CLayoutFieldAttrs a(true);
              a.ROTATION = rot, a.INSET = inset, a.FILL = fill, a.FRAME = frame;
              a.ADJUST_H = adjusts[(rot + flags) % 4], a.ADJUST_V = adjusts[(inset + flags) % 4];
              const int f = flags == 2 ? 5 : flags;  // any non-zero value is a set flag
              for (int i : {kFieldAttrClip, kFieldAttrTClip, kFieldAttrClear, kFieldAttrFClear, kFieldAttrAutoline,
                            kFieldAttrStil0, kFieldAttrStil1, kFieldAttrStil2, kFieldAttrStil3, kFieldAttrStil4,
                            kFieldAttrStil5})
                *a.AttrAt(i) = f;
              a.LEADING = 0, a.UEBERL = 0, a.UNTERL = 0;
              CLayoutFieldAttrs b;
              b.UnpackAttrWord(a.PackAttrWord(), kind);
              ASSERT_EQ(b.ROTATION, norm(rot, {1, 2, 4, 8}));
              ASSERT_EQ(b.INSET, norm(inset, {1, 2, 4}));
              ASSERT_EQ(b.FILL, norm(fill, {1, 2, 4, 8, 16}));
              ASSERT_EQ(b.FRAME, norm(frame, {1, 2, 4, 8, 16, 32}));
              ASSERT_EQ(b.ADJUST_H, norm(a.ADJUST_H, {1, 2, 4}));
              ASSERT_EQ(b.ADJUST_V, norm(a.ADJUST_V, {1, 2, 4}));
              for (int i : {kFieldAttrClip, kFieldAttrTClip, kFieldAttrClear, kFieldAttrFClear, kFieldAttrAutoline,
                            kFieldAttrStil0, kFieldAttrStil1, kFieldAttrStil2, kFieldAttrStil3, kFieldAttrStil4,
                            kFieldAttrStil5})
                ASSERT_EQ(*b.AttrAt(i), f ? 1 : 0) << i;
              if (kind == kText || kind == kSimpleText) {
                ASSERT_EQ(b.LEADING, f ? 15 : 0);  // the STIL bits read as leading
                ASSERT_EQ(b.UEBERL, f ? 1 : 0);
                ASSERT_EQ(b.UNTERL, f ? 1 : 0);
              } else {
                ASSERT_EQ(b.LEADING, ATTR_MIXED);
              }
              ++checked;
            }
  EXPECT_GT(checked, 2000);
}

TEST(LayoutFieldAttrs, ArchiveFormIs24IntsInIndexOrder) {
  CLayoutFieldAttrs a;
  for (int i = 0; i < kFieldAttrCount; ++i) *a.AttrAt(i) = i * 3 - 1;
  a.BOLD = ATTR_MIXED;
  a.rect = {5, 6, 7, 8};
  CArchive out;
  ASSERT_TRUE(a.Serialize(out));
  const std::vector<std::uint8_t>& bytes = out.GetBuffer();
  ASSERT_EQ(bytes.size(), 96u);  // no rectangle
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0}));  // INSET -1, ROTATION 2
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 88, bytes.begin() + 92),
            (std::vector<std::uint8_t>{0xF3, 0xFF, 0xFF, 0xFF}));  // BOLD as -13

  CLayoutFieldAttrs b(true);
  b.rect = {1, 1, 2, 2};
  CArchive in(bytes);
  ASSERT_TRUE(b.Serialize(in));
  for (int i = 0; i < kFieldAttrCount; ++i) EXPECT_EQ(*b.AttrAt(i), *a.AttrAt(i)) << i;
  EXPECT_EQ(b.rect, (Rect{1, 1, 2, 2}));

  for (std::size_t cut : {0u, 4u, 95u}) {
    CLayoutFieldAttrs c(true);
    CArchive shortIn(std::span<const std::uint8_t>(bytes.data(), cut));
    EXPECT_FALSE(c.Serialize(shortIn));
    EXPECT_EQ(c.PackAttrWord(), 0x2080000u) << "cut at " << cut;
    EXPECT_EQ(c.FONT, ATTR_MIXED);
  }
}

}  // namespace
