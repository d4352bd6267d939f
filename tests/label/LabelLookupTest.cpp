// The label as the front of its field database: lookups by number, kind, VyNet code and
// group for the label's device type, the content list, a label without database, the
// database of its own, and the exchange operations before the exchange is installed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LabelFileFixture.h"
#include "codes/fielddb/CedListFieldData.h"
#include "codes/fielddb/VarFieldGroup.h"
#include "exchange/vynet/VyNetCommands.h"
#include "foundation/TextConv.h"
#include "label/LabelExchange.h"

namespace {

using namespace labeltest;

constexpr VariableId kOtherFamily = 500;         // a scale's variable in the same database
constexpr VariableId kFirstOfGroup = 601, kSecondOfGroup = 602;
constexpr FieldGroupId kGroup = 3;
constexpr std::uint16_t kSharedCode = 0x1234;  // both group members carry it

class LabelLookups : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    CDbLayoutFields& db = *env_.db;
    db.AddVariable(Variable(kOtherFamily, kLayText, kDeviceQo, u"Q", true));
    auto group = std::make_unique<CVarFieldGroup>();
    group->SetId(kGroup);
    group->SetDeviceType(kDeviceVy);
    db.AddGroup(std::move(group));
    for (VariableId id : {kFirstOfGroup, kSecondOfGroup}) {
      auto v = Variable(id, kLaySimpleText, kDeviceVy, u"1", false);
      v->SetGroup(kGroup);
      v->SetVyNetCode(kSharedCode);
      db.AddVariable(std::move(v));
    }
    label_ = std::make_unique<CLabel>(FileLabelAttrs(kDeviceVy), &env_);
  }
  void TearDown() override {
    label_.reset();
    EngineWithFonts::TearDown();
  }
  FileEnvironment env_{kDeviceVy};
  std::unique_ptr<CLabel> label_;
};

static VariableId IdOf(const CLayoutFieldVar* v) { return v ? v->GetVariableId() : -1; }

TEST_F(LabelLookups, ByNumberKindCodeAndGroupForTheLabelsType) {
  EXPECT_EQ(IdOf(label_->FindVariable(kVarPlu)), kVarPlu);
  EXPECT_EQ(label_->FindVariable(kOtherFamily), nullptr);
  EXPECT_EQ(IdOf(label_->FindVariableById(kOtherFamily)), kOtherFamily);  // over every type
  // The generic variable, not the text variables below 900.
  EXPECT_EQ(IdOf(label_->FindVariableByKind(kLayText)), Generic(kLayText));
  EXPECT_EQ(IdOf(label_->FindVariableByKind(kLayRect)), Generic(kLayRect));
  EXPECT_EQ(IdOf(label_->FindVariableByVyNetCode(kSharedCode)), kSecondOfGroup);  // the last one
  EXPECT_EQ(label_->FindVariableByVyNetCode(0x4321), nullptr);
  EXPECT_EQ(IdOf(label_->FindFirstInGroup(kGroup)), kFirstOfGroup);
  EXPECT_EQ(label_->FindFirstInGroup(kGroup + 1), nullptr);

  std::vector<CLayoutFieldVar*> vars{nullptr, nullptr};  // emptied first
  const int n = label_->ListVariables(&vars);
  ASSERT_EQ(n, static_cast<int>(vars.size()));
  EXPECT_EQ(n, static_cast<int>(env_.db->GetVariableCount()) - 1);
  for (CLayoutFieldVar* v : vars) EXPECT_EQ(label_->FindVariable(v->GetVariableId()), v);
  std::vector<CVarFieldGroup*> groups;
  ASSERT_EQ(label_->ListGroups(&groups), 1);
  EXPECT_EQ(groups[0]->GetId(), kGroup);

  CCedListFieldData contents;
  label_->FillContentList(&contents);
  EXPECT_EQ(label_->FillContentList(&contents), n);  // not doubled: the list is emptied first
  EXPECT_EQ(contents.GetCount(), static_cast<std::size_t>(n));
  EXPECT_EQ(label_->FillContentList(nullptr), 0);
}

TEST_F(LabelLookups, WithoutDatabaseEverythingIsNone) {
  CLabel bare(kDeviceVy, nullptr);
  ASSERT_EQ(bare.GetFieldDatabase(), nullptr);
  EXPECT_EQ(bare.FindVariable(kVarPlu), nullptr);
  EXPECT_EQ(bare.FindVariableById(kVarPlu), nullptr);
  EXPECT_EQ(bare.FindVariableByKind(kLayText), nullptr);
  EXPECT_EQ(bare.FindVariableByVyNetCode(kSharedCode), nullptr);
  EXPECT_EQ(bare.FindFirstInGroup(kGroup), nullptr);
  std::vector<CLayoutFieldVar*> vars{nullptr};
  EXPECT_EQ(bare.ListVariables(&vars), 0);
  EXPECT_TRUE(vars.empty());
  std::vector<CVarFieldGroup*> groups{nullptr};
  EXPECT_EQ(bare.ListGroups(&groups), 0);
  EXPECT_TRUE(groups.empty());
  CCedListFieldData contents;
  EXPECT_EQ(bare.FillContentList(&contents), 0);
}

// A Ry label shares the combination's variables until it takes a copy of its own; its fields
// move with it, and a second copy replaces the first without leaving them behind.
TEST_F(LabelLookups, OwnDatabaseTakesTheFieldsAlong) {
  FileEnvironment ry(kDeviceRy);
  CLayoutAttrs attrs = FileLabelAttrs(kDeviceRy);
  CLabel label(attrs, &ry);
  ASSERT_EQ(label.GetFieldDatabase(), ry.db.get());
  CLayoutField* field = PutField(label, kVarPlu, Rect{1000, 1000, 20000, 8000});
  ASSERT_NE(field, nullptr);

  for (int round = 0; round < 2; ++round) {
    label.CreateOwnFieldDatabase();
    CDbLayoutFields* own = label.GetFieldDatabase();
    ASSERT_NE(own, ry.db.get());
    EXPECT_EQ(own->GetVariableCount(), ry.db->GetVariableCount());
    EXPECT_EQ(field->GetVariable(), own->FindVariable(kVarPlu, kDeviceRy));
    field->GetVariable()->SetDefaultValue(u"own " + std::u16string(1, u'0' + round));
    label.RenderFields(true);  // reads through the field's variable
  }
  EXPECT_EQ(ry.db->FindVariable(kVarPlu, kDeviceRy)->GetDefaultValue(), u"10");

  // Without any database: the one shipped for the type.
  CLabel bare(kDeviceVy, nullptr);
  bare.CreateOwnFieldDatabase();
  ASSERT_NE(bare.GetFieldDatabase(), nullptr);
  std::vector<CLayoutFieldVar*> shipped;
  EXPECT_GT(bare.ListVariables(&shipped), 0);
}

TEST_F(LabelLookups, ExchangeOperationsNeedTheExchange) {
  ASSERT_EQ(GetLabelExchange(), nullptr);
  CVyNetCommands commands;
  EXPECT_FALSE(label_->ApplyStdLayout(8000, 0, 0));
  EXPECT_FALSE(label_->ExportVyNet(commands, 1, true, false, 2000, kDeviceVy, nullptr, nullptr));
  EXPECT_FALSE(label_->ExportVyNetData(commands, 2000, nullptr));
  EXPECT_FALSE(label_->SaveVyNetFile(qel::U16(dir_.str() + "/l.txt"), false));
  EXPECT_FALSE(label_->ReadVyNetLayout(commands, nullptr));
  EXPECT_FALSE(label_->LoadVyNetDataFile(qel::U16(dir_.str() + "/l.txt"), nullptr, true));
  EXPECT_FALSE(label_->ExportQoTables(0, false, nullptr, nullptr, nullptr));
}

}  // namespace
