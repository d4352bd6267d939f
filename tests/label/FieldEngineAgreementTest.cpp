// After every change of an attribute, a rotation or a new rectangle, a field of every kind
// draws dot for dot what the engine draws for the same field made directly; undoing the
// change draws the field as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "codes/structures/StructureFixture.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "label/CommandList.h"
#include "label/FieldCommands.h"
#include "label/LayoutFieldFactory.h"

namespace {

using namespace labeltest;

// The designer values worth trying per attribute; FONT and SIZE stay as the kind has them.
std::vector<std::int32_t> ValuesOf(int index) {
  switch (index) {
    case kFieldAttrRotation: return {8, 4, 2, 1};
    case kFieldAttrInset: case kFieldAttrAdjustH: case kFieldAttrAdjustV: return {1, 2, 4};
    case kFieldAttrFill: return {2, 4, 8, 16, 1};
    case kFieldAttrFrame: return {2, 4, 8, 16, 32, 1};
    case kFieldAttrFont: case kFieldAttrSize: case kFieldAttrPattern: return {};
    case kFieldAttrLeading: return {6, 0};
    default: return {1, 0};
  }
}

class FieldAgreement : public EngineWithFonts {
 protected:
  // A field of the kind on a laid-out label, drawn once.
  std::unique_ptr<CLayoutField> Make(TestLabel& label, int kind) {
    structures_.Put(Generic(kLayCode), 0, cstest::Make(300, {{cstest::kKonstante, -1, -1, u"400638133393"}}));
    label.SetStructures(&structures_);
    label.CreateDeviceLayout();
    auto field = CLayoutFieldFactory::CreateField(&label, Generic(kind), Rect{2000, 1500, 30000, 17000});
    if (kind == kLayCode) static_cast<CGofLayFieldCodeData*>(field->GetData())->SetValue(CGofLayFieldCodeData::CODE_HEIGHT, 30);
    field->UpdateContent();
    return field;
  }

  // The field's own drawing against the engine's.
  ::testing::AssertionResult DrawsAsEngine(TestLabel& label, CLayoutField& field) {
    label.ClearBitmap();
    const std::int32_t drawn = field.RenderDeviceField();
    LayLabel* direct = CreateContext(label.GetLabelSizeDots(), SizeTable());
    const GofError engine = DrawDirectly(field, direct);
    ::testing::AssertionResult same = SameDots(label.View(), ViewOf(direct, label.GetLabelSizeDots()));
    LayDelete(direct);
    if (drawn != engine) return ::testing::AssertionFailure() << "results " << drawn << " and " << engine;
    return same;
  }

  TestStructures structures_;
};

TEST_F(FieldAgreement, EveryAttributeChangeOfEveryKind) {
  for (int kind : kAllKinds) {
    TestLabel label(kDeviceVy, 40000, 20000);
    auto field = Make(label, kind);
    CCommandList history;
    for (int index = 0; index < kFieldAttrCount; ++index) {
      if (*field->GetFieldAttrs()->AttrAt(index) == ATTR_MIXED) continue;
      for (std::int32_t value : ValuesOf(index)) {
        SCOPED_TRACE("kind " + std::to_string(kind) + " attribute " + std::to_string(index) + " = " +
                     std::to_string(value));
        CLayoutFieldAttrs change;
        *change.AttrAt(index) = value;
        history.Add(std::make_unique<CCmdFieldSetAttrs>(NewCommandGroup(), field.get(), &change));
        history.Redo();
        ASSERT_EQ(*field->GetFieldAttrs()->AttrAt(index), value);
        EXPECT_TRUE(DrawsAsEngine(label, *field));
      }
    }
    // Back to the start, one change at a time.
    while (history.CanUndo()) history.Undo();
    SCOPED_TRACE("kind " + std::to_string(kind) + " after undo");
    EXPECT_TRUE(DrawsAsEngine(label, *field));
  }
}

TEST_F(FieldAgreement, RotationAndResizeOfEveryKind) {
  for (int kind : kAllKinds) {
    TestLabel label(kDeviceLabelPrinter, 40000, 20000);
    auto field = Make(label, kind);
    CCommandList history;
    for (int turn = 0; turn < 4; ++turn) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " turn " + std::to_string(turn));
      history.Add(std::make_unique<CCmdFieldRotate>(NewCommandGroup(), field.get()));
      history.Redo();
      EXPECT_TRUE(DrawsAsEngine(label, *field));
    }
    for (const Rect& r : {Rect{500, 500, 39000, 19000}, Rect{12000, 4000, 20000, 9000}, Rect{30000, 15000, 3000, 2000}}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " rectangle " + std::to_string(r.left));
      history.Add(std::make_unique<CCmdFieldSetRect>(NewCommandGroup(), field.get(), r));
      history.Redo();
      EXPECT_EQ(field->GetRect(), NormalizedRect(r));
      EXPECT_TRUE(DrawsAsEngine(label, *field));
    }
    while (history.CanUndo()) history.Undo();
    EXPECT_EQ(field->GetRect(), (Rect{2000, 1500, 30000, 17000}));
    EXPECT_EQ(field->GetFieldAttrs()->ROTATION, kind == kLayLine ? ATTR_MIXED : 1);
    EXPECT_TRUE(DrawsAsEngine(label, *field));
  }
}

}  // namespace
