// The label: fields of several kinds made by commands through the factory, edited, undone
// and redone group by group, with the composed bitmap after each step dot for dot what the
// engine draws for the same fields made directly; the layers with the ZEV fields at the
// bottom; selection, hit tests, guide lines and conversions as tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelFixture.h"
#include "codes/fielddb/FieldDbFiles.h"
#include "foundation/AppMode.h"
#include "foundation/DefaultAttributes.h"
#include "label/FieldCommands.h"
#include "label/Label.h"
#include "label/LabelCommands.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "label/LayoutFieldFactory.h"
#include "tests/support/CaptureMessages.h"

namespace {

using namespace labeltest;

// The combination as the label sees it: the shipped field database, the test's size table,
// no code structures.
class TestEnvironment : public CLabelEnvironment {
 public:
  // A constructor cannot end a test, so a failed load is only kept in loaded; tests that build on
  // the shipped variables assert it before they make a label.
  explicit TestEnvironment(DeviceType type) { loaded = LoadFieldDatabase(db, type); }
  // It is asked anew at each call, so a test can point other at a second database while a label is
  // alive. The environment does not own that database. The const method hands out a changeable
  // pointer, which is why db is mutable.
  CDbLayoutFields* GetFieldDatabase() const override { return other ? other : &db; }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  // Without the table the result is null and count stays unwritten, so the pointer has to be
  // tested before count is used.
  const std::uint8_t* GetSizeTable(int* count) const override {
    if (!withTable) return nullptr;
    *count = kSizeRecords;
    return SizeTable().data();
  }
  // The answer tells the label whether the combination rebuilt its resources. Tests set rebuilds
  // to choose it and read attrsChanged to see how often the label reported.
  bool OnLabelAttrsChanged(const CLayoutAttrs&) override {
    ++attrsChanged;
    return rebuilds;
  }
  mutable CDbLayoutFields db;
  int attrsChanged = 0;
  bool rebuilds = false;
  CDbLayoutFields* other = nullptr;  // the combination's database instead
  bool loaded = false;
  bool withTable = true;
};

// Ids of variables in the field database. The variable found under the id and device type decides
// which kind of field a create command makes.
constexpr VariableId kLine = 901, kRect = 902, kText = 904, kCode = 906, kLogo = 907, kSimple = 911;

// The view points into b.bits and copies nothing, so it is good only while the bitmap lives
// unchanged. The width comes from dots and not from the stride: a row of 601 dots takes 76 bytes,
// and the 7 spare bits are not part of the picture.
qeltest::Bitmap1View Composed(const LabelBitmap& b, const Size& dots) {
  return qeltest::Bitmap1View{dots.cx, dots.cy, b.stride, b.bits.data()};
}

class LabelRender : public EngineWithFonts {
 protected:
  // The label's composed bitmap against the engine drawing its visible fields directly, in
  // list order, into a context of its own; fields do not overlap.
  ::testing::AssertionResult ComposesAsEngine(const CLabel& label) {
    // The direct context gets the same dots and the same size table as the label, so a difference
    // can only come from how the label composes. It is freed after the comparison, because the
    // view of it reads its memory.
    const Size dots = label.GetLabelSizeDots();
    LayLabel* direct = CreateContext(dots, SizeTable());
    // Hidden fields are counted too, because GetFieldAt indexes the whole list; they are skipped
    // inside the loop. Counting just the visible ones would cut off the top layers as soon as one
    // field is hidden.
    for (int i = 0; i < label.GetFieldCount(false); ++i) {
      CLayoutField* f = label.GetFieldAt(i);
      // A field the engine refused is left out of the label.
      if (f->IsHidden() || f->GetLastDrawResult() != 0) continue;
      // The cast gives null for a field that is no bar code; such a field is drawn with its own
      // data, as is a bar code with a height of its own.
      auto* code = dynamic_cast<const CGofLayFieldCodeData*>(f->GetData());
      if (!code || code->GetValue(CGofLayFieldCodeData::CODE_HEIGHT) != 0) {
        DrawDirectly(*f, direct);
        continue;
      }
      // Bars of height 0 fit the field: the highest the symbol fits at.
      CGofLayFieldCodeData fitted(*code);
      // The height is tried on a copy, so the field's record keeps its 0. A field 18000 µm high at
      // 8 dots per millimetre starts at 144, then 143 and so on; the first answer other than
      // kCodeTooSmall ends the search, another error included. This relies on a refused try
      // leaving no dots in the context.
      for (int h = f->GetRectDots().Height(); h > 0; --h) {
        fitted.SetValue(CGofLayFieldCodeData::CODE_HEIGHT, static_cast<std::uint32_t>(h));
        if (DrawDirectly(*f, direct, &fitted) != kCodeTooSmall) break;
      }
    }
    ::testing::AssertionResult same = SameDots(Composed(label.GetComposedBitmap(), dots), ViewOf(direct, dots));
    LayDelete(direct);
    return same;
  }

  // The label owns the command; the returned pointer serves to read what the command made and is
  // good only while the label keeps it. Adding does not run the command: RedoCommands does, so
  // field is read after that call.
  template <class C, class... A>
  C* Add(CLabel& label, A&&... args) {
    auto c = std::make_unique<C>(std::forward<A>(args)...);
    // Taken before the move, which leaves c null.
    C* raw = c.get();
    label.AddCommand(std::move(c));
    return raw;
  }
};

TEST_F(LabelRender, CommandsUndoneAndRedoneGroupByGroup) {
  qeltest::CaptureMessages messages;
  TestEnvironment env(kDeviceVy);
  ASSERT_TRUE(env.loaded);
  CLabel label(kDeviceVy, &env);
  // The present attributes are copied, four are changed and the whole set is applied, so the rest
  // stays as it was. This comes before CreateDeviceLayout, which sizes the bitmap from them: 80000
  // µm at 8 dots per millimetre are 640 dots, 60000 µm are 480.
  label.ApplyLayoutAttrs([&] {
    CLayoutAttrs a = label.GetLayoutAttrs();
    a.LABEL_X = a.SIZE_X = 80000;
    a.LABEL_Y = a.SIZE_Y = 60000;
    return a;
  }());
  ASSERT_TRUE(label.CreateDeviceLayout());
  EXPECT_EQ(label.GetBitmapSize(), (Size{640, 480}));
  EXPECT_EQ(Ink(Composed(label.GetComposedBitmap(), label.GetLabelSizeDots())), 0);

  // states and names run in parallel: entry i holds the bits and the name after step i, with the
  // empty label at 0. The undo and redo walks below index both.
  std::vector<std::vector<std::uint8_t>> states{label.GetComposedBitmap().bits};
  std::vector<std::string> names{"empty"};
  // Runs the group just added and records its picture. One call must stand for exactly one command
  // group, because each later undo is compared with the entry before it.
  auto step = [&](const std::string& name) {
    label.RedoCommands();
    SCOPED_TRACE(name);
    EXPECT_TRUE(ComposesAsEngine(label));
    // Without this a command that does nothing would pass, since the label and the direct drawing
    // would still agree on the old picture.
    EXPECT_NE(label.GetComposedBitmap().bits, states.back()) << "the step changes no dot";
    states.push_back(label.GetComposedBitmap().bits);
    names.push_back(name);
  };

  // Commands with the same group number are undone and redone together, so the three creations
  // count as one step. The rectangles keep apart: the line ends at y 3000, the text starts at
  // 5000, and the frame starts at x 30000, right of both.
  CommandGroup g = label.NewCommandGroup();
  auto* line = Add<CCmdLayoutCreateField>(label, g, &label, kLine, Rect{2000, 2000, 28000, 3000});
  auto* rect = Add<CCmdLayoutCreateField>(label, g, &label, kRect, Rect{30000, 2000, 58000, 12000});
  auto* text = Add<CCmdLayoutCreateField>(label, g, &label, kText, Rect{2000, 5000, 28000, 15000});
  step("line, rectangle, text");
  // field is filled when the command runs, so it can be checked only after the step. A null here
  // would crash the later commands, hence the assertion.
  ASSERT_TRUE(line->field && rect->field && text->field);
  EXPECT_EQ(label.GetFieldCount(true), 3);
  EXPECT_EQ(label.GetFirstSelectedField(), text->field);  // a new field is the one selected

  g = label.NewCommandGroup();
  auto* code = Add<CCmdLayoutCreateField>(label, g, &label, kCode, Rect{2000, 40000, 78000, 58000});
  auto* logo = Add<CCmdLayoutCreateField>(label, g, &label, kLogo, Rect{30000, 14000, 45000, 20000});
  auto* simple = Add<CCmdLayoutCreateField>(label, g, &label, kSimple, Rect{30000, 22000, 58000, 30000});
  step("code, logo, simple text");
  ASSERT_TRUE(code->field && logo->field && simple->field);
  EXPECT_EQ(code->field->GetLastDrawResult(), 0);
  // Logo 0 is not in the resource folder: left out. The shipped text names no standard font
  // and keeps the start font, which the test's size table has.
  EXPECT_EQ(logo->field->GetLastDrawResult(), kGofRscNotFound);
  EXPECT_EQ(simple->field->GetLastDrawResult(), 0);

  // The texts in the test's font and size, the logo of the resource folder.
  g = label.NewCommandGroup();
  // Five commands share this group: two set attributes and three replace data. One undo therefore
  // has to bring back fonts, texts and logo number together.
  CLayoutFieldAttrs font;
  font.FONT = 2;
  Add<CCmdFieldSetAttrs>(label, g, text->field, &font);
  Add<CCmdFieldSetAttrs>(label, g, simple->field, &font);
  auto paragraph = std::make_unique<CGofLayFieldTextData>();
  paragraph->SetText(u"AB12");
  Add<CCmdFieldSetData>(label, g, text->field, std::move(paragraph));
  auto line1 = std::make_unique<CGofLayFieldSimpleTextData>();
  line1->SetText(u"A0B1");
  Add<CCmdFieldSetData>(label, g, simple->field, std::move(line1));
  auto icon = std::make_unique<CGofLayFieldIconData>();
  icon->SetNumber(12);
  // The data goes over to the command, so each record is filled completely before the move.
  Add<CCmdFieldSetData>(label, g, logo->field, std::move(icon));
  step("texts in font 2, logo 12");
  EXPECT_EQ(text->field->GetLastDrawResult(), 0);
  EXPECT_EQ(simple->field->GetLastDrawResult(), 0);
  // With logo 0 this field was refused; a number that exists clears the result, and the field
  // takes part in the comparison again.
  EXPECT_EQ(logo->field->GetLastDrawResult(), 0);

  // The new place is free: the logo ends at x 45000, the simple text at 58000, and the code starts
  // at y 40000. The step shows that the old place is emptied as well as the new one drawn.
  Add<CCmdFieldSetRect>(label, label.NewCommandGroup(), rect->field, Rect{60000, 14000, 78000, 20000});
  step("rectangle moved");
  Add<CCmdLayoutDeleteField>(label, label.NewCommandGroup(), &label, line->field);
  step("line deleted");
  // Deleting hides the field and leaves it in the list: five are visible, six are there. That is
  // how undo can bring back the same field at the same layer.
  EXPECT_EQ(label.GetFieldCount(true), 5);
  EXPECT_EQ(label.GetFieldCount(false), 6);
  // step is not used here because it demands a changed picture, and a new layer changes none while
  // nothing overlaps. The end of the list is the top layer: the text goes from index 2 to 5, and
  // the deleted line still holds index 0.
  Add<CCmdLayoutChangeLayerPos>(label, label.NewCommandGroup(), &label, text->field, CCmdLayoutChangeLayerPos::kToTop);
  label.RedoCommands();
  EXPECT_EQ(label.GetFieldIndex(text->field), 5);
  EXPECT_TRUE(ComposesAsEngine(label));
  EXPECT_EQ(label.GetComposedBitmap().bits, states.back());  // no overlap: the same dots

  // Back, group by group: each time the bitmap of the step before.
  label.UndoCommands();
  EXPECT_EQ(label.GetFieldIndex(text->field), 2);
  // With six states the body sees i as 4, 3, 2, 1 and 0; state 5 was already compared above. The
  // decrement sits in the condition because i is unsigned and must not be counted below 0 inside
  // the body.
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    label.UndoCommands();
    SCOPED_TRACE("undone to " + names[i]);
    EXPECT_TRUE(ComposesAsEngine(label));
    EXPECT_EQ(label.GetComposedBitmap().bits, states[i]);
  }
  EXPECT_FALSE(label.CanUndo());
  EXPECT_EQ(label.GetFieldCount(true), 0);
  // And forward again.
  for (std::size_t i = 1; i < states.size(); ++i) {
    // Starts from the empty label, so the first redo leads to state 1. Five redos repeat the five
    // recorded steps; the layer change is left undone.
    label.RedoCommands();
    SCOPED_TRACE("redone to " + names[i]);
    EXPECT_TRUE(ComposesAsEngine(label));
    EXPECT_EQ(label.GetComposedBitmap().bits, states[i]);
  }
  // Guards against a run in which nearly blank pictures were compared with each other.
  EXPECT_GT(Ink(Composed(label.GetComposedBitmap(), label.GetLabelSizeDots())), 100);
}

TEST_F(LabelRender, EngineSideNeedsTypeAndSizeTable) {
  TestEnvironment env(kDeviceVy);
  // A label can exist without a device type; only the engine side is refused, and the pointer to
  // it stays null.
  CLabel none(0, &env);
  EXPECT_FALSE(none.CreateDeviceLayout());
  EXPECT_EQ(none.GetDeviceLayout(), nullptr);
  env.withTable = false;
  CLabel noTable(kDeviceVy, &env);
  EXPECT_FALSE(noTable.CreateDeviceLayout());
  // Must be back before the next label is made, since that constructor builds the engine side
  // itself and needs the table for it.
  env.withTable = true;
  CLayoutAttrs a;
  a.DEVICE_TYPE = kDeviceVy;
  // 75125 µm times 8 dots per 1000 µm gives 601. The bitmap width is rounded up to whole bytes,
  // 608 dots or 76 bytes, while the height of 81 rows is taken as it is.
  a.LABEL_X = 75125;  // 601 dots
  a.LABEL_Y = 10125;  // 81 dots: not a multiple of 8
  CLabel odd(a, &env);  // laid out at once
  ASSERT_NE(odd.GetDeviceLayout(), nullptr);
  EXPECT_TRUE(odd.GetLayoutAttrs().IsEqual(a));
  EXPECT_EQ(odd.GetBitmapSize(), (Size{608, 81}));
  EXPECT_EQ(odd.GetComposedBitmap().stride, 76);
  // Its bottom rows are composed too.
  Add<CCmdLayoutCreateField>(odd, odd.NewCommandGroup(), &odd, kRect, Rect{70000, 9000, 75125, 10125});
  // The frame covers columns 560 to 600 and rows 72 to 80, so it touches the last row and the
  // last, partly used byte of the label.
  odd.RedoCommands();
  EXPECT_TRUE(ComposesAsEngine(odd));
  // Row 80 is the last of the 81 rows. It would stay blank if rows were composed in blocks of
  // eight and the remainder forgotten.
  EXPECT_TRUE(odd.GetComposedBitmap().Dot(580, 80));
  // A new size builds the engine side again.
  a.LABEL_X = 80000;
  Add<CCmdLayoutSetAttrs>(odd, odd.NewCommandGroup(), &odd, a);
  odd.RedoCommands();
  EXPECT_EQ(odd.GetBitmapSize(), (Size{640, 81}));
  EXPECT_TRUE(ComposesAsEngine(odd));
  // The one report comes from the attribute command. Neither laying out the label in its
  // constructor nor creating a field reported anything.
  EXPECT_EQ(env.attrsChanged, 1);
  odd.UndoCommands();
  EXPECT_EQ(odd.GetBitmapSize(), (Size{608, 81}));
  // Undo puts attributes back by the same road, so the combination hears of it as well.
  EXPECT_EQ(env.attrsChanged, 2);
  // A field command leaves the attributes and the combination alone.
  CLayoutField* f = odd.GetFieldAt(0);
  Add<CCmdFieldSetRect>(odd, odd.NewCommandGroup(), f, Rect{60000, 8000, 75125, 10125});
  odd.RedoCommands();
  EXPECT_EQ(env.attrsChanged, 2);
  EXPECT_TRUE(ComposesAsEngine(odd));
  // When the combination rebuilt its resources, the engine side is built anew.
  env.rebuilds = true;
  // Read back from the label, because the undo returned the width to 75125 while the local copy
  // still says 80000. This way the command changes nothing but the name.
  a = odd.GetLayoutAttrs();
  a.SetName(u"Neu");
  Add<CCmdLayoutSetAttrs>(odd, odd.NewCommandGroup(), &odd, a);
  odd.RedoCommands();
  // The report is made once here too, although its answer now asks for a rebuild.
  EXPECT_EQ(env.attrsChanged, 3);
  EXPECT_TRUE(ComposesAsEngine(odd));
}

// The engine keeps one current code page for all labels. Two labels open at once, one with
// the Cyrillic page and one with the West European page, edited in turn: each draws the dots
// it draws alone (the Cyrillic letters that look like Latin ones with the Latin glyphs, the
// West European label boxes for them).
TEST_F(LabelRender, EachLabelDrawsWithItsOwnCodePage) {
  qeltest::CaptureMessages messages;
  TestEnvironment env(kDeviceVy);
  // The page is set before the engine side is built. The label comes back as a pointer so that two
  // can be open at the same time.
  auto open = [&](int page) {
    auto label = std::make_unique<CLabel>(kDeviceVy, &env);
    CLayoutAttrs a = label->GetLayoutAttrs();
    a.LABEL_X = a.SIZE_X = 40000;
    a.LABEL_Y = a.SIZE_Y = 10000;
    a.FONTPAGE = page;
    label->ApplyLayoutAttrs(a);
    EXPECT_TRUE(label->CreateDeviceLayout());
    return label;
  };
  // The first call on a label creates the field and sets its font; later calls only replace the
  // text. The creation is run before the font command is built, since that command needs
  // create->field. The returned bits are a copy and outlive the label.
  auto write = [&](CLabel& label, const std::u16string& value) {
    if (label.GetFieldCount(false) == 0) {
      auto* create = Add<CCmdLayoutCreateField>(label, label.NewCommandGroup(), &label, kText, Rect{1000, 1000, 38000, 9000});
      label.RedoCommands();
      CLayoutFieldAttrs font;
      font.FONT = 2;
      Add<CCmdFieldSetAttrs>(label, label.NewCommandGroup(), create->field, &font);
      label.RedoCommands();
    }
    // The label has this one field, so index 0 is the text in the first call and in the later
    // ones.
    CLayoutField* text = label.GetFieldAt(0);
    auto content = std::make_unique<CGofLayFieldTextData>();
    content->SetText(value);
    Add<CCmdFieldSetData>(label, label.NewCommandGroup(), text, std::move(content));
    label.RedoCommands();
    EXPECT_EQ(text->GetLastDrawResult(), 0);
    return label.GetComposedBitmap().bits;
  };
  const std::u16string cyrillic = u"\u0410\u0412\u0412\u0410";  // look like A B B A
  std::vector<std::uint8_t> aloneCyrillic, aloneWestern;
  {
    // The block ends the label before the next one opens, so each reference picture is made with a
    // single label alive.
    auto a = open(1);
    aloneCyrillic = write(*a, cyrillic);
  }
  {
    auto b = open(0);
    aloneWestern = write(*b, cyrillic);
  }
  // If both pages drew the same dots, the comparisons below would pass with the wrong page too, so
  // the test stops here.
  ASSERT_NE(aloneCyrillic, aloneWestern) << "the pages draw these letters differently";
  auto a = open(1);
  auto b = open(0);  // laid out last
  // b was laid out last with page 0. If a drew with the page it found set, its letters would come
  // out as b's boxes.
  EXPECT_EQ(write(*a, cyrillic), aloneCyrillic);
  EXPECT_EQ(write(*b, cyrillic), aloneWestern);
  EXPECT_EQ(write(*a, cyrillic), aloneCyrillic);
  // A whole redraw after the other label's edit.
  write(*b, cyrillic);
  // A full redraw runs without any command, so the page has to be set on this path as well and not
  // just when an edit is carried out.
  a->RenderFields(true);
  EXPECT_EQ(a->GetComposedBitmap().bits, aloneCyrillic);
  b->RenderFields(true);
  EXPECT_EQ(b->GetComposedBitmap().bits, aloneWestern);
}

// A frame over a text: on a Vy label the upper field blanks what lies under its rectangle,
// on a Qo label the dots of both remain.
TEST_F(LabelRender, OverlapBlanksOrMergesByPlatform) {
  qeltest::CaptureMessages messages;
  for (DeviceType type : {kDeviceVy, kDeviceQo}) {
    SCOPED_TRACE("type " + std::to_string(type));
    TestEnvironment env(type);
    ASSERT_TRUE(env.loaded);
    // The text, the frame over it, or both.
    auto draw = [&](bool withText, bool withFrame) {
      // Each picture gets a label of its own, so no dot of an earlier one can remain.
      CLabel label(type, &env);
      CLayoutAttrs a = label.GetLayoutAttrs();
      a.LABEL_X = a.SIZE_X = 40000;
      a.LABEL_Y = a.SIZE_Y = 20000;
      label.ApplyLayoutAttrs(a);
      EXPECT_TRUE(label.CreateDeviceLayout());
      CommandGroup g = label.NewCommandGroup();
      // The text is created before the frame and so lies in the layer below it. The pointer is
      // null when the picture has no text.
      CCmdLayoutCreateField* text = withText ? Add<CCmdLayoutCreateField>(label, g, &label, kText, Rect{1000, 1000, 30000, 15000}) : nullptr;
      if (withFrame) Add<CCmdLayoutCreateField>(label, g, &label, kRect, Rect{500, 500, 20000, 12000});
      // Runs the creations first; the commands for font and text need text->field.
      label.RedoCommands();
      if (text) {
        g = label.NewCommandGroup();
        CLayoutFieldAttrs font;
        font.FONT = 2;
        Add<CCmdFieldSetAttrs>(label, g, text->field, &font);
        auto content = std::make_unique<CGofLayFieldTextData>();
        // Long enough to put letters under the frame's empty middle; the count of more than 20
        // dots below checks that it does.
        content->SetText(u"AB12 AB12 AB12 AB12 AB12 AB12 AB12 AB12");
        Add<CCmdFieldSetData>(label, g, text->field, std::move(content));
        label.RedoCommands();
        EXPECT_EQ(text->field->GetLastDrawResult(), 0);
      }
      // Returns the bits by value, since the label ends with the lambda.
      return label.GetComposedBitmap().bits;
    };
    const auto textOnly = draw(true, false), frameOnly = draw(false, true), both = draw(true, true);
    // The frame's 500, 500, 20000, 12000 µm at 8 dots per millimetre.
    const Rect frame{4, 4, 160, 96};  // dots
    int textUnderFrame = 0, bothUnderFrame = 0;
    // 40000 µm are 320 dots, which take 40 bytes a row.
    const int stride = 40;
    for (int y = frame.top; y < frame.bottom; ++y)
      for (int x = frame.left; x < frame.right; ++x) {
        // The highest bit is the leftmost dot: x = 10 lies in byte 1 under the mask 0x80 >> 2,
        // which is 0x20.
        const int bit = 0x80 >> (x % 8);
        const std::size_t at = y * stride + x / 8;
        const bool t = textOnly[at] & bit, f = frameOnly[at] & bit, b = both[at] & bit;
        // Counts text dots that no frame dot covers. These tell the platforms apart, because a dot
        // set in both pictures looks the same either way.
        textUnderFrame += t && !f;
        bothUnderFrame += b && !f;
        // Inside the frame's rectangle a Vy label shows the frame alone; a Qo label shows a dot
        // wherever either field has one.
        if (type == kDeviceVy) EXPECT_EQ(b, f) << x << ", " << y;
        else EXPECT_EQ(b, t || f) << x << ", " << y;
      }
    EXPECT_GT(textUnderFrame, 20);
    // None of these dots may survive on Vy and none may be lost on Qo.
    EXPECT_EQ(bothUnderFrame, type == kDeviceVy ? 0 : textUnderFrame);
  }
}

// Clearing and OR-ing a rectangle touch exactly its dots, at any bit position.
TEST(LabelBitmapTest, RectanglesAtAnyBitPosition) {
  LabelBitmap pattern, base;
  pattern.Resize(45, 7);
  base.Resize(45, 7);
  // Two different byte sequences over the 42 bytes, the spare bits included, so that a dot taken
  // from the wrong bitmap or the wrong place shows up.
  for (std::size_t i = 0; i < pattern.bits.size(); ++i) {
    pattern.bits[i] = static_cast<std::uint8_t>(i * 37 + 11);
    base.bits[i] = static_cast<std::uint8_t>(i * 91 + 5);
  }
  // 45 dots need 6 bytes, which leaves 3 spare bits at the end of each row.
  EXPECT_EQ(pattern.stride, 6);
  // In order: the whole bitmap, dots inside one byte, a span over two byte borders, exactly one
  // byte, wide rows with ragged ends, a single dot, a rectangle reaching out on all sides, and one
  // of width 0 that must change nothing.
  const Rect rects[] = {{0, 0, 45, 7}, {3, 1, 5, 2}, {7, 0, 9, 7}, {8, 2, 16, 3}, {1, 0, 44, 6}, {9, 3, 10, 4}, {-5, -5, 60, 60}, {20, 4, 20, 6}};
  for (const Rect& r : rects) {
    LabelBitmap cleared = base, ored = base;
    cleared.ClearRect(r);
    ored.OrRect(pattern, r);
    // x runs to 48 and so over the spare bits. They count as outside, so even the rectangle from
    // -5 to 60 must leave them as they were filled.
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 48; ++x) {
        const bool inside = x < 45 && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        EXPECT_EQ(cleared.Dot(x, y), inside ? false : base.Dot(x, y)) << r.left << " " << x << ", " << y;
        EXPECT_EQ(ored.Dot(x, y), inside ? base.Dot(x, y) || pattern.Dot(x, y) : base.Dot(x, y)) << r.left << " " << x << ", " << y;
      }
  }
}

// Fields on a label without engine side: layers, selection and hit tests.
class LabelFields : public ::testing::Test {
 protected:
  // CreateDeviceLayout is not called for this label, so these tests work on the field list and the
  // conversions alone.
  LabelFields() : env_(kDeviceVy), label_(kDeviceVy, &env_) {}
  // The default index lies far beyond the count and asks for the top layer. A successful insert
  // takes the field out of f, so the raw pointer is read before it.
  CLayoutField* Put(VariableId id, const Rect& micrometres, int index = 1000) {
    auto f = CLayoutFieldFactory::CreateField(&label_, id, micrometres);
    CLayoutField* raw = f.get();
    EXPECT_TRUE(label_.InsertField(index, f)) << id;
    return raw;
  }
  // Asks for the list and not just the selection. It runs from the lowest layer to the highest.
  std::vector<CLayoutField*> Order() const {
    std::vector<CLayoutField*> all;
    label_.GetFieldList(all, false, true);
    return all;
  }
  qeltest::CaptureMessages messages_;
  // The label keeps a pointer to the environment. Members are destroyed in reverse order, so
  // declared this way the label goes first.
  TestEnvironment env_;
  CLabel label_;
};

TEST_F(LabelFields, ZevFieldsStayTheLowestLayers) {
  CLayoutField* a = Put(kVariableUvStrip, Rect{0, 0, 4000, 60000});
  CLayoutField* b = Put(kText, Rect{5000, 0, 20000, 8000});
  CLayoutField* c = Put(kVariableZevLogo, Rect{20000, 0, 30000, 8000});
  EXPECT_TRUE(label_.TakeFieldListChanged());
  CLayoutField* d = Put(kRect, Rect{30000, 0, 40000, 8000});
  // Each field asked for the top. The logo c, inserted third, still went below the text b, and
  // above the strip a.
  EXPECT_EQ(Order(), (std::vector<CLayoutField*>{a, c, b, d}));
  CLayoutField* e = Put(kVariableUvStrip, Rect{40000, 0, 44000, 60000});
  CLayoutField* f = Put(kVariableUvStrip, Rect{44000, 0, 48000, 60000});
  ASSERT_EQ(Order().size(), 6u);
  // The strips share the three lowest places; their order among themselves is left open.
  EXPECT_EQ(label_.GetFieldIndex(f) < 3 && label_.GetFieldIndex(e) < 3 && label_.GetFieldIndex(a) < 3, true);
  EXPECT_EQ(label_.GetFieldIndex(c), 3);
  // An empty rectangle is refused and stays the caller's.
  auto empty = CLayoutFieldFactory::CreateField(&label_, kText, Rect{1000, 1000, 1000, 5000});
  EXPECT_FALSE(label_.InsertField(0, empty));
  EXPECT_NE(empty, nullptr);
  // Layers: to must lie below the count.
  EXPECT_FALSE(label_.SetFieldLayer(0, 6));
  // Six fields have the layers 0 to 5. Moving b from 4 to 5 lets d slide down to 4.
  EXPECT_TRUE(label_.SetFieldLayer(4, 5));
  EXPECT_EQ(label_.GetFieldIndex(b), 5);
  EXPECT_EQ(label_.GetFieldIndex(d), 4);
  // An index past the end or a null field is answered with null and removes nothing.
  EXPECT_EQ(label_.RemoveFieldAt(9), nullptr);
  EXPECT_EQ(label_.RemoveField(nullptr), nullptr);
}

TEST_F(LabelFields, SelectionAndHitTests) {
  // 8000 dots per metre: 1 mm is 8 dots.
  CLayoutField* low = Put(kRect, Rect{0, 0, 20000, 20000});       // dots 0..160
  CLayoutField* high = Put(kText, Rect{10000, 10000, 30000, 30000});  // dots 80..240
  CLayoutField* apart = Put(kLine, Rect{40000, 0, 60000, 1000});   // dots 320..480, 0..8
  // Right and bottom edges lie outside a field: 239 hits, 240 does not. Where low and high
  // overlap, dots 80 to 159, the upper field is found.
  struct Hit { int x, y; CLayoutField* field; } hits[] = {
      {0, 0, low}, {79, 79, low}, {80, 80, high}, {159, 159, high}, {160, 160, high},
      {239, 239, high}, {240, 240, nullptr}, {320, 7, apart}, {320, 8, nullptr}, {300, 4, nullptr}};
  for (const Hit& h : hits) EXPECT_EQ(label_.FieldFromPoint(h.x, h.y), h.field) << h.x << ", " << h.y;

  // The cases build on each other, so their order matters. Only a field wholly inside the
  // rectangle counts. Mode 0 replaces the selection, mode 1 adds to it, and mode 2 here takes high
  // out again. The rectangle ending at 7 misses the line, which reaches to 8, and leaves the
  // selection alone; mode 0 on an empty place clears it.
  struct Case { Rect dots; int mode; bool any; std::vector<CLayoutField*> selected; } cases[] = {
      {{0, 0, 160, 160}, 0, true, {low}},
      {{0, 0, 240, 240}, 1, true, {low, high}},
      {{70, 70, 250, 250}, 2, true, {low}},
      {{300, 0, 480, 8}, 1, true, {low, apart}},
      {{300, 0, 480, 7}, 1, false, {low, apart}},
      {{500, 500, 600, 600}, 0, false, {}},
      {{480, 240, 0, 0}, 0, true, {low, high, apart}},  // corners in any order
  };
  for (const Case& c : cases) {
    // The result says whether a field lay in the rectangle, not whether any is selected: case five
    // returns false with two fields still selected.
    EXPECT_EQ(label_.SelectFieldsInRect(c.dots, c.mode), c.any) << c.dots.left << " mode " << c.mode;
    std::vector<CLayoutField*> selected;
    label_.GetFieldList(selected, true, false);
    EXPECT_EQ(selected, c.selected) << c.dots.left << " mode " << c.mode;
    EXPECT_EQ(label_.HasMultiSelection(), c.selected.size() > 1);
    // The first selected field is the one in the lowest layer.
    EXPECT_EQ(label_.GetFirstSelectedField(), c.selected.empty() ? nullptr : c.selected.front());
    EXPECT_TRUE(label_.TakeSelectionChanged());
  }
  // The last case left the three fields selected; this is the rectangle around them in dots.
  EXPECT_EQ(label_.GetSelectionRect(), (Rect{0, 0, 480, 240}));

  // A hidden field is never selected, hit or counted.
  high->SetHidden(true);
  label_.SelectAll(true);
  std::vector<CLayoutField*> selected;
  EXPECT_EQ(label_.GetFieldList(selected, true, false), 2);
  EXPECT_EQ(selected, (std::vector<CLayoutField*>{low, apart}));
  // The lower edge falls from 240 to 160, because high alone reached below low.
  EXPECT_EQ(label_.GetSelectionRect(), (Rect{0, 0, 480, 160}));
  EXPECT_EQ(label_.FieldFromPoint(200, 200), nullptr);
  EXPECT_EQ(label_.GetFieldCount(true), 2);
  EXPECT_EQ(label_.GetFieldCount(false), 3);
  label_.SelectOnly(apart);
  EXPECT_EQ(label_.GetFirstSelectedField(), apart);
  EXPECT_FALSE(label_.HasMultiSelection());
  std::vector<CLayoutField*> texts;
  // high is the one field of this variable and it is hidden, so the list stays empty. The returned
  // 2 is therefore not the length of the list.
  EXPECT_EQ(label_.GetFieldsOfVariable(texts, kText), 2);
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(label_.FindFieldOfVariable(kLine), apart);
  EXPECT_TRUE(label_.HasVisibleFieldOfVariable(kRect));
  EXPECT_FALSE(label_.HasVisibleFieldOfVariable(kText));
}

TEST_F(LabelFields, ResourcesZevRectsAndSelectionAttrs) {
  CLayoutField* strip = Put(kVariableUvStrip, Rect{0, 0, 4000, 60000});
  CLayoutField* zev = Put(kVariableZevLogo, Rect{20000, 0, 30000, 8000});
  CLayoutField* text = Put(kText, Rect{40000, 10000, 60000, 20000});
  CLayoutField* simple = Put(kSimple, Rect{40000, 30000, 60000, 40000});
  // zevRects starts with a stray rectangle to show that the call empties the lists before filling
  // them.
  std::vector<Rect> zevRects{Rect{1, 1, 2, 2}}, stripRects;
  label_.GetTtiFieldRects(zevRects, stripRects);
  EXPECT_EQ(zevRects, (std::vector<Rect>{zev->GetRectDots()}));
  EXPECT_EQ(stripRects, (std::vector<Rect>{strip->GetRectDots()}));

  text->GetFieldAttrs()->FONT = 5;
  simple->GetFieldAttrs()->FONT = 3;
  // A font number counts per field kind: 3 is in use, but by the simple text, so asking for it
  // under kLayText gives false.
  EXPECT_TRUE(label_.IsResourceUsed(kLayText, 5));
  EXPECT_FALSE(label_.IsResourceUsed(kLayText, 3));
  EXPECT_TRUE(label_.IsResourceUsed(kLaySimpleText, 3));
  EXPECT_FALSE(label_.IsResourceUsed(kLayRect, 0));
  simple->SetHidden(true);
  // A hidden field does not hold on to its font.
  EXPECT_FALSE(label_.IsResourceUsed(kLaySimpleText, 3));
  simple->SetHidden(false);

  // Attributes alike stay, the others are mixed.
  label_.SelectAll(false);
  label_.SelectField(text, true);
  label_.SelectField(simple, true);
  CLayoutFieldCaps caps;
  CLayoutFieldAttrs attrs;
  label_.GetSelectionAttrs(caps, attrs);
  // The two selected fields have fonts 5 and 3, so no common value exists; their rotation agrees
  // and is passed on.
  EXPECT_EQ(attrs.FONT, ATTR_MIXED);
  EXPECT_EQ(attrs.ROTATION, text->GetFieldAttrs()->ROTATION);
  label_.SelectAll(false);
  label_.GetSelectionAttrs(caps, attrs);
  // With nothing selected there is no value to show, and each attribute comes back as mixed.
  for (int i = 0; i < kFieldAttrCount; ++i) EXPECT_EQ(*attrs.AttrAt(i), ATTR_MIXED) << i;

  std::vector<CLayoutField*> byLeft;
  // Mode 1 sorts by the left edge: 0, 20000 and twice 40000. Of the two at 40000 the text comes
  // first; it was inserted earlier and also lies higher.
  for (CLayoutField* f : {text, strip, simple, zev}) label_.InsertSortedByPosition(byLeft, f, 1);
  EXPECT_EQ(byLeft, (std::vector<CLayoutField*>{strip, zev, text, simple}));
  std::vector<CLayoutField*> byTop;
  // Mode 2 sorts by the top edge: 0, 10000, 30000.
  for (CLayoutField* f : {simple, text, zev}) label_.InsertSortedByPosition(byTop, f, 2);
  EXPECT_EQ(byTop, (std::vector<CLayoutField*>{zev, text, simple}));
}

TEST_F(LabelFields, LengthenedFromTheArticleTextDown) {
  CLayoutAttrs a = label_.GetLayoutAttrs();
  a.LABEL_X = a.SIZE_X = 80000;
  a.LABEL_Y = a.SIZE_Y = 60000;
  label_.ApplyLayoutAttrs(a);
  EXPECT_FALSE(label_.ExtendLabelLength(70));  // no article text
  // Variable 73 is the article text the extension looks for. The length is passed in millimetres,
  // so 70 means 70000 µm.
  CLayoutField* article = Put(73, Rect{0, 10000, 40000, 30000});
  // Starts exactly at the article text's lower edge, 30000, and so moves with it. The next field
  // starts 1 µm higher and has to stay.
  CLayoutField* at = Put(kRect, Rect{0, 30000, 10000, 40000});
  CLayoutField* above = Put(kRect, Rect{20000, 29999, 30000, 40000});
  EXPECT_FALSE(label_.ExtendLabelLength(0));
  EXPECT_TRUE(label_.ExtendLabelLength(50));  // shorter: nothing changes
  EXPECT_EQ(label_.GetLayoutAttrs().LABEL_Y, 60000);
  EXPECT_TRUE(label_.ExtendLabelLength(70));
  EXPECT_EQ(label_.GetLayoutAttrs().LABEL_Y, 70000);
  EXPECT_EQ(label_.GetLayoutAttrs().SIZE_Y, 70000);
  // The 10000 µm gained go into the article text's height; its top stays where it was.
  EXPECT_EQ(article->GetRect(), (Rect{0, 10000, 40000, 40000}));
  EXPECT_EQ(at->GetRect(), (Rect{0, 40000, 10000, 50000}));
  EXPECT_EQ(above->GetRect(), (Rect{20000, 29999, 30000, 40000}));
}

TEST_F(LabelFields, DeviceTypeChangeKeepsTheFieldsItsVariablesKnow) {
  CLayoutField* text = Put(kText, Rect{0, 0, 20000, 10000});
  CLayoutField* frame = Put(kRect, Rect{0, 20000, 20000, 30000});
  CLayoutField* hidden = Put(kRect, Rect{30000, 20000, 50000, 30000});
  hidden->SetHidden(true);
  // The command is added but never run, so the frame remains a visible field. It is there to show
  // when a type change throws commands away.
  label_.AddCommand(std::make_unique<CCmdLayoutDeleteField>(label_.NewCommandGroup(), &label_, frame));
  // Changing to the type the label already has does nothing, and the waiting command survives.
  EXPECT_EQ(label_.ChangeDeviceType(kDeviceVy), 0);
  EXPECT_EQ(label_.GetCommands().GetCount(), 1u);

  // To Qo: the shipped database of its own, every generic variable there.
  EXPECT_EQ(label_.ChangeDeviceType(kDeviceQo), 0);
  EXPECT_EQ(label_.GetLayoutAttrs().DEVICE_TYPE, kDeviceQo);
  EXPECT_NE(label_.GetFieldDatabase(), &env_.db);
  // The field itself is kept and tied to the variable with the same id in the new type's database.
  EXPECT_EQ(text->GetVariable(), label_.GetFieldDatabase()->FindVariable(kText, kDeviceQo));
  EXPECT_EQ(text->GetVariable()->GetDeviceType(), kDeviceQo);
  // A real change of type drops the commands.
  EXPECT_EQ(label_.GetCommands().GetCount(), 0u);

  // To Ry: the combination's database, which lacks the rectangle.
  CDbLayoutFields ry;
  ry.AddVariable(Variable(kText, kLayText, kDeviceRy, u"AB", true));
  env_.other = &ry;
  // The result is the number of fields removed. Both rectangles go, the hidden one included,
  // because this database has no variable for them.
  EXPECT_EQ(label_.ChangeDeviceType(kDeviceRy), 2);
  EXPECT_EQ(label_.GetFieldDatabase(), &ry);
  EXPECT_EQ(label_.GetFieldCount(false), 1);
  EXPECT_EQ(label_.GetFieldAt(0), text);
  EXPECT_EQ(text->GetVariable(), ry.FindVariable(kText, kDeviceRy));
  EXPECT_TRUE(label_.TakeFieldListChanged());
}

TEST_F(LabelFields, RyLabelsShareTheVariablesOthersCopyThem) {
  // On a Vy label both the database and its variables are copies, equal in number but at other
  // addresses, so changing a variable through one label leaves the combination's untouched.
  EXPECT_NE(label_.GetFieldDatabase(), &env_.db);
  EXPECT_EQ(label_.GetFieldDatabase()->GetVariableCount(), env_.db.GetVariableCount());
  EXPECT_NE(label_.FindVariable(kText), env_.db.FindVariable(kText, kDeviceVy));
  CDbLayoutFields ry;
  // Set before the label is made, because the label takes its database on construction.
  env_.other = &ry;
  CLabel shared(kDeviceRy, &env_);
  EXPECT_EQ(shared.GetFieldDatabase(), &ry);
}

struct PreviewRun : CAppMode {
  bool IsPreviewMode() const override { return true; }
};

TEST_F(LabelFields, GridMarksEveryGridWidth) {
  // A reference to the program-wide defaults, so the changes below reach other tests too unless
  // the saved copy is put back at the end.
  CDefaultAttributes& d = QelGetDefaults();
  const CDefaultAttributes saved = d;
  CLayoutAttrs a = label_.GetLayoutAttrs();
  a.LABEL_X = 40000;  // 320 dots
  a.LABEL_Y = 10000;  // 80 dots
  label_.ApplyLayoutAttrs(a);
  d.ShowGrid = true;
  d.GridWidth = 5000;  // 40 dots
  const std::vector<Point> marks = label_.GetGridMarks();
  // 320 / 40 gives 8 steps and 9 columns with both edges; 80 / 40 gives 3 rows. The marks run row
  // by row, so index 8 ends the first row.
  ASSERT_EQ(marks.size(), 9u * 3u);
  EXPECT_EQ(marks.front(), (Point{0, 0}));
  EXPECT_EQ(marks[8], (Point{320, 0}));
  EXPECT_EQ(marks.back(), (Point{320, 80}));
  PreviewRun preview;
  SetAppMode(&preview);
  EXPECT_TRUE(label_.GetGridMarks().empty());
  // The mode is a pointer to a local object, so it is taken back before that object ends.
  SetAppMode(nullptr);
  // 60 µm are 0.48 dots, which rounds to a step of 0.
  d.GridWidth = 60;  // under half a dot
  EXPECT_TRUE(label_.GetGridMarks().empty());
  d.GridWidth = 5000;
  d.ShowGrid = false;
  EXPECT_TRUE(label_.GetGridMarks().empty());
  d = saved;
}

TEST_F(LabelFields, GuideLinesAndConversions) {
  // The arguments are the direction, the new place and the old one. No line lies at 1, so these
  // calls add lines. The list stays sorted and keeps doubles.
  label_.MoveGuideLine(1, 80, 1);
  label_.MoveGuideLine(1, 40, 1);
  label_.MoveGuideLine(1, 200, 1);
  label_.MoveGuideLine(1, 80, 1);
  EXPECT_EQ(*label_.GetGuideLines(1), (std::vector<std::int32_t>{40, 80, 80, 200}));
  // Both lines at 80 are taken away, and one is set at 120.
  label_.MoveGuideLine(1, 120, 80);
  EXPECT_EQ(*label_.GetGuideLines(1), (std::vector<std::int32_t>{40, 120, 200}));
  // A new place of -1 just removes the line at the old one.
  label_.MoveGuideLine(1, -1, 40);
  EXPECT_EQ(*label_.GetGuideLines(1), (std::vector<std::int32_t>{120, 200}));
  EXPECT_TRUE(label_.GetGuideLines(2)->empty());
  // Directions 1 and 2 exist. The second has an empty list, while an unknown direction gives null.
  EXPECT_EQ(label_.GetGuideLines(3), nullptr);

  // Rounded to the nearest dot: 62 µm are 0.496 dots and give 0, 63 µm are 0.504 and give 1, with
  // negative values mirrored. At 11811 dots per metre 25400 µm are 299.9994 dots, which cutting
  // off would turn into 299.
  struct Conv { DotsPerMetre dpm; MicrometreCoord um; std::int32_t dots; } convs[] = {
      {8000, 125, 1}, {8000, 62, 0}, {8000, 63, 1}, {8000, -63, -1}, {11811, 25400, 300}, {8000, 80000, 640}};
  for (const Conv& c : convs) {
    CLayoutAttrs a = label_.GetLayoutAttrs();
    a.DPM = c.dpm;
    label_.ApplyLayoutAttrs(a);
    EXPECT_EQ(label_.MicrometresToDots(c.um), c.dots) << c.um << " at " << c.dpm;
  }
  // Back to the default 8000 dots per metre, where one dot is 125 µm; the checks below count on
  // that.
  label_.ApplyLayoutAttrs(CLayoutAttrs{});
  EXPECT_EQ(label_.DotsToMicrometres(3), 375);
  EXPECT_EQ(label_.RectMicrometresToDots(Rect{1000, 2000, 3000, 4000}), (Rect{8, 16, 24, 32}));
  EXPECT_EQ(label_.SizeDotsToMicrometres(Size{8, 16}), (Size{1000, 2000}));
  EXPECT_EQ(label_.GetFontHeight(1), DotsToMicrometres(kTextDots, 8000));
  // Font numbers start at 1 and end at kSizeRecords; outside that range the height is -1.
  EXPECT_EQ(label_.GetFontHeight(kSizeRecords + 1), -1);
  EXPECT_EQ(label_.GetFontHeight(0), -1);
}

// A field's dot rectangle follows its rectangle, the resolution and the label's size.
TEST_F(LabelFields, DotRectangleFollowsRectangleResolutionAndSize) {
  CLayoutField* f = Put(kRect, Rect{1000, 2000, 3000, 4000});
  // Rows two to four change the resolution, the label width and the rectangle one at a time. A
  // width of 2000 µm at 12 dots per millimetre is 24 dots, which cuts the right edge from 36 to
  // 24; the next rectangle ends at 18 and is not cut.
  struct Dots { DotsPerMetre dpm; MicrometreCoord labelX; Rect um, dots; } dots[] = {
      {8000, 80000, {1000, 2000, 3000, 4000}, {8, 16, 24, 32}},
      {12000, 80000, {1000, 2000, 3000, 4000}, {12, 24, 36, 48}},
      {12000, 2000, {1000, 2000, 3000, 4000}, {12, 24, 24, 48}},
      {12000, 2000, {500, 2000, 1500, 4000}, {6, 24, 18, 48}},
      {8000, 80000, {500, 2000, 1500, 4000}, {4, 16, 12, 32}},
  };
  for (const Dots& d : dots) {
    CLayoutAttrs a = label_.GetLayoutAttrs();
    a.DPM = d.dpm;
    a.LABEL_X = d.labelX;
    label_.ApplyLayoutAttrs(a);
    // Set after the attributes. In rows two and three the rectangle is the same as before, and its
    // dots must still be worked out anew.
    f->SetRect(d.um);
    EXPECT_EQ(f->GetRectDots(), d.dots) << d.dpm << " " << d.labelX << " " << d.um.left;
  }
}

}  // namespace
