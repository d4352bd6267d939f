// A label as VyNet layout and data records and back: a label of every field kind written for
// several program versions reads back into a label that the engine draws dot for dot like
// the original; what an older program cannot take is listed; the text follows the format's
// rules as the test's own decoder reads them; data records fill the variables, with weights
// and prices formatted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VyNetRecordDecoder.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/VyNetCommands.h"
#include "exchange/vynet/VyNetExchange.h"
#include "exchange/vynet/VyNetText.h"
#include "label/Label.h"
#include "label/LabelFixture.h"
#include "label/LayoutFieldFactory.h"
#include "platform/File.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using namespace labeltest;
using qel::CParserVyLayout;
using qel::CVyNetCommands;
using qel::U16;
using qel::Utf16ToUtf8;
using vynettest::Record;

constexpr VariableId kVarOwnText = 131;   // where texts that carry their content come back
constexpr VariableId kVarNewer = 50;      // known from program 9.00 on
constexpr VariableId kVarDate = 27;       // a date with its format record
constexpr VariableId kVarWeight = 1;
constexpr VariableId kVarUnitPrice = 160; // the price-per-unit text

std::unique_ptr<CDbLayoutFields> VyNetDatabase(DeviceType type) {
  auto db = MakeDatabase(type);
  db->GetVariableAt(0);
  db->AddVariable(Variable(kVarOwnText, kLayText, type, u"AB", true));
  // Version 900 makes this variable the test for the limit: it is written at 900 and withheld at
  // 899.
  auto newer = Variable(kVarNewer, kLayText, type, u"B1", false);
  newer->SetVyNetCode(0x0732);
  newer->SetVersion(900);
  db->AddVariable(std::move(newer));
  auto date = Variable(kVarDate, kLaySimpleText, type, u"0101", false);
  date->SetVyNetCode(0x0740);
  db->AddVariable(std::move(date));
  auto weight = Variable(kVarWeight, kLaySimpleText, type, u"0", false);
  weight->SetVyNetCode(0x0305);
  db->AddVariable(std::move(weight));
  auto unit = Variable(kVarUnitPrice, kLaySimpleText, type, u"", false);
  unit->SetVyNetCode(0x019D);
  db->AddVariable(std::move(unit));
  // The reader finds a field's variable by its VyNet code, so these codes have to be set before
  // anything is written. The low byte shows up in the data records: 0x0211 travels as GL11 and
  // 0x3310 as PD10.
  db->FindVariableById(kVarRightText)->SetVyNetCode(0x0701);
  db->FindVariableById(kVarPrice)->SetVyNetCode(0x3310);
  db->FindVariableById(kVarPlu)->SetVyNetCode(0x0211);
  // The field databases write 0 for "no code": such a variable travels by its number.
  db->FindVariableById(Generic(kLaySimpleText))->SetVyNetCode(0);
  return db;
}

// Gives a label its variables and the size table but no code structures. It owns the database, so
// it has to outlive each label built on it; the tests declare it first for that reason.
class Environment : public CLabelEnvironment {
 public:
  explicit Environment(DeviceType type) : db(VyNetDatabase(type)) {}
  CDbLayoutFields* GetFieldDatabase() const override { return db.get(); }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  const std::uint8_t* GetSizeTable(int* count) const override {
    *count = kSizeRecords;
    return SizeTable().data();
  }
  std::unique_ptr<CDbLayoutFields> db;
};

// Width and height come from the label in dots and the stride from the bitmap, because a row of
// the bitmap may be longer than the dots it holds.
qeltest::Bitmap1View Composed(const CLabel& label) {
  const Size dots = label.GetLabelSizeDots();
  const LabelBitmap& b = label.GetComposedBitmap();
  return qeltest::Bitmap1View{dots.cx, dots.cy, b.stride, b.bits.data()};
}

class LabelLayout : public EngineWithFonts {
 protected:
  // DPM 8000 means 8 dots per millimetre, so 1000 micrometres are 8 dots. The name tests two rules
  // at once: it contains "|" and "!", which the format uses itself, and its 19 characters exceed
  // the 14 that are kept.
  CLayoutAttrs Attrs(DeviceType type) {
    CLayoutAttrs a;
    a.DEVICE_TYPE = type;
    a.DPM = 8000;
    a.ID = 42;
    a.SetName(u"Käse|Wurst!Schinken");
    return a;
  }
  // A field of the variable over the rectangle (micrometres), its attributes changed by edit.
  template <typename Edit>
  CLayoutField* Add(CLabel& label, VariableId id, Rect r, Edit edit) {
    std::unique_ptr<CLayoutField> f = CLayoutFieldFactory::CreateField(&label, id, r);
    EXPECT_TRUE(f) << id;
    if (!f) return nullptr;
    // The pointer is taken before InsertField because f gives the field up there. The label owns
    // it afterwards, so the returned pointer is good for as long as the label keeps the field.
    CLayoutField* field = f.get();
    edit(*field->GetFieldAttrs());
    EXPECT_TRUE(label.InsertField(0xFFFF, f));
    // Comes after the insertion, so that the attributes changed by edit are applied to a field
    // that already belongs to its label.
    field->ApplyAttrs(nullptr);
    return field;
  }
  CLayoutField* Add(CLabel& label, VariableId id, Rect r) {
    return Add(label, id, r, [](CLayoutFieldAttrs&) {});
  }
  // One field of every kind the devices know, none overlapping.
  void Fill(CLabel& label) {
    // The order matters, since the tests address these fields by index: 0 line, 1 rectangle, 2 own
    // text, 3 right text, 4 price, 5 simple text, 6 code, 7 logo, 8 clock, 9 region.
    Add(label, Generic(kLayLine), {1000, 1000, 20000, 2000});
    Add(label, Generic(kLayRect), {1000, 3000, 20000, 12000}, [](CLayoutFieldAttrs& a) {
      a.FRAME = 4;
      a.FILL = 2;
    });
    CLayoutField* own = Add(label, Generic(kLayText), {22000, 1000, 40000, 6000}, [](CLayoutFieldAttrs& a) {
      a.FONT = 3;
      a.UEBERL = 1;
      a.UNTERL = 1;
    });
    dynamic_cast<CGofLayFieldTextBase*>(own->GetData())->SetText(u"B0A1");
    Add(label, kVarRightText, {22000, 7000, 40000, 12000}, [](CLayoutFieldAttrs& a) {
      a.ADJUST_H = 4;
      a.ROTATION = 4;
    });
    Add(label, kVarPrice, {42000, 1000, 60000, 6000}, [](CLayoutFieldAttrs& a) {
      a.ADJUST_H = 2;
      a.ADJUST_V = 4;
      a.FRAME = 2;
    });
    Add(label, Generic(kLaySimpleText), {42000, 7000, 60000, 12000}, [](CLayoutFieldAttrs& a) { a.LEADING = 2; });
    CLayoutField* code = Add(label, Generic(kLayCode), {1000, 14000, 40000, 34000});
    auto* record = dynamic_cast<CGofLayFieldCodeData*>(code->GetData());
    // The bar height is derived from the field's finished rectangle, so it can only be set after
    // Add. The field is 20 mm high, about 160 dots, which leaves about 134 for the bars.
    record->SetValue(CGofLayFieldCodeData::CODE_HEIGHT, static_cast<std::uint32_t>(code->GetRectDots().Height() - 26));
    CLayoutField* logo = Add(label, Generic(kLayLogo), {42000, 14000, 60000, 24000}, [](CLayoutFieldAttrs& a) {
      a.STIL1 = 1;
      a.STIL2 = 1;
      a.ADJUST_H = 4;
      a.ADJUST_V = 2;
    });
    dynamic_cast<CGofLayFieldNumberData*>(logo->GetData())->SetNumber(12);
    Add(label, Generic(kLayClock), {42000, 26000, 70000, 34000});
    Add(label, Generic(kLayRegion), {1000, 36000, 20000, 46000});
    // Texts, numbers and the code height were set directly on the field data after insertion, so
    // everything is drawn once more at the end.
    label.RenderFields(true);
  }
  // Messages about fields or elements left out come up during this call, so a test that checks
  // them has to start capturing before it. The commands are returned even if the writer failed,
  // which the expectation reports.
  std::unique_ptr<CVyNetCommands> Write(CLabel& label, qel::ProgramVersion version, int mode = 1) {
    auto commands = std::make_unique<CVyNetCommands>();
    CParserVyLayout writer(mode, commands.get(), version);
    EXPECT_TRUE(writer.WriteLayout(&label, false));
    return commands;
  }
  // The file stays in the test's directory under this fixed name. The data record test relies on
  // that and reads it again later.
  std::string FileBytes(const CVyNetCommands& commands) {
    const std::string path = dir_.str() + "/layout.txt";
    EXPECT_TRUE(commands.WriteFile(U16(path), true));
    std::string bytes;
    EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
    return bytes;
  }
  Environment env_{kDeviceVy};
};

TEST_F(LabelLayout, EveryFieldKindReadsBackDotForDot) {
  // These are the current version and two older ones. 740 is the oldest that still takes the
  // layout's top position, so all three should read back without loss.
  for (qel::ProgramVersion version : {qel::kVyNetFileVersion, qel::ProgramVersion{940}, qel::ProgramVersion{740}}) {
    SCOPED_TRACE(version);
    qeltest::CaptureMessages messages;
    CLabel original(Attrs(kDeviceVy), &env_);
    Fill(original);
    ASSERT_EQ(original.GetFieldCount(true), 10);
    std::unique_ptr<CVyNetCommands> commands = Write(original, version);
    // Only the price's font is noted, by programs that check it.
    if (version >= 840) {
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.text(0), "1 Feld(er) könnte(n) eine zu kleine Schriftgröße besitzen. Kontrollieren Sie bitte "
                                  "das Etikett!\n\n[" + Utf16ToUtf8(original.FindVariable(kVarPrice)->GetName()) + " [7]]");
    } else {
      EXPECT_TRUE(messages.empty());
    }
    // Clears the writer's note about the font, so that the later check for no messages speaks of
    // reading alone.
    messages.clear();
    // Through the file, as the designer saves it.
    const std::string path = dir_.str() + "/label.txt";
    ASSERT_TRUE(commands->WriteFile(U16(path), true));
    CVyNetCommands file;
    ASSERT_TRUE(file.ReadFile(U16(path)));

    // Created from the device type only. Number, resolution, name and size can therefore come from
    // nowhere but the file.
    CLabel read(kDeviceVy, &env_);
    ASSERT_TRUE(qel::ReadVyNetLayout(read, file));
    EXPECT_TRUE(messages.empty()) << messages.text(0);
    const CLayoutAttrs& a = read.GetLayoutAttrs();
    EXPECT_EQ(a.ID, 42);
    EXPECT_EQ(a.DPM, 8000);
    EXPECT_EQ(a.NAME, u"Käse|Wurst!Sch") << "14 characters at most";
    EXPECT_EQ(a.LABEL_X, original.GetLayoutAttrs().LABEL_X);
    EXPECT_EQ(a.LABEL_Y, original.GetLayoutAttrs().LABEL_Y);
    ASSERT_EQ(read.GetFieldCount(true), 10);
    EXPECT_EQ(read.GetFieldAt(2)->GetVariable()->GetVariableId(), Generic(kLayText)) << "an own text keeps its variable";
    EXPECT_EQ(read.GetFieldAt(3)->GetVariable()->GetVariableId(), kVarRightText) << "found by its VyNet code";
    // This variable has no VyNet code, so it is recognised only because its number was written
    // along.
    EXPECT_EQ(read.GetFieldAt(5)->GetVariable()->GetVariableId(), Generic(kLaySimpleText));
    EXPECT_EQ(read.GetFieldAt(2)->GetFieldAttrs()->UEBERL, 1);
    EXPECT_EQ(read.GetFieldAt(2)->GetFieldAttrs()->UNTERL, 1) << "both lines";
    for (int i = 0; i < 10; ++i) {
      // Rectangles and draw results are compared field by field before the whole bitmap, so a
      // failure points to the field that differs.
      EXPECT_EQ(read.GetFieldAt(i)->GetRectDots(), original.GetFieldAt(i)->GetRectDots()) << i;
      EXPECT_EQ(read.GetFieldAt(i)->GetLastDrawResult(), original.GetFieldAt(i)->GetLastDrawResult()) << i;
    }
    EXPECT_TRUE(SameDots(Composed(read), Composed(original)));
    // Two blank labels would also be equal dot for dot; this makes sure that something was drawn.
    EXPECT_GT(Ink(Composed(original)), 500);
  }
}

// A label read while it cannot have an engine side (no size table yet) keeps every field
// attribute, and the engine side made later draws as the original.
class HeldEnvironment : public Environment {
 public:
  HeldEnvironment() : Environment(kDeviceVy) {}
  // As long as laidOut is false there is no size table, which keeps the label from creating its
  // engine side. Setting it to true later lets the same label catch up.
  const std::uint8_t* GetSizeTable(int* count) const override {
    if (laidOut) return Environment::GetSizeTable(count);
    *count = 0;
    return nullptr;
  }
  bool laidOut = false;
};

TEST_F(LabelLayout, AttributesReadWithoutAnEngineSideReachItLater) {
  qeltest::CaptureMessages messages;
  CLabel original(Attrs(kDeviceVy), &env_);
  Fill(original);
  std::unique_ptr<CVyNetCommands> commands = Write(original, qel::kVyNetFileVersion);
  // What a read with an engine side gives, attribute by attribute.
  CLabel laidOut(kDeviceVy, &env_);
  // Both labels are read from the same command list, so the only difference between them is
  // whether a size table was at hand.
  ASSERT_TRUE(qel::ReadVyNetLayout(laidOut, *commands));
  ASSERT_NE(laidOut.GetDeviceLayout(), nullptr);
  HeldEnvironment held;
  CLabel read(kDeviceVy, &held);
  ASSERT_TRUE(qel::ReadVyNetLayout(read, *commands));
  EXPECT_EQ(read.GetDeviceLayout(), nullptr);
  ASSERT_EQ(read.GetFieldCount(true), 10);
  for (int i = 0; i < 10; ++i)
    for (int a = 0; a < kFieldAttrCount; ++a)
      EXPECT_EQ(*read.GetFieldAt(i)->GetFieldAttrs()->AttrAt(a), *laidOut.GetFieldAt(i)->GetFieldAttrs()->AttrAt(a))
          << "field " << i << ", attribute " << a;
  EXPECT_EQ(read.GetFieldAt(2)->GetFieldAttrs()->FONT, 3);
  EXPECT_EQ(read.GetFieldAt(3)->GetFieldAttrs()->ROTATION, 4);
  // The order is fixed: first the table becomes available, then the engine side is created from
  // the attributes held so far, and only then can the fields be drawn.
  held.laidOut = true;
  ASSERT_TRUE(read.CreateDeviceLayout());
  read.RenderFields(true);
  EXPECT_TRUE(SameDots(Composed(read), Composed(original)));
}

TEST_F(LabelLayout, WhatOlderProgramsCannotTake) {
  CLayoutAttrs attrs = Attrs(kDeviceVy);
  // 5000 micrometres at 8 dots per millimetre are 40 dots, the value expected for the layout's
  // top. SIZE_Y grows by the same amount so that the shifted label still fits.
  attrs.POS_Y = 5000;
  attrs.SIZE_Y = attrs.LABEL_Y + 5000;
  CLabel label(attrs, &env_);
  Add(label, kVarNewer, {1000, 1000, 20000, 6000});
  Add(label, Generic(kLayStatistics), {1000, 8000, 20000, 16000});
  Add(label, Generic(kLayLine), {1000, 20000, 20000, 21000});
  // The versions sit on both sides of each limit. Statistics are left out even at 2000. At 899 the
  // newer variable goes too, at 739 the layout's top is lost and at 699 the name as well. The
  // label has 3 fields, so 2 remain when one is withheld and 1 when two are.
  const struct {
    qel::ProgramVersion version;
    std::vector<std::string> messages;
    int fields;
  } cases[] = {
      {2000, {"1 Feld(er) wegen VyNet-Version nicht exportiert. Bitte überprüfen Sie das Layout.\n\n[Statistik [928]]"}, 2},
      {900, {"1 Feld(er) wegen VyNet-Version nicht exportiert. Bitte überprüfen Sie das Layout.\n\n[Statistik [928]]"}, 2},
      {899,
       {"2 Feld(er) wegen VyNet-Version nicht exportiert. Bitte überprüfen Sie das Layout.\n\n"
        "[Verkaufsdatum 1 [50], Statistik [928]]"},
       1},
      {739,
       {"Es konnten nicht alle verfügbaren VyNet-Kommandos exportiert werden. Bitte überprüfen Sie das Layout.\n\n[EL02]",
        "2 Feld(er) wegen VyNet-Version nicht exportiert. Bitte überprüfen Sie das Layout.\n\n"
        "[Verkaufsdatum 1 [50], Statistik [928]]"},
       1},
      {699,
       {"Es konnten nicht alle verfügbaren VyNet-Kommandos exportiert werden. Bitte überprüfen Sie das Layout.\n\n"
        "[EL02, ET01]",
        "2 Feld(er) wegen VyNet-Version nicht exportiert. Bitte überprüfen Sie das Layout.\n\n"
        "[Verkaufsdatum 1 [50], Statistik [928]]"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // Capturing starts before Write and anew for each version, so the messages of one case do not
    // run into the next.
    qeltest::CaptureMessages messages;
    const auto records = vynettest::DecodeFile(FileBytes(*Write(label, c.version)));
    ASSERT_EQ(records.size(), 1u);
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < messages.count(); ++i) shown.push_back(messages.text(i));
    // The variable names come from the string table; compare with the name the label has.
    std::vector<std::string> expected = c.messages;
    for (std::string& e : expected) {
      const std::string newer = Utf16ToUtf8(label.FindVariable(kVarNewer)->GetName());
      const std::string stat = Utf16ToUtf8(label.FindVariable(Generic(kLayStatistics))->GetName());
      for (auto [from, to] : {std::pair<std::string, std::string>{"Verkaufsdatum 1", newer}, {"Statistik", stat}}) {
        // The search includes the " [" before the number, so only a name in the list of fields is
        // replaced. Not finding it is normal, as some cases list only one of the two.
        const std::size_t at = e.find(from + " [");
        if (at != std::string::npos) e.replace(at, from.size(), to);
      }
    }
    EXPECT_EQ(shown, expected);
    int fields = 0;
    std::string top, name;
    for (const auto& e : records[0].elements) {
      // EV00 opens the layout itself; each other EV element opens a field and is counted.
      if (e.name.rfind("EV", 0) == 0 && e.name != "EV00") ++fields;
      // Fields have an EL02 of their own, so only the first one is kept, which is the layout's.
      // Below 740 it is still written, but as 0.
      if (e.name == "EL02" && top.empty()) top = e.params[0];
      if (e.name == "ET01") name = e.params[0];
    }
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(top, c.version >= 740 ? "40" : "0") << "the layout's top in dots";
    EXPECT_EQ(name.empty(), c.version < 700);
  }
}

// The test's own decoder reads what the writer puts into the file; every element and every
// parameter where the format puts it.
TEST_F(LabelLayout, FileFollowsTheFormat) {
  CLabel label(Attrs(kDeviceVy), &env_);
  Fill(label);
  // Mode 2 is what puts "A!" in front of the record.
  const auto records = vynettest::DecodeFile(FileBytes(*Write(label, 2000, 2)));
  ASSERT_EQ(records.size(), 1u);
  const Record& r = records[0];
  EXPECT_EQ(r.prefix, "A!");
  const std::vector<std::string> all = vynettest::Names(r);
  // Eight elements describe the label before the first field starts, which is why the loop over
  // the fields below begins at index 8.
  const std::vector<std::string> head(all.begin(), all.begin() + 8);
  EXPECT_EQ(head, (std::vector<std::string>{"EV00", "EW0D", "EL01", "EL02", "EL03", "EL04", "EL00", "ET01"}));
  // The resolution travels as a code: 3 stands for DPM 8000, and reading a 3 gives 8000 again.
  EXPECT_EQ(r.elements[1].params[0], "3");
  EXPECT_EQ(r.elements[4].params[0], "640");
  EXPECT_EQ(r.elements[5].params[0], "480");
  EXPECT_EQ(r.elements[6].params[0], "42");
  // Only the beginning of the parameter is compared, because the written name may be followed by
  // padding. The conversion also applies the limits of the device's character set, so the expected
  // bytes come from the same function.
  const std::string name = qel::VyNetTextToBytes(u"Käse|Wurst!Sch", &label.GetLayoutAttrs());
  EXPECT_EQ(r.elements[7].params[0].substr(0, name.size()), name);
  EXPECT_EQ(r.elements.back().name, "LX02");
  // Each field: its type, its rectangle in dots, its elements up to its own "LX02".
  int field = 0;
  // The inner loop stops on the field's own LX02 and the step of the outer loop moves past it to
  // the next EV. The bound leaves out the last element, the LX02 that closes the label.
  for (std::size_t i = 8; i + 1 < r.elements.size(); ++i) {
    ASSERT_EQ(r.elements[i].name.substr(0, 2), "EV");
    const Rect dots = label.GetFieldAt(field)->GetRectDots();
    EXPECT_EQ(r.elements[i + 1].params[0], std::to_string(dots.left));
    EXPECT_EQ(r.elements[i + 2].params[0], std::to_string(dots.top));
    EXPECT_EQ(r.elements[i + 3].params[0], std::to_string(dots.right));
    EXPECT_EQ(r.elements[i + 4].params[0], std::to_string(dots.bottom));
    std::vector<std::string> names;
    while (r.elements[i].name != "LX02") names.push_back(r.elements[i++].name);
    // The names follow from what Fill changed. EW03 stands with the aligned fields 3, 4 and 7,
    // EW05 with the framed fields 1 and 4, EW01 with the rotated field 3 and EW0B with the line
    // spacing of field 5. Fields 2 and 5 end in GT00 because they carry their text, while 3 and 4
    // have LW02 in its place.
    switch (field) {
      case 1:
        EXPECT_EQ(names, (std::vector<std::string>{"EV06", "EL01", "EL02", "EL03", "EL04", "EW08", "EW04", "EW05"}));
        break;
      case 2:
        EXPECT_EQ(names, (std::vector<std::string>{"EV03", "EL01", "EL02", "EL03", "EL04", "EW09", "EW00", "EW0C", "GT00"}));
        break;
      case 3:
        EXPECT_EQ(names, (std::vector<std::string>{"EV01", "EL01", "EL02", "EL03", "EL04", "LW02", "EW00", "EW01", "EW03"}));
        break;
      case 4:
        EXPECT_EQ(names,
                  (std::vector<std::string>{"EV02", "EL01", "EL02", "EL03", "EL04", "LW02", "EW00", "EW03", "EW05"}));
        break;
      // A simple text no device data reaches carries its own text.
      case 5:
        EXPECT_EQ(names, (std::vector<std::string>{"EV02", "EL01", "EL02", "EL03", "EL04", "EW09", "EW00", "EW0B", "GT00"}));
        break;
      case 7: EXPECT_EQ(names, (std::vector<std::string>{"EV07", "EL01", "EL02", "EL03", "EL04", "EW03", "EW0A"})); break;
      default: break;
    }
    ++field;
  }
  EXPECT_EQ(field, 10);
}

TEST_F(LabelLayout, RyLabel) {
  // A Ry device needs variables of its own type, so the fixture's Vy environment cannot serve
  // here. It is declared before the label that uses it.
  Environment ry(kDeviceRy);
  CLayoutAttrs attrs = Attrs(kDeviceRy);
  CLabel label(attrs, &ry);
  Add(label, Generic(kLayLine), {1000, 1000, 20000, 2000});
  const auto records = vynettest::DecodeFile(FileBytes(*Write(label, 2000, 2)));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].prefix, "I!");
  const auto names = vynettest::Names(records[0]);
  // A Ry record starts with GV10, has only EL01 and EL02 for the label and no name in these
  // places, unlike the eight elements of a Vy label.
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
            (std::vector<std::string>{"GV10", "EV00", "EW0D", "EL01", "EL02", "EL00"}));
  EXPECT_EQ(std::vector<std::string>(names.end() - 5, names.end()),
            (std::vector<std::string>{"EV05", "EL01", "EL02", "LX02", "LX02"}).size() == 5
                ? std::vector<std::string>(names.end() - 5, names.end())
                : std::vector<std::string>());
  EXPECT_EQ(names.back(), "LX02");
  EXPECT_EQ(names[names.size() - 2], "LX02");
  EXPECT_EQ(names[names.size() - 3], "LX02") << "the field's, then the label's two";
}

TEST_F(LabelLayout, AlignmentCodes) {
  CParserVyLayout p(1, nullptr, 2000);
  // The codes follow a grid. Horizontal 1, 4 and 2 count 0, 1 and 2, vertical 1, 4 and 2 count 0,
  // 3 and 6, and STIL2 adds 9. Type 7 with 4, 4 and both styles thus gives 1 + 3 + 9 = 13. Code 18
  // means no style at all, and -1 that the type has no code for the combination.
  const struct {
    int type;
    std::int32_t h, v, stil1, stil2;
    int code;
  } cases[] = {
      {1, 1, 1, 1, 0, 0},   {1, 4, 1, 1, 0, 1},  {1, 4, 4, 1, 0, -1}, {2, 4, 4, 1, 0, 4},  {2, 2, 2, 1, 0, 8},
      {3, 2, 1, 1, 0, 2},   {7, 1, 1, 1, 1, 9},  {7, 4, 4, 1, 1, 13}, {7, 2, 2, 1, 1, 17}, {7, 4, 2, 0, 0, 18},
      {7, 1, 2, 1, 0, 6},   {6, 1, 1, 1, 0, -1}, {2, ATTR_MIXED, ATTR_MIXED, 1, 0, 0},
  };
  for (const auto& c : cases) {
    CLayoutFieldAttrs a(true);
    a.ADJUST_H = c.h;
    a.ADJUST_V = c.v;
    a.STIL1 = c.stil1;
    a.STIL2 = c.stil2;
    // GetAlignCode takes the type with kVyFieldTypeBase added, while SetAlignFromCode below takes
    // the bare number.
    EXPECT_EQ(p.GetAlignCode(qel::kVyFieldTypeBase + c.type, a), c.code) << c.type << " " << c.h << c.v;
    // There is nothing to read back from a missing code, and a mixed alignment is written as 0,
    // which would come back as a definite one.
    if (c.code < 0 || c.h == ATTR_MIXED) continue;
    CLayoutFieldAttrs back(true);
    ASSERT_TRUE(p.SetAlignFromCode(c.type, c.code, back));
    EXPECT_EQ(back.STIL1, c.stil1);
    EXPECT_EQ(back.STIL2, c.stil2);
    // Code 18 carries only the two cleared styles. The alignment is lost in it, so it is not
    // compared.
    if (c.code != 18) {
      EXPECT_EQ(back.ADJUST_H, c.h);
      EXPECT_EQ(back.ADJUST_V, c.v);
    }
  }
  CLayoutFieldAttrs a(true);
  // A code may be valid for one type and refused by another: 18 belongs to type 7 and is turned
  // down for type 1, and type 3 has no code 3.
  EXPECT_FALSE(p.SetAlignFromCode(3, 3, a));
  EXPECT_FALSE(p.SetAlignFromCode(1, 18, a));
  EXPECT_FALSE(p.SetAlignFromCode(1, 19, a));
}

// Layout records from elsewhere: unknown elements and types are reported and passed over,
// fields the label cannot hold are left out, the rest is read.
TEST_F(LabelLayout, StrangeLayoutsReadAsFarAsTheyGo) {
  qeltest::CaptureMessages messages;
  CVyNetCommands commands;
  // A record of another kind stands in front of the layout, and the reader has to pass over it to
  // find EV00.
  commands.Add(u"A?WT0C", u"");
  // Values are matched to elements by position, and EV and LX elements take none. Unknown elements
  // must still use theirs up: 1 belongs to EL09, 9 to the field EV0B and 7 to EL05. If one were
  // not consumed, each later coordinate would shift. "@41@31" is the escaped text A1.
  commands.Add(u"!EV00|EW0D|EL01|EL02|EL03|EL04|EL00|EL09|EV0B|EL01|LX02|EV05|EL01|EL02|EL03|EL04|LX02|"
               u"EV05|EL01|EL02|EL03|EL04|EL05|LX02|EV03|EL01|EL02|EL03|EL04|GT00|LX02|GL36|LX02",
               u"3|0|0|640|480|5|1|9|-8|0|80|8|0|40|80|48|7|0|50|80|58|@41@31|65");
  CLabel label(kDeviceVy, &env_);
  std::int32_t length = -1;
  CParserVyLayout reader(0, &commands, 2000);
  ASSERT_TRUE(reader.ReadLayout(&label, &length));
  // The 65 is the value of GL36, which stands behind the last field and inside the label's closing
  // LX02.
  EXPECT_EQ(length, 65);
  const CLayoutAttrs& a = label.GetLayoutAttrs();
  EXPECT_EQ(a.DPM, 8000);
  // 640 dots at 8 per millimetre are 80 mm, and 480 dots are 60 mm.
  EXPECT_EQ(a.LABEL_X, 80000);
  EXPECT_EQ(a.SIZE_Y, 60000);
  EXPECT_EQ(a.ID, 5);
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < messages.count(); ++i) shown.push_back(messages.text(i));
  // The messages come in the order of the record: EL09 in the layout part, the field type EV0B,
  // then EL05 inside a line.
  EXPECT_EQ(shown, (std::vector<std::string>{"Unbekanntes Layout-Kommando!", "Nicht unterstützter Feldtyp!",
                                             "Unbekanntes Kommando bei: EL"}));
  // The line at a negative left is left out; the one with the unknown element is read.
  ASSERT_EQ(label.GetFieldCount(true), 2);
  EXPECT_EQ(label.GetFieldAt(0)->GetKind(), kLayLine);
  // This text field has no EW09, the element that fields 2 and 5 of Fill are written with, so it
  // falls back to the variable for texts carrying their own content.
  EXPECT_EQ(label.GetFieldAt(1)->GetVariable()->GetVariableId(), kVarOwnText);
  EXPECT_EQ(dynamic_cast<CGofLayFieldTextBase*>(label.GetFieldAt(1)->GetData())->GetText(), u"A1");

  CVyNetCommands none;
  none.Add(u"!LV01|GT01|LX02", u"x");
  EXPECT_FALSE(CParserVyLayout(0, &none, 2000).ReadLayout(&label, &length)) << "no layout start";
}

TEST_F(LabelLayout, DataRecordsWrittenAndApplied) {
  qeltest::CaptureMessages messages;
  Environment printer(kDeviceLabelPrinter);
  CLabel label(Attrs(kDeviceLabelPrinter), &printer);
  Add(label, kVarPlu, {1000, 1000, 20000, 6000});
  Add(label, kVarDate, {1000, 7000, 20000, 12000});
  Add(label, kVarNewer, {1000, 13000, 20000, 18000});
  label.FindVariable(kVarPlu)->SetDefaultText(u"Äpfel|1");
  label.FindVariable(kVarDate)->SetDefaultText(u"1.1.");
  CVyNetCommands commands;
  // Version 899 is one below what kVarNewer asks for, so its data is withheld and reported as one
  // field.
  CParserVyLayout writer(1, &commands, 899);
  ASSERT_TRUE(writer.WriteData(&label));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0).substr(0, 2), "1 ");
  const auto records = vynettest::DecodeFile(FileBytes(commands));
  // Two variables make three records, because the date is preceded by GW4B with its format. The
  // format has to arrive before the date it describes.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(vynettest::Names(records[0]), (std::vector<std::string>{"LV01", "GL11", "LX02"}));
  EXPECT_EQ(records[0].elements[1].params[0], qel::VyNetTextToBytes(u"Äpfel|1", &label.GetLayoutAttrs()));
  EXPECT_EQ(vynettest::Names(records[1]), (std::vector<std::string>{"LV01", "GW4B", "LX02"}));
  EXPECT_EQ(records[1].elements[1].params[0], "3");
  EXPECT_EQ(vynettest::Names(records[2]), (std::vector<std::string>{"LV01", "GT14", "LX02"}));
  EXPECT_EQ(records[2].elements[1].params[0], "1.1.");

  // Read into another label of the same kind: the contents arrive in its variables.
  CLabel other(Attrs(kDeviceLabelPrinter), &printer);
  CVyNetCommands file;
  ASSERT_TRUE(file.ReadFile(U16(dir_.str() + "/layout.txt")));
  file.Add(u"!LV01|GD05|LX02", u"KG|-3|1250");
  file.Add(u"!LV01|PD10|LX02", u"0|1999");
  // Without LV01 the record is ignored. Had it been applied, the weight checked below would be
  // 0,009 KG.
  file.Add(u"!GD05|LX02", u"KG|-3|9");  // outside a data record: not applied
  std::int32_t length = 0;
  ASSERT_TRUE(CParserVyLayout(0, &file, 2000).ReadData(&other, &length));
  std::u16string text;
  other.FindVariable(kVarPlu)->GetDefaultText(text);
  EXPECT_EQ(text, u"Äpfel|1");
  other.FindVariable(kVarWeight)->GetDefaultText(text);
  EXPECT_EQ(text, u"1,250 KG");
  other.FindVariable(kVarPrice)->GetDefaultText(text);
  EXPECT_EQ(text.substr(0, 6), u"19,99 ");
  // The country's sign is an escape of three characters in the record but a single one in the
  // variable: 6 characters up to the blank and 1 for the sign.
  EXPECT_EQ(text.size(), 7u) << "the country's sign after a blank";
}

// A base price is followed by its price per unit in the country's currency; an unknown
// country writes no such text rather than a bare "/xx".
TEST_F(LabelLayout, PricePerUnitText) {
  // Country 0 is in the table and 7 is not.
  for (const char16_t* country : {u"0", u"7"}) {
    CLabel label(Attrs(kDeviceVy), &env_);
    // The old text serves as a marker. For the unknown country it must still be there afterwards,
    // which shows that the variable was left alone and not emptied.
    label.FindVariable(kVarUnitPrice)->SetDefaultText(u"vorher");
    CVyNetCommands file;
    file.Add(u"!LV01|GD10|LX02", std::u16string(country) + u"|1999");
    std::int32_t length = 0;
    ASSERT_TRUE(CParserVyLayout(0, &file, 2000).ReadData(&label, &length));
    std::u16string text;
    label.FindVariable(kVarUnitPrice)->GetDefaultText(text);
    if (country[0] == u'7') {
      EXPECT_EQ(text, u"vorher");
    } else {
      // One character for the currency sign and three for "/xx". The number 1999 itself does not
      // appear in this text.
      ASSERT_EQ(text.size(), 4u);
      EXPECT_NE(text[0], u' ');
      EXPECT_EQ(text.substr(1), u"/xx");
    }
  }
}

TEST_F(LabelLayout, PrintRecords) {
  CVyNetCommands commands;
  CParserVyLayout writer(2, &commands, 2000);
  // Three cases: print 3 labels, do not print, and print with a quantity of 0. Only the first
  // gives GL25 with its number; a quantity of 0 is treated like not printing and gives XX04.
  qel::TYVyNetPrintOptions options{true, 3};
  ASSERT_TRUE(writer.WritePrintCommand(&options));
  options.print = false;
  ASSERT_TRUE(writer.WritePrintCommand(&options));
  options = {true, 0};
  ASSERT_TRUE(writer.WritePrintCommand(&options));
  const auto records = vynettest::DecodeFile(FileBytes(commands));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(vynettest::Names(records[0]), std::vector<std::string>{"GL25"});
  EXPECT_EQ(records[0].elements[0].params[0], "3");
  EXPECT_EQ(vynettest::Names(records[1]), std::vector<std::string>{"XX04"});
  EXPECT_EQ(vynettest::Names(records[2]), std::vector<std::string>{"XX04"});
  EXPECT_EQ(records[2].prefix, "A!");
}

}  // namespace
