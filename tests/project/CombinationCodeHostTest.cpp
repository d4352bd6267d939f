// A combination is the host its code-structure resources ask for: editing one reaches the
// editor with the combination's manager and its variables' texts, and texts edited there go
// back to the variables.
#include <gtest/gtest.h>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "devres/codestructures/CodeStructureEditor.h"
#include "devres/resources/HalvornCode.h"
#include "foundation/TextConv.h"
#include "project/Combination.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

constexpr VariableId kTareText = 10;  // "Taratext" of the Vy variables

class EditingTexts : public CCodeStructureEditor {
 public:
  EditingTexts() { SetCodeStructureEditor(this); }
  ~EditingTexts() override { SetCodeStructureEditor(nullptr); }
  bool Run(CCsManager& m, CCedListFieldData* contents, CCodeFieldData&, bool, CCodeStructure&,
           bool& delivered) override {
    manager = &m;
    listed = contents ? contents->GetCount() : 0;
    if (TYCedItem* item = contents ? contents->Find(kTareText) : nullptr) {
      item->text = u"geändert";
      item->kind = kCedItemEdited;
    }
    delivered = false;
    return true;
  }
  CCsManager* manager = nullptr;
  std::size_t listed = 0;
};

TEST(CombinationCodeHost, CodeResourceEditsWithTheVariablesTexts) {
  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
  CCombination vy(qel::Utf8ToUtf16(dir.str()), u"c", kDeviceVy);
  vy.CreateDefaultCodeStructures();
  ASSERT_TRUE(vy.LoadCodeStructures());
  auto* code = dynamic_cast<CHalvornCode*>(vy.FindResource(kResourceCode, 1031));
  ASSERT_NE(code, nullptr);
  ASSERT_NE(vy.FindVariable(kTareText), nullptr);

  EditingTexts editor;
  EXPECT_TRUE(code->EditProperties());
  EXPECT_EQ(editor.manager, vy.GetCsManager());
  EXPECT_GT(editor.listed, 0u) << "the variables' texts travel into the editor";
  std::u16string text;
  ASSERT_TRUE(vy.FindVariable(kTareText)->GetDefaultText(text));
  EXPECT_EQ(qel::Utf16ToUtf8(text), "geändert");
}

}  // namespace
