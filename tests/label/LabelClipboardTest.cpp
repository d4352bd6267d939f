// Fields copied through the clipboard record and pasted into another label: the record's
// bytes, the layers and the selection after a paste, field contents across labels read from
// files of different versions, records that are cut, oversized or damaged (refused whole),
// a variable the target lacks, and pasted fields clipped to a smaller label.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "LabelFileFixture.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "foundation/Archive.h"
#include "label/Clipboard.h"
#include "label/LabelArchive.h"
#include "support/LabelEnvironment.h"

namespace {

using namespace labeltest;

constexpr VariableId kRectVar = Generic(kLayRect), kLineVar = Generic(kLayLine);
constexpr VariableId kOnlyInSource = 77;  // a variable the target's database lacks

class LabelClipboard : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    sourceEnv_.db->AddVariable(Variable(kOnlyInSource, kLayRect, kDeviceVy, u"", true));
    source_ = std::make_unique<CLabel>(FileLabelAttrs(kDeviceVy), &sourceEnv_);
    CLayoutAttrs small = FileLabelAttrs(kDeviceQo);
    small.LABEL_X = small.SIZE_X = 40000;
    small.LABEL_Y = small.SIZE_Y = 30000;
    target_ = std::make_unique<CLabel>(small, &targetEnv_);
  }
  void TearDown() override {
    source_.reset();
    target_.reset();
    EngineWithFonts::TearDown();
  }

  // The record of the source's selection.
  std::vector<std::uint8_t> Copied() {
    CArchive ar;
    EXPECT_TRUE(source_->CopySelection(ar));
    return ar.TakeBuffer();
  }
  bool Paste(const std::vector<std::uint8_t>& bytes) {
    CArchive ar(bytes);
    return target_->CopySelection(ar);
  }
  static std::vector<VariableId> IdsFromHead(const CLabel& label) {
    std::vector<VariableId> ids;
    for (int i = 0; i < label.GetFieldCount(false); ++i) ids.push_back(label.GetFieldAt(i)->GetVariable()->GetVariableId());
    return ids;
  }
  static std::vector<bool> SelectedFromHead(const CLabel& label) {
    std::vector<bool> selected;
    for (int i = 0; i < label.GetFieldCount(false); ++i) selected.push_back(label.GetFieldAt(i)->IsSelected());
    return selected;
  }
  static std::u16string TextOf(const CLayoutField* f) {
    auto* text = dynamic_cast<const CGofLayFieldTextBase*>(f->GetData());
    return text ? text->GetText() : u"?";
  }

  FileEnvironment sourceEnv_{kDeviceVy}, targetEnv_{kDeviceQo};
  std::unique_ptr<CLabel> source_, target_;
};

// Top layer first; the per-field data only where the variable keeps it, in the program's form.
TEST_F(LabelClipboard, RecordHoldsTheSelectionTopLayerFirst) {
  CLayoutField* below = PutField(*source_, kVarSimple, Rect{1000, 1000, 30000, 8000});
  PutField(*source_, kRectVar, Rect{0, 0, 5000, 5000});  // not selected
  CLayoutField* top = PutField(*source_, kVarPrice, Rect{2000, 20000, 60000, 90000});  // beyond the label's foot
  ASSERT_TRUE(below && top);
  dynamic_cast<CGofLayFieldTextBase*>(below->GetData())->SetText(u"AB12");
  source_->SelectField(below, true);
  source_->SelectField(top, true);
  source_->SetArchiveVersion(150);  // read from an old file: the record is still in today's form

  CArchive expected;
  expected.WriteInt32(2);
  for (CLayoutField* f : {top, below}) {
    expected.WriteInt32(f->GetVariable()->GetVariableId());
    const Rect r = f->GetRect();
    for (std::int32_t v : {r.left, r.top, r.right, r.bottom}) expected.WriteInt32(v);
    f->GetFieldAttrs()->Serialize(expected);
  }
  const std::vector<std::uint8_t> head = expected.TakeBuffer();
  const std::vector<std::uint8_t> bytes = Copied();
  ASSERT_GT(bytes.size(), head.size());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);
  // The price (its content is the variable's) carries no data; the text its own two strings.
  CArchive text;
  text.WriteString(u"AB12");
  text.WriteString(u"");
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + head.size(), bytes.end()), text.GetBuffer());
  EXPECT_EQ(top->GetRect(), (Rect{2000, 20000, 60000, 60000}));
}

// A (top) and B copied onto a label holding C, D from the head: B, A, C, D; A and B selected.
// A's text comes first and is longer in today's form than in the oldest one: read in the
// wrong form, B would be read from the middle of it.
TEST_F(LabelClipboard, PastedFieldsBecomeTheLowestLayersAndTheSelection) {
  CLayoutField* b = PutField(*source_, kLineVar, Rect{1000, 10000, 20000, 11000});
  CLayoutField* a = PutField(*source_, kVarSimple, Rect{1000, 1000, 20000, 8000});
  ASSERT_TRUE(a && b);
  dynamic_cast<CGofLayFieldTextBase*>(a->GetData())->SetText(u"X7");
  source_->SelectAll(true);
  CLayoutField* c = PutField(*target_, kRectVar, Rect{0, 0, 4000, 4000});
  CLayoutField* d = PutField(*target_, kVarPlu, Rect{5000, 5000, 15000, 9000});
  ASSERT_TRUE(c && d);
  target_->SelectField(c, true);
  target_->SetArchiveVersion(0);  // never loaded, unlike the source
  source_->SetArchiveVersion(300);

  ASSERT_TRUE(Paste(Copied()));
  EXPECT_EQ(IdsFromHead(*target_), (std::vector<VariableId>{kLineVar, kVarSimple, kRectVar, kVarPlu}));
  EXPECT_EQ(SelectedFromHead(*target_), (std::vector<bool>{true, true, false, false}));
  const CLayoutField* pastedText = target_->GetFieldAt(1);
  EXPECT_EQ(TextOf(pastedText), u"X7");
  EXPECT_EQ(pastedText->GetRect(), a->GetRect());
  EXPECT_EQ(*pastedText->GetFieldAttrs()->AttrAt(kFieldAttrFont), *a->GetFieldAttrs()->AttrAt(kFieldAttrFont));
  EXPECT_EQ(target_->GetFieldAt(0)->GetRect(), b->GetRect());
  // The pasted line is drawn into the label's bitmap.
  const Rect line = target_->GetFieldAt(0)->GetRectDots();
  bool drawn = false;
  for (int y = line.top; y < line.bottom; ++y)
    for (int x = line.left; x < line.right; ++x) drawn = drawn || target_->GetComposedBitmap().Dot(x, y);
  EXPECT_TRUE(drawn);

  // Below a UV-filter strip nothing is pasted: it stays the lowest layer.
  ASSERT_TRUE(PutField(*target_, kVarStrip, Rect{36000, 0, 40000, 30000}));
  ASSERT_EQ(IdsFromHead(*target_).front(), kVarStrip);
  ASSERT_TRUE(Paste(Copied()));
  EXPECT_EQ(IdsFromHead(*target_),
            (std::vector<VariableId>{kVarStrip, kLineVar, kVarSimple, kLineVar, kVarSimple, kRectVar, kVarPlu}));
}

// Whatever is wrong with a record, nothing of it is pasted and the selection stays.
TEST_F(LabelClipboard, BrokenRecordsAreRefusedWhole) {
  CLayoutField* text = PutField(*source_, kVarSimple, Rect{1000, 1000, 20000, 8000});
  ASSERT_TRUE(text && PutField(*source_, kRectVar, Rect{1000, 10000, 20000, 19000}));
  source_->SelectAll(true);
  const std::vector<std::uint8_t> good = Copied();
  CLayoutField* kept = PutField(*target_, kVarPlu, Rect{5000, 5000, 15000, 9000});
  target_->SelectField(kept, true);

  const auto expectUnchanged = [&](const std::vector<std::uint8_t>& bytes, const std::string& what) {
    EXPECT_FALSE(Paste(bytes)) << what;
    EXPECT_EQ(IdsFromHead(*target_), std::vector<VariableId>{kVarPlu}) << what;
    EXPECT_TRUE(kept->IsSelected()) << what;
  };
  for (std::size_t n = 0; n < good.size(); ++n)
    expectUnchanged(std::vector<std::uint8_t>(good.begin(), good.begin() + n), "cut at " + std::to_string(n));

  struct Case {
    const char* what;
    std::int32_t count;
  };
  for (const Case& c : {Case{"huge count", INT32_MAX}, Case{"negative count", -1}, Case{"one too many", 3}}) {
    std::vector<std::uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.count) >> (8 * i));
    expectUnchanged(bytes, c.what);
  }
  // The text's length prefix says more units than the record holds.
  CArchive damaged;
  damaged.WriteInt32(1);
  damaged.WriteInt32(kVarSimple);
  for (std::int32_t v : {0, 0, 8000, 8000}) damaged.WriteInt32(v);
  text->GetFieldAttrs()->Serialize(damaged);
  // Marker, then 0xFF, 0xFFFF and a dword length of 0x7FFFFFFF units.
  for (std::uint8_t v : {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) damaged.WriteUInt8(v);
  expectUnchanged(damaged.GetBuffer(), "text longer than the record");

  ASSERT_TRUE(Paste(good));
  EXPECT_EQ(target_->GetFieldCount(true), 3);
}

// A barcode field's data names its variable's code structure: a record refused after it
// leaves the target's variable as it was.
TEST_F(LabelClipboard, RefusedRecordLeavesTheVariablesAlone) {
  ASSERT_TRUE(PutField(*source_, kVarSimple, Rect{1000, 20000, 20000, 28000}));
  CLayoutField* code = PutField(*source_, Generic(kLayCode), Rect{1000, 1000, 60000, 18000});
  ASSERT_NE(code, nullptr);
  code->GetVariable()->SetCodeStructureNumber(5);
  source_->SelectAll(true);
  const std::vector<std::uint8_t> good = Copied();
  CLayoutFieldVar* target = target_->FindVariable(Generic(kLayCode));
  ASSERT_EQ(target->GetCodeStructureNumber(), 0u);
  EXPECT_FALSE(Paste(std::vector<std::uint8_t>(good.begin(), good.end() - 1)));
  EXPECT_EQ(target->GetCodeStructureNumber(), 0u);
  EXPECT_EQ(target_->GetFieldCount(false), 0);
  ASSERT_TRUE(Paste(good));
  EXPECT_EQ(target->GetCodeStructureNumber(), 5u);
}

// The record has no length per field: a variable the target lacks ends the paste there.
TEST_F(LabelClipboard, UnknownVariableEndsThePaste) {
  CLayoutField* known = PutField(*source_, kRectVar, Rect{1000, 1000, 9000, 9000});
  CLayoutField* unknown = PutField(*source_, kOnlyInSource, Rect{1000, 10000, 9000, 19000});
  CLayoutField* top = PutField(*source_, kLineVar, Rect{1000, 20000, 9000, 21000});
  ASSERT_TRUE(known && unknown && top);
  source_->SelectAll(true);
  EXPECT_FALSE(Paste(Copied()));
  EXPECT_EQ(IdsFromHead(*target_), std::vector<VariableId>{kLineVar});
}

// The part inside the label; wholly outside: moved in at its size, at most the label's.
TEST_F(LabelClipboard, RectanglesAreClippedToTheLabel) {
  struct Case {
    Rect in, out;
  };
  const Case cases[] = {
      {{1000, 2000, 9000, 8000}, {1000, 2000, 9000, 8000}},          // inside
      {{30000, 20000, 60000, 50000}, {30000, 20000, 40000, 30000}},  // over the corner
      {{9000, 8000, 1000, 2000}, {1000, 2000, 9000, 8000}},          // turned inside out
      {{-5000, 1000, -1000, 3000}, {0, 1000, 4000, 3000}},           // left of the label
      {{45000, 35000, 55000, 39000}, {30000, 26000, 40000, 30000}},  // beyond both edges
      {{50000, 0, 150000, 1000}, {0, 0, 40000, 1000}},               // wider than the label
      {{INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10}, {0, 0, 125, 125}},  // a dot at least
      {{INT_MAX - 10, 0, INT_MAX, INT_MAX}, {39875, 0, 40000, 30000}},
      {{2000, 2000, 2000, 2000}, {2000, 2000, 2125, 2125}},  // no area
  };
  for (const Case& c : cases) {
    const Rect r = target_->ClipRectToLabel(c.in);
    EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
  }

  // Fields of the larger label, each pasted inside the smaller one with an area.
  for (const Case& c : cases)
    if (c.in.left >= 0 && c.in.right <= 80000 && c.in.bottom <= 60000 && !IsRectEmpty(NormalizedRect(c.in)))
      PutField(*source_, kRectVar, c.in);
  source_->SelectAll(true);
  ASSERT_TRUE(Paste(Copied()));
  ASSERT_EQ(target_->GetFieldCount(true), source_->GetFieldCount(true));
  for (int i = 0; i < target_->GetFieldCount(true); ++i) {
    const Rect stored = target_->GetFieldAt(i)->GetFieldAttrs()->rect;
    EXPECT_EQ(stored, target_->ClipRectToLabel(stored));
    EXPECT_FALSE(IsRectEmpty(target_->GetFieldAt(i)->GetRectDots())) << i;
  }
}

// The document of a label, as far as a paste tells it.
class Document : public CLabelDocument {
 public:
  void SetModified(bool m) override { modified = m; }
  bool IsModified() const override { return modified; }
  void UpdateAllViews() override { ++updates; }
  void InvalidateViews(const Rect*) override {}
  bool modified = false;
  int updates = 0;
};

// A paste is not undoable but changes the document all the same: closing must ask.
TEST_F(LabelClipboard, ThroughAClipboard) {
  Document document;
  target_->SetDocument(&document);
  CMemoryClipboard clipboard;
  EXPECT_FALSE(source_->CopySelectionToClipboard(clipboard));  // nothing selected
  EXPECT_FALSE(target_->PasteFromClipboard(clipboard));        // nothing there
  ASSERT_TRUE(clipboard.SetData(u"QEL Solution", {0, 0, 0, 0}));
  EXPECT_FALSE(target_->PasteFromClipboard(clipboard));  // another format
  EXPECT_FALSE(document.modified);

  source_->SelectField(PutField(*source_, kRectVar, Rect{1000, 1000, 9000, 9000}), true);
  ASSERT_TRUE(source_->CopySelectionToClipboard(clipboard));
  ASSERT_TRUE(target_->PasteFromClipboard(clipboard));
  ASSERT_TRUE(target_->PasteFromClipboard(clipboard));  // twice: two fields
  EXPECT_EQ(IdsFromHead(*target_), (std::vector<VariableId>{kRectVar, kRectVar}));
  EXPECT_TRUE(document.modified);
  EXPECT_GT(document.updates, 0);  // its views show the pasted fields
  target_->SetDocument(nullptr);
}

// The shipped variables of each family: a selection of a labeller's label pasted into labels
// of the other families takes every field up to the first variable the family lacks.
class LabelClipboardFamilies : public EngineWithFonts {};

TEST_F(LabelClipboardFamilies, ShippedVariablesAcrossDeviceTypes) {
  qeltest::LabelEnvironment vy(kDeviceVy);
  vy.SetSizeTable(SizeTable());
  ASSERT_TRUE(vy.LoadFieldDatabase());
  CLabel source(FileLabelAttrs(kDeviceVy), &vy);
  std::vector<VariableId> topFirst;
  for (int kind : {kLayLine, kLayRect, kLayText, kLaySimpleText, kLayCode, kLayLogo}) {
    CLayoutFieldVar* v = source.FindVariableByKind(kind);
    if (!v) continue;
    const std::int32_t top = 1000 + 9000 * static_cast<std::int32_t>(topFirst.size());
    CLayoutField* f = PutField(source, v->GetVariableId(), Rect{1000, top, 60000, top + 8000});
    ASSERT_NE(f, nullptr) << kind;
    topFirst.insert(topFirst.begin(), v->GetVariableId());
  }
  ASSERT_GE(topFirst.size(), 4u);
  source.SelectAll(true);
  CArchive copied;
  ASSERT_TRUE(source.CopySelection(copied));
  const std::vector<std::uint8_t> bytes = copied.TakeBuffer();

  for (DeviceType type : {kDeviceQo, kDeviceLabelPrinter, kDeviceRy}) {
    SCOPED_TRACE(type);
    qeltest::LabelEnvironment env(type);
    env.SetSizeTable(SizeTable());
    ASSERT_TRUE(env.LoadFieldDatabase());
    CLabel target(FileLabelAttrs(type), &env);
    std::vector<VariableId> expected;
    for (VariableId id : topFirst) {
      if (!target.FindVariable(id)) break;
      expected.insert(expected.begin(), id);
    }
    CArchive ar(bytes);
    EXPECT_EQ(target.CopySelection(ar), expected.size() == topFirst.size());
    std::vector<VariableId> pasted;
    for (int i = 0; i < target.GetFieldCount(true); ++i) {
      pasted.push_back(target.GetFieldAt(i)->GetVariable()->GetVariableId());
      EXPECT_TRUE(target.GetFieldAt(i)->IsSelected());
    }
    EXPECT_EQ(pasted, expected);
    // The generic variables are every scale's and labeller's; a Ry terminal numbers its own.
    EXPECT_EQ(expected.size(), type == kDeviceRy ? 0u : topFirst.size());
  }
}

}  // namespace
