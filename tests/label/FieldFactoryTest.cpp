// The factory makes the field class of a variable's kind with the start attributes of the
// kind on the label's device type, and the field's engine field draws as the engine itself
// draws the same field.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "LabelFixture.h"
#include "codes/structures/StructureFixture.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "label/LayoutFieldFactory.h"

namespace {

using namespace labeltest;

// Position i names the attribute that AttrAt(i) returns, so a change in the index order has to be
// made here too.
const char* const kNames[kFieldAttrCount] = {"INSET", "ROTATION", "FILL", "FRAME", "ADJUST_H", "ADJUST_V",
                                              "FONT", "SIZE", "PATTERN", "AUTOLINE", "STIL0", "STIL1",
                                              "STIL2", "STIL3", "STIL4", "STIL5", "CLIP", "TCLIP",
                                              "CLEAR", "FCLEAR", "UEBERL", "UNTERL", "BOLD", "LEADING"};

// "NAME=value ..." of the attributes that are set, in index order.
std::string SetAttrs(const CLayoutFieldAttrs& a) {
  std::string s;
  // Unset attributes leave no trace and the space goes only between entries: with ROTATION alone
  // set the result is "ROTATION=1", with nothing set it is empty.
  for (int i = 0; i < kFieldAttrCount; ++i)
    if (*a.AttrAt(i) != ATTR_MIXED) s += std::string(s.empty() ? "" : " ") + kNames[i] + "=" + std::to_string(*a.AttrAt(i));
  return s;
}

class FieldFactory : public EngineWithFonts {};

TEST_F(FieldFactory, NoFieldWithoutLabelOrForAnUnknownVariable) {
  TestLabel label(kDeviceVy, 60000, 40000);
  EXPECT_EQ(CLayoutFieldFactory::CreateField(nullptr, Generic(kLayText), Rect{0, 0, 1000, 1000}), nullptr);
  EXPECT_EQ(CLayoutFieldFactory::CreateField(&label, 4711, Rect{0, 0, 1000, 1000}), nullptr);
  // A variable of a kind without field class.
  label.Database().AddVariable(Variable(955, 55, kDeviceVy, u"", true));
  // The database knows 955, so here it is the kind 55 that ends in null and not the lookup of the
  // id, as with 4711.
  EXPECT_EQ(CLayoutFieldFactory::CreateField(&label, 955, Rect{0, 0, 1000, 1000}), nullptr);
}

TEST_F(FieldFactory, StartAttributesOfEveryKindPerDeviceType) {
  // The attrs text is compared as a whole, so a row fails on a missing attribute as well as on an
  // extra one; an empty string demands that none is set. FONT=2 in the text rows comes from the
  // variable, as the standard font test below shows.
  const struct {
    int kind;
    DeviceType type;
    const char* attrs;
  } cases[] = {
      {kLayLine, kDeviceVy, "ADJUST_H=1 ADJUST_V=1 SIZE=-1 PATTERN=0"},
      {kLayLine, kDeviceRy, "SIZE=-1 PATTERN=0"},
      {kLayLine, kDeviceFe2, "SIZE=-1 PATTERN=0"},
      {kLayRect, kDeviceQo, "INSET=4 ROTATION=1 FILL=1 FRAME=1 ADJUST_H=1 ADJUST_V=1 SIZE=8 PATTERN=0 STIL1=1 STIL2=0"},
      {kLayRect, kDeviceRy, "ROTATION=1 SIZE=8 PATTERN=0"},
      {kLayRect, kDeviceFe2, "SIZE=8 PATTERN=0"},
      {kLayText, kDeviceLabelPrinter,
       "INSET=4 ROTATION=1 FILL=1 FRAME=1 ADJUST_H=1 FONT=2 SIZE=-1 AUTOLINE=1 TCLIP=0 UEBERL=0 UNTERL=0 LEADING=0"},
      {kLayText, kDeviceRy, "INSET=4 ROTATION=1 FONT=2 SIZE=-1 TCLIP=0 LEADING=0"},
      {kLayText, kDeviceFe2, "INSET=4 ROTATION=1 ADJUST_H=1 FONT=2 SIZE=-1 AUTOLINE=1 TCLIP=0 LEADING=0"},
      {kLayCode, kDeviceVy, "ROTATION=1"},
      {kLayCode, kDeviceRy, "ROTATION=1"},
      {kLayCode, kDeviceFe2, ""},
      {kLayLogo, kDeviceTzaChina, "INSET=4 ROTATION=1 FILL=1 FRAME=1 ADJUST_H=1 ADJUST_V=1 STIL1=1 STIL2=0"},
      {kLayLogo, kDeviceRy, "ROTATION=1 STIL1=1 STIL2=0"},
      {kLayLogo, kDeviceFe2, "STIL1=1 STIL2=0"},
      {kLayRegion, kDeviceVy, "INSET=4 ROTATION=1 FILL=1 FRAME=1 ADJUST_H=1 ADJUST_V=1"},
      {kLayRegion, kDeviceRy, "ROTATION=1"},
      {kLayRegion, kDeviceFe2, ""},
      {kLaySimpleText, kDeviceVy,
       "INSET=4 ROTATION=1 FILL=1 FRAME=1 ADJUST_H=1 ADJUST_V=1 FONT=2 SIZE=-1 TCLIP=0 UEBERL=0 UNTERL=0"},
      {kLaySimpleText, kDeviceRy, "INSET=4 ROTATION=1 FONT=2 SIZE=-1 TCLIP=0"},
      {kLaySimpleText, kDeviceFe2, "INSET=4 ADJUST_H=1 FONT=2 SIZE=-1 TCLIP=0"},
      {kLayStatistics, kDeviceQo, "INSET=4 ROTATION=1 FILL=1 FRAME=1 ADJUST_H=1 ADJUST_V=1 STIL1=0 STIL2=0"},
      {kLayStatistics, kDeviceRy, "ROTATION=1"},
      {kLayStatistics, kDeviceFe2, ""},
      {kLayClock, kDeviceVy, "INSET=4 ROTATION=1 FILL=1 FRAME=1 ADJUST_H=1 ADJUST_V=1"},
      {kLayClock, kDeviceRy, "ROTATION=1"},
      {kLayClock, kDeviceFe2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " on type " + std::to_string(c.type));
    // The device type is given to a label when it is made, so each row needs a label of its own.
    TestLabel label(c.type, 60000, 40000);
    auto field = CLayoutFieldFactory::CreateField(&label, Generic(c.kind), Rect{1000, 1000, 20000, 10000});
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetKind(), c.kind);
    EXPECT_EQ(SetAttrs(*field->GetFieldAttrs()), c.attrs);
    // Each keeps a content record of its own kind.
    ASSERT_NE(field->GetData(), nullptr);
    EXPECT_EQ(field->GetData()->GetType(), c.kind);
    EXPECT_EQ(field->GetDeviceField(), nullptr);  // the label has no engine side
  }
}

// A variable without a standard font (0, as in the shipped databases) leaves the start font
// 4, which every family's size table has; one that names a font gives it.
TEST_F(FieldFactory, TextsTakeTheStandardFontOnlyWhenOneIsNamed) {
  for (int kind : {kLayText, kLaySimpleText}) {
    SCOPED_TRACE(kind);
    TestLabel label(kDeviceVy, 60000, 40000);
    auto none = Variable(971, kind, kDeviceVy, u"AB", true);
    // Has to be set before the variable moves into the database and before CreateField takes the
    // start font from it.
    none->SetStandardValue(0);
    label.Database().AddVariable(std::move(none));
    auto field = CLayoutFieldFactory::CreateField(&label, 971, Rect{0, 0, 20000, 10000});
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetFieldAttrs()->FONT, 4);
    // The generic variables name font 2, and that value replaces the 4.
    auto named = CLayoutFieldFactory::CreateField(&label, Generic(kind), Rect{0, 0, 20000, 10000});
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->GetFieldAttrs()->FONT, 2);
  }
}

TEST_F(FieldFactory, RightAlignedTextsExceptOnRyTerminals) {
  TestLabel vy(kDeviceVy, 60000, 40000), ry(kDeviceRy, 60000, 40000);
  auto text = CLayoutFieldFactory::CreateField(&vy, kVarRightText, Rect{0, 0, 20000, 10000});
  // The variable's alignment gives 4 here, where the generic texts in the table above start with
  // 1.
  EXPECT_EQ(text->GetFieldAttrs()->ADJUST_H, 4);
  auto ryText = CLayoutFieldFactory::CreateField(&ry, kVarRightText, Rect{0, 0, 20000, 10000});
  // Texts on Ry have no ADJUST_H, so the variable's alignment must not add one; ROTATION shows
  // that the field otherwise got its start attributes.
  EXPECT_EQ(ryText->GetFieldAttrs()->ADJUST_H, ATTR_MIXED);
  EXPECT_EQ(ryText->GetFieldAttrs()->ROTATION, 1);
}

TEST_F(FieldFactory, EveryKindDrawsAsTheEngineDrawsIt) {
  for (int kind : kAllKinds) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    TestLabel label(kDeviceVy, 40000, 20000);
    TestStructures structures;
    // The code field is drawn from this structure; without one its rendering would end in an error
    // and leave no code to compare.
    structures.Put(Generic(kLayCode), 0, cstest::Make(300, {{cstest::kKonstante, -1, -1, u"400638133393"}}));
    label.SetStructures(&structures);
    // Comes before CreateField, since a field made on a label without an engine side has no engine
    // field.
    label.CreateDeviceLayout();
    auto field = CLayoutFieldFactory::CreateField(&label, Generic(kind), Rect{1000, 1000, 36000, 18000});
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->GetDeviceField(), nullptr);
    // Set before UpdateContent, which carries the data into the engine field that is drawn.
    if (kind == kLayCode) static_cast<CGofLayFieldCodeData*>(field->GetData())->SetValue(CGofLayFieldCodeData::CODE_HEIGHT, 40);
    field->UpdateContent();
    const std::int32_t drawn = field->RenderDeviceField();
    LayLabel* direct = CreateContext(label.GetLabelSizeDots(), SizeTable());
    // The result codes must match too, so a field that reports an error agrees only if the engine
    // reports the same one.
    EXPECT_EQ(DrawDirectly(*field, direct), drawn);
    EXPECT_TRUE(SameDots(label.View(), ViewOf(direct, label.GetLabelSizeDots())));
    // Regions and statistics have no resource here; the others print.
    if (kind != kLayRegion && kind != kLayStatistics) {
      // Two blank bitmaps are equal as well; the ink shows that something was really drawn.
      EXPECT_GT(Ink(label.View()), 0);
    }
    // Frees the context from CreateContext. Only EXPECT checks stand between the two, so a failed
    // one does not return early and skip this.
    LayDelete(direct);
  }
}

}  // namespace
