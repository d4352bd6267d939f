// Label contexts, the field list, the setters, capabilities and memory across many labels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LayFixture.h"
#include "engine/gr/GrDevice.h"
#include "engine/init/GofInit.h"
#include "engine/lay/LayFieldCaps.h"
#include "engine/mem/Mem.h"

namespace {

using laytest::LabelTest;
using laytest::R;

TEST_F(LabelTest, FirstLabelDeviceAndBitmapRows) {
  LayLabel* l = Label(100, 20);
  EXPECT_EQ(l->deviceId, 4097);
  ASSERT_NE(l->description, nullptr);
  EXPECT_EQ(std::string(l->description->name, 8), "dev=1001");
  EXPECT_EQ(LayGetStride(l), 14);
  EXPECT_EQ(Dots(), 0);
  LayCreateRequest req{};
  req.rect = R(0, 0, 16, 4);
  req.zgr = laytest::kNoSizes;
  LayLabel* narrow = nullptr;
  ASSERT_EQ(LayCreate(&req, &narrow), kGofOk);
  EXPECT_EQ(LayGetStride(narrow), 2);
  EXPECT_EQ(narrow->deviceId, 4098);
  EXPECT_EQ(LayDelete(narrow), kGofOk);
}

TEST_F(LabelTest, BadLabelHandlesChangeNothing) {
  Label(16, 4);
  alignas(8) unsigned char fake[sizeof(LayLabel)] = {};
  LayLabel* unmarked = reinterpret_cast<LayLabel*>(fake);
  LayLabel* odd = reinterpret_cast<LayLabel*>(reinterpret_cast<std::uintptr_t>(label_) | 1);
  const std::size_t live = MemLiveBlocks();
  for (LayLabel* bad : {static_cast<LayLabel*>(nullptr), odd, unmarked}) EXPECT_EQ(LayDelete(bad), kGofBadHandle);
  unmarked->mark = kLayLabelMark;  // the mark alone does not make a label
  EXPECT_EQ(LayDelete(unmarked), kGofBadHandle);
  EXPECT_EQ(MemLiveBlocks(), live);
  EXPECT_EQ(LayFieldCreate(nullptr, nullptr), kGofBadArgument);
  LayFieldRequest fr{odd, 2, 1, 0, R(0, 0, 4, 4), 0, 0};
  LayField* f = nullptr;
  EXPECT_EQ(LayFieldCreate(&fr, &f), kGofBadHandle);
  EXPECT_EQ(LayFieldDelete(nullptr), kGofBadHandle);
  EXPECT_EQ(LayFieldDraw(nullptr), kGofBadHandle);
  EXPECT_EQ(LayFieldInvalidate(nullptr), kGofBadHandle);
}

TEST_F(LabelTest, FailingCreateFreesWhatItTook) {
  const std::size_t live = MemLiveBlocks();
  LayCreateRequest req{};
  req.rect = R(0, 0, 64, 64);
  req.zgraId = 4711;  // no such character-size list
  LayLabel* l = nullptr;
  EXPECT_EQ(LayCreate(&req, &l), kGofRscNotFound);
  EXPECT_EQ(l, nullptr);
  req.rect = R(0, 0, 0, 10);  // no bitmap for an empty label
  req.zgr = laytest::kNoSizes;
  EXPECT_NE(LayCreate(&req, &l), kGofOk);
  EXPECT_EQ(MemLiveBlocks(), live);
  GrDevice* d = nullptr;
  EXPECT_EQ(GrDeviceFind(4097, &d), kGofUnknownGraphicsDevice);
}

TEST_F(LabelTest, ManyLabelsNeverGrowMemoryAndStayDisplayLabels) {
  const std::size_t live = MemLiveBlocks();
  for (int i = 0; i < 10000; ++i) {
    LayCreateRequest req{};
    req.rect = R(0, 0, 48, 24);
    req.zgr = laytest::kNoSizes;
    LayLabel* l = nullptr;
    ASSERT_EQ(LayCreate(&req, &l), kGofOk);
    ASSERT_EQ(l->deviceId & kGrClassMask, kLayDisplayClass) << "label " << i;
    LayFieldRequest fr{l, 2, 1, 0, R(2, 2, 40, 20), kLayAttrFrame1, 0};
    LayField* f = nullptr;
    ASSERT_EQ(LayFieldCreate(&fr, &f), kGofOk);
    LayFieldSetData(f, nullptr, 0, nullptr, nullptr);
    LayFieldInvalidate(f);
    ASSERT_EQ(LayFieldDraw(f), kGofOk);
    ASSERT_EQ(LayDelete(l), kGofOk);
    ASSERT_EQ(MemLiveBlocks(), live) << "label " << i;
  }
}

TEST_F(LabelTest, ExitDeletesLabelsStillOpen) {
  const std::size_t live = MemLiveBlocks();
  Label(32, 8);
  Field(2, R(0, 0, 8, 8));
  label_ = nullptr;  // left open on purpose
  GofExit();
  EXPECT_LT(MemLiveBlocks(), live + 1);
  GofInit();
}

// A label and a field kept over a restart of the engine, and a field deleted already: every
// designer call refuses them, and the records of the new start never take their addresses.
TEST_F(LabelTest, HandlesOfAnEarlierStartAreRefused) {
  const std::uint32_t generation = GofGeneration();
  LayLabel* old = Label(64, 32);
  LayField* f = Field(11, R(0, 0, 60, 30), 0, 12, 0);
  ASSERT_EQ(LayFieldSetData(f, "AB", 0, nullptr, nullptr), kGofOk);
  LayField* gone = Field(2, R(0, 0, 8, 8));
  ASSERT_EQ(LayFieldDelete(gone), kGofOk);
  EXPECT_FALSE(LayFieldValid(gone));
  EXPECT_EQ(LayFieldDraw(gone), kGofBadHandle);
  EXPECT_EQ(LayFieldDelete(gone), kGofBadHandle);
  label_ = nullptr;
  GofInit();  // a running engine stops first
  EXPECT_EQ(GofGeneration(), generation + 1);
  std::vector<LayLabel*> labels;
  std::vector<LayField*> fields;
  for (int i = 0; i < 20; ++i) {
    labels.push_back(Label(64, 32));
    fields.push_back(Field(2, R(2, 2, 40, 20), kLayAttrFrame1));
  }
  for (LayLabel* l : labels) EXPECT_NE(l, old);
  for (LayField* g : fields) EXPECT_NE(g, f);
  EXPECT_FALSE(LayLabelValid(old));
  EXPECT_FALSE(LayFieldValid(f));
  const LayCodeData code{};
  const LayTime time{};
  const struct {
    const char* call;
    GofError result;
  } calls[] = {
      {"draw", LayFieldDraw(f)},
      {"invalidate", LayFieldInvalidate(f)},
      {"text", LayFieldSetData(f, "CD", 0, nullptr, nullptr)},
      {"code", LayFieldSetData(f, nullptr, 0, &code, &time)},
      {"rect", LayFieldGetRect(f, nullptr, nullptr, nullptr, nullptr)},
      {"rotation", LayFieldSetRotation(f, 3)},  // a value that changes nothing
      {"frame", LayFieldSetFrame(f, 2)},
      {"font", LayFieldSetFont(f, 5)},
      {"bold", LayFieldSetBold(f, 1)},
      {"pattern", LayFieldSetPattern(f, 3)},
      {"stil", LayFieldSetStil(f, 2, 1)},
      {"leading", LayFieldSetLeading(f, 3)},
      {"delete field", LayFieldDelete(f)},
      {"font page", LaySetFontPage(old, 0, 1)},
      {"delete label", LayDelete(old)},
  };
  for (const auto& c : calls) EXPECT_EQ(c.result, kGofBadHandle) << c.call;
  EXPECT_EQ(LayFieldSetRect(f, 1, 1, 2, 2), nullptr);
  EXPECT_EQ(LayGetBitmap(old), nullptr);
  EXPECT_EQ(LayGetStride(old), 0);
  LayFieldRequest fr{old, 2, 1, 0, R(0, 0, 4, 4), 0, 0};
  LayField* into = nullptr;
  EXPECT_EQ(LayFieldCreate(&fr, &into), kGofBadHandle);
  EXPECT_EQ(into, nullptr);
  // The new start's labels still work, and each holds only its own field.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i]->fields, fields[i]);
    EXPECT_EQ(fields[i]->next, nullptr);
    EXPECT_EQ(LayFieldInvalidate(fields[i]), kGofOk);
    EXPECT_EQ(LayFieldDraw(fields[i]), kGofOk);
  }
  for (LayLabel* l : labels) EXPECT_EQ(LayDelete(l), kGofOk);
  label_ = nullptr;
}

TEST_F(LabelTest, FieldsLieInOrderOfTopEdges) {
  Label(64, 64);
  LayField* a = Field(2, R(0, 50, 4, 54));
  LayField* b = Field(2, R(0, 10, 4, 14));
  LayField* c = Field(2, R(0, 50, 4, 60));
  ASSERT_EQ(label_->fields, b);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->next, nullptr);
  label_->layout.flags |= kLayFlagFieldsAtHead;
  LayField* d = Field(2, R(0, 60, 4, 64));
  EXPECT_EQ(label_->fields, d);
  EXPECT_EQ(LayFieldDelete(a), kGofOk);
  EXPECT_EQ(b->next, c);
}

// The list order after any mix of inserts, moves, head inserts and deletes is the one a
// walk from the head gives: before the first field whose top edge is greater.
TEST_F(LabelTest, ListOrderFollowsTheWalkAfterMovesAndDeletes) {
  Label(64, 64);
  std::vector<LayField*> model;
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    const std::uint32_t what = next(10);
    if (what < 5 || model.empty()) {
      const bool head = what == 0;
      if (head) label_->layout.flags |= kLayFlagFieldsAtHead;
      const int top = static_cast<int>(next(40));
      LayField* f = Field(2, R(0, top, 4, top + 4));
      if (head) label_->layout.flags &= ~kLayFlagFieldsAtHead;
      auto at = model.begin();
      if (!head)
        while (at != model.end() && (*at)->rect.y0 <= top) ++at;
      model.insert(at, f);
    } else if (what < 8) {
      LayField* f = model[next(static_cast<std::uint32_t>(model.size()))];
      const int top = static_cast<int>(next(40));
      ASSERT_EQ(LayFieldSetRect(f, 0, static_cast<std::int16_t>(top), 4, static_cast<std::int16_t>(top + 4)), f);
    } else {
      const std::size_t i = next(static_cast<std::uint32_t>(model.size()));
      ASSERT_EQ(LayFieldDelete(model[i]), kGofOk);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::vector<LayField*> list;
    for (LayField* f = label_->fields; f; f = f->next) list.push_back(f);
    ASSERT_EQ(list, model) << "after step " << step;
  }
}

TEST_F(LabelTest, CreationTakesDefaultsAndCopiesStructuredContent) {
  Label(64, 64);
  EXPECT_EQ(Field(2, R(0, 0, 4, 4))->attr & kLayAttrCopy, 0u);
  for (int kind : {6, 28, 40}) EXPECT_NE(Field(kind, R(0, 0, 4, 4))->attr & kLayAttrCopy, 0u) << kind;
  LayField* t = Field(11, R(0, 0, 4, 4), 0, 0, 0x500C);
  EXPECT_EQ(t->size, 12);  // size 0 takes bits 0-9 of the font word
  LayField* none = nullptr;
  ASSERT_EQ(LayFieldInsert(label_, nullptr, &none), kGofOk);
  EXPECT_EQ(none->kind, 4);
  EXPECT_EQ(none->id, 82);
  EXPECT_EQ(none->size, 12);
  EXPECT_EQ(none->font, 0x500C);
  EXPECT_EQ(none->rect.x1, 64);
}

struct SetterCase {
  const char* name;
  GofError (*setter)(LayField*, int);
  int value;
  std::uint32_t before, after;
};

TEST_F(LabelTest, SettersChangeOnlyTheirBits) {
  Label(8, 8);
  LayField* f = Field(2, R(0, 0, 8, 8));
  const std::uint32_t other = 0x0100'4000;  // bits outside every setter below
  const SetterCase cases[] = {
      {"rotation 2", LayFieldSetRotation, 2, 0, 1},
      {"rotation 8", LayFieldSetRotation, 8, 0, 3},
      {"rotation 3 ignored", LayFieldSetRotation, 3, 2, 2},
      {"inset 1", LayFieldSetInset, 1, 0x18, 0},
      {"inset 2", LayFieldSetInset, 2, 0, 0x10},
      {"inset 4", LayFieldSetInset, 4, 0x10, 0x08},
      {"fill 2 invert", LayFieldSetFill, 2, 0, 0x20000},
      {"fill 4 grey", LayFieldSetFill, 4, 0, 0x1000},
      {"fill 8 lighten", LayFieldSetFill, 8, 0, 0x21000},
      {"fill 16 cross", LayFieldSetFill, 16, 0, 0x11000},
      {"fill 1 none", LayFieldSetFill, 1, 0x31000, 0},
      {"frame 2 normal", LayFieldSetFrame, 2, 0, 0x400000},
      {"frame 4 rounded", LayFieldSetFrame, 4, 0, 0x800000},
      {"frame 8 double", LayFieldSetFrame, 8, 0, 0xC00000},
      {"frame 16 thick", LayFieldSetFrame, 16, 0, 0x2000},
      {"frame 32 shadow", LayFieldSetFrame, 32, 0, 0x402000},
      {"frame 1 none", LayFieldSetFrame, 1, 0xC02000, 0},
      {"adjust h 2 centre", LayFieldSetAdjustH, 2, 0, 0x100},
      {"adjust h 4 right", LayFieldSetAdjustH, 4, 0x100, 0x80},
      {"adjust v 2 centre", LayFieldSetAdjustV, 2, 0, 0x400},
      {"adjust v 4 bottom", LayFieldSetAdjustV, 4, 0, 0x200},
      {"clip on", LayFieldSetClip, 1, 0, 0x80000000},
      {"clip off", LayFieldSetClip, 0, 0x80000000, 0},
      {"tclip", LayFieldSetTClip, 1, 0, 0x8000},
      {"clear", LayFieldSetClear, 1, 0, 0x4},
      {"fclear", LayFieldSetFClear, 1, 0, 0x800},
      {"autoline", LayFieldSetAutoLine, 1, 0, 0x80000},
      {"autoline 2 ignored", LayFieldSetAutoLine, 2, 0, 0},
      {"stil5", LayFieldSetStil5, 1, 0, 0x20000000},
      {"leading 21", LayFieldSetLeading, 21, 0x0F000000, 0x05000000},
  };
  for (const SetterCase& c : cases) {
    f->attr = c.before | other;
    EXPECT_EQ(c.setter(f, c.value), kGofOk) << c.name;
    const std::uint32_t keep = c.setter == LayFieldSetLeading ? 0x4000 : other;
    EXPECT_EQ(f->attr, c.after | keep) << c.name;
  }
  f->size = 12;
  LayFieldSetBold(f, 1);
  EXPECT_EQ(f->size, 0x400C);
  LayFieldSetBold(f, 0);
  EXPECT_EQ(f->size, 12);
  EXPECT_EQ(f->ext, nullptr);
  EXPECT_EQ(LayFieldSetPattern(f, 3), kGofOk);
  ASSERT_NE(f->ext, nullptr);
  EXPECT_EQ(f->ext->pattern, 3);
  EXPECT_EQ(LayFieldSetRotation(nullptr, 2), kGofBadHandle);
}

TEST_F(LabelTest, CapabilitiesByKindAndFill) {
  Label(8, 8);
  struct Case {
    int kind;
    std::uint32_t attr;
    std::uint32_t adjustH, adjustV, rotation, frame, pattern;
  } cases[] = {
      {2, 0, 0, 0, 0, 0x3F, 1},
      {2, kLayAttrFill2, 0, 0, 0, 0, 1},
      {2, kLayAttrFill2 | kLayAttrInset0, 0, 0, 0, 0x3F, 1},
      {11, 0, 7, 7, 15, 0x3F, 0},
      {4, 0, 7, 0, 15, 0x3F, 0},
      {7, kLayAttrFill0, 7, 7, 15, 0, 0},
      {10, 0, 0, 0, 15, 0x3F, 1},
      {40, 0, 0, 0, 15, 0x3F, 0},
  };
  for (const Case& c : cases) {
    LayField* f = Field(c.kind, R(0, 0, 4, 4), c.attr);
    CGofLayFieldCaps caps;
    ASSERT_EQ(LayFieldGetCaps(f, &caps), kGofOk);
    EXPECT_EQ(caps.masks[CGofLayFieldCaps::kAdjustH], c.adjustH) << c.kind;
    EXPECT_EQ(caps.masks[CGofLayFieldCaps::kAdjustV], c.adjustV) << c.kind;
    EXPECT_EQ(caps.masks[CGofLayFieldCaps::kRotation], c.rotation) << c.kind;
    EXPECT_EQ(caps.masks[CGofLayFieldCaps::kFrame], c.frame) << c.kind << " " << c.attr;
    EXPECT_EQ(caps.masks[CGofLayFieldCaps::kFill], 0x1Fu) << c.kind;
    EXPECT_EQ(caps.masks[CGofLayFieldCaps::kPattern], c.pattern) << c.kind;
    caps.Clear();
    EXPECT_EQ(caps.masks[CGofLayFieldCaps::kFill], 0u);
  }
}

TEST_F(LabelTest, TextStyleFromSizeTableAndLeadingCodes) {
  // Two records of fourteen little-endian words.
  std::uint8_t table[2 * 28] = {};
  auto put = [&](int rec, int word, int v) {
    table[rec * 28 + 2 * word] = static_cast<std::uint8_t>(v);
    table[rec * 28 + 2 * word + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put(1, 0, 24), put(1, 1, 0x2005), put(1, 5, 2), put(1, 9, 3), put(1, 10, 2), put(1, 12, 7), put(1, 13, 0x10);
  LayCreateRequest req{};
  req.rect = R(0, 0, 16, 16);
  req.zgr = table;
  req.zgrCount = 2;
  ASSERT_EQ(LayCreate(&req, &label_), kGofOk);
  w_ = h_ = 16;
  LayField* f = Field(11, R(0, 0, 16, 16), 0, 0xFFFF, 2);
  GrTextStyle s{};
  ASSERT_EQ(LayFieldTextStyle(f, 0, &s), kGofOk);
  EXPECT_EQ(s.size, 24);
  EXPECT_EQ(s.font, 0x2005);
  EXPECT_EQ(s.charSpacing, 2);
  EXPECT_EQ(s.hScaleNum, 3);
  EXPECT_EQ(s.hScaleDen, 2);
  EXPECT_EQ(s.leading, 7);
  EXPECT_EQ(static_cast<std::uint16_t>(s.flags), 0x4010);
  EXPECT_EQ(s.rasterMode, 1);
  for (int font : {0, 3}) {
    f->font = static_cast<std::int16_t>(font);
    EXPECT_EQ(LayFieldTextStyle(f, 0, &s), kGofBadSizeIndex) << font;
  }
  LayField* g = Field(11, R(0, 0, 16, 16), 0x05000000 | 0x30000000, 0x4000 | 9, 0x2005);
  ASSERT_EQ(LayFieldTextStyle(g, 0, &s), kGofOk);
  EXPECT_EQ(s.size, 9);
  EXPECT_EQ(s.bold, 1);
  EXPECT_EQ(s.leading, 1);  // leading code 5
  EXPECT_EQ(static_cast<std::uint16_t>(s.flags) & 0x60, 0x60);
  g->attr = 0;
  ASSERT_EQ(LayFieldTextStyle(g, 0, &s), kGofOk);
  EXPECT_EQ(s.leading, 1);  // code 0 keeps the style's leading
}

}  // namespace
