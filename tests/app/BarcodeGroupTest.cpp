// The barcode group without a window: the look items and flags its code structure's
// symbology offers, the flag rules applied on commit, one undoable change of the whole
// barcode, and a preview of a picked structure that a real reader (zxing-cpp) reads off the
// label while the command history stays as it was.
#include <gtest/gtest.h>

#include "app/PropertyGroup.h"
#include "app/PropertyGroupKinds.h"
#include "codes/structures/StructureFixture.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "engine/code/CodeMgr.h"
#include "foundation/DefaultAttributes.h"
#include "label/Label.h"
#include "label/LabelFixture.h"
#include "support/BarcodeReader.h"
#include "tests/support/CaptureMessages.h"
#include "tests/support/LabelEnvironment.h"
#include "tests/support/TestCodeManager.h"

namespace {

using namespace labeltest;
using C = CGofLayFieldCodeData;
using cstest::kKonstante;

constexpr VariableId kCodeVar = Generic(kLayCode);

// A label of 80 x 60 mm.
CLayoutAttrs LabelAttrs(DeviceType type) {
  CLayoutAttrs a;
  a.DEVICE_TYPE = type;
  a.LABEL_X = a.SIZE_X = 80000;
  a.LABEL_Y = a.SIZE_Y = 60000;
  return a;
}

CCodeStructure Ean13() { return cstest::Make(300, {{kKonstante, -1, -1, u"400638133393"}}); }

class BarcodeGroup : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    saved_ = QelGetDefaults();
    QelGetDefaults().StatusBarUnit = kUnitDots;
    ASSERT_TRUE(env_.LoadFieldDatabase());
    env_.SetSizeTable(SizeTable());
    env_.manager = &manager_;
    manager_.Put(0, Ean13(), u"Standard EAN");
    MakeLabel(kDeviceVy);
  }
  void TearDown() override {
    label_.reset();
    QelGetDefaults() = saved_;
    EngineWithFonts::TearDown();
  }
  void MakeLabel(DeviceType type) {
    label_.reset();
    label_ = std::make_unique<CLabel>(LabelAttrs(type), &env_);
    ASSERT_TRUE(label_->CreateField(kCodeVar, {2000, 2000, 62000, 32000}));
    label_->RedoCommands();
    field_ = label_->GetFirstSelectedField();
    ASSERT_NE(field_, nullptr);
  }
  // The field's structure as the user has picked and committed it.
  std::unique_ptr<CGridItemCode> Group(std::int32_t structure) {
    field_->GetVariable()->SetCodeStructureNumber(static_cast<std::uint32_t>(structure));
    field_->Refresh();
    return std::make_unique<CGridItemCode>(field_);
  }
  C& Record() { return *dynamic_cast<C*>(field_->GetData()); }
  qeltest::Decoded Read() {
    const LabelBitmap& b = label_->GetComposedBitmap();
    return qeltest::DecodeBitmap(qeltest::Bitmap1View{b.width, b.height, b.stride, b.bits.data()});
  }
  static int Index(CGridItem& g, int id) { return g.IndexOf(g.Find(id)); }
  static bool Shown(CGridItem& g, int id) { return g.Find(id) && !g.Find(id)->hidden; }

  qeltest::CaptureMessages messages_;
  qeltest::TestManager manager_{kCodeVar};
  qeltest::CodeEnvironment env_{kDeviceVy};
  std::unique_ptr<CLabel> label_;
  CLayoutField* field_ = nullptr;
  CDefaultAttributes saved_;
};

TEST_F(BarcodeGroup, LookItemsAndFlagsFollowTheSymbology) {
  const struct {
    Symbology symbology;
    std::vector<int> shown, hidden;
    const char16_t* type;
  } cases[] = {
      {300, {75}, {77, 79, 76, 78, 81, 80}, u"EAN 13"},
      {304, {75, 77}, {79, 76, 78, 81, 80}, nullptr},
      {311, {75, 79, 76}, {77, 78, 81, 80}, nullptr},
      {321, {75, 80}, {77, 79, 76, 78, 81}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbology);
    manager_.Put(5, cstest::Make(c.symbology, {{kKonstante, -1, -1, u"1234567890"}}), u"Projekt");
    auto g = Group(5);
    for (int id : c.shown) EXPECT_TRUE(Shown(*g, id)) << id;
    for (int id : c.hidden) EXPECT_FALSE(Shown(*g, id)) << id;
    if (c.type) {
      EXPECT_EQ(g->Find(72)->Text(), c.type);
    }
    // "1/2,5" only for interleaved 2 of 5 and ITF-14.
    EXPECT_EQ(g->Find(77)->choices.size(), c.symbology == 304 ? 3u : 2u);
    if (c.symbology == 311) {
      EXPECT_EQ(g->Find(68)->Number(), 1);  // "Größe anpassen" ticked: its bit is clear
      EXPECT_EQ(g->Find(79)->choices.front().text, u"Auto");
    }
  }
  // The standard structure first, then the project's.
  auto g = Group(0);
  ASSERT_EQ(g->Find(71)->choices.size(), 2u);
  EXPECT_EQ(g->Find(71)->choices[0].text, u"Standard EAN");
  EXPECT_EQ(g->Find(71)->choices[1].value, 5);
  EXPECT_EQ(g->Find(80)->choices[1].text, u"Rechteck");
  EXPECT_EQ(g->Find(51)->caption, u"Schriftzug");
  // The position's height and the code height share id 36: the first is the field's.
  EXPECT_EQ(g->Find(kPropHeight)->length->GetMicrometres(), 30000);
}

TEST_F(BarcodeGroup, CommitAppliesTheFlagRulesAsOneUndoableChange) {
  const struct {
    Symbology symbology;
    std::uint32_t ticked;   // bits whose items the user ticks before the commit
    std::uint32_t set, clear;
  } cases[] = {
      // UPC: the check digit always; any other symbology: never "13. Stelle ...".
      {306, 0, 1u << 3, 1u << 9},
      {300, (1u << 11) | (1u << 12) | (1u << 9), 1u << 0, (1u << 11) | (1u << 12) | (1u << 9)},
      // Code 128: the lettering follows the plain text.
      {303, 1u << 12, (1u << 0) | (1u << 12), 0},
      {303, 0, 0, (1u << 0) | (1u << 12)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbology);
    manager_.Put(5, cstest::Make(c.symbology, {{kKonstante, -1, -1, u"01234567890"}}), u"Projekt");
    auto g = Group(5);
    for (int bit = 0; bit < CGridItemCode::kFlagCount; ++bit) {
      PropItem* item = g->Find(51 + bit);
      if (item->hidden) continue;
      *item->number = (c.ticked & (1u << bit)) ? 1 : (bit == 13 || bit == 17) ? *item->number : 0;
    }
    ASSERT_TRUE(g->CommitNumber(Index(*g, 75), 4));
    const auto flags = static_cast<std::uint32_t>(Record().GetValue(C::CODE_FLAGS));
    EXPECT_EQ(flags & c.set, c.set);
    EXPECT_EQ(flags & c.clear, 0u);
    EXPECT_EQ(Record().GetValue(C::CODE_DOTS), 4);
    label_->UndoCommands();
    EXPECT_NE(Record().GetValue(C::CODE_DOTS), 4);
  }
}

TEST_F(BarcodeGroup, UpcSuperscriptOnlyWithTheThirteenthDigitOutsideOcr) {
  manager_.Put(5, cstest::Make(306, {{kKonstante, -1, -1, u"01234567890"}}), u"UPC");
  auto g = Group(5);
  EXPECT_TRUE(Shown(*g, 81));
  EXPECT_TRUE(g->Find(81)->readOnly);
}

TEST_F(BarcodeGroup, RyLabelOffersOnlyTheLettering) {
  CLayoutAttrs a = label_->GetLayoutAttrs();
  a.DEVICE_TYPE = kDeviceRy;
  label_->SetLayoutAttrs(0, a);
  label_->RedoCommands();
  auto g = Group(0);
  for (int bit = 0; bit < CGridItemCode::kFlagCount; ++bit) EXPECT_EQ(Shown(*g, 51 + bit), bit == 0) << bit;
}

// Every barcode variable of the shipped field databases, placed as a new field and given a
// Code 128 or a GS1-128 structure in the pane, draws a symbol that zxing-cpp reads: a field
// that becomes Code 128 starts with its check character, whatever the structure before it
// allowed.
TEST_F(BarcodeGroup, ShippedCodeVariablesAsCode128AndGs1128AreRead) {
  const struct {
    Symbology symbology;
    CCodeStructure cs;
    const char* text;
  } structures[] = {
      {303, cstest::Make(303, {{kKonstante, -1, -1, u"LAGER128"}}), "LAGER128"},
      {302, cstest::Make(302, {{cstest::kAi01}, {kKonstante, -1, -1, u"0950110153000"}}), "0109501101530003"},
  };
  int placed = 0;
  for (const DeviceType type : {kDeviceVy, kDeviceLabelPrinter, kDeviceQo}) {
    qeltest::CodeEnvironment env{type};
    ASSERT_TRUE(env.LoadFieldDatabase());
    env.SetSizeTable(SizeTable());
    std::vector<CLayoutFieldVar*> variables;
    env.GetFieldDatabase()->ListVariables(&variables, type);
    for (const CLayoutFieldVar* v : variables) {
      if (v->GetKind() != kLayCode) continue;
      for (const auto& s : structures) {
        SCOPED_TRACE(std::to_string(type) + " variable " + std::to_string(v->GetVariableId()) + " as " +
                     std::to_string(s.symbology));
        qeltest::TestManager manager{v->GetVariableId()};
        manager.Put(0, Ean13(), u"Standard EAN");
        manager.Put(5, s.cs, u"Projekt");
        env.manager = &manager;
        CLabel label(LabelAttrs(type), &env);
        ASSERT_TRUE(label.CreateField(v->GetVariableId(), {2000, 2000, 62000, 32000}));
        label.RedoCommands();
        CLayoutField* field = label.GetFirstSelectedField();
        ASSERT_NE(field, nullptr);
        CGridItemCode group(field);
        ASSERT_TRUE(group.CommitNumber(Index(group, 71), 5));
        const LabelBitmap& b = label.GetComposedBitmap();
        const qeltest::Decoded d =
            qeltest::DecodeBitmap(qeltest::Bitmap1View{b.width, b.height, b.stride, b.bits.data()});
        EXPECT_EQ(d.format, "Code128");
        EXPECT_EQ(d.text, s.text);
        ++placed;
      }
    }
  }
  EXPECT_GT(placed, 20);
}

TEST_F(BarcodeGroup, PickedStructureIsPreviewedUntilCommitted) {
  manager_.Put(5, cstest::Make(305, {{kKonstante, -1, -1, u"PREVIEW-42"}}), u"Code 39 Projekt");
  auto g = Group(0);
  ASSERT_EQ(Read().text, "4006381333931");
  const std::size_t commands = label_->GetCommands().GetCount();
  const std::string before(label_->GetComposedBitmap().bits.begin(), label_->GetComposedBitmap().bits.end());
  // Moving through the list to the project structure.
  ASSERT_TRUE(g->EditText(Index(*g, 71), u"Code 39 Projekt"));
  EXPECT_EQ(Read().text, "PREVIEW-42");
  EXPECT_EQ(g->Find(72)->Text(), u"Code 39");
  EXPECT_EQ(label_->GetCommands().GetCount(), commands);
  EXPECT_EQ(field_->GetVariable()->GetCodeStructureNumber(), 0u);
  EXPECT_EQ(Record().GetValue(C::CODE_ID), kCodeEan13);
  // Both heights (the field's and the code's, both id 36) preview nothing.
  const LabelBitmap& shown = label_->GetComposedBitmap();
  const std::string previewed(shown.bits.begin(), shown.bits.end());
  EXPECT_NE(previewed, before);
  for (std::size_t i = 0; i < g->Items().size(); ++i)
    if (g->Items()[i]->id == kPropHeight) {
      EXPECT_TRUE(g->EditText(static_cast<int>(i), u"10"));
    }
  EXPECT_EQ(std::string(shown.bits.begin(), shown.bits.end()), previewed);
  // Committed: one change the label can undo.
  ASSERT_TRUE(g->CommitNumber(Index(*g, 71), 5));
  EXPECT_EQ(field_->GetVariable()->GetCodeStructureNumber(), 5u);
  EXPECT_EQ(Record().GetValue(C::CODE_ID), kCodeCode39);
  EXPECT_EQ(Read().text, "PREVIEW-42");
  label_->UndoCommands();
  field_->Refresh();
  EXPECT_EQ(Read().text, "4006381333931");
}

}  // namespace
