// Field attributes read from each of the label's own forms (archive, XML, clipboard record)
// into a label that has its engine side and into one that has none yet: the fields keep
// every attribute either way, and a label laid out later draws exactly as the source did.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LabelFileFixture.h"
#include "foundation/Archive.h"

namespace {

using namespace labeltest;

constexpr VariableId kTextVar = Generic(kLayText), kRectVar = Generic(kLayRect);

// The size table can be held back: a label of this environment then has no engine side.
class SwitchedEnvironment : public FileEnvironment {
 public:
  SwitchedEnvironment() : FileEnvironment(kDeviceVy) {}
  const std::uint8_t* GetSizeTable(int* count) const override {
    if (!laidOut) {
      *count = 0;
      return nullptr;
    }
    return FileEnvironment::GetSizeTable(count);
  }
  bool laidOut = true;
};

struct ReadPath {
  const char* name;
  // The source's fields in this form, and the form read into the target.
  std::function<std::vector<std::uint8_t>(CLabel&)> write;
  std::function<bool(CLabel&, const std::vector<std::uint8_t>&)> read;
};

std::vector<std::uint8_t> Utf16Bytes(const std::u16string& s) {
  std::vector<std::uint8_t> out;
  for (char16_t c : s) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

std::u16string Utf16Text(const std::vector<std::uint8_t>& b) {
  std::u16string s;
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) s.push_back(static_cast<char16_t>(b[i] | (b[i + 1] << 8)));
  return s;
}

const ReadPath kPaths[] = {
    {"archive",
     [](CLabel& l) {
       CArchive ar;
       EXPECT_TRUE(l.Serialize(ar));
       return ar.TakeBuffer();
     },
     [](CLabel& l, const std::vector<std::uint8_t>& b) {
       CArchive ar(b);
       return l.Serialize(ar);
     }},
    {"xml",
     [](CLabel& l) {
       std::u16string text;
       EXPECT_TRUE(l.GetXml(&text));
       return Utf16Bytes(text);
     },
     [](CLabel& l, const std::vector<std::uint8_t>& b) { return l.LoadFromXml(Utf16Text(b), false); }},
    {"clipboard",
     [](CLabel& l) {
       l.SelectAll(true);
       CArchive ar;
       EXPECT_TRUE(l.CopySelection(ar));
       return ar.TakeBuffer();
     },
     [](CLabel& l, const std::vector<std::uint8_t>& b) {
       CArchive ar(b);
       return l.CopySelection(ar);
     }},
};

class FieldAttrsRead : public EngineWithFonts, public ::testing::WithParamInterface<ReadPath> {
 protected:
  // The labels go before the engine does.
  void TearDown() override {
    source_.reset();
    EngineWithFonts::TearDown();
  }
  // A text field of font 4, right-aligned, and a rectangle of inset 1 and line width 3:
  // none of them a field's starting value.
  void MakeSource() {
    source_ = std::make_unique<CLabel>(FileLabelAttrs(kDeviceVy), &sourceEnv_);
    CLayoutField* text = PutField(*source_, kTextVar, Rect{2000, 2000, 60000, 20000});
    CLayoutField* rect = PutField(*source_, kRectVar, Rect{5000, 30000, 50000, 55000});
    ASSERT_TRUE(text && rect);
    CLayoutFieldAttrs t = *text->GetFieldAttrs();
    ASSERT_NE(t.FONT, 4);
    t.FONT = 4;
    t.ADJUST_H = 2;
    text->ApplyAttrs(&t);
    CLayoutFieldAttrs r = *rect->GetFieldAttrs();
    ASSERT_NE(r.SIZE, 3);
    r.INSET = 1;
    r.SIZE = 3;
    rect->ApplyAttrs(&r);
    source_->RenderFields(true);
  }
  static const CLayoutField* FieldOf(const CLabel& label, VariableId id) {
    for (int i = 0; i < label.GetFieldCount(false); ++i)
      if (label.GetFieldAt(i)->GetVariable()->GetVariableId() == id) return label.GetFieldAt(i);
    return nullptr;
  }
  static void ExpectAttrs(const CLabel& label) {
    const CLayoutField* text = FieldOf(label, kTextVar);
    const CLayoutField* rect = FieldOf(label, kRectVar);
    ASSERT_TRUE(text && rect);
    EXPECT_EQ(text->GetFieldAttrs()->FONT, 4);
    EXPECT_EQ(text->GetFieldAttrs()->ADJUST_H, 2);
    EXPECT_EQ(rect->GetFieldAttrs()->INSET, 1);
    EXPECT_EQ(rect->GetFieldAttrs()->SIZE, 3);
  }

  FileEnvironment sourceEnv_{kDeviceVy};
  SwitchedEnvironment targetEnv_;
  std::unique_ptr<CLabel> source_;
};

TEST_P(FieldAttrsRead, KeptWithAndWithoutAnEngineSide) {
  const ReadPath& path = GetParam();
  MakeSource();
  const std::vector<std::uint8_t> form = path.write(*source_);
  const LabelBitmap expected = source_->GetComposedBitmap();
  int ink = 0;
  for (std::uint8_t b : expected.bits) ink += b != 0;
  ASSERT_GT(ink, 0);
  for (const bool laidOut : {true, false}) {
    SCOPED_TRACE(laidOut ? "with an engine side" : "without an engine side");
    targetEnv_.laidOut = laidOut;
    CLabel target(FileLabelAttrs(kDeviceVy), &targetEnv_);
    ASSERT_TRUE(path.read(target, form));
    EXPECT_EQ(target.GetDeviceLayout() != nullptr, laidOut);
    ExpectAttrs(target);
    // Laid out afterwards, the engine gets what the fields kept.
    targetEnv_.laidOut = true;
    ASSERT_TRUE(target.CreateDeviceLayout());
    ExpectAttrs(target);
    target.SelectAll(false);
    target.RenderFields(true);
    EXPECT_EQ(target.GetComposedBitmap().bits, expected.bits);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, FieldAttrsRead, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<ReadPath>& p) { return std::string(p.param.name); });

}  // namespace
