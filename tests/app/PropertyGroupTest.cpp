// The property groups without a window: which items a field or the label shows with the
// values of the model, and what a committed value does to the label (one undoable change).
#include <gtest/gtest.h>

#include "app/PropertyGroup.h"
#include "app/PropertyGroupKinds.h"
#include "app/QelApp.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "devres/logos/HalvornLogo.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/EditRules.h"
#include "label/Label.h"
#include "label/LabelFixture.h"
#include "tests/support/LabelEnvironment.h"
#include "tests/support/CaptureMessages.h"

namespace {

using namespace labeltest;

constexpr VariableId kLine = 901, kRect = 902, kSimple = 911, kLogo = 907, kRegion = 910, kClock = 940;

class PropertyGroups : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    saved_ = QelGetDefaults();
    QelGetDefaults().StatusBarUnit = kUnitDots;
    ASSERT_TRUE(combination_.LoadFieldDatabase());
    combination_.SetSizeTable(SizeTable());
    CLayoutAttrs a;
    a.DEVICE_TYPE = kDeviceVy;
    a.LABEL_X = a.SIZE_X = 80000;
    a.LABEL_Y = a.SIZE_Y = 60000;
    label_ = std::make_unique<CLabel>(a, &combination_);
  }
  void TearDown() override {
    label_.reset();
    QelGetDefaults() = saved_;
    EngineWithFonts::TearDown();
  }
  CLayoutField* Put(VariableId id, const Rect& micrometres) {
    EXPECT_TRUE(label_->CreateField(id, micrometres));
    label_->RedoCommands();
    return label_->GetFirstSelectedField();
  }
  static int Index(CGridItem& g, int id) { return g.IndexOf(g.Find(id)); }
  static std::vector<int> Ids(const CGridItem& g) {
    std::vector<int> ids;
    for (const auto& item : g.Items()) ids.push_back(item->id);
    return ids;
  }

  qeltest::CaptureMessages messages_;
  qeltest::LabelEnvironment combination_{kDeviceVy};
  std::unique_ptr<CLabel> label_;
  CDefaultAttributes saved_;
};

TEST_F(PropertyGroups, FieldGroupsShowTheirItemsWithTheModelsValues) {
  CLayoutField* line = Put(kLine, {10000, 5000, 30000, 6000});
  ASSERT_NE(line, nullptr);
  auto group = MakeFieldGroup(line, label_.get());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetType(), kGridLine);
  EXPECT_EQ(Ids(*group), (std::vector<int>{87, 88, 34, 37, 38, 35, 36, 28, 142}));
  EXPECT_EQ(group->Find(kPropX)->length->Text(), u"80 Dot");
  EXPECT_EQ(group->Find(kPropX)->description, u"Linke Kante des Feldes.");
  EXPECT_EQ(group->Find(kPropY)->description, u"Obere Kante des Feldes.");
  EXPECT_EQ(group->Find(kPropWidth)->length->GetMicrometres(), 20000);
  EXPECT_TRUE(group->Find(kPropField)->readOnly);
  EXPECT_EQ(group->Find(142)->choices.size(), 9u);
  EXPECT_EQ(group->GetRect(), (Rect{10000, 5000, 30000, 6000}));

  CLayoutField* rect = Put(kRect, {1000, 1000, 11000, 9000});
  auto rg = MakeFieldGroup(rect, label_.get());
  EXPECT_EQ(rg->GetType(), kGridRect);
  EXPECT_EQ(Ids(*rg), (std::vector<int>{87, 88, 34, 37, 38, 35, 36, 28, 29, 30, 142, 33}));
  EXPECT_EQ(rg->Find(33)->choices.back().text, u"ausgefüllt");
  EXPECT_EQ(rg->Find(33)->choices.front().text, u" 1");

  CLayoutField* simple = Put(kSimple, {1000, 20000, 31000, 25000});
  auto tg = MakeFieldGroup(simple, label_.get());
  EXPECT_EQ(tg->GetType(), kGridText);
  EXPECT_NE(tg->Find(kPropMaxLength), nullptr);
  EXPECT_NE(tg->Find(22), nullptr);
  // No field: the label's own group.
  auto lg = MakeFieldGroup(nullptr, label_.get());
  EXPECT_EQ(lg->GetType(), kGridLabel);
  EXPECT_EQ(lg->Find(99)->length->GetMicrometres(), 80000);
}

TEST_F(PropertyGroups, CommittedPositionMovesTheFieldAsOneUndoableChange) {
  CLayoutField* line = Put(kLine, {10000, 5000, 30000, 6000});
  auto group = MakeFieldGroup(line, label_.get());
  const std::size_t before = label_->GetCommands().GetCount();
  ASSERT_TRUE(group->CommitText(Index(*group, kPropX), u"100"));
  EXPECT_EQ(line->GetRect(), (Rect{12500, 5000, 32500, 6000}));
  EXPECT_GT(label_->GetCommands().GetCount(), before);
  label_->UndoCommands();
  EXPECT_EQ(line->GetRect(), (Rect{10000, 5000, 30000, 6000}));
  // Typing alone moves nothing.
  EXPECT_TRUE(group->EditText(Index(*group, kPropX), u"300"));
  EXPECT_EQ(line->GetRect().left, 10000);
}

TEST_F(PropertyGroups, RectangleLineWidthAndFrameReachTheField) {
  CLayoutField* rect = Put(kRect, {1000, 1000, 11000, 9000});
  auto group = MakeFieldGroup(rect, label_.get());
  // A pick is shown at once but recorded only on commit.
  const std::size_t commands = label_->GetCommands().GetCount();
  const std::int32_t frame = rect->GetFieldAttrs()->FRAME;
  EXPECT_TRUE(group->EditText(Index(*group, 29), u"Doppelter Rahmen"));
  EXPECT_EQ(label_->GetCommands().GetCount(), commands);
  EXPECT_EQ(rect->GetFieldAttrs()->FRAME, frame);
  ASSERT_TRUE(group->CommitNumber(Index(*group, 33), 17));
  EXPECT_EQ(rect->GetFieldAttrs()->STIL1, 0);
  const std::int32_t size = rect->GetFieldAttrs()->SIZE;
  ASSERT_TRUE(group->CommitNumber(Index(*group, 33), 3));
  EXPECT_EQ(rect->GetFieldAttrs()->STIL1, 1);
  EXPECT_EQ(rect->GetFieldAttrs()->SIZE, 3);
  ASSERT_TRUE(group->CommitNumber(Index(*group, 29), 4));
  EXPECT_EQ(rect->GetFieldAttrs()->FRAME, 4);
  label_->UndoCommands();
  EXPECT_NE(rect->GetFieldAttrs()->FRAME, 4);
  label_->UndoCommands();
  EXPECT_EQ(rect->GetFieldAttrs()->STIL1, 0);
  EXPECT_EQ(rect->GetFieldAttrs()->SIZE, size);
}

// The grid holds a text's lines apart by LF, the field by CR LF; a backslash and an "n"
// typed into a text stay what they are.
TEST_F(PropertyGroups, TextContentLineBreaksTravelAsCrLf) {
  struct Case {
    const char16_t *typed, *stored, *shown;
  } cases[] = {
      {u"ab\ncd", u"ab\r\ncd", u"ab\ncd"},
      {u"ab\r\ncd\n", u"ab\r\ncd\r\n", u"ab\ncd\n"},
      {u"C:\\neu", u"C:\\neu", u"C:\\neu"},
  };
  for (const Case& c : cases) {
    CLayoutField* simple = Put(kSimple, {1000, 20000, 31000, 25000});
    auto group = MakeFieldGroup(simple, label_.get());
    ASSERT_TRUE(group->Find(22)->multiLine);
    ASSERT_TRUE(group->CommitText(Index(*group, 22), c.typed));
    const auto* data = dynamic_cast<const CGofLayFieldTextBase*>(simple->GetData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetText(), c.stored);
    group->UpdateFromObject();
    EXPECT_EQ(group->Find(22)->Text(), c.shown);
  }
}

TEST_F(PropertyGroups, UnitSwitchKeepsEveryLengthOfTheGroup) {
  CLayoutField* line = Put(kLine, {12345, 5000, 30001, 6000});
  auto group = MakeFieldGroup(line, label_.get());
  for (int unit : {kUnitMillimetres, kUnitDots, kUnitMillimetres}) {
    QelGetDefaults().StatusBarUnit = unit;
    group->UpdateUnits();
  }
  // Shown with the user's decimal separator.
  const TYNumericLocale saved = NumericLocale();
  NumericLocale().decimalSeparator = u',';
  group->Find(kPropX)->length->FormatValue();
  EXPECT_EQ(group->Find(kPropX)->length->Text(), u"12,34 mm");
  NumericLocale() = saved;
  EXPECT_EQ(group->GetRect(), (Rect{12345, 5000, 30001, 6000}));
}

TEST_F(PropertyGroups, LabelSizeChangesTheLabelUndoablyAndConstrainsTheLayout) {
  auto group = MakeFieldGroup(nullptr, label_.get());
  auto* lg = static_cast<CGridItemLabel*>(group.get());
  EXPECT_TRUE(group->Find(107)->readOnly);  // extended layout off
  ASSERT_TRUE(group->CommitNumber(Index(*group, 144), 1));
  EXPECT_FALSE(group->Find(107)->readOnly);
  ASSERT_TRUE(group->CommitText(Index(*group, 99), u"400"));  // 50 mm
  EXPECT_EQ(label_->GetLayoutAttrs().SIZE_X, 50000);
  EXPECT_EQ(label_->GetLayoutAttrs().LABEL_X, 50000);  // constrained to the new width
  label_->UndoCommands();
  EXPECT_EQ(label_->GetLayoutAttrs().SIZE_X, 80000);
  group->UpdateFromObject();  // as the pane does after an undo
  // A Vy label has no gap, offset, reversing or rotation items.
  EXPECT_EQ(group->Find(149), nullptr);
  EXPECT_EQ(group->Find(111), nullptr);
  // Another resolution keeps every length in micrometres and shows it in the new dots.
  ASSERT_TRUE(group->CommitNumber(Index(*group, 91), 12000));
  EXPECT_EQ(label_->GetLayoutAttrs().DPM, 12000);
  EXPECT_EQ(label_->GetLayoutAttrs().SIZE_X, 80000);
  EXPECT_EQ(group->Find(99)->length->Text(), u"960 Dot");
  // Keeping the layout inside a smaller label: the offset first, then the width left.
  label_->UndoCommands();
  group->UpdateFromObject();
  ASSERT_TRUE(group->CommitText(Index(*group, 109), u"560"));  // offset 70 mm
  EXPECT_EQ(label_->GetLayoutAttrs().POS_X, 70000);
  EXPECT_EQ(label_->GetLayoutAttrs().LABEL_X, 10000);
  lg->ConstrainLayout(0);
}

TEST_F(PropertyGroups, RegionNumberIsPickedShownAndCommittedAsOneChange) {
  CLayoutField* region = Put(kRegion, {1000, 1000, 21000, 11000});
  const struct {
    DeviceType type;
    std::size_t choices;
  } cases[] = {{kDeviceVy, 21}, {kDeviceQo, 7}, {kDeviceRy, 0}};
  for (const auto& c : cases) {
    CLayoutAttrs a = label_->GetLayoutAttrs();
    a.DEVICE_TYPE = c.type;
    label_->SetLayoutAttrs(0, a);
    label_->RedoCommands();
    auto g = MakeFieldGroup(region, label_.get());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetType(), kGridRegion);
    EXPECT_EQ(g->Find(44)->choices.size(), c.choices) << c.type;
  }
  auto g = MakeFieldGroup(region, label_.get());
  const std::size_t commands = label_->GetCommands().GetCount();
  EXPECT_TRUE(g->EditText(Index(*g, 44), u"3"));
  EXPECT_EQ(label_->GetCommands().GetCount(), commands);
  ASSERT_TRUE(g->CommitNumber(Index(*g, 44), 5));
  EXPECT_EQ(dynamic_cast<const CGofLayFieldRgnData*>(region->GetData())->GetNumber(), 5u);
  label_->UndoCommands();
  EXPECT_NE(dynamic_cast<const CGofLayFieldRgnData*>(region->GetData())->GetNumber(), 5u);
}

TEST_F(PropertyGroups, LogoFieldOffersTheProjectsLogosAndTakesItsTicks) {
  CQelApp& app = QelGetApp();
  CCombination* combination = app.NewProject().AddCombination(kDeviceVy);
  for (std::int32_t n : {2, 1, 44444}) {
    auto* logo = new CHalvornLogo;
    logo->SetNumber(n);
    logo->SetName(n == 1 ? u"Eins" : u"Zwei");
    if (!combination->AddResource(logo, nullptr)) delete logo;
  }
  CLayoutField* field = Put(kLogo, {1000, 1000, 21000, 11000});
  auto g = MakeFieldGroup(field, label_.get());
  EXPECT_EQ(g->GetType(), kGridIcon);
  std::vector<std::u16string> texts;
  for (const PropChoice& c : g->Find(43)->choices) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"0000 (Logo 0)", u"0001 (Eins)", u"0002 (Zwei)"}));
  EXPECT_TRUE(g->Find(43)->editable);
  ASSERT_TRUE(g->CommitNumber(Index(*g, 39), 1));
  EXPECT_EQ(field->GetFieldAttrs()->STIL1, 0);
  ASSERT_TRUE(g->CommitNumber(Index(*g, 43), 2));
  EXPECT_EQ(dynamic_cast<const CGofLayFieldIconData*>(field->GetData())->GetNumber(), 2u);
  app.CloseProject();
}

TEST_F(PropertyGroups, ClockTextAndTimeReachTheField) {
  CLayoutField* clock = Put(kClock, {1000, 1000, 31000, 11000});
  auto g = MakeFieldGroup(clock, label_.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetType(), kGridClock);
  ASSERT_TRUE(g->CommitText(Index(*g, 50), u"Zeit"));
  ASSERT_TRUE(g->CommitText(Index(*g, 46), u"13"));
  const auto* data = dynamic_cast<const CGofLayFieldClockData*>(clock->GetData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetText(), u"Zeit");
  EXPECT_EQ(data->GetTime().hour, 13);
  // Unreadable text leaves the number as it was.
  const std::int32_t minute = g->Find(47)->Number();
  EXPECT_FALSE(g->CommitText(Index(*g, 47), u"abc"));
  EXPECT_EQ(g->Find(47)->Number(), minute);
  EXPECT_EQ(data->GetTime().minute, minute);
}

}  // namespace
