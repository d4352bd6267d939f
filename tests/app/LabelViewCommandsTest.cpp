// The label window's commands without a window: their enable and check states over a
// selection, each edit undone as one step, the insert mode armed and disarmed, the view
// settings, and an edit that changes nothing never carrying out an undone step again.
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandIds.h"
#include "app/LabelViewCommands.h"
#include "app/QelApp.h"
#include "foundation/DefaultAttributes.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using namespace qel;

constexpr VariableId kRect = 902, kText = 904;

class ViewCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = QelGetDefaults();
    CCombination* combination = app_.NewProject().AddCombination(kDeviceVy);
    ASSERT_TRUE(combination->BuildDeviceResources(false, 0, 0));
    label_ = std::make_unique<CLabel>(nullptr, nullptr);
    ASSERT_TRUE(label_->CreateDeviceLayout());
    commands_.labelChanged = [this] { ++changes_; };
    commands_.updateAllViews = [this] { ++viewUpdates_; };
  }
  void TearDown() override {
    label_.reset();
    app_.CloseProject();
    QelGetDefaults() = saved_;
  }
  // A field in micrometres, made and carried out, then nothing selected.
  CLayoutField* Put(VariableId id, const Rect& um) {
    label_->CreateField(id, um);
    label_->RedoCommands();
    CLayoutField* f = label_->GetFieldAt(label_->GetFieldCount(false) - 1);
    label_->SelectAll(false);
    return f;
  }
  CommandUi Update(int id) {
    CommandUi ui;
    EXPECT_TRUE(commands_.OnCmdMsg(label_.get(), id, &ui)) << id;
    return ui;
  }
  void Run(int id) { EXPECT_TRUE(commands_.OnCmdMsg(label_.get(), id, nullptr)) << id; }

  qeltest::TempDir dir_;
  qeltest::CaptureMessages messages_;
  CDefaultAttributes saved_;
  CQelApp& app_ = QelGetApp();
  std::unique_ptr<CLabel> label_;
  CLabelViewCommands commands_;
  int changes_ = 0, viewUpdates_ = 0;
};

TEST_F(ViewCommands, FrameCommandsFollowTheSelectionAndUndoAsOneStep) {
  CLayoutField* a = Put(kRect, Rect{2000, 2000, 12000, 12000});
  CLayoutField* b = Put(kRect, Rect{20000, 2000, 30000, 12000});
  // Nothing selected: every attribute command off.
  EXPECT_FALSE(Update(32822).enabled);
  label_->SelectField(a, true);
  label_->SelectField(b, true);
  const std::int32_t frame = a->GetFieldAttrs()->FRAME;
  Run(32823);  // "&Runder Rahmen"
  EXPECT_EQ(a->GetFieldAttrs()->FRAME, 4);
  EXPECT_EQ(b->GetFieldAttrs()->FRAME, 4);
  EXPECT_TRUE(Update(32823).checked);
  EXPECT_FALSE(Update(32822).checked);
  EXPECT_GT(changes_, 0);
  // Both fields come back with one undo.
  Run(cmd::kEditUndo);
  EXPECT_EQ(a->GetFieldAttrs()->FRAME, frame);
  EXPECT_EQ(b->GetFieldAttrs()->FRAME, frame);
  // Different frames: ATTR_MIXED, so every frame command is unmarked and disabled.
  label_->SelectOnly(a);
  Run(32820);
  label_->SelectField(b, true);
  for (int id : {32821, 32822, 32823, 32820, 32819, 32824}) {
    const CommandUi ui = Update(id);
    EXPECT_FALSE(ui.enabled) << id;
    EXPECT_FALSE(ui.checked) << id;
  }
}

TEST_F(ViewCommands, AlignmentAndLayersNeedTheirSelection) {
  CLayoutField* a = Put(kRect, Rect{2000, 2000, 12000, 12000});
  CLayoutField* b = Put(kRect, Rect{20000, 5000, 30000, 15000});
  label_->SelectOnly(a);
  // One field: nothing to align to each other; at the guide lines it may.
  EXPECT_FALSE(Update(32781).enabled);
  EXPECT_TRUE(Update(32828).enabled);
  EXPECT_FALSE(Update(32876).enabled);
  label_->SelectField(b, true);
  ASSERT_TRUE(Update(32781).enabled);
  Run(32781);  // top, to each other
  EXPECT_EQ(a->GetRectDots().top, b->GetRectDots().top);
  Run(cmd::kEditUndo);
  EXPECT_NE(a->GetRectDots().top, b->GetRectDots().top);
  // "Ganz nach vorn" puts the first field above the second, one undo takes it back.
  label_->SelectOnly(a);
  ASSERT_EQ(label_->GetFieldIndex(a), 0);
  Run(32838);
  EXPECT_EQ(label_->GetFieldIndex(a), 1);
  Run(cmd::kEditUndo);
  EXPECT_EQ(label_->GetFieldIndex(a), 0);
  // Delete and select all.
  Run(cmd::kEditClear);
  EXPECT_EQ(label_->GetFieldCount(true), 1);
  Run(cmd::kEditUndo);
  EXPECT_EQ(label_->GetFieldCount(true), 2);
  Run(cmd::kEditSelectAll);
  EXPECT_TRUE(a->IsSelected() && b->IsSelected());
  Run(cmd::kEditSelectNone);
  EXPECT_EQ(label_->GetFirstSelectedField(), nullptr);
}

TEST_F(ViewCommands, AnEditThatChangesNothingLeavesTheUndoneStepUndone) {
  CLayoutField* a = Put(kRect, Rect{2000, 2000, 12000, 12000});
  CLayoutField* b = Put(kRect, Rect{20000, 2000, 30000, 12000});
  label_->SelectField(a, true);
  label_->SelectField(b, true);
  Run(32823);
  Run(cmd::kEditUndo);
  ASSERT_TRUE(label_->CanRedo());
  // Both fields share their top edge already: aligning them adds nothing.
  Run(32781);
  EXPECT_TRUE(label_->CanRedo());
  EXPECT_NE(a->GetFieldAttrs()->FRAME, 4);
}

TEST_F(ViewCommands, InsertCommandsArmAndDisarm) {
  // "&Codefeld" twice: back to selecting.
  Run(32790);
  EXPECT_EQ(commands_.mode.editMode, InsertMode::kInserting);
  EXPECT_EQ(commands_.mode.insertType, 4);
  EXPECT_TRUE(Update(32790).checked);
  EXPECT_FALSE(Update(32791).checked);
  Run(32790);
  EXPECT_EQ(commands_.mode.editMode, InsertMode::kSelecting);
  // Another insert command switches over; "Deaktiviert den Einfügemodus" ends it.
  Run(32791);
  Run(32801);
  EXPECT_EQ(commands_.mode.insertType, 1);
  EXPECT_TRUE(Update(cmd::kEndInsertMode).enabled);
  Run(cmd::kEndInsertMode);
  EXPECT_FALSE(Update(cmd::kEndInsertMode).enabled);
  // "Neues Feld" always; the user field only with a variable the label knows.
  EXPECT_TRUE(Update(32794).enabled);
  EXPECT_TRUE(Update(32866).enabled);
  commands_.userButtonVariable = 0;
  EXPECT_FALSE(Update(32800).enabled);
  commands_.userButtonVariable = 999999;
  EXPECT_FALSE(Update(32800).enabled);
  commands_.userButtonVariable = kText;
  EXPECT_TRUE(Update(32800).enabled);
  // 30000 + a variable of the label arms it; an unknown one is no command here.
  Run(30000 + kRect);
  EXPECT_EQ(commands_.mode.editMode, InsertMode::kInserting);
  EXPECT_EQ(commands_.mode.insertVariable, kRect);
  EXPECT_TRUE(Update(30000 + kRect).checked);
  Run(30000 + kRect);
  EXPECT_EQ(commands_.mode.editMode, InsertMode::kSelecting);
  CommandUi ui;
  EXPECT_FALSE(commands_.OnCmdMsg(label_.get(), 30000 + 999999, &ui));
  EXPECT_FALSE(commands_.OnCmdMsg(nullptr, 32790, &ui));
}

TEST_F(ViewCommands, SettingTogglesAreSavedAndShownEverywhere) {
  struct Case {
    int id;
    bool CDefaultAttributes::*member;
  } cases[] = {{cmd::kShowCross, &CDefaultAttributes::ShowCross},
               {cmd::kShowGrid, &CDefaultAttributes::ShowGrid},
               {cmd::kShowFrame, &CDefaultAttributes::ShowFrame},
               {cmd::kAlignToGrid, &CDefaultAttributes::AlignToGrid}};
  for (const Case& c : cases) {
    const bool before = QelGetDefaults().*c.member;
    EXPECT_EQ(Update(c.id).checked, before);
    const int updates = viewUpdates_;
    Run(c.id);
    EXPECT_EQ(QelGetDefaults().*c.member, !before) << c.id;
    EXPECT_EQ(viewUpdates_, updates + 1);
    // Saved: a fresh read of the settings has it.
    CDefaultAttributes read;
    read.Load();
    EXPECT_EQ(read.*c.member, !before) << c.id;
  }
}

TEST_F(ViewCommands, TheVariableSettingsLiveInTheRegistry) {
  CLabelViewCommands::WriteSetting(CLabelViewCommands::kUserButton, kText);
  CLabelViewCommands::WriteSetting(CLabelViewCommands::kLastCreated, kRect);
  const CLabelViewCommands later;
  EXPECT_EQ(later.userButtonVariable, kText);
  EXPECT_EQ(later.lastCreatedVariable, kRect);
}

}  // namespace
