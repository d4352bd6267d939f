// The label pane's tree and the text editor pane without a window: which fields the tree
// shows with which pictures, how selections travel between tree and label without looping,
// and how typing, applying and refreshing change the field and its undo history.
#include <gtest/gtest.h>

#include "app/LabelTree.h"
#include "app/TextEditPane.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LabelFixture.h"
#include "tests/support/CaptureMessages.h"
#include "tests/support/LabelEnvironment.h"

namespace {

using namespace labeltest;

class LabelPanes : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    ASSERT_TRUE(combination_.LoadFieldDatabase());
    combination_.SetSizeTable(SizeTable());
    CLayoutAttrs a = VyLabelAttrs(80000, 60000);
    a.NAME = u"Preisschild";
    label_ = std::make_unique<CLabel>(a, &combination_);
  }
  void TearDown() override {
    label_.reset();
    EngineWithFonts::TearDown();
  }
  CLayoutField* Put(VariableId id, const Rect& micrometres) {
    EXPECT_TRUE(label_->CreateField(id, micrometres));
    label_->RedoCommands();
    return label_->GetFirstSelectedField();
  }
  static std::u16string TextOf(const CLayoutField* f) {
    if (auto* t = dynamic_cast<const CGofLayFieldTextBase*>(f->GetData())) return t->GetText();
    return u"?";
  }

  qeltest::CaptureMessages messages_;
  qeltest::LabelEnvironment combination_{kDeviceVy};
  std::unique_ptr<CLabel> label_;
};

TEST_F(LabelPanes, TreeShowsVisibleFieldsWithTheirGroupsPictures) {
  EXPECT_EQ(FieldGroupImage(1), 1);
  EXPECT_EQ(FieldGroupImage(9), 9);
  EXPECT_EQ(FieldGroupImage(10), 5);
  EXPECT_EQ(FieldGroupImage(12), 5);

  CLayoutField* a = Put(Generic(kLayLine), {1000, 1000, 30000, 2000});
  CLayoutField* b = Put(Generic(kLayRect), {1000, 5000, 30000, 9000});
  CLayoutField* c = Put(Generic(kLaySimpleText), {1000, 20000, 30000, 26000});
  ASSERT_TRUE(a && b && c);
  a->GetVariable()->SetGroup(1);
  b->GetVariable()->SetGroup(4);
  c->GetVariable()->SetGroup(12);
  b->SetHidden(true);

  CMemoryTree control;
  CLabelTree tree(control);
  tree.Fill(label_.get());
  const std::string expected = Utf16ToUtf8(u"Preisschild [0]\n  " + a->GetVariable()->GetName() + u" [1]\n  " +
                                           c->GetVariable()->GetName() + u" [5]\n");
  EXPECT_EQ(Utf16ToUtf8(control.Dump()), expected);
  EXPECT_TRUE(control.IsBold(tree.Root()));
  EXPECT_TRUE(control.IsExpanded(tree.Root()));
  // The label's first selected field (the last one created) is the tree's selection.
  EXPECT_EQ(control.GetData(control.GetSelection()), c);

  // Without a label the root is "Etikett"; clearing forgets it.
  tree.Clear();
  EXPECT_EQ(tree.Root(), 0u);
  tree.AddField(nullptr, nullptr);
  EXPECT_EQ(control.GetText(tree.Root()), u"Etikett");
}

TEST_F(LabelPanes, SelectionTravelsBothWaysWithoutLooping) {
  CLayoutField* a = Put(Generic(kLayLine), {1000, 1000, 30000, 2000});
  CLayoutField* b = Put(Generic(kLaySimpleText), {1000, 20000, 30000, 26000});
  CMemoryTree control;
  CLabelTree tree(control);
  tree.Fill(label_.get());

  // Tree to label: that field alone.
  label_->SelectAll(true);
  const TreeHandle itemA = tree.FindChildByData(tree.Root(), a);
  control.Select(itemA);
  tree.OnSelectionChanged(itemA);
  EXPECT_TRUE(a->IsSelected());
  EXPECT_FALSE(b->IsSelected());
  // The root deselects every field.
  control.Select(tree.Root());
  tree.OnSelectionChanged(tree.Root());
  EXPECT_EQ(label_->GetFirstSelectedField(), nullptr);

  // Label to tree: the item moves and the label is not called back (it would select b alone
  // again and report once more; the notify flag stays on afterwards).
  label_->SelectAll(true);
  tree.SelectField(b);
  EXPECT_EQ(control.GetSelection(), tree.FindChildByData(tree.Root(), b));
  EXPECT_TRUE(a->IsSelected()) << "the label was called back";
  EXPECT_TRUE(tree.IsNotifying());
  // A field the tree does not show selects the root.
  tree.SelectField(nullptr);
  EXPECT_EQ(control.GetSelection(), tree.Root());
  EXPECT_EQ(tree.FindChildByData(0, a), 0u);
  EXPECT_EQ(tree.FindChildByData(tree.Root(), nullptr), 0u);
}

// An edit in memory.
class MemoryEdit : public CTextEditControl {
 public:
  std::u16string GetText() const override { return text; }
  void SetText(const std::u16string& t) override { text = t; }
  void Enable(bool on) override { enabled = on; }
  bool IsEnabled() const override { return enabled; }
  std::u16string text;
  bool enabled = false;
};

TEST_F(LabelPanes, TextPaneAttachesOnlyTextFields) {
  CLayoutField* line = Put(Generic(kLayLine), {1000, 1000, 30000, 2000});
  CLayoutField* text = Put(Generic(kLayText), {1000, 5000, 40000, 15000});
  CLayoutField* simple = Put(Generic(kLaySimpleText), {1000, 20000, 40000, 26000});
  MemoryEdit edit;
  CTextEditLogic pane(&edit);
  for (CLayoutField* f : {text, simple}) {
    pane.SetField(f);
    EXPECT_EQ(pane.GetField(), f);
    EXPECT_TRUE(edit.enabled);
    EXPECT_TRUE(pane.CommandsEnabled());
    EXPECT_EQ(edit.text, TextOf(f));
    EXPECT_FALSE(edit.text.empty());
  }
  pane.SetField(line);
  EXPECT_EQ(pane.GetField(), nullptr);
  EXPECT_FALSE(edit.enabled);
  EXPECT_FALSE(pane.CommandsEnabled());
  EXPECT_EQ(edit.text, u"");
  EXPECT_FALSE(pane.OnApply());
}

TEST_F(LabelPanes, TypingRendersLiveAndLeavingRecordsOneUndoableChange) {
  CLayoutField* field = Put(Generic(kLaySimpleText), {30000, 22000, 58000, 30000});
  ASSERT_NE(field, nullptr);
  // A font of the fixture's size table, and a text its glyphs draw.
  CLayoutFieldAttrs attrs = *field->GetFieldAttrs();
  attrs.FONT = 1;
  label_->SetFieldAttrs(0, field, attrs);
  label_->RedoCommands();
  MemoryEdit start;
  CTextEditLogic first(&start);
  first.SetField(field);
  start.text = u"A0";
  ASSERT_TRUE(first.OnApply());
  ASSERT_EQ(field->RenderDeviceField(), 0);
  const std::u16string original = TextOf(field);
  const size_t steps = label_->GetCommands().GetCount();
  MemoryEdit edit;
  CTextEditLogic pane(&edit);
  pane.SetField(field);
  const LabelBitmap before = label_->GetComposedBitmap();

  // Three keystrokes: the label shows each, nothing is recorded, the field keeps its text.
  for (const char16_t* t : {u"B", u"BB", u"BBB"}) {
    edit.text = t;
    pane.OnEditChanged();
  }
  EXPECT_NE(label_->GetComposedBitmap().bits, before.bits) << "the typed text is not shown";
  EXPECT_EQ(label_->GetCommands().GetCount(), steps);
  EXPECT_EQ(TextOf(field), original);

  // Leaving the edit records exactly one change.
  EXPECT_TRUE(pane.OnApply());
  EXPECT_EQ(label_->GetCommands().GetCount(), steps + 1);
  EXPECT_EQ(TextOf(field), u"BBB");
  // Leaving again without a change records nothing.
  EXPECT_FALSE(pane.OnApply());
  EXPECT_EQ(label_->GetCommands().GetCount(), steps + 1);

  // Undo in the label, then refresh: the restored text is back in the edit.
  label_->UndoCommands();
  EXPECT_EQ(TextOf(field), original);
  pane.OnRefresh();
  EXPECT_EQ(edit.text, original);
  EXPECT_FALSE(pane.OnApply()) << "the refreshed text is the field's";

  // Line breaks stay in the text.
  edit.text = u"A\nB";
  EXPECT_TRUE(pane.OnApply());
  EXPECT_EQ(TextOf(field), u"A\nB");
}

}  // namespace
