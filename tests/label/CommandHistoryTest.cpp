// The grouped command history: groups run forward in the order added and back in reverse, a
// new group after an undo drops the undone ones, and group ids come from one counter for
// the whole process. The commands aimed at a label and at a field carry out their change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelFixture.h"
#include "codes/fielddb/CmdVariableSetData.h"
#include "label/CommandList.h"
#include "label/FieldCommands.h"
#include "label/LabelCommands.h"
#include "label/LayoutFieldFactory.h"

namespace {

using namespace labeltest;

// Notes every Redo and Undo it receives.
struct Journal : CCommandTarget {
  std::vector<std::string> log;
  void Redo(CCommand* c) override {
    if (c->IsDone()) return;
    log.push_back("redo " + std::to_string(c->GetGroup()) + tag(c));
    c->SetDone(true);
  }
  void Undo(CCommand* c) override {
    if (!c->IsDone()) return;
    log.push_back("undo " + std::to_string(c->GetGroup()) + tag(c));
    c->SetDone(false);
  }
  static std::string tag(CCommand* c) { return c->GetType() == kCmdLayoutChangeVar ? "v" : ""; }
};

struct VarChange : CCommand {
  using CCommand::CCommand;
  CommandType GetType() const override { return kCmdLayoutChangeVar; }
};

std::unique_ptr<CCommand> Cmd(CommandGroup g, Journal& j) { return std::make_unique<CCmdDoNothing>(g, &j); }

TEST(CommandHistory, GroupsRunForwardAndBack) {
  Journal j;
  CCommandList h;
  EXPECT_FALSE(h.CanUndo());
  EXPECT_FALSE(h.CanRedo());
  h.Add(Cmd(5, j));
  h.Add(Cmd(5, j));
  h.Redo();
  h.Add(Cmd(6, j));
  h.Redo();
  EXPECT_EQ(j.log, (std::vector<std::string>{"redo 5", "redo 5", "redo 6"}));
  EXPECT_FALSE(h.CanRedo());
  EXPECT_TRUE(h.CanUndo());
  j.log.clear();
  h.Undo();
  h.Undo();
  EXPECT_EQ(j.log, (std::vector<std::string>{"undo 6", "undo 5", "undo 5"}));
  EXPECT_FALSE(h.CanUndo());
  EXPECT_TRUE(h.CanRedo());
  h.Undo();  // nothing left
  EXPECT_EQ(j.log.size(), 3u);
}

TEST(CommandHistory, ANewGroupDropsWhatIsNotCarriedOut) {
  Journal j;
  CCommandList h;
  h.Add(Cmd(5, j));
  h.Add(Cmd(5, j));
  h.Add(Cmd(6, j));  // group 5 never ran
  EXPECT_EQ(h.GetCount(), 1u);
  h.Redo();
  h.Add(Cmd(7, j));
  h.Redo();
  h.Undo();  // group 7 undone
  h.Add(Cmd(8, j));
  EXPECT_EQ(h.GetCount(), 2u);
  j.log.clear();
  h.Redo();
  EXPECT_EQ(j.log, (std::vector<std::string>{"redo 8"}));
  EXPECT_FALSE(h.CanRedo());
  // The same id further back is a run of its own.
  h.Add(Cmd(6, j));
  h.Redo();
  j.log.clear();
  h.Undo();
  EXPECT_EQ(j.log, (std::vector<std::string>{"undo 6"}));
}

TEST(CommandHistory, VariableChangesAreReported) {
  Journal j;
  CCommandList h;
  h.Add(Cmd(1, j));
  h.Add(std::make_unique<VarChange>(1, &j));
  h.Redo();
  EXPECT_TRUE(h.VariablesChanged());
  h.Undo();
  EXPECT_TRUE(h.VariablesChanged());
  h.Add(Cmd(2, j));
  h.Redo();
  EXPECT_FALSE(h.VariablesChanged());
  h.Clear();
  EXPECT_FALSE(h.CanUndo());
  EXPECT_FALSE(h.CanRedo());
  EXPECT_EQ(h.GetCurrentGroup(), 2);
}

TEST(CommandHistory, CommandsAreCarriedOutOnceEachWay) {
  Journal j;
  CCmdDoNothing c(1, &j);
  c.Undo();  // not done: nothing
  c.Redo();
  c.Redo();  // done: nothing
  c.Undo();
  EXPECT_EQ(j.log, (std::vector<std::string>{"redo 1", "undo 1"}));
  CCmdDoNothing none(1, nullptr);
  none.Redo();
  EXPECT_FALSE(none.IsDone());
}

class LabelCommands : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    label_ = std::make_unique<TestLabel>(kDeviceVy, 60000, 40000);
    label_->CreateDeviceLayout();
  }
  void TearDown() override {
    history_.Clear();
    label_.reset();
    EngineWithFonts::TearDown();
  }
  void Run(std::unique_ptr<CCommand> c) {
    history_.Add(std::move(c));
    history_.Redo();
  }
  CLayoutField* Create(VariableId id, Rect r = {1000, 1000, 20000, 10000}) {
    auto c = std::make_unique<CCmdLayoutCreateField>(NewCommandGroup(), label_.get(), id, r);
    auto* cmd = c.get();
    Run(std::move(c));
    return cmd->field;
  }

  std::unique_ptr<TestLabel> label_;
  CCommandList history_;
};

TEST_F(LabelCommands, GroupIdsAcrossTwoLabels) {
  TestLabel other(kDeviceVy, 60000, 40000);
  CCommandList otherHistory;
  const CommandGroup a = NewCommandGroup();
  history_.Add(std::make_unique<CCmdDoNothing>(a, label_.get()));
  const CommandGroup b = NewCommandGroup();
  otherHistory.Add(std::make_unique<CCmdDoNothing>(b, &other));
  const CommandGroup c = NewCommandGroup();
  EXPECT_GE(a, 1);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, b + 1);
  history_.Redo();
  otherHistory.Redo();
  EXPECT_TRUE(history_.CanUndo());
  EXPECT_TRUE(otherHistory.CanUndo());
}

TEST_F(LabelCommands, CreateDeleteAndUndo) {
  CLayoutField* f = Create(Generic(kLayText));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(label_->GetFieldCount(true), 1);
  EXPECT_EQ(label_->selected, f);
  EXPECT_TRUE(f->IsSelected());
  Run(std::make_unique<CCmdLayoutDeleteField>(NewCommandGroup(), label_.get(), f));
  EXPECT_TRUE(f->IsHidden());
  EXPECT_FALSE(f->IsSelected());
  EXPECT_EQ(label_->GetFieldCount(false), 1);  // still in the label
  history_.Undo();
  EXPECT_FALSE(f->IsHidden());
  history_.Redo();
  EXPECT_TRUE(f->IsHidden());
  history_.Undo();
  history_.Undo();  // the creation
  EXPECT_TRUE(f->IsHidden());
  history_.Redo();
  EXPECT_FALSE(f->IsHidden());
  EXPECT_EQ(label_->GetFieldCount(false), 1);  // shown again, not created again
  // A strip always spans the label's length.
  CLayoutField* strip = Create(kVarStrip, Rect{1000, 5000, 3000, 9000});
  EXPECT_EQ(strip->GetRect(), (Rect{1000, 0, 3000, 40000}));
}

TEST_F(LabelCommands, AttributesOfTheLabel) {
  CLayoutAttrs wide = label_->GetLayoutAttrs();
  wide.LABEL_X = 70000;
  Run(std::make_unique<CCmdLayoutSetAttrs>(NewCommandGroup(), label_.get(), wide));
  EXPECT_EQ(label_->GetLayoutAttrs().LABEL_X, 70000);
  history_.Undo();
  EXPECT_EQ(label_->GetLayoutAttrs().LABEL_X, 60000);
}

TEST_F(LabelCommands, ChangeOfVariableAndBack) {
  CLayoutField* a = Create(Generic(kLayText));
  CLayoutField* b = Create(Generic(kLayRect), Rect{2000, 2000, 9000, 9000});
  auto change = std::make_unique<CCmdLayoutChangeVar>(NewCommandGroup(), label_.get(), a, kVarSimple);
  CCmdLayoutChangeVar* c = change.get();
  Run(std::move(change));
  ASSERT_NE(c->replacement, nullptr);
  EXPECT_EQ(label_->GetFieldIndex(c->replacement), 0);
  EXPECT_EQ(label_->GetFieldIndex(a), -1);
  EXPECT_EQ(c->outside.get(), a);
  EXPECT_EQ(a->GetDeviceField(), nullptr);
  EXPECT_EQ(c->replacement->GetVariable()->GetVariableId(), kVarSimple);
  EXPECT_TRUE(history_.VariablesChanged());
  history_.Undo();
  EXPECT_EQ(label_->GetFieldIndex(a), 0);
  EXPECT_NE(a->GetDeviceField(), nullptr);
  EXPECT_EQ(c->outside.get(), c->replacement);
  EXPECT_EQ(c->replacement->GetDeviceField(), nullptr);  // out of the engine as well
  history_.Redo();
  EXPECT_EQ(label_->GetFieldIndex(c->replacement), 0);
  EXPECT_NE(c->replacement->GetDeviceField(), nullptr);
  EXPECT_EQ(label_->GetFieldIndex(b), 1);
}

TEST_F(LabelCommands, LayersMoveAndComeBack) {
  CLayoutField* a = Create(Generic(kLayText));
  CLayoutField* b = Create(Generic(kLayRect));
  CLayoutField* c = Create(Generic(kLayLine));
  Run(std::make_unique<CCmdLayoutChangeLayerPos>(NewCommandGroup(), label_.get(), c, CCmdLayoutChangeLayerPos::kToBottom));
  EXPECT_EQ(label_->GetFieldIndex(c), 0);
  Run(std::make_unique<CCmdLayoutChangeLayerPos>(NewCommandGroup(), label_.get(), c, CCmdLayoutChangeLayerPos::kToTop));
  EXPECT_EQ(label_->GetFieldIndex(c), 2);
  // One up from the top changes nothing but counts as carried out.
  auto up = std::make_unique<CCmdLayoutChangeLayerPos>(NewCommandGroup(), label_.get(), c, CCmdLayoutChangeLayerPos::kUp);
  CCommand* upCmd = up.get();
  Run(std::move(up));
  EXPECT_TRUE(upCmd->IsDone());
  EXPECT_EQ(label_->GetFieldIndex(c), 2);
  history_.Undo();
  history_.Undo();
  history_.Undo();
  EXPECT_EQ(label_->GetFieldIndex(a), 0);
  EXPECT_EQ(label_->GetFieldIndex(b), 1);
  EXPECT_EQ(label_->GetFieldIndex(c), 2);
}

TEST_F(LabelCommands, FieldContentSwapsOnlyWithItsKind) {
  CLayoutField* f = Create(Generic(kLayText));
  auto text = std::make_unique<CGofLayFieldTextData>();
  text->SetText(u"BA");
  Run(std::make_unique<CCmdFieldSetData>(NewCommandGroup(), f, std::move(text)));
  EXPECT_EQ(static_cast<CGofLayFieldTextData*>(f->GetData())->GetText(), u"BA");
  EXPECT_EQ(f->GetContentText(), "BA");
  history_.Undo();
  EXPECT_EQ(static_cast<CGofLayFieldTextData*>(f->GetData())->GetText(), u"AB\r\nAB");
  EXPECT_EQ(f->GetContentText(), "AB\nAB");
  // A record of another kind does nothing either way.
  auto wrong = std::make_unique<CCmdFieldSetData>(NewCommandGroup(), f, std::make_unique<CGofLayFieldSimpleTextData>());
  CCmdFieldSetData* w = wrong.get();
  Run(std::move(wrong));
  EXPECT_FALSE(w->IsDone());
  w->SetDone(true);
  w->oldData = std::make_unique<CGofLayFieldSimpleTextData>();
  history_.Undo();
  EXPECT_TRUE(w->IsDone());
}

TEST_F(LabelCommands, VariableDefaultDataThroughTheHistory) {
  CLayoutFieldVar* price = label_->FindVariable(kVarPrice);
  auto data = std::make_unique<CGofLayFieldSimpleTextData>();
  data->SetText(u"999");
  Run(std::make_unique<CCmdVariableSetData>(NewCommandGroup(), price, std::move(data), 4));
  EXPECT_TRUE(history_.VariablesChanged());
  EXPECT_EQ(static_cast<CGofLayFieldSimpleTextData*>(price->GetDefaultData())->GetText(), u"999");
  history_.Undo();
  EXPECT_EQ(static_cast<CGofLayFieldSimpleTextData*>(price->GetDefaultData())->GetText(), u"180");
}

}  // namespace
