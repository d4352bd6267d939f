// The Ry code-structure dialog without its window: the three line switches, the code length
// that takes at least the decades, contents shared by lines of one variable, the lines
// written into the structure, the read-only standard structure, the type question and the
// code string built by position.
#include <gtest/gtest.h>

#include "CodeCombination.h"
#include "codes/structures/CurrentDeviceType.h"
#include "devres/codestructures/CodeStructureRyEditing.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using namespace cstest;

constexpr CodeDeviceMask kRy = 256;
constexpr std::int32_t kField = 110;
constexpr std::int32_t kPlu = 11, kCustomer = 12;

CCodeStructureLine RyLine(std::int32_t position, std::int32_t zdf, std::int32_t decades, std::int32_t start) {
  CCodeStructureLine line;
  line.POSITION = position;
  line.CODEINHALT = zdf;
  line.STELLEN = decades;
  line.GEWICHTUNG = start - 1;
  return line;
}

class RyCombination : public CCurrentDeviceType {
 public:
  DeviceType GetCurrentDeviceType() const override { return kDeviceRy; }
};

class RyEditing : public ::testing::Test {
 protected:
  void TearDown() override { SetCurrentDeviceTypeSource(nullptr); }
  void SetUp() override {
    // Ry code strings are built by position while a Ry combination is current.
    SetCurrentDeviceTypeSource(&current_);
    combi_.AddCode(1000 + kField, true, CsXml(1000 + kField, kRy, u"Standard"));
    ASSERT_TRUE(combi_.manager->LoadFromProject());
    for (auto [id, text] : {std::pair{kPlu, u"123"}, std::pair{kCustomer, u"98765"}}) {
      auto item = std::make_unique<TYCedItem>();
      item->id = id;
      item->text = text;
      contents_.Add(std::move(item));
    }
    CCodeStructure cs;
    cs.SetNumber(1);
    cs.SetDeviceMask(kRy);
    cs.SetSymbology(303);
    cs.SetName(u"Kasse");
    cs.SetCodeLength(10);
    cs.GetLines(CCodeStructure::kPartFirst) = {RyLine(0, kPlu, 3, 2), RyLine(1, kCustomer, 5, 6), RyLine(-1, 0, 2, 1)};
    ASSERT_TRUE(combi_.manager->StoreCodeStructure(kField, &cs));
  }
  CCodeStructureRyEditing Open(std::int32_t number) {
    CCodeFieldData field;
    field.SetCodeFieldNumber(kField);
    field.SetProjectStructureNumber(number);
    field.SetDeviceType(kDeviceRy);
    return CCodeStructureRyEditing(combi_.manager.get(), &contents_, field);
  }
  const CsRyLine& L(const CCodeStructureRyEditing& e, int i) { return e.Controls().lines[i]; }

  RyCombination current_;
  qeltest::TempDir dir_;
  CodeCombination combi_{kDeviceRy};
  CCedListFieldData contents_;
  qeltest::CaptureMessages messages_;
};

TEST_F(RyEditing, LinesSwitchOnlyAfterTheLineBefore) {
  CCodeStructureRyEditing e = Open(1);
  ASSERT_TRUE(e.Open());
  EXPECT_TRUE(L(e, 0).on);
  EXPECT_TRUE(L(e, 1).on);
  EXPECT_FALSE(L(e, 2).on);
  EXPECT_TRUE(L(e, 2).boxEnabled);
  EXPECT_EQ(L(e, 1).start, 6);
  EXPECT_EQ(L(e, 1).decades, 5);
  EXPECT_EQ(L(e, 1).content, u"98765");

  e.SetLineOn(0, false);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(L(e, i).on) << i;
  EXPECT_FALSE(L(e, 1).boxEnabled);
  EXPECT_FALSE(L(e, 2).boxEnabled);
  EXPECT_FALSE(L(e, 1).enabled);
  e.SetLineOn(2, true);
  EXPECT_FALSE(L(e, 2).on) << "line 3 needs line 2";
  e.SetLineOn(0, true);
  e.SetLineOn(1, true);
  e.SetLineOn(2, true);
  EXPECT_TRUE(L(e, 2).on);
}

TEST_F(RyEditing, CodeLengthTakesAtLeastTheDecades) {
  CCodeStructureRyEditing e = Open(1);
  e.Open();
  e.SetDecades(0, 6);
  e.SetCodeLength(10);
  e.RaiseCodeLength();
  EXPECT_EQ(e.Controls().codeLength, 11);
  e.SetCodeLength(20);
  e.RaiseCodeLength();
  EXPECT_EQ(e.Controls().codeLength, 20);
}

TEST_F(RyEditing, ControlsIntoTheStructureAndTheCodeString) {
  CCodeStructureRyEditing e = Open(1);
  e.Open();
  // "123" from position 2, three decades; "98765" from position 6, five: inside ten zeros.
  EXPECT_EQ(qel::Utf16ToUtf8(e.Controls().code), "0123098765");
  e.SetZdf(2, kPlu);
  e.SetStart(0, 1);
  ASSERT_TRUE(e.Confirm());
  CCodeStructure out;
  ASSERT_TRUE(e.GetResult(&out));
  const CodeStructureLines& lines = out.GetLines(CCodeStructure::kPartFirst);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].GEWICHTUNG, 0) << "start position 1 is decimal format 0";
  EXPECT_EQ(lines[0].POSITION, 0);
  EXPECT_EQ(lines[2].POSITION, -1) << "a line that is off";
  EXPECT_EQ(lines[2].CODEINHALT, kPlu);
  EXPECT_EQ(lines[2].STELLEN, 2);
  EXPECT_EQ(out.GetCodeLength(), 10);

  // Two lines of one variable share its text; the content list takes it as edited.
  e.SetLineOn(2, true);
  e.SetContent(2, u"777");
  EXPECT_EQ(L(e, 0).content, u"777");
  EXPECT_EQ(contents_.Find(kPlu)->text, u"777");
  EXPECT_EQ(contents_.Find(kPlu)->kind, kCedItemEdited);
}

TEST_F(RyEditing, StandardStructureTakesNothingTyped) {
  CCodeStructureRyEditing e = Open(0);
  e.Open();
  ASSERT_EQ(e.CurrentNumber(), 0);
  const std::u16string code = e.Controls().code;
  e.SetLineOn(0, true);
  e.SetDecades(0, 4);
  e.SetCodeLength(30);
  CCodeStructure out;
  ASSERT_TRUE(e.GetResult(&out));
  EXPECT_EQ(out.GetCodeLength(), combi_.manager->GetCodeStructure(kField, 0)->GetCodeLength());
  EXPECT_EQ(out.GetLines(CCodeStructure::kPartFirst).size(), 1u);
  EXPECT_EQ(e.Controls().code, code);
}

TEST_F(RyEditing, TypeChangeAnsweredNoKeepsEverything) {
  CCodeStructureRyEditing e = Open(1);
  e.Open();
  messages_.Answer(qel::IDNO);
  e.ChangeType(305);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(e.Current()->GetSymbology(), 303);
  EXPECT_EQ(e.Controls().codeLength, 10);
  EXPECT_TRUE(L(e, 0).on);
  messages_.Answer(qel::IDYES);
  e.ChangeType(305);
  EXPECT_EQ(e.Current()->GetSymbology(), 305);
  EXPECT_EQ(e.Current()->GetCompositeSymbology(), 305);
  EXPECT_EQ(e.Controls().codeLength, 0);
  EXPECT_FALSE(L(e, 0).on);
}

TEST_F(RyEditing, SwitchingAndNewStructures) {
  CCodeStructureRyEditing e = Open(1);
  e.Open();
  e.SetDecades(1, 4);
  e.SwitchStructure(0);
  EXPECT_EQ(e.CurrentNumber(), 0);
  EXPECT_EQ(combi_.manager->GetCodeStructure(kField, 1)->GetLines(1)[1].STELLEN, 4) << "handed to the manager";
  const std::int32_t made = e.NewStructure({u"leer", 0, -1, 304});
  ASSERT_EQ(made, 2);
  EXPECT_EQ(e.CurrentNumber(), 2);
  EXPECT_EQ(e.Current()->GetSymbology(), 304);
  EXPECT_TRUE(combi_.manager->GetCodeStructure(kField, 2)->IsUnsaved());
  std::vector<Symbology> types;
  for (const CsTypeEntry& t : CCodeStructureRyEditing::ListTypes()) types.push_back(t.symbology);
  EXPECT_EQ(types, (std::vector<Symbology>{300, 301, 303, 304, 305}));
}

}  // namespace
