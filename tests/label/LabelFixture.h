#pragma once
// Layout fields on a small label of their own: a running engine with a text font and the
// barcode text font, a field database with a variable of every kind, a stand-in for the
// combination's code structures, and a label model over a real engine label context.
// Fields are judged against the engine itself: the same field drawn directly with the
// engine's calls into a second label context.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/fielddb/DbLayoutFields.h"
#include "codes/structures/CodeStructure.h"
#include "codes/structures/CodeStructureSource.h"
#include "devfield/fielddata/GofLayFieldHandOver.h"
#include "engine/EngineFixture.h"
#include "engine/code/CodeText.h"
#include "engine/font/FontRegistry.h"
#include "engine/lay/Lay.h"
#include "label/LabelCommands.h"
#include "label/LayoutField.h"
#include "label/LayoutFieldOwner.h"
#include "support/Bitmap1.h"
#include "support/FixtureFonts.h"
#include "support/TempDir.h"

namespace labeltest {

using namespace qel;

// The text font and the records of the character-size table that name it.
inline constexpr std::uint16_t kTextFont = 0x2005;
inline constexpr int kSizeRecords = 6;
inline constexpr int kRecordBytes = 28;
inline constexpr std::int16_t kTextDots = 7;

// The variables of the test database: the generic one of every kind (each field keeps its
// own content) and a few with a meaning of their own.
inline constexpr VariableId Generic(int kind) { return 900 + kind; }
inline constexpr VariableId kVarPrice = 7;       // a price, simple text
inline constexpr VariableId kVarPlu = 11;        // simple text
inline constexpr VariableId kVarSimple = 93;     // a simple-text variable of the older archives
inline constexpr VariableId kVarRightText = 61;  // paragraph text, right-aligned
inline constexpr VariableId kVarStrip = 229;     // the UV-filter strip (logo)
inline constexpr int kAllKinds[] = {kLayLine, kLayRect, kLayText, kLayCode, kLayLogo,
                                     kLayRegion, kLaySimpleText, kLayStatistics, kLayClock};

inline std::unique_ptr<CLayoutFieldVar> Variable(VariableId id, int kind, DeviceType type, std::u16string value,
                                                 bool inField) {
  auto v = std::make_unique<CLayoutFieldVar>();
  v->SetVariableId(id);
  v->SetKind(kind);
  v->SetDeviceType(type);
  v->SetDefaultValue(std::move(value));
  v->SetDataInField(inField ? 1 : 0);
  v->SetStandardValue(2);  // font: record 2 of the size table
  return v;
}

inline std::u16string DefaultValueOf(int kind) {
  switch (kind) {
    case kLayText: return u"AB";
    case kLaySimpleText: return u"A0B1";
    case kLayCode: return u"400638133393";
    case kLayClock: return u"AB";
    case kLayLogo: return u"12";
    default: return u"";
  }
}

// A variable database for labels of one device type.
inline std::unique_ptr<CDbLayoutFields> MakeDatabase(DeviceType type) {
  auto db = std::make_unique<CDbLayoutFields>();
  for (int kind : kAllKinds) db->AddVariable(Variable(Generic(kind), kind, type, DefaultValueOf(kind), true));
  db->AddVariable(Variable(kVarPrice, kLaySimpleText, type, u"180", false));
  db->AddVariable(Variable(kVarPlu, kLaySimpleText, type, u"10", false));
  db->AddVariable(Variable(kVarSimple, kLayText, type, u"AB", true));
  auto right = Variable(kVarRightText, kLayText, type, u"AB", true);
  right->SetAlignment(1);
  db->AddVariable(std::move(right));
  db->AddVariable(Variable(kVarStrip, kLayLogo, type, u"0", true));
  return db;
}

// The combination's code structures: standard ones by code field n, project ones by number.
class TestStructures : public CCodeStructureSource {
 public:
  void Put(std::int32_t n, std::int32_t number, const CCodeStructure& cs) {
    structures_[{n, number}] = std::make_unique<CCodeStructure>(cs);
  }
  CCodeStructure* GetCodeStructure(std::int32_t n, std::int32_t number) override {
    auto it = structures_.find({n, number});
    return it == structures_.end() ? nullptr : it->second.get();
  }
  int ListCodeFields(std::int32_t, std::int32_t, CCedListFieldData*) override { return 0; }

 private:
  std::map<std::pair<std::int32_t, std::int32_t>, std::unique_ptr<CCodeStructure>> structures_;
};

// The layout attributes of a Vy label of that size.
inline CLayoutAttrs VyLabelAttrs(MicrometreCoord width, MicrometreCoord height) {
  CLayoutAttrs a;
  a.DEVICE_TYPE = kDeviceVy;
  a.LABEL_X = a.SIZE_X = width;
  a.LABEL_Y = a.SIZE_Y = height;
  return a;
}

// The character-size table: record n names the text font at kTextDots dots. One for the
// whole run: a label context keeps its address.
inline const std::vector<std::uint8_t>& SizeTable() {
  static const std::vector<std::uint8_t> table = [] {
    std::vector<std::uint8_t> t(kSizeRecords * kRecordBytes + 2, 0);
    for (int n = 0; n < kSizeRecords; ++n) {
      std::uint8_t* r = t.data() + n * kRecordBytes;
      r[0] = kTextDots;
      r[2] = kTextFont & 0xFF;
      r[3] = kTextFont >> 8;
    }
    return t;
  }();
  return table;
}

// A label context of the engine with one designer field or one direct engine field.
inline LayLabel* CreateContext(const Size& dots, const std::vector<std::uint8_t>& sizes) {
  LayCreateRequest req{};
  req.rect = GofRect{0, 0, static_cast<std::int16_t>(dots.cx), static_cast<std::int16_t>(dots.cy)};
  req.zgrCount = kSizeRecords;
  req.zgr = sizes.data();
  LayLabel* label = nullptr;
  EXPECT_EQ(LayCreate(&req, &label), kGofOk);
  return label;
}

inline qeltest::Bitmap1View ViewOf(LayLabel* label, const Size& dots) {
  return qeltest::Bitmap1View{dots.cx, dots.cy, LayGetStride(label), LayGetBitmap(label)};
}

// The label model the fields and commands see; it draws its visible fields in list order.
class TestLabel : public CLabelModel {
 public:
  TestLabel(DeviceType type, MicrometreCoord width, MicrometreCoord height, DotsPerMetre dpm = 8000)
      : db_(MakeDatabase(type)), sizes_(SizeTable()) {  // a copy of its own
    attrs_.DEVICE_TYPE = type;
    attrs_.DPM = dpm;
    attrs_.LABEL_X = attrs_.SIZE_X = width;
    attrs_.LABEL_Y = attrs_.SIZE_Y = height;
  }
  ~TestLabel() override {
    // Fields first: they give their engine fields back before the context goes.
    fields_.clear();
    if (context_) LayDelete(context_);
  }

  void CreateDeviceLayout() { context_ = CreateContext(GetLabelSizeDots(), sizes_); }
  Size GetLabelSizeDots() const { return attrs_.GetLabelSizeDots(); }
  qeltest::Bitmap1View View() const { return ViewOf(context_, GetLabelSizeDots()); }
  CDbLayoutFields& Database() { return *db_; }
  // An empty bitmap, as before the label draws all its fields anew (a field's draw erases
  // only its own area).
  void ClearBitmap() {
    auto* bits = const_cast<std::uint8_t*>(LayGetBitmap(context_));
    std::fill(bits, bits + static_cast<std::size_t>(LayGetStride(context_)) * GetLabelSizeDots().cy, 0);
  }
  CCedListFieldData& Contents() { return contents_; }
  void SetStructures(CCodeStructureSource* s) { structures_ = s; }
  CLayoutField* FieldAt(int i) const { return i >= 0 && i < static_cast<int>(fields_.size()) ? fields_[i].get() : nullptr; }
  CLayoutAttrs& Attrs() { return attrs_; }
  bool listChanged = false;
  CLayoutField* selected = nullptr;
  int renders = 0;

  void Undo(CCommand* c) override { UndoLabelCommand(*this, c); }
  void Redo(CCommand* c) override { RedoLabelCommand(*this, c); }

  CLayoutFieldVar* FindVariable(VariableId id) const override { return db_->FindVariable(id, attrs_.DEVICE_TYPE); }
  const CLayoutAttrs& GetLayoutAttrs() const override { return attrs_; }
  LayLabel* GetDeviceLayout() const override { return context_; }
  std::int32_t GetFontHeight(int font) const override {
    if (font < 1 || font > kSizeRecords) return -1;
    return DotsToMicrometres(sizes_[(font - 1) * kRecordBytes]);
  }
  CCodeStructureSource* GetCodeStructureManager() const override { return structures_; }
  int FillContentList(CCedListFieldData* list) const override {
    if (!list) return 0;
    int n = db_->FillContentList(list, attrs_.DEVICE_TYPE);
    for (std::size_t i = 0; i < contents_.GetCount(); ++i) {
      auto item = std::make_unique<TYCedItem>(*contents_.GetAt(i));
      if (list->Find(item->id)) list->Find(item->id)->text = item->text;
      else if (list->Add(std::move(item))) ++n;
    }
    return n;
  }
  int ApplyTexts(const CCedListFieldData*) override { return 0; }
  void RenderFields(bool updateContents) override {
    ++renders;
    for (auto& f : fields_) {
      if (f->IsHidden()) continue;
      if (updateContents) f->UpdateContent();
      f->RenderDeviceField();
    }
  }
  void InvalidateViews() override {}

  void ApplyLayoutAttrs(const CLayoutAttrs& attrs) override { attrs_ = attrs; }
  int GetFieldCount(bool visibleOnly) const override {
    int n = 0;
    for (const auto& f : fields_) n += !visibleOnly || !f->IsHidden();
    return n;
  }
  int GetFieldIndex(const CLayoutField* field) const override {
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].get() == field) return static_cast<int>(i);
    return -1;
  }
  bool InsertField(int index, std::unique_ptr<CLayoutField>& field) override {
    if (!field || IsRectEmpty(field->GetRectDots())) return false;
    const int at = index > static_cast<int>(fields_.size()) - 1 ? static_cast<int>(fields_.size()) : index;
    fields_.insert(fields_.begin() + at, std::move(field));
    listChanged = true;
    return true;
  }
  std::unique_ptr<CLayoutField> RemoveFieldAt(int index) override {
    listChanged = true;
    if (index < 0 || index >= static_cast<int>(fields_.size())) return nullptr;
    std::unique_ptr<CLayoutField> f = std::move(fields_[index]);
    fields_.erase(fields_.begin() + index);
    return f;
  }
  bool SetFieldLayer(int from, int to) override {
    if (to < 0 || to >= static_cast<int>(fields_.size())) return false;
    std::unique_ptr<CLayoutField> f = RemoveFieldAt(from);
    return f && InsertField(to, f);
  }
  void SelectOnly(CLayoutField* field) override {
    for (auto& f : fields_)
      if (!f->IsHidden()) f->SetSelected(f.get() == field);
    selected = field;
  }
  void SetFieldListChanged() override { listChanged = true; }

 private:
  CLayoutAttrs attrs_;
  std::unique_ptr<CDbLayoutFields> db_;
  std::vector<std::uint8_t> sizes_;
  LayLabel* context_ = nullptr;
  CCodeStructureSource* structures_ = nullptr;
  CCedListFieldData contents_;
  std::vector<std::unique_ptr<CLayoutField>> fields_;
};

// A running engine with the text font and the barcode text font.
class EngineWithFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    // Logo 12 in the resource folder: 16 x 4 dots, a frame.
    const std::string logo = {0, 16, 0, 4, '\xFF', '\xFF', '\x80', '\x01', '\x80', '\x01', '\xFF', '\xFF'};
    enginetest::WriteFile(dir_.str() + "/icn00012", logo);
    enginetest::WriteFile(dir_.str() + "/resource.inf", "icn00012\r\n");
    engine_ = std::make_unique<enginetest::RunningEngine>(dir_.str());
    qeltest::PixelFontSpec text = qeltest::DigitLetterSpec();
    text.number = kTextFont;
    textFont_ = qeltest::BuildPixelFont(text);
    ASSERT_EQ(FontRegister(0, 1, nullptr, textFont_.data(), textFont_.size()), kGofOk);
    qeltest::PixelFontSpec code = qeltest::DigitLetterSpec();
    code.number = kCodeTextFont;
    codeFont_ = qeltest::BuildPixelFont(code);
    ASSERT_EQ(FontRegister(0, 0, nullptr, codeFont_.data(), codeFont_.size()), kGofOk);
  }
  void TearDown() override { engine_.reset(); }

  qeltest::TempDir dir_;
  std::unique_ptr<enginetest::RunningEngine> engine_;
  qeltest::Bytes textFont_, codeFont_;
};

// Every dot of two bitmaps of one size; the first differing dot in the message.
inline ::testing::AssertionResult SameDots(const qeltest::Bitmap1View& a, const qeltest::Bitmap1View& b) {
  if (a.width != b.width || a.height != b.height) return ::testing::AssertionFailure() << "sizes differ";
  int ink = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (a.dot(x, y) != b.dot(x, y))
        return ::testing::AssertionFailure() << "dots differ first at (" << x << ", " << y << ")";
      ink += a.dot(x, y);
    }
  return ::testing::AssertionSuccess() << ink << " dots alike";
}

inline int Ink(const qeltest::Bitmap1View& v) {
  int n = 0;
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) n += v.dot(x, y);
  return n;
}

// The field drawn directly by the engine: a field of its kind over its dot rectangle, its
// attributes packed into the attribute word, its size, font and pattern words, its content
// handed over from its record. The direct draw's result.
inline GofError DrawDirectly(const CLayoutField& field, LayLabel* context, const CGofLayFieldData* content = nullptr) {
  const CLayoutFieldAttrs& a = *field.GetFieldAttrs();
  const Rect r = field.GetRectDots();
  auto word = [](std::int32_t v) { return v == ATTR_MIXED ? 0 : v; };
  std::uint16_t size = static_cast<std::uint16_t>(word(a.SIZE));
  if (a.BOLD == 1) size = static_cast<std::uint16_t>(size | 0x4000);
  LayFieldRequest req{context, static_cast<std::uint16_t>(field.GetKind()), size,
                      static_cast<std::uint16_t>(word(a.FONT)),
                      GofRect{static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                              static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(r.bottom)},
                      a.PackAttrWord(), static_cast<std::uint16_t>(word(a.PATTERN))};
  LayField* f = nullptr;
  EXPECT_EQ(LayFieldCreate(&req, &f), kGofOk);
  if (a.PATTERN != ATTR_MIXED) LayFieldSetPattern(f, a.PATTERN);
  const CGofLayFieldData* data = content ? content : field.GetData();
  if (data) SetLayFieldContent(f, data);
  LayFieldInvalidate(f);
  return LayFieldDraw(f);
}

}  // namespace labeltest
