// Our own field databases as the build ships them: every device type loads its variables
// and groups, the Ry field file its 648 variables and 19 groups, and the Ry var list its
// initial texts in every language section.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "codes/fielddb/DbLayoutFields.h"
#include "codes/fielddb/FieldDbFiles.h"
#include "codes/fielddb/VarListStorage.h"
#include "codes/fielddb/VariableNames.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "platform/Process.h"
#include "tests/support/CaptureMessages.h"

namespace {

const DeviceType kFieldDbTypes[] = {kDeviceQo, kDeviceVy, kDeviceLabelPrinter, kDeviceFe2,
                                    kDeviceTzaChina, kDeviceTzaKorea, kDeviceTzaThailand};
const int kKinds[] = {kLayLine, kLayRect, kLayText, kLayCode, kLayLogo, kLayRegion, kLaySimpleText,
                      kLayStatistics, kLayClock};

std::u16string Text(const CLayoutFieldVar* v) {
  std::u16string t;
  v->GetDefaultText(t);
  return t;
}

TEST(ShippedFieldDb, EveryTypeGetsItsVariablesAndGroups) {
  for (DeviceType type : kFieldDbTypes) {
    qeltest::CaptureMessages messages;
    CDbLayoutFields db;
    ASSERT_TRUE(LoadFieldDatabase(db, type)) << type;
    EXPECT_TRUE(messages.empty()) << type << ": " << (messages.empty() ? "" : messages.text(0));

    std::vector<CVarFieldGroup*> groups;
    ASSERT_EQ(db.ListGroups(&groups, type), 12) << type;
    std::set<FieldGroupId> groupIds;
    for (const CVarFieldGroup* g : groups) groupIds.insert(g->GetId());

    std::vector<CLayoutFieldVar*> vars;
    EXPECT_GT(db.ListVariables(&vars, type), 220) << type;
    EXPECT_EQ(vars.size(), db.GetVariableCount()) << type;
    for (const CLayoutFieldVar* v : vars) {
      const VariableId id = v->GetVariableId();
      EXPECT_TRUE(groupIds.count(v->GetGroup())) << type << " " << id;
      EXPECT_NE(std::find(std::begin(kKinds), std::end(kKinds), v->GetKind()), std::end(kKinds)) << id;
      EXPECT_EQ(v->GetDefaultData() != nullptr, v->GetDataInField() == 0) << id;
      // Our provisional codes: a text record under the number of a variable that the VyNet
      // layout names by its code alone; texts, simple texts and the generic variables none.
      const bool coded = id < kFirstGenericVariable && v->GetKind() != kLayText && v->GetKind() != kLaySimpleText;
      EXPECT_EQ(v->GetStoredVyNetCode(), coded ? 0x0700 + id : -1) << id;
      if (coded) {
        EXPECT_EQ(db.FindVariableByVyNetCode(static_cast<std::uint16_t>(0x0700 + id), type), v) << id;
      }
      EXPECT_GT(v->GetMinWidth(), 0u) << id;
      if (id <= 236) {
        EXPECT_EQ(v->GetName(), qel::LoadQelString(VariableNameStringId(type, id))) << id;
      }
      const std::uint32_t standard = type == kDeviceTzaThailand ? 112u : GetDevicePlatform(type) == 1 && type >= 32 ? 102u : 0u;
      EXPECT_EQ(v->GetStandardValue(), standard) << type << " " << id;
    }
    // A generic variable for every kind, whose fields keep their own data.
    for (int kind : kKinds) {
      const CLayoutFieldVar* v = db.FindVariableByKind(kind, type);
      ASSERT_NE(v, nullptr) << type << " kind " << kind;
      EXPECT_EQ(v->GetVariableId(), kFirstGenericVariable + kind);
      EXPECT_NE(v->GetDataInField(), 0u);
    }
    // What only some families have.
    EXPECT_EQ(db.FindVariable(15, type) != nullptr, type == kDeviceFe2) << type;
    EXPECT_EQ(db.FindVariable(57, type) != nullptr, type == kDeviceVy) << type;
    EXPECT_EQ(db.FindVariable(14, type) != nullptr, GetDevicePlatform(type) == 1) << type;
    EXPECT_EQ(db.FindVariable(236, type) != nullptr, GetDevicePlatform(type) == 1 && type != kDeviceFe2) << type;
    for (VariableId common : {1, 7, 31, 36, 51, 61, 73, 81, 130, 134, 146})
      EXPECT_NE(db.FindVariable(common, type), nullptr) << type << " " << common;
  }
}

TEST(ShippedFieldDb, TheVariablesAreReadyToUse) {
  CDbLayoutFields db;
  ASSERT_TRUE(LoadFieldDatabase(db, kDeviceVy));
  EXPECT_EQ(Text(db.FindVariable(61, kDeviceVy)), u"Textfeld 01\r\nTextfeld 01");
  EXPECT_EQ(db.FindVariable(31, kDeviceVy)->GetKind(), kLayCode);
  EXPECT_EQ(db.FindVariable(36, kDeviceVy)->GetKind(), kLayClock);
  EXPECT_EQ(db.FindVariable(51, kDeviceVy)->GetKind(), kLayLogo);
  EXPECT_EQ(db.FindVariable(81, kDeviceVy)->GetKind(), kLayLine);
  EXPECT_EQ(db.FindVariable(7, kDeviceVy)->GetGroup(), 2);
  EXPECT_TRUE(db.FindVariable(7, kDeviceVy)->IsWeightOrPriceVariable());
}

TEST(ShippedFieldDb, RyGetsItsFieldsAndGroups) {
  qeltest::CaptureMessages messages;
  CDbLayoutFields db;
  ASSERT_TRUE(LoadFieldDatabase(db, kDeviceRy));
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(db.GetVariableCount(), 648u);
  ASSERT_EQ(db.GetGroupCount(), 19u);
  std::set<FieldGroupId> groups;
  for (std::size_t i = 0; i < db.GetGroupCount(); ++i) {
    const CVarFieldGroup* g = db.GetGroupAt(i);
    EXPECT_EQ(g->GetName(), qel::LoadQelString(GroupNameStringId(kDeviceRy, g->GetId())));
    groups.insert(g->GetId());
  }
  for (std::size_t i = 0; i < db.GetVariableCount(); ++i) {
    const CLayoutFieldVar* v = db.GetVariableAt(i);
    const VariableId id = v->GetVariableId();
    EXPECT_TRUE(groups.count(v->GetGroup())) << id;
    EXPECT_EQ(v->GetKind(), id >= 110 && id <= 112 ? kLayCode : kLaySimpleText) << id;
    EXPECT_NE(VariableNameStringId(kDeviceRy, id), 0u) << id;
  }
  EXPECT_EQ(db.FindVariable(9001, kDeviceRy)->GetName(), u"9001: WOL-Datenspeicher Nr. 01");
  EXPECT_NE(db.FindFirstInGroup(19, kDeviceRy), nullptr);
}

TEST(ShippedFieldDb, TheRyVarListHasEveryLanguage) {
  CDbLayoutFields db;
  ASSERT_TRUE(LoadFieldDatabase(db, kDeviceRy));
  const std::u16string path = FieldDbFilePath(kRyVarListFileName);
  for (int language = kVarLangGerman; language < kVarLangUser; ++language) {
    ASSERT_TRUE(db.LoadVarList(path, nullptr, VarLanguageSection(language), false)) << language;
    EXPECT_EQ(Text(db.FindVariable(1, kDeviceRy)), u"Beizeichen 01");
    EXPECT_EQ(Text(db.FindVariable(51, kDeviceRy)), u"0,000 kg");
    EXPECT_EQ(Text(db.FindVariable(109, kDeviceRy)), u"31.12.2025");
    EXPECT_EQ(Text(db.FindVariable(505, kDeviceRy)), u"Straße");  // read in code page 1252
  }
}

TEST(ShippedFieldDb, TheFilesAreWellFormedXml) {
  for (const char16_t* name : {kFieldDbFileName, kRyFieldFileName}) {
    const pid_t pid = plat::StartProcess("xmllint", {"--noout", qel::Utf16ToUtf8(FieldDbFilePath(name))});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(plat::WaitProcess(pid), 0) << qel::Utf16ToUtf8(name);
  }
}

}  // namespace
