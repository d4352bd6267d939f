// The label model and the engine read the attribute word and the capability masks alike:
// what the engine's setters make of a designer value is what packing makes of it, and the
// masks a selection offers are those every engine field of it reports.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/init/GofInit.h"
#include "engine/lay/Lay.h"
#include "label/LayoutFieldAttrs.h"
#include "label/LayoutFieldCaps.h"
#include "support/TempDir.h"

namespace {

using namespace qel;

// Engine bits that are no attribute of the designer.
constexpr std::uint32_t kEngineOwnBits = 0x40000060u;

class EngineFields : public ::testing::Test {
 protected:
  void SetUp() override {
    GofExit();
    GofSetResourcePath(dir_.str().c_str());
    GofInit();
    static const std::uint8_t kNoSizes[1] = {0};
    LayCreateRequest req{};
    req.rect = GofRect{0, 0, 200, 100};
    req.zgr = kNoSizes;
    ASSERT_EQ(LayCreate(&req, &label_), kGofOk);
  }
  void TearDown() override {
    if (label_) {
      EXPECT_EQ(LayDelete(label_), kGofOk);
    }
    GofExit();
    GofSetResourcePath(nullptr);
  }
  LayField* Field(int kind, std::uint32_t attr = 0) {
    LayFieldRequest fr{label_, static_cast<std::uint16_t>(kind), 1, 0, GofRect{10, 10, 60, 40}, attr, 0};
    LayField* f = nullptr;
    EXPECT_EQ(LayFieldCreate(&fr, &f), kGofOk);
    return f;
  }
  CLayoutFieldCaps CapsOf(int kind, std::uint32_t attr = 0) {
    CLayoutFieldCaps caps;
    EXPECT_EQ(LayFieldGetCaps(Field(kind, attr), &caps.Engine()), kGofOk);
    return caps;
  }

  qeltest::TempDir dir_;
  LayLabel* label_ = nullptr;
};

using Setter = GofError (*)(LayField*, int);

TEST_F(EngineFields, EverySetterWritesTheBitsPackingWrites) {
  const struct {
    int index;
    Setter set;
    std::initializer_list<std::int32_t> values;
  } attrs[] = {
      {kFieldAttrRotation, LayFieldSetRotation, {1, 2, 4, 8}},
      {kFieldAttrInset, LayFieldSetInset, {1, 2, 4}},
      {kFieldAttrFill, LayFieldSetFill, {1, 2, 4, 8, 16}},
      {kFieldAttrFrame, LayFieldSetFrame, {1, 2, 4, 8, 16, 32}},
      {kFieldAttrAdjustH, LayFieldSetAdjustH, {1, 2, 4}},
      {kFieldAttrAdjustV, LayFieldSetAdjustV, {1, 2, 4}},
      {kFieldAttrAutoline, LayFieldSetAutoLine, {0, 1}},
      {kFieldAttrStil0, LayFieldSetStil0, {0, 1}},
      {kFieldAttrStil1, LayFieldSetStil1, {0, 1}},
      {kFieldAttrStil2, LayFieldSetStil2, {0, 1}},
      {kFieldAttrStil3, LayFieldSetStil3, {0, 1}},
      {kFieldAttrStil4, LayFieldSetStil4, {0, 1}},
      {kFieldAttrStil5, LayFieldSetStil5, {0, 1}},
      {kFieldAttrClip, LayFieldSetClip, {0, 1}},
      {kFieldAttrTClip, LayFieldSetTClip, {0, 1}},
      {kFieldAttrClear, LayFieldSetClear, {0, 1}},
      {kFieldAttrFClear, LayFieldSetFClear, {0, 1}},
      {kFieldAttrLeading, LayFieldSetLeading, {0, 1, 5, 15}},
  };
  for (const auto& a : attrs)
    for (std::int32_t v : a.values) {
      LayField* f = Field(4);
      ASSERT_EQ(a.set(f, v), kGofOk);
      CLayoutFieldAttrs only;
      *only.AttrAt(a.index) = v;
      EXPECT_EQ(f->attr & ~kEngineOwnBits, only.PackAttrWord()) << "index " << a.index << " value " << v;
      CLayoutFieldAttrs back;
      back.UnpackAttrWord(f->attr, 4);
      EXPECT_EQ(*back.AttrAt(a.index), v) << "index " << a.index << " value " << v;
      LayFieldDelete(f);
    }
}

TEST_F(EngineFields, AWholeRecordThroughTheSettersIsItsPackedWord) {
  CLayoutFieldAttrs a(true);
  a.ROTATION = 4, a.INSET = 2, a.FILL = 8, a.FRAME = 32, a.ADJUST_H = 2, a.ADJUST_V = 4;
  a.CLIP = 1, a.TCLIP = 0, a.CLEAR = 1, a.FCLEAR = 1, a.STIL0 = 0, a.STIL3 = 1, a.STIL4 = 0, a.STIL5 = 1;
  LayField* f = Field(4);
  LayFieldSetRotation(f, a.ROTATION);
  LayFieldSetInset(f, a.INSET);
  LayFieldSetFill(f, a.FILL);
  LayFieldSetFrame(f, a.FRAME);
  LayFieldSetAdjustH(f, a.ADJUST_H);
  LayFieldSetAdjustV(f, a.ADJUST_V);
  LayFieldSetAutoLine(f, a.AUTOLINE);
  LayFieldSetClip(f, a.CLIP);
  LayFieldSetTClip(f, a.TCLIP);
  LayFieldSetClear(f, a.CLEAR);
  LayFieldSetFClear(f, a.FCLEAR);
  const std::int32_t stil[] = {a.STIL0, a.STIL1, a.STIL2, a.STIL3, a.STIL4, a.STIL5};
  for (int n = 0; n < 6; ++n) LayFieldSetStil(f, n, stil[n]);
  EXPECT_EQ(f->attr & ~kEngineOwnBits, a.PackAttrWord());
}

TEST_F(EngineFields, ASelectionOffersWhatEveryFieldSupports) {
  using P = CLayoutFieldCaps;
  const CLayoutFieldCaps text = CapsOf(4), simple = CapsOf(11), line = CapsOf(1), rect = CapsOf(2);
  EXPECT_EQ(text.GetMask(P::kCapsAdjustH), 7u);
  EXPECT_EQ(text.GetMask(P::kCapsRotation), 15u);
  EXPECT_EQ(text.GetMask(P::kCapsFrame), 0x3Fu);
  EXPECT_EQ(text.GetMask(P::kCapsFill), 0x1Fu);

  // The label starts from the first selected field and ANDs in the others.
  CLayoutFieldCaps texts = text;
  texts.AndWith(simple);
  EXPECT_EQ(texts.GetMask(P::kCapsAdjustH), 7u);
  EXPECT_EQ(texts.GetMask(P::kCapsAdjustV), 0u);  // a paragraph text has no vertical adjustment
  EXPECT_EQ(texts.GetMask(P::kCapsPattern), 0u);

  CLayoutFieldCaps mixed = line;
  mixed.AndWith(rect);
  EXPECT_EQ(mixed.GetMask(P::kCapsPattern), 1u);
  EXPECT_EQ(mixed.GetMask(P::kCapsRotation), 0u);  // a rectangle does not rotate
  EXPECT_EQ(mixed.GetMask(P::kCapsFill), 0x1Fu);
  mixed.AndWith(text);
  EXPECT_EQ(mixed.GetMask(P::kCapsPattern), 0u);
  EXPECT_EQ(mixed.GetMask(P::kCapsAdjustH), 0u);

  // A filled field without the inset keeps no frame choice, and takes it from the selection.
  const CLayoutFieldCaps filled = CapsOf(4, kLayAttrFill0);
  EXPECT_EQ(filled.GetMask(P::kCapsFrame), 0u);
  CLayoutFieldCaps sel = text;
  sel.AndWith(filled);
  EXPECT_EQ(sel.GetMask(P::kCapsFrame), 0u);
  EXPECT_EQ(CapsOf(4, kLayAttrFill0 | kLayAttrInset0).GetMask(P::kCapsFrame), 0x3Fu);
}

TEST(LayoutFieldCaps, ResetSelfAndAndOutOfRange) {
  CLayoutFieldCaps a;
  for (int i = 0; i < CLayoutFieldCaps::kMaskCount; ++i) {
    EXPECT_EQ(a.GetMask(i), 0u);
    a.Engine().masks[i] = 0xF0u | static_cast<std::uint32_t>(i);
  }
  const CLayoutFieldCaps before = a;
  EXPECT_EQ(&a.AndWith(a), &a);
  for (int i = 0; i < CLayoutFieldCaps::kMaskCount; ++i) EXPECT_EQ(a.GetMask(i), before.GetMask(i));
  EXPECT_EQ(a.GetMask(-1), 0u);
  EXPECT_EQ(a.GetMask(CLayoutFieldCaps::kMaskCount), 0u);
  CLayoutFieldCaps cleared = a;
  cleared.AndWith(CLayoutFieldCaps());
  for (int i = 0; i < CLayoutFieldCaps::kMaskCount; ++i) EXPECT_EQ(cleared.GetMask(i), 0u);
  a.Reset();
  for (int i = 0; i < CLayoutFieldCaps::kMaskCount; ++i) EXPECT_EQ(a.GetMask(i), 0u);
}

}  // namespace
