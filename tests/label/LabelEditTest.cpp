// The label's editing operations on a label of the combination: the geometry of each
// operation as a table of cases, a label of every field kind edited, undone and redone
// group by group with the composed bitmap after each step (and the part an edit renders
// again dot for dot what a whole render gives), the label drawn onto a view, and a type
// change that leaves no command behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "codes/fielddb/CmdVariableSetData.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/UtilsCalcs.h"
#include "label/FieldCommands.h"
#include "label/Label.h"
#include "label/LabelCommands.h"
#include "tests/support/LabelEnvironment.h"
#include "tests/support/CaptureMessages.h"

namespace {

using namespace labeltest;

// The shipped generic variables, one of every kind.
constexpr VariableId kLine = 901, kRect = 902, kText = 904, kCode = 906, kLogo = 907, kRegion = 910,
                     kSimple = 911, kStatistics = 928, kClock = 940;

CLayoutAttrs LabelAttrs(MicrometreCoord width, MicrometreCoord height) {
  CLayoutAttrs a;
  a.DEVICE_TYPE = kDeviceVy;
  a.LABEL_X = a.SIZE_X = width;
  a.LABEL_Y = a.SIZE_Y = height;
  return a;
}

// A label of 80 x 60 mm (640 x 480 dots) of a Vy combination with the shipped variables.
class LabelEditing : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    ASSERT_TRUE(combination_.LoadFieldDatabase());
    combination_.SetSizeTable(SizeTable());
    label_ = std::make_unique<CLabel>(LabelAttrs(80000, 60000), &combination_);
    ASSERT_NE(label_->GetDeviceLayout(), nullptr);
    saved_ = QelGetDefaults();
  }
  void TearDown() override {
    QelGetDefaults() = saved_;
    label_.reset();
    EngineWithFonts::TearDown();
  }

  // A new label in place of the one before, the defaults as the test found them.
  void Fresh() {
    label_.reset();
    QelGetDefaults() = saved_;
    label_ = std::make_unique<CLabel>(LabelAttrs(80000, 60000), &combination_);
  }
  // A field made as the user makes it: the operation, then the label carries it out.
  CLayoutField* Put(VariableId id, const Rect& micrometres) {
    EXPECT_TRUE(label_->CreateField(id, micrometres));
    label_->RedoCommands();
    CLayoutField* f = label_->GetFirstSelectedField();
    EXPECT_NE(f, nullptr) << id;
    return f;
  }
  CLayoutField* PutDots(VariableId id, const Rect& dots) { return Put(id, label_->RectDotsToMicrometres(dots)); }
  void Select(const std::vector<CLayoutField*>& fields) {
    label_->SelectAll(false);
    for (CLayoutField* f : fields) label_->SelectField(f, true);
  }
  // Runs the operation and carries out what it added (an operation may do so itself). The
  // number of commands added.
  std::size_t Run(const std::function<bool()>& operation, bool* result = nullptr) {
    const std::size_t before = label_->GetCommands().GetCount();
    const bool r = operation();
    if (result) *result = r;
    const std::size_t pending = label_->CanRedo() ? label_->GetCommands().GetNextGroup().size() : 0;
    if (pending) {
      label_->RedoCommands();
      return pending;
    }
    const std::size_t after = label_->GetCommands().GetCount();
    return after > before ? after - before : 0;
  }
  std::vector<Rect> DotRects(const std::vector<CLayoutField*>& fields) const {
    std::vector<Rect> rects;
    for (CLayoutField* f : fields) rects.push_back(f->GetRectDots());
    return rects;
  }

  qeltest::CaptureMessages messages_;
  qeltest::LabelEnvironment combination_{kDeviceVy};
  std::unique_ptr<CLabel> label_;
  CDefaultAttributes saved_;
};

TEST_F(LabelEditing, AlignToTheSelection) {
  struct Case {
    const char* name;
    int mode;
    std::vector<Rect> before, after;
    std::size_t commands;
  } cases[] = {
      {"left", CLabel::kAlignLeft, {{100, 10, 150, 30}, {300, 50, 350, 70}}, {{100, 10, 150, 30}, {100, 50, 150, 70}}, 1},
      {"right", CLabel::kAlignRight, {{100, 10, 150, 30}, {300, 50, 350, 70}}, {{300, 10, 350, 30}, {300, 50, 350, 70}}, 1},
      {"top", CLabel::kAlignTop, {{100, 10, 150, 30}, {300, 50, 350, 80}}, {{100, 10, 150, 30}, {300, 10, 350, 40}}, 1},
      {"bottom", CLabel::kAlignBottom, {{100, 10, 150, 30}, {300, 50, 350, 80}, {400, 0, 420, 20}},
       {{100, 60, 150, 80}, {300, 50, 350, 80}, {400, 60, 420, 80}}, 2},
      {"unknown mode", 7, {{100, 10, 150, 30}, {300, 50, 350, 70}}, {{100, 10, 150, 30}, {300, 50, 350, 70}}, 0},
      {"aligned already", CLabel::kAlignLeft, {{100, 10, 150, 30}, {100, 50, 120, 70}},
       {{100, 10, 150, 30}, {100, 50, 120, 70}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    std::vector<CLayoutField*> fields;
    for (const Rect& r : c.before) fields.push_back(PutDots(kRect, r));
    Select(fields);
    bool result = false;
    EXPECT_EQ(Run([&] { return label_->AlignSelectedFields(c.mode); }, &result), c.commands);
    EXPECT_EQ(result, c.commands > 0);
    EXPECT_EQ(DotRects(fields), c.after);
  }
}

TEST_F(LabelEditing, AlignStepsFromGuideToGuide) {
  struct Case {
    const char* name;
    int mode;
    std::vector<std::int32_t> guides;  // of the orientation the mode uses
    Rect field;
    std::vector<Rect> steps;  // after each run until one adds nothing
  } cases[] = {
      {"top", CLabel::kAlignTop, {50, 120}, {10, 120, 60, 140}, {{10, 50, 60, 70}, {10, 0, 60, 20}}},
      {"bottom", CLabel::kAlignBottom, {50, 120}, {10, 20, 60, 40},
       {{10, 30, 60, 50}, {10, 100, 60, 120}, {10, 460, 60, 480}}},
      {"left", CLabel::kAlignLeft, {200}, {250, 0, 300, 20}, {{200, 0, 250, 20}, {0, 0, 50, 20}}},
      {"right", CLabel::kAlignRight, {200}, {100, 0, 150, 20}, {{150, 0, 200, 20}, {590, 0, 640, 20}}},
      {"right without guides", CLabel::kAlignRight, {}, {100, 0, 150, 20}, {{590, 0, 640, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const int orientation = c.mode == CLabel::kAlignTop || c.mode == CLabel::kAlignBottom ? 2 : 1;
    for (std::int32_t g : c.guides) label_->MoveGuideLine(orientation, g, -2);
    CLayoutField* f = PutDots(kRect, c.field);
    for (const Rect& step : c.steps) {
      EXPECT_EQ(Run([&] { return label_->AlignSelectedFieldsToGuides(c.mode); }), 1u);
      EXPECT_EQ(f->GetRectDots(), step);
    }
    EXPECT_EQ(Run([&] { return label_->AlignSelectedFieldsToGuides(c.mode); }), 0u);
    EXPECT_EQ(*label_->GetGuideLines(orientation), c.guides);  // the edges were only borrowed
  }
  CLayoutField* f = PutDots(kRect, {10, 10, 60, 60});
  EXPECT_FALSE(label_->AlignSelectedFieldsToGuides(4));
  EXPECT_EQ(f->GetRectDots(), (Rect{10, 10, 60, 60}));
}

TEST_F(LabelEditing, DistributeWithEqualGaps) {
  struct Case {
    const char* name;
    int orientation;
    std::vector<Rect> before, after;  // all selected, in list order
    bool result;
  } cases[] = {
      {"across, out of order", 1, {{90, 40, 100, 50}, {0, 0, 10, 10}, {30, 20, 40, 30}},
       {{90, 40, 100, 50}, {0, 0, 10, 10}, {45, 20, 55, 30}}, true},
      {"down", 2, {{0, 0, 10, 10}, {20, 20, 30, 30}, {40, 90, 50, 100}},
       {{0, 0, 10, 10}, {20, 45, 30, 55}, {40, 90, 50, 100}}, true},
      {"no room for a gap", 1, {{0, 0, 10, 10}, {11, 0, 21, 10}, {21, 20, 31, 30}},
       {{0, 0, 10, 10}, {11, 0, 21, 10}, {21, 20, 31, 30}}, false},
      {"unknown orientation", 3, {{0, 0, 10, 10}, {30, 0, 40, 10}, {90, 0, 100, 10}},
       {{0, 0, 10, 10}, {30, 0, 40, 10}, {90, 0, 100, 10}}, false},
      {"two fields only", 1, {{0, 0, 10, 10}, {90, 0, 100, 10}}, {{0, 0, 10, 10}, {90, 0, 100, 10}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    std::vector<CLayoutField*> fields;
    for (const Rect& r : c.before) fields.push_back(PutDots(kRect, r));
    Select(fields);
    bool result = false;
    Run([&] { return label_->DistributeSelectedFields(c.orientation); }, &result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(DotRects(fields), c.after);
  }
}

// Snapping moves a field once, to the grid, and never leaves it without height or width:
// where both corners snap to one grid line the field keeps its size and its nearest corner
// goes onto the grid.
TEST_F(LabelEditing, SnapToGridOnceAndNeverToNothing) {
  struct Case {
    const char* name;
    bool alignToGrid;
    Rect before, after;  // micrometres
  } cases[] = {
      {"both corners", true, {1200, 2600, 9800, 12600}, {0, 5000, 10000, 15000}},
      {"too low for the grid", true, {1200, 2600, 9800, 4000}, {1400, 3600, 10000, 5000}},
      {"too narrow for the grid", true, {1200, 2600, 1800, 9800}, {0, 2800, 600, 10000}},
      {"without height", true, {1200, 2600, 9800, 2600}, {1400, 5000, 10000, 6000}},
      {"in the bottom right corner", true, {78000, 58000, 79900, 59000}, {78100, 59000, 80000, 60000}},
      {"snapping off", false, {1200, 2600, 9800, 12600}, {1200, 2600, 9800, 12600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    CDefaultAttributes& d = QelGetDefaults();
    d.AlignToGrid = c.alignToGrid;
    d.GridWidth = 5000;
    CLayoutField* f = Put(kRect, Rect{1000, 1000, 20000, 20000});
    f->SetRect(c.before);
    // One command for the field, even when nothing moves.
    EXPECT_EQ(Run([&] { return label_->SnapSelectedFieldsToGrid(); }), 1u);
    EXPECT_EQ(f->GetFieldAttrs()->rect, c.after);
    EXPECT_FALSE(IsRectEmpty(f->GetFieldAttrs()->rect));
    label_->UndoCommands();
    EXPECT_EQ(f->GetFieldAttrs()->rect, c.before);
  }
}

TEST_F(LabelEditing, AutoSizeToTheDrawnExtent) {
  CLayoutField* text = Put(kSimple, Rect{10000, 10000, 70000, 40000});
  CLayoutFieldAttrs font;
  font.FONT = 2;
  Run([&] { return label_->SetSelectedFieldsAttrs(font); });
  auto ab = std::make_unique<CGofLayFieldSimpleTextData>();
  ab->SetText(u"AB");
  label_->SetFieldProperties(text, nullptr, nullptr, std::move(ab), 0);
  ASSERT_EQ(text->GetLastDrawResult(), 0);
  const Rect drawn = text->GetDeviceRect();
  ASSERT_FALSE(IsRectEmpty(drawn));
  EXPECT_TRUE(label_->CanAutoSizeSelectedFields());
  EXPECT_EQ(Run([&] { return label_->AutoSizeSelectedFields(); }), 1u);

  // "AB" in a 7-dot font is smaller than the variable's minimum size.
  const Size min = text->GetMinSizeDots();
  ASSERT_LT(drawn.Width(), min.cx);
  const Rect r = text->GetRectDots();
  EXPECT_EQ(r.right, drawn.right);
  EXPECT_EQ(r.Width(), min.cx);
  EXPECT_EQ(r.top, drawn.top);
  EXPECT_EQ(r.Height(), std::max(min.cy, drawn.Height()));

  // At the label's left edge the field grows to the right instead.
  label_->SetFieldRect(0, text, Rect{0, 10000, 60000, 40000});
  label_->RedoCommands();
  const Rect atEdge = text->GetDeviceRect();
  Run([&] { return label_->AutoSizeSelectedFields(); });
  EXPECT_EQ(text->GetRectDots().left, 0);
  EXPECT_GE(text->GetRectDots().Width(), min.cx);
  EXPECT_GE(text->GetRectDots().right, atEdge.right);
  // Fitting again changes the field exactly when the check says it would.
  const bool can = label_->CanAutoSizeSelectedFields();
  const Rect fitted = text->GetRect();
  Run([&] { return label_->AutoSizeSelectedFields(); });
  EXPECT_EQ(text->GetRect() != fitted, can);
}

// A layer command can move a selection only past a field on that side: to the front or up
// needs an unselected field above a selected one, to the back or down one below it.
TEST_F(LabelEditing, LayerCommandsKnowWhenTheyCanMove) {
  std::vector<CLayoutField*> f;  // bottom layer first
  for (int i = 0; i < 3; ++i) f.push_back(PutDots(kRect, Rect{10 + 60 * i, 10, 60 + 60 * i, 60}));
  using M = CCmdLayoutChangeLayerPos;
  const struct {
    std::vector<int> selected;
    bool top, up, down, bottom;
  } cases[] = {
      {{0}, true, true, false, false},     {{2}, false, false, true, true},   {{1}, true, true, true, true},
      {{0, 1}, true, true, false, false},  {{1, 2}, false, false, true, true}, {{0, 2}, true, true, true, true},
      {{0, 1, 2}, false, false, false, false}, {{}, false, false, false, false},
  };
  for (const auto& c : cases) {
    std::vector<CLayoutField*> chosen;
    for (int i : c.selected) chosen.push_back(f[i]);
    Select(chosen);
    SCOPED_TRACE(::testing::PrintToString(c.selected));
    EXPECT_EQ(label_->CanChangeSelectedFieldsLayer(0), c.top);
    EXPECT_EQ(label_->CanChangeSelectedFieldsLayer(M::kToTop), c.top);
    EXPECT_EQ(label_->CanChangeSelectedFieldsLayer(M::kUp), c.up);
    EXPECT_EQ(label_->CanChangeSelectedFieldsLayer(M::kDown), c.down);
    EXPECT_EQ(label_->CanChangeSelectedFieldsLayer(M::kToBottom), c.bottom);
  }
  // Moved where it can go no further, a field's command is off.
  Select({f[0]});
  Run([&] { return label_->ChangeSelectedFieldsLayer(M::kToTop); });
  EXPECT_EQ(label_->GetFieldAt(2), f[0]);
  EXPECT_FALSE(label_->CanChangeSelectedFieldsLayer(M::kToTop));
  EXPECT_TRUE(label_->CanChangeSelectedFieldsLayer(M::kToBottom));
}

// A layer change moves a field, whatever its rectangle: one that lies outside the label (its
// dots empty) keeps its place among the fields, and undo and redo move it back and forth.
TEST_F(LabelEditing, LayerChangeNeverLosesAField) {
  using M = CCmdLayoutChangeLayerPos;
  for (int mode : {int(M::kToBottom), int(M::kDown), int(M::kUp), int(M::kToTop)}) {
    SCOPED_TRACE(mode);
    Fresh();
    std::vector<CLayoutField*> f;  // bottom layer first
    for (int i = 0; i < 3; ++i) f.push_back(PutDots(kRect, Rect{10 + 60 * i, 10, 60 + 60 * i, 60}));
    CLayoutField* moved = mode == M::kToBottom || mode == M::kDown ? f[2] : f[0];
    // Typed coordinates may put a field beyond the label's edge.
    label_->SetFieldRect(0, moved, Rect{90000, 70000, 95000, 75000});
    label_->RedoCommands();
    ASSERT_TRUE(IsRectEmpty(moved->GetRectDots()));
    Select({moved});
    ASSERT_TRUE(label_->CanChangeSelectedFieldsLayer(mode));
    Run([&] { return label_->ChangeSelectedFieldsLayer(mode); });
    ASSERT_EQ(label_->GetFieldCount(false), 3);
    EXPECT_EQ(label_->GetFieldCount(true), 3);
    const int expected = mode == M::kToBottom ? 0 : mode == M::kDown ? 1 : mode == M::kUp ? 1 : 2;
    EXPECT_EQ(label_->GetFieldIndex(moved), expected);
    EXPECT_EQ(moved->GetFieldAttrs()->rect, (Rect{90000, 70000, 95000, 75000}));
    label_->UndoCommands();
    EXPECT_EQ(label_->GetFieldCount(true), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(label_->GetFieldAt(i), f[i]) << i;
    label_->RedoCommands();
    EXPECT_EQ(label_->GetFieldIndex(moved), expected);
    EXPECT_EQ(label_->GetFieldCount(true), 3);
  }
}

// A label whose size the engine cannot take has no engine side; an edit to a size it can
// take builds it, and the fields draw.
TEST_F(LabelEditing, EngineSideBuiltOnceTheSizeAllowsIt) {
  label_.reset();
  // 5 m: more dots than the engine's 16-bit rectangle holds.
  label_ = std::make_unique<CLabel>(LabelAttrs(5000000, 60000), &combination_);
  ASSERT_EQ(label_->GetDeviceLayout(), nullptr);
  Put(kRect, Rect{1000, 1000, 20000, 20000});
  label_->SetLayoutAttrs(0, LabelAttrs(80000, 60000));
  label_->RedoCommands();
  ASSERT_NE(label_->GetDeviceLayout(), nullptr);
  EXPECT_EQ(label_->GetBitmapSize(), (Size{640, 480}));
  EXPECT_EQ(label_->GetFieldAt(0)->GetLastDrawResult(), 0);
  label_->UndoCommands();
  EXPECT_EQ(label_->GetLayoutAttrs().LABEL_X, 5000000);
  label_->RedoCommands();
  ASSERT_NE(label_->GetDeviceLayout(), nullptr);
  EXPECT_EQ(label_->GetFieldAt(0)->GetLastDrawResult(), 0);
}

TEST_F(LabelEditing, RotateTheLabel) {
  CLayoutField* f = Put(kText, Rect{0, 0, 10000, 5000});
  CLayoutField* hidden = Put(kRect, Rect{20000, 10000, 30000, 20000});
  Run([&] { return label_->DeleteSelectedFields(); });
  const std::int32_t rotation = f->GetFieldAttrs()->ROTATION;
  // Attributes, then rectangle and turn of every field, hidden ones too: one group.
  EXPECT_EQ(Run([&] { return label_->RotateLabel(); }), 5u);
  const CLayoutAttrs& a = label_->GetLayoutAttrs();
  EXPECT_EQ(a.LABEL_X, 60000);
  EXPECT_EQ(a.LABEL_Y, 80000);
  EXPECT_EQ(a.SIZE_X, 60000);
  EXPECT_EQ(a.SIZE_Y, 80000);
  EXPECT_EQ(a.POS_X, 0);
  EXPECT_EQ(a.POS_Y, 0);
  EXPECT_EQ(f->GetFieldAttrs()->rect, (Rect{0, 70000, 5000, 80000}));
  EXPECT_EQ(hidden->GetFieldAttrs()->rect, (Rect{10000, 50000, 20000, 60000}));
  EXPECT_NE(f->GetFieldAttrs()->ROTATION, rotation);
  EXPECT_EQ(label_->GetBitmapSize(), (Size{480, 640}));  // the engine side built anew
  label_->UndoCommands();
  EXPECT_EQ(label_->GetLayoutAttrs().LABEL_X, 80000);
  EXPECT_EQ(f->GetFieldAttrs()->rect, (Rect{0, 0, 10000, 5000}));
  EXPECT_EQ(f->GetFieldAttrs()->ROTATION, rotation);
  EXPECT_EQ(label_->GetBitmapSize(), (Size{640, 480}));
}

TEST_F(LabelEditing, RyAlignmentFollowsTheRotation) {
  CLayoutField* f = Put(kText, Rect{10000, 10000, 40000, 20000});
  EXPECT_FALSE(label_->SetRyAlignmentForRotation(0, f));  // a Vy label
  EXPECT_EQ(Run([&] { return label_->RotateSelectedFields(); }), 1u);
  CLayoutAttrs ry = label_->GetLayoutAttrs();
  ry.DEVICE_TYPE = kDeviceRy;
  label_->ApplyLayoutAttrs(ry);
  struct Case {
    std::int32_t rotation, adjustH, adjustV;
  } cases[] = {{1, 4, 1}, {2, 1, 1}, {4, 4, 4}, {8, 1, 4}, {0, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    f->GetFieldAttrs()->ADJUST_H = f->GetFieldAttrs()->ADJUST_V = 2;
    f->GetFieldAttrs()->ROTATION = c.rotation;
    const std::int32_t font = f->GetFieldAttrs()->FONT;
    EXPECT_EQ(Run([&] { return label_->SetRyAlignmentForRotation(0, f); }), 1u);
    EXPECT_EQ(f->GetFieldAttrs()->ADJUST_H, c.adjustH);
    EXPECT_EQ(f->GetFieldAttrs()->ADJUST_V, c.adjustV);
    EXPECT_EQ(f->GetFieldAttrs()->FONT, font);  // the others stay
  }
  // A turn on Ry: the turn and the adjustment read before it, in one group.
  f->GetFieldAttrs()->ROTATION = 2;
  EXPECT_EQ(Run([&] { return label_->RotateSelectedFields(); }), 2u);
  EXPECT_EQ(f->GetFieldAttrs()->ADJUST_H, 1);
  EXPECT_EQ(f->GetFieldAttrs()->ADJUST_V, 1);
}

TEST_F(LabelEditing, PropertyChangesAddOnlyWhatDiffers) {
  CLayoutField* f = Put(kRect, Rect{10000, 10000, 30000, 20000});
  CLayoutFieldAttrs same = *f->GetFieldAttrs();
  EXPECT_FALSE(label_->SetFieldProperties(f, nullptr, &same, nullptr, 0));
  EXPECT_FALSE(label_->CanRedo());
  EXPECT_FALSE(label_->SetFieldProperties(nullptr, nullptr, &same, nullptr, 0));

  CLayoutFieldAttrs frame = same;
  frame.FRAME = same.FRAME == 3 ? 2 : 3;
  EXPECT_TRUE(label_->SetFieldProperties(f, nullptr, &frame, nullptr, 0));
  const std::vector<CCommand*> group = label_->GetCommands().GetLastGroup();
  ASSERT_EQ(group.size(), 1u);
  ASSERT_EQ(group[0]->GetType(), kCmdFieldSetAttrs);
  const CLayoutFieldAttrs& sent = static_cast<CCmdFieldSetAttrs*>(group[0])->newAttrs;
  for (int i = 0; i < kFieldAttrCount; ++i)
    EXPECT_EQ(*sent.AttrAt(i), i == kFieldAttrFrame ? frame.FRAME : ATTR_MIXED) << i;
  EXPECT_EQ(f->GetFieldAttrs()->FRAME, frame.FRAME);

  // A rectangle below the minimum size grows, one outside the label moves in.
  struct Case {
    Rect given, result;
  } rects[] = {{{10000, 10000, 10100, 10100}, {10000, 10000, 11000, 11000}},
               {{79500, 59900, 79600, 70000}, {79000, 49900, 80000, 60000}},
               {{30000, 20000, 10000, 10000}, {10000, 10000, 30000, 20000}}};
  for (const Case& c : rects) {
    CLayoutFieldAttrs moved = *f->GetFieldAttrs();
    moved.rect = c.given;
    label_->SetFieldProperties(f, nullptr, &moved, nullptr, 0);
    EXPECT_EQ(f->GetFieldAttrs()->rect, c.result);
  }

  // Content: into the field when it keeps its own, else into its variable.
  CLayoutField* logo = Put(kLogo, Rect{40000, 10000, 50000, 20000});
  auto icon = std::make_unique<CGofLayFieldIconData>();
  icon->SetNumber(12);
  EXPECT_TRUE(label_->SetFieldProperties(logo, nullptr, nullptr, std::move(icon), 0));
  EXPECT_EQ(label_->GetCommands().GetLastGroup()[0]->GetType(), kCmdFieldSetData);
  EXPECT_EQ(logo->GetLastDrawResult(), 0);
  logo->GetVariable()->SetDataInField(0);
  auto shared = std::make_unique<CGofLayFieldIconData>();
  shared->SetNumber(12);
  EXPECT_TRUE(label_->SetFieldProperties(logo, nullptr, nullptr, std::move(shared), 7));
  EXPECT_EQ(label_->GetCommands().GetLastGroup()[0]->GetType(), kCmdVariableSetData);
}

TEST_F(LabelEditing, NewLabelSizeMovesFieldsInside) {
  CLayoutField* inside = Put(kRect, Rect{1000, 1000, 9000, 9000});
  CLayoutField* out = Put(kRect, Rect{70000, 50000, 78000, 58000});
  EXPECT_FALSE(label_->ChangeLayoutAttrs(LabelAttrs(80000, 60000)));
  label_->RedoCommands();
  bool moved = false;
  EXPECT_EQ(Run([&] { return label_->ChangeLayoutAttrs(LabelAttrs(60000, 40000)); }, &moved), 2u);
  EXPECT_TRUE(moved);
  EXPECT_EQ(out->GetFieldAttrs()->rect, (Rect{52000, 32000, 60000, 40000}));
  EXPECT_EQ(inside->GetFieldAttrs()->rect, (Rect{1000, 1000, 9000, 9000}));
  EXPECT_EQ(label_->GetBitmapSize(), (Size{480, 320}));
  label_->UndoCommands();
  EXPECT_EQ(out->GetFieldAttrs()->rect, (Rect{70000, 50000, 78000, 58000}));
  EXPECT_EQ(label_->GetLayoutAttrs().LABEL_X, 80000);
}

// The tracker of a field of this label, at one client pixel per dot (no view), ready to drag
// from its field's rectangle.
CQelTracker* ReadyTracker(CLayoutField* f, int hit) {
  CQelTracker* t = f->GetTracker();
  f->ResetTracker(nullptr);
  t->SetKeepSize(hit == CQelTracker::kHitInside);
  t->ApplyTrackRect();
  return t;
}

TEST_F(LabelEditing, TrackerHandlesFollowTheFieldsSize) {
  struct Case {
    Rect field;
    int mask, size;
  } cases[] = {
      {{100, 100, 122, 140}, 0x0F | 0xA0, 6},  // 22 wide: no top and bottom centres
      {{100, 100, 123, 140}, 0xFF, 6},         // from 23 pixels all eight
      {{100, 100, 200, 110}, 0x0F | 0x50, 5},  // 10 high: half-size handles
      {{100, 100, 104, 104}, 0x0F, 2},
  };
  for (const Case& c : cases) {
    CLayoutField* f = PutDots(kRect, c.field);
    Select({f});
    CQelTracker* t = ReadyTracker(f, CQelTracker::kHitInside);
    EXPECT_EQ(t->GetHandleMask(), c.mask) << c.field.right;
    EXPECT_EQ(t->GetHandleSize(), c.size) << c.field.right;
    // The handles lie inside the frame, which is the field grown by one pixel.
    EXPECT_EQ(t->GetHandleRect(0), (Rect{99, 99, 99 + c.size, 99 + c.size}));
    EXPECT_EQ(t->GetHandleRect(2).right, c.field.right + 1);
    EXPECT_EQ(t->HitTest(c.field.right, c.field.bottom), 2);
    // Even the smallest field has an inside to take it by.
    const int cx = (c.field.left + c.field.right) / 2, cy = (c.field.top + c.field.bottom) / 2;
    EXPECT_EQ(t->HitTest(cx, cy), (c.mask & 0x10) && cy < 100 + c.size ? 4 : CQelTracker::kHitInside);
    EXPECT_EQ(t->HitTest(c.field.right + 2, cy), CQelTracker::kHitNothing);
    Run([&] { return label_->DeleteSelectedFields(); });
  }
}

TEST_F(LabelEditing, TrackerDragsKeepTheToleranceMinimumLabelAndGrid) {
  CLayoutField* a = PutDots(kRect, {100, 100, 180, 160});
  CLayoutField* b = PutDots(kRect, {500, 100, 580, 160});
  Select({a});
  // The right handle dragged past the left edge stops at the minimum width.
  CQelTracker* t = ReadyTracker(a, 5);
  t->SetMinSize(Size{8, 8});
  ASSERT_TRUE(t->Track(180, 130, false));
  EXPECT_EQ(t->GetTrackHit(), 5);
  t->TrackStep(40, 130);
  EXPECT_EQ(t->m_rect, (Rect{100, 100, 108, 160}));
  // Escape restores the rectangle and reports nothing changed.
  EXPECT_FALSE(t->EndTrack(true));
  EXPECT_EQ(t->m_rect, (Rect{100, 100, 180, 160}));

  // Two pixels are no move, three are.
  t = ReadyTracker(a, CQelTracker::kHitInside);
  ASSERT_TRUE(t->Track(140, 130, false));
  t->TrackStep(142, 130);
  EXPECT_FALSE(t->IsMoved());
  t->TrackStep(143, 130);
  EXPECT_TRUE(t->IsMoved());
  EXPECT_TRUE(t->EndTrack(false));
  EXPECT_EQ(t->m_rect, (Rect{103, 100, 183, 160}));

  // The whole selection stays inside: a dragged against the right edge stops when b, further
  // right, reaches it (640 dots).
  Select({a, b});
  t = ReadyTracker(a, CQelTracker::kHitInside);
  b->ResetTracker(nullptr);
  ASSERT_TRUE(t->Track(140, 130, false));
  t->TrackStep(400, 130);
  EXPECT_EQ(t->m_rect, (Rect{160, 100, 240, 160}));
  EXPECT_TRUE(t->EndTrack(false));
  label_->MoveSelectedFields(t->m_rect.left - 100, 0);
  label_->RedoCommands();
  EXPECT_EQ(b->GetRectDots(), (Rect{560, 100, 640, 160}));
  EXPECT_EQ(a->GetRectDots(), (Rect{160, 100, 240, 160}));
  label_->UndoCommands();

  // On the grid (5 mm = 40 dots) a resize by the right handle snaps only the right edge, a
  // move both corners.
  QelGetDefaults().AlignToGrid = true;
  QelGetDefaults().GridWidth = 5000;
  CLayoutField* g = PutDots(kRect, {105, 105, 185, 165});
  Select({g});
  t = ReadyTracker(g, 5);
  ASSERT_TRUE(t->Track(185, 135, false));
  EXPECT_EQ(t->GetTrackHit(), 5);
  t->TrackStep(222, 135);
  EXPECT_EQ(t->m_rect, (Rect{105, 105, 240, 165}));
  t->EndTrack(true);
  t = ReadyTracker(g, CQelTracker::kHitInside);
  ASSERT_TRUE(t->Track(140, 130, false));
  t->TrackStep(151, 150);
  EXPECT_EQ(t->m_rect, (Rect{120, 120, 200, 200}));
  t->EndTrack(true);
}

TEST_F(LabelEditing, RubberBandTurnsOverAndKeepsItsMinimum) {
  CQelTracker band(nullptr, false);
  // A click without moving yields nothing.
  ASSERT_TRUE(band.TrackRubberBand(300, 300, true));
  band.TrackStep(301, 301);
  EXPECT_FALSE(band.EndTrack(false));
  // Up and to the left: inside out, never below 8 x 8.
  ASSERT_TRUE(band.TrackRubberBand(300, 300, true));
  band.TrackStep(296, 297);
  EXPECT_EQ(band.m_rect, (Rect{300, 300, 292, 292}));
  band.TrackStep(250, 260);
  EXPECT_EQ(band.m_rect, (Rect{300, 300, 250, 260}));
  EXPECT_EQ(band.NormalizeHit(2), 0);
  EXPECT_TRUE(band.EndTrack(false));
  // The right button cancels.
  ASSERT_TRUE(band.TrackRubberBand(300, 300, true));
  band.TrackStep(350, 350);
  EXPECT_FALSE(band.EndTrack(true));
}

TEST_F(LabelEditing, SelectionOperationsOnVisibleSelectedFields) {
  CLayoutField* a = PutDots(kRect, {0, 0, 40, 40});
  CLayoutField* b = PutDots(kRect, {100, 0, 140, 40});
  CLayoutField* c = PutDots(kRect, {200, 0, 240, 40});
  // The trackers know their label: a drag keeps to its area.
  Rect dragged{620, 0, 660, 40};
  c->GetTracker()->ClampToLabel(CQelTracker::kHitInside, dragged);
  EXPECT_EQ(dragged, (Rect{600, 0, 640, 40}));
  Select({a, b});
  Run([&] { return label_->DeleteSelectedFields(); });
  EXPECT_TRUE(a->IsHidden() && b->IsHidden());
  label_->SelectAll(true);  // only c is visible
  EXPECT_FALSE(a->IsSelected() || b->IsSelected());
  label_->MoveSelectedFields(8, -20);
  label_->RedoCommands();
  EXPECT_EQ(c->GetRectDots(), (Rect{208, 0, 248, 20}));  // clipped at the top edge
  EXPECT_EQ(c->GetFieldAttrs()->rect, (Rect{26000, -2500, 31000, 2500}));
  label_->UndoCommands();
  Run([&] { return label_->SetSelectedFieldsRect(Rect{1000, 1000, 6000, 6000}); });
  EXPECT_EQ(c->GetRectDots(), (Rect{8, 8, 48, 48}));
  label_->ResizeSelectedFields(CUtilsCalcs::kHandleBottomRight, Point{40, 40}, Point{80, 80});
  label_->RedoCommands();
  EXPECT_EQ(c->GetRectDots(), (Rect{8, 8, 88, 88}));
  EXPECT_EQ(Run([&] { return label_->ChangeSelectedFieldsLayer(CCmdLayoutChangeLayerPos::kToBottom); }), 1u);
  EXPECT_EQ(label_->GetFieldIndex(c), 0);
  // Undo back over the deletion shows a and b again; a new edit then drops the undone groups
  // (the move was dropped already by the first edit after its undo).
  for (int i = 0; i < 4; ++i) label_->UndoCommands();
  EXPECT_EQ(c->GetRectDots(), (Rect{200, 0, 240, 40}));
  EXPECT_FALSE(a->IsHidden());
  EXPECT_TRUE(label_->CreateField(kRect, Rect{1000, 30000, 5000, 34000}));
  EXPECT_EQ(label_->GetCommands().GetCount(), 4u);  // three creations and the new one
}

// A type change leaves no command that could reach a field or variable it deleted.
TEST_F(LabelEditing, DeviceTypeChangeLeavesNoCommandBehind) {
  // A Ry label shares its combination's variables.
  qeltest::LabelEnvironment other(kDeviceRy);
  CLabel shared(kDeviceRy, &other);
  EXPECT_EQ(shared.GetFieldDatabase(), other.GetFieldDatabase());
  // Made on the Vy variables, then turned Ry, where only the line is known.
  CDbLayoutFields ry;
  ry.AddVariable(Variable(kLine, kLayLine, kDeviceRy, u"", true));
  struct RyEnvironment : CLabelEnvironment {
    CDbLayoutFields* db;
    CDbLayoutFields* GetFieldDatabase() const override { return db; }
    CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
    const std::uint8_t* GetSizeTable(int*) const override { return nullptr; }
  } env;
  env.db = combination_.GetFieldDatabase();
  CLabel label(kDeviceVy, &env);
  label.CreateField(kLine, Rect{1000, 1000, 20000, 2000});
  label.RedoCommands();
  label.CreateField(kText, Rect{1000, 5000, 30000, 10000});
  label.RedoCommands();
  label.SelectAll(true);
  label.DeleteSelectedFields();
  label.RedoCommands();  // both hidden
  label.UndoCommands();  // a deletion that the redo would carry out again
  ASSERT_TRUE(label.CanRedo());
  env.db = &ry;
  EXPECT_EQ(label.ChangeDeviceType(kDeviceRy), 1);
  EXPECT_FALSE(label.CanUndo());
  EXPECT_FALSE(label.CanRedo());
  EXPECT_EQ(label.GetCommands().GetCount(), 0u);
  label.UndoCommands();
  label.RedoCommands();
  ASSERT_EQ(label.GetFieldCount(false), 1);
  EXPECT_EQ(label.GetFieldAt(0)->GetVariable(), ry.FindVariable(kLine, kDeviceRy));
  EXPECT_FALSE(label.GetFieldAt(0)->IsHidden());
}

// The composed bitmap after the group an edit carried out, and again after the group is
// undone and redone; each time the part rendered again is what a whole render gives.
class EveryKind : public LabelEditing {
 protected:
  ::testing::AssertionResult SameAsWholeRender() {
    const std::vector<std::uint8_t> partial = label_->GetComposedBitmap().bits;
    label_->RenderFields(true);
    if (label_->GetComposedBitmap().bits == partial) return ::testing::AssertionSuccess();
    const LabelBitmap& whole = label_->GetComposedBitmap();
    for (int y = 0; y < whole.height; ++y)
      for (int x = 0; x < whole.width; ++x)
        if (whole.Dot(x, y) != static_cast<bool>(partial[y * whole.stride + x / 8] & (0x80 >> (x % 8))))
          return ::testing::AssertionFailure() << "the re-render differs first at (" << x << ", " << y << ")";
    return ::testing::AssertionFailure() << "the bitmaps differ in size";
  }
};

TEST_F(EveryKind, EditedUndoneAndRedoneGroupByGroup) {
  QelGetDefaults().AlignToGrid = true;
  QelGetDefaults().GridWidth = 2500;
  std::vector<std::vector<std::uint8_t>> states{label_->GetComposedBitmap().bits};
  std::vector<std::string> names{"empty"};
  std::vector<Rect> changed{Rect{}};
  auto step = [&](const std::string& name, const std::function<bool()>& operation) {
    SCOPED_TRACE(name);
    ASSERT_GT(Run(operation), 0u);
    EXPECT_TRUE(SameAsWholeRender());
    states.push_back(label_->GetComposedBitmap().bits);
    names.push_back(name);
  };
  struct Kind {
    VariableId id;
    Rect rect;
  } kinds[] = {{kLine, {2000, 2000, 28000, 3000}},       {kRect, {30000, 2000, 58000, 12000}},
               {kText, {2000, 5000, 28000, 15000}},      {kCode, {2000, 40000, 78000, 58000}},
               {kLogo, {30000, 14000, 45000, 20000}},    {kRegion, {60000, 2000, 78000, 12000}},
               {kSimple, {30000, 22000, 58000, 30000}},  {kStatistics, {2000, 16000, 28000, 24000}},
               {kClock, {2000, 27000, 28000, 35000}}};
  std::vector<CLayoutField*> fields;
  for (const Kind& k : kinds) {
    step("created " + std::to_string(k.id), [&] { return label_->CreateField(k.id, k.rect); });
    fields.push_back(label_->GetFirstSelectedField());
  }
  CLayoutField *line = fields[0], *rect = fields[1], *text = fields[2], *logo = fields[4], *simple = fields[6],
               *stats = fields[7], *clock = fields[8];
  EXPECT_EQ(label_->GetFieldCount(true), 9);

  step("texts in font 2", [&] {
    Select({text, simple, stats, clock});
    CLayoutFieldAttrs font;
    font.FONT = 2;
    return label_->SetSelectedFieldsAttrs(font);
  });
  step("logo 12", [&] {
    auto icon = std::make_unique<CGofLayFieldIconData>();
    icon->SetNumber(12);
    // Carries itself out; the step's Run then finds nothing pending.
    return label_->SetFieldProperties(logo, nullptr, nullptr, std::move(icon), 0);
  });
  for (CLayoutField* f : {text, simple, logo}) EXPECT_EQ(f->GetLastDrawResult(), 0);
  step("rectangle and region moved", [&] {
    Select({rect, fields[5]});
    label_->MoveSelectedFields(-16, 100);
    return true;
  });
  step("texts aligned left", [&] {
    Select({text, simple, clock});
    return label_->AlignSelectedFields(CLabel::kAlignLeft);
  });
  step("texts distributed", [&] {
    Select({text, stats, clock});
    return label_->DistributeSelectedFields(2);
  });
  step("line snapped", [&] {
    Select({line});
    return label_->SnapSelectedFieldsToGrid();
  });
  step("text turned", [&] {
    Select({text});
    return label_->RotateSelectedFields();
  });
  step("simple text to its drawn size", [&] {
    Select({simple});
    return label_->AutoSizeSelectedFields();
  });
  step("rectangle over the code, then to the bottom", [&] {
    label_->SetFieldRect(0, rect, Rect{10000, 38000, 40000, 50000});
    return true;
  });
  step("rectangle to the bottom layer", [&] {
    Select({rect});
    return label_->ChangeSelectedFieldsLayer(CCmdLayoutChangeLayerPos::kToBottom);
  });
  step("line deleted", [&] {
    Select({line});
    return label_->DeleteSelectedFields();
  });
  step("clock to the bottom guide", [&] {
    label_->MoveGuideLine(2, 300, -2);
    Select({clock});
    return label_->AlignSelectedFieldsToGuides(CLabel::kAlignBottom);
  });
  step("label turned", [&] { return label_->RotateLabel(); });
  step("label smaller", [&] { return label_->ChangeLayoutAttrs(LabelAttrs(50000, 70000)) || true; });

  // Back, group by group: each time the bitmap of the step before.
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    label_->UndoCommands();
    SCOPED_TRACE("undone to " + names[i]);
    EXPECT_TRUE(SameAsWholeRender());
    EXPECT_EQ(label_->GetComposedBitmap().bits, states[i]);
  }
  EXPECT_FALSE(label_->CanUndo());
  EXPECT_EQ(label_->GetFieldCount(true), 0);
  for (std::size_t i = 1; i < states.size(); ++i) {
    label_->RedoCommands();
    SCOPED_TRACE("redone to " + names[i]);
    EXPECT_TRUE(SameAsWholeRender());
    EXPECT_EQ(label_->GetComposedBitmap().bits, states[i]);
  }
}

// A drawing surface of its own: one colour per dot.
struct PixelSurface : CDrawContext {
  PixelSurface(int w, int h) : width(w), height(h), colours(static_cast<std::size_t>(w) * h, 0x123456) {}
  void Set(int x, int y, std::uint32_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) colours[static_cast<std::size_t>(y) * width + x] = c;
  }
  std::uint32_t At(int x, int y) const { return colours[static_cast<std::size_t>(y) * width + x]; }
  void FillRect(const Rect& r, std::uint32_t c) override {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) Set(x, y, c);
  }
  void FrameRect(const Rect& r, const QelPen& pen) override {
    for (int x = r.left; x < r.right; ++x) Set(x, r.top, pen.colour), Set(x, r.bottom - 1, pen.colour);
    for (int y = r.top; y < r.bottom; ++y) Set(r.left, y, pen.colour), Set(r.right - 1, y, pen.colour);
    ++frames;
  }
  void XorBitmap(const MonoBitmapView& b, const Rect& area) override {
    for (int y = area.top; y < std::min(area.bottom, b.height); ++y)
      for (int x = area.left; x < std::min(area.right, b.width); ++x)
        if (b.bits[y * b.stride + x / 8] & (0x80 >> (x % 8))) Set(x, y, At(x, y) ^ 0xFFFFFF);
  }
  void DrawTracker(const Rect&) override {}
  void DrawDragRect(const Rect&, Size, const Rect&) override {}
  int width, height, frames = 0;
  std::vector<std::uint32_t> colours;
};

TEST_F(LabelEditing, DrawnOntoTheView) {
  CLayoutField* f = Put(kRect, Rect{10000, 10000, 30000, 20000});
  CLayoutFieldAttrs fill;
  fill.FILL = 1;
  Run([&] { return label_->SetSelectedFieldsAttrs(fill); });
  const LabelBitmap& bits = label_->GetComposedBitmap();
  const Size size = label_->GetLabelSizeDots();
  PixelSurface plain(size.cx + 8, size.cy + 8);
  label_->Draw(&plain, true);
  int black = 0;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) {
      ASSERT_EQ(plain.At(x, y), bits.Dot(x, y) ? 0u : 0xFFFFFFu) << x << ", " << y;
      black += bits.Dot(x, y);
    }
  EXPECT_GT(black, 0);
  EXPECT_EQ(plain.At(size.cx + 1, 0), 0x123456u);  // nothing outside the label
  EXPECT_EQ(plain.frames, 0);

  // With the grid: its marks between the fields, none inside one.
  QelGetDefaults().ShowGrid = true;
  QelGetDefaults().GridWidth = 5000;  // 40 dots
  PixelSurface grid(size.cx, size.cy);
  label_->Draw(&grid, false);
  EXPECT_EQ(grid.At(40, 40), 0xC3C3C3u);
  EXPECT_EQ(grid.At(39, 39), 0xC3C3C3u);
  const Rect r = f->GetRectDots();  // 80..240 x 80..160
  EXPECT_EQ(grid.At(r.left + 40, r.top + 40) == 0xC3C3C3u, false);
  EXPECT_FALSE(label_->DrawGrid(nullptr));

  // After a move the view draws only the changed dots anew and shows what a whole draw shows.
  QelGetDefaults().ShowFrame = true;
  CLayoutField* other = Put(kRect, Rect{40000, 10000, 60000, 30000});
  PixelSurface partial(size.cx, size.cy);
  label_->Draw(&partial, false);
  Select({f});
  label_->MoveSelectedFields(20, 12);  // half a grid step: new marks show, old ones go
  label_->RedoCommands();
  const Rect changed = label_->GetChangedRect();
  EXPECT_LT(changed.Width() * changed.Height(), size.cx * size.cy / 4);
  label_->Draw(&partial, false, &changed);
  PixelSurface whole(size.cx, size.cy);
  label_->Draw(&whole, false);
  EXPECT_GT(whole.frames, 2);  // grid marks and field frames
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) ASSERT_EQ(partial.At(x, y), whole.At(x, y)) << x << ", " << y;
  EXPECT_FALSE(IsRectEmpty(other->GetRectDots()));
}

// After one field moved only its old and new place are rendered again.
TEST_F(LabelEditing, AMoveRendersOnlyWhatChanged) {
  CLayoutField* a = Put(kRect, Rect{10000, 10000, 20000, 20000});
  Put(kRect, Rect{50000, 40000, 60000, 50000});
  EXPECT_EQ(label_->GetChangedRect(), (Rect{400, 320, 480, 400}));
  Select({a});
  label_->MoveSelectedFields(8, 0);
  label_->RedoCommands();
  EXPECT_EQ(label_->GetChangedRect(), (Rect{80, 80, 168, 160}));
  label_->UndoCommands();
  EXPECT_EQ(label_->GetChangedRect(), (Rect{80, 80, 168, 160}));
  // The label's attributes change everything.
  CLayoutAttrs attrs = label_->GetLayoutAttrs();
  attrs.NAME = u"x";
  label_->SetLayoutAttrs(0, attrs);
  label_->RedoCommands();
  EXPECT_EQ(label_->GetChangedRect(), (Rect{0, 0, 640, 480}));
}

}  // namespace
