// The label's lookups over its fields after sequences of edits: after every step each
// field's place, the selection, the fields of a variable and the fields overlapping a
// rectangle are what a walk over every field gives, and the part an edit renders again is
// what a whole render gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "foundation/Archive.h"
#include "label/Label.h"
#include "label/LabelCommands.h"
#include "tests/support/LabelEnvironment.h"
#include "tests/support/CaptureMessages.h"

namespace {

using namespace labeltest;

constexpr VariableId kRect = 902, kSimple = 911;

// 80 x 60 mm (640 x 480 dots): 48 fields of 8 x 8 mm in 10 mm cells, frames and texts in
// turn, and a frame over the middle that overlaps many of them.
class FieldLookups : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    ASSERT_TRUE(combination_.LoadFieldDatabase());
    combination_.SetSizeTable(SizeTable());
    Fresh();
  }
  // Starts over with a new label. The list is emptied first because it holds plain pointers to
  // fields of the old label, which dies in the assignment. Afterwards indices 0 to 47 are the
  // cells row by row and 48 is the large frame.
  void Fresh() {
    fields_.clear();
    label_ = std::make_unique<CLabel>(Attrs(8000), &combination_);
    ASSERT_NE(label_->GetDeviceLayout(), nullptr);
    // Eight columns by six rows, with 1 mm left free on each side of a cell. Field 9 is column 1,
    // row 1: (11000, 11000, 19000, 19000), a frame because 9 is odd; the 24 even ones are texts.
    for (int i = 0; i < 48; ++i) {
      const int x = i % 8 * 10000, y = i / 8 * 10000;
      fields_.push_back(Put(i % 2 ? kRect : kSimple, Rect{x + 1000, y + 1000, x + 9000, y + 9000}));
    }
    fields_.push_back(Put(kRect, Rect{15000, 15000, 65000, 45000}));
  }
  void TearDown() override {
    label_.reset();
    EngineWithFonts::TearDown();
  }

  // At 8000 dots per metre the 80 by 60 mm are 640 by 480 dots, at 12000 they are 960 by 720.
  static CLayoutAttrs Attrs(DotsPerMetre dpm) {
    CLayoutAttrs a;
    a.DEVICE_TYPE = kDeviceVy;
    a.LABEL_X = a.SIZE_X = 80000;
    a.LABEL_Y = a.SIZE_Y = 60000;
    a.DPM = dpm;
    return a;
  }
  // CreateField only adds a command and RedoCommands carries it out. The new field is then the
  // selected one, which is how its pointer is found.
  CLayoutField* Put(VariableId id, const Rect& micrometres) {
    label_->CreateField(id, micrometres);
    label_->RedoCommands();
    return label_->GetFirstSelectedField();
  }
  // Indices count in fields_, the order of creation, which can differ from the order in the label
  // after layer changes or with ZEV fields.
  void Select(const std::vector<int>& which) {
    label_->SelectAll(false);
    for (int i : which) label_->SelectField(fields_[static_cast<std::size_t>(i)], true);
  }
  // Adds the operation's commands and carries them out.
  void Run(const std::function<void()>& operation) {
    operation();
    if (label_->CanRedo()) label_->RedoCommands();
  }

  // Every lookup against a walk over the whole list.
  ::testing::AssertionResult AgreesWithAWalk() const {
    // The plain list, hidden fields included, from which the expected answers are worked out
    // without the lookups under test.
    std::vector<CLayoutField*> all;
    label_->GetFieldList(all, false, true);
    std::vector<CLayoutField*> selected;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (label_->GetFieldIndex(all[i]) != static_cast<int>(i))
        return ::testing::AssertionFailure() << "field " << i << " is found at " << label_->GetFieldIndex(all[i]);
      if (all[i]->IsSelected()) selected.push_back(all[i]);
    }
    std::vector<CLayoutField*> asked;
    label_->GetFieldList(asked, true, false);
    if (asked != selected) return ::testing::AssertionFailure() << asked.size() << " selected, a walk finds " << selected.size();
    if (label_->GetFirstSelectedField() != (selected.empty() ? nullptr : selected.front()))
      return ::testing::AssertionFailure() << "another first selected field";
    if (label_->HasMultiSelection() != (selected.size() > 1)) return ::testing::AssertionFailure() << "multi-selection";
    // Expects the first field in list order that is not hidden. Outside the ZEV sequence the two
    // ZEV variables have no field, and null is the right answer.
    for (VariableId id : {kRect, kSimple, kVariableZevLogo, kVariableUvStrip}) {
      CLayoutField* first = nullptr;
      for (CLayoutField* f : all)
        if (!first && !f->IsHidden() && f->GetVariable() && f->GetVariable()->GetVariableId() == id) first = f;
      if (label_->FindFieldOfVariable(id) != first) return ::testing::AssertionFailure() << "variable " << id;
    }
    const Size size = label_->GetLabelSizeDots();
    // The whole label, and two rectangles that reach past opposite corners. The grid below starts
    // at -20 and moves in steps of 41 by 37 dots, which do not divide the 80-dot cells, so its
    // probes of 29 by 23 dots meet field edges at changing offsets.
    std::vector<Rect> probes{{0, 0, size.cx, size.cy}, {-50, -50, 3, 3}, {size.cx - 2, size.cy - 2, size.cx + 90, size.cy + 90}};
    for (int y = -20; y < size.cy + 20; y += 37)
      for (int x = -20; x < size.cx + 20; x += 41) probes.push_back(Rect{x, y, x + 29, y + 23});
    // Hidden fields give probes too, so the places that deleted fields left are asked for as well.
    for (CLayoutField* f : all) probes.push_back(f->GetRectDots());
    for (const Rect& p : probes) {
      std::vector<CLayoutField*> walk;
      for (CLayoutField* f : all)
        if (!f->IsHidden() && !IsRectEmpty(IntersectRects(f->GetRectDots(), p))) walk.push_back(f);
      // Compares the order as well as the members: the fields have to come in list order.
      if (label_->GetFieldsOverlapping(p) != walk)
        return ::testing::AssertionFailure() << "over (" << p.left << ", " << p.top << ", " << p.right << ", "
                                             << p.bottom << ") " << label_->GetFieldsOverlapping(p).size()
                                             << " fields, a walk finds " << walk.size();
    }
    return ::testing::AssertionSuccess();
  }
  // The composed bitmap is what a whole render gives. The whole render starts the lookups
  // afresh, so it is checked once at the end of a sequence.
  ::testing::AssertionResult SameAsWholeRender() {
    const std::vector<std::uint8_t> partial = label_->GetComposedBitmap().bits;
    label_->RenderFields(true);
    return label_->GetComposedBitmap().bits == partial ? ::testing::AssertionSuccess()
                                                       : ::testing::AssertionFailure() << "the bitmaps differ";
  }

  qeltest::CaptureMessages messages_;
  // A combination whose variables a test may replace.
  struct Combination : qeltest::LabelEnvironment {
    using LabelEnvironment::LabelEnvironment;
    CDbLayoutFields* GetFieldDatabase() const override {
      return replaced ? replaced : LabelEnvironment::GetFieldDatabase();
    }
    // While this is null the environment's own database is used; the type change points it to ry_.
    CDbLayoutFields* replaced = nullptr;
  };
  Combination combination_{kDeviceVy};
  CDbLayoutFields ry_;
  std::unique_ptr<CLabel> label_;
  std::vector<CLayoutField*> fields_;
};

// A named edit. It acts on the label as the steps before it left it, so what an undo step takes
// back depends on its place in the sequence.
struct Step {
  std::string name;
  std::function<void()> run;
};

TEST_F(FieldLookups, AgreeWithAWalkAfterEveryEdit) {
  auto move = [this](std::vector<int> which, int dx, int dy) {
    // Captures by value, because the step runs after the outer lambda has returned; the inner one
    // may capture by reference, since Run calls it at once.
    return [=, this] {
      Select(which);
      Run([&] { label_->MoveSelectedFields(dx, dy); });
    };
  };
  auto undo = [this] { label_->UndoCommands(); };
  auto redo = [this] { label_->RedoCommands(); };
  auto layer = [this](int which, int mode) {
    return [=, this] {
      Select({which});
      Run([&] { label_->ChangeSelectedFieldsLayer(mode); });
    };
  };
  auto remove = [this](std::vector<int> which) {
    return [=, this] {
      Select(which);
      Run([&] { label_->DeleteSelectedFields(); });
    };
  };
  auto resolution = [this](DotsPerMetre dpm) {
    return [=, this] { Run([&] { label_->SetLayoutAttrs(0, Attrs(dpm)); }); };
  };
  struct Sequence {
    std::string name;
    std::vector<Step> steps;
  } sequences[] = {
      {"moves, undone and redone",
       {{"one across a cell edge", move({9}, 8, 0)},
        {"the same again", move({9}, 8, 0)},
        {"two over the frame", move({10, 20}, 30, 40)},
        {"the frame", move({48}, -100, -60)},
        {"undone", undo},
        {"undone again", undo},
        {"redone", redo},
        {"off the label and back", move({0}, -300, -300)}}},
      {"deleted, undone, redone",
       {{"three deleted", remove({18, 19, 27})},
        {"a hidden field selected", [this] {
           // Field 18 is hidden by the deletion before. Asking for it directly and through
           // SelectAll must leave the lookups agreeing with the walk. No command is added here, so
           // the two undo steps take back the neighbour's move and then the deletion.
           label_->SelectAll(false);
           label_->SelectField(fields_[18], true);
           label_->SelectAll(true);
         }},
        {"a neighbour moved into their place", move({26}, 40, 0)},
        {"undone", undo},
        {"undone again, the selected one shown", undo},
        {"redone", redo},
        {"the selection within a rectangle", [this] {
           label_->SelectFieldsInRect(Rect{0, 0, 300, 200}, 0);
           label_->SelectFieldsInRect(Rect{100, 100, 640, 480}, 2);
         }},
        {"those moved", [this] { Run([&] { label_->MoveSelectedFields(0, 16); }); }}}},
      {"layers",
       {{"the frame to the bottom", layer(48, CCmdLayoutChangeLayerPos::kToBottom)},
        {"moved there", move({48}, 16, 16)},
        {"one up", layer(48, CCmdLayoutChangeLayerPos::kUp)},
        {"a text to the top", layer(20, CCmdLayoutChangeLayerPos::kToTop)},
        {"a text down", layer(30, CCmdLayoutChangeLayerPos::kDown)},
        {"undone", undo},
        {"undone again", undo},
        {"the frame moved back", move({48}, -16, -16)}}},
      {"resolution and size",
       {{"12000 dots per metre", resolution(12000)},
        {"a move at the new resolution", move({12}, 12, 0)},
        {"undone", undo},
        {"back to 8000", undo},
        {"a move at the old one", move({12}, 8, 8)},
        {"a smaller label", [this] {
           // Only the width shrinks, from 640 to 400 dots. The probes follow, as they are laid out
           // from GetLabelSizeDots.
           CLayoutAttrs a = Attrs(8000);
           a.LABEL_X = a.SIZE_X = 50000;
           Run([&] { label_->ChangeLayoutAttrs(a); });
         }},
        {"a move on it", move({3}, 8, 0)},
        {"undone", undo},
        {"undone again", undo},
        {"the label turned", [this] { Run([&] { label_->RotateLabel(); }); }},
        {"a move on the turned label", move({5}, 0, 8)},
        {"undone", undo},
        {"turned back", undo}}},
      {"ZEV fields and pasted fields",
       {{"a ZEV logo and a strip", [this] {
           fields_.push_back(Put(kVariableZevLogo, Rect{40000, 20000, 50000, 30000}));
           fields_.push_back(Put(kVariableUvStrip, Rect{60000, 0, 70000, 60000}));
           // The 48 cells, the large frame and the two new fields. A failing ASSERT leaves only
           // this lambda; the walk after the step still runs.
           ASSERT_EQ(label_->GetFieldCount(false), 51);
           EXPECT_EQ(label_->GetFieldIndex(fields_[49]), 1);  // the strip below the logo
           EXPECT_EQ(label_->GetFieldIndex(fields_[50]), 0);
         }},
        {"a field on top of them", [this] { Put(kRect, Rect{42000, 22000, 68000, 28000}); }},
        {"the logo moved", move({49}, 24, 0)},
        {"the logo deleted", remove({49})},
        {"undone", undo},
        {"two fields copied and pasted", [this] {
           Select({4, 40});
           CArchive out;
           ASSERT_TRUE(label_->CopySelection(out));
           const std::vector<std::uint8_t> record = out.TakeBuffer();
           CArchive in(record);
           // The direction of the archive decides: the writing one copies the two selected fields,
           // the one built on the record pastes them. The count goes from 52, which includes the
           // field put on top, to 54.
           ASSERT_TRUE(label_->CopySelection(in));
           EXPECT_EQ(label_->GetFieldCount(false), 54);
         }},
        {"the pasted fields moved", [this] { Run([&] { label_->MoveSelectedFields(4, 4); }); }}}},
      {"type change",
       {{"a move first", move({7}, 8, 0)},
        {"the texts dropped", [this] {
           // Of the generic variables only the frame's exists on Ry.
           ry_.AddVariable(Variable(kRect, kLayRect, kDeviceRy, u"", true));
           // Fresh does not set this back, so the type change has to stay the last sequence; a
           // label made after it would find only the one Ry variable.
           combination_.replaced = &ry_;
           // The result counts the dropped fields, here the 24 texts at the even indices. The next
           // step therefore moves field 9, a frame, which is still there.
           EXPECT_EQ(label_->ChangeDeviceType(kDeviceRy), 24);
           // As the callers do: the engine side of the new family.
           EXPECT_TRUE(label_->CreateDeviceLayout());
         }},
        {"a frame moved", move({9}, 8, 8)}}},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    Fresh();
    // Checks the starting state, so that a later failure belongs to the step named in the trace.
    ASSERT_TRUE(AgreesWithAWalk());
    for (const Step& step : sequence.steps) {
      SCOPED_TRACE(step.name);
      step.run();
      // Stops at the first disagreement, since the later steps build on this state.
      ASSERT_TRUE(AgreesWithAWalk());
    }
    EXPECT_TRUE(SameAsWholeRender());
    EXPECT_TRUE(AgreesWithAWalk());
  }
}

}  // namespace
