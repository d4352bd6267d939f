// The application's model side as labels reach it without a window: the project document
// with its current combination and modified flag, labels registering with the combination,
// and what an edit tells the label's document and the main frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/QelApp.h"
#include "label/Label.h"
#include "tests/support/CaptureMessages.h"

namespace {

using namespace qel;

constexpr VariableId kRect = 902, kText = 904;

struct RecordingShell : CLabelShell {
  void ShowField(CLabel* l, CLayoutField* f) override { shown.emplace_back(l, f); }
  void LabelGone(CLabel* l) override { gone.push_back(reinterpret_cast<std::uintptr_t>(l)); }
  void SelectLabelInTree(CLabel* l, bool) override { treeSelections += l == nullptr; }
  void RefreshPropertiesAndText() override { ++refreshes; }
  void SetWaitCursor(bool on) override { waits += on ? 1 : -1, maxWaits = std::max(maxWaits, waits); }
  VariableId ChooseFieldVariable(CLabel*, CLayoutField*) override { return chosen; }
  std::vector<std::pair<CLabel*, CLayoutField*>> shown;
  std::vector<std::uintptr_t> gone;  // the labels' addresses
  int treeSelections = 0, refreshes = 0, waits = 0, maxWaits = 0;
  VariableId chosen = 0;
};

struct RecordingDocument : CLabelDocument {
  void SetModified(bool m) override { modified = m; }
  bool IsModified() const override { return modified; }
  void UpdateAllViews() override { ++updates; }
  void InvalidateViews(const Rect*) override { ++invalidations; }
  bool modified = false;
  int updates = 0, invalidations = 0;
};

class LabelHost : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.SetShell(&shell_);
    CSolutionDoc& doc = app_.NewProject();
    combination_ = doc.AddCombination(kDeviceVy);
    ASSERT_GT(combination_->GetFieldDb()->GetVariableCount(), 0u);
  }
  void TearDown() override {
    app_.CloseProject();
    app_.SetShell(nullptr);
  }
  qeltest::CaptureMessages messages_;
  CQelApp& app_ = QelGetApp();
  RecordingShell shell_;
  CCombination* combination_ = nullptr;
};

TEST_F(LabelHost, LabelsJoinTheCurrentCombination) {
  EXPECT_EQ(app_.GetCurrentCombination(), combination_);
  EXPECT_EQ(GetLabelHost(), &app_);
  EXPECT_EQ(CurrentCombination(), combination_);  // as the code structures see it
  RecordingDocument doc;
  std::uintptr_t labelAt = 0, apartAt = 0;
  {
    CLabel label(nullptr, &doc);
    EXPECT_EQ(label.GetLayoutAttrs().DEVICE_TYPE, kDeviceVy);
    EXPECT_EQ(combination_->GetChildren(), std::vector<CLabel*>{&label});
    EXPECT_EQ(label.GetDocument(), &doc);
    // Its own copy of the variables, as every label but a Ry one.
    EXPECT_NE(label.GetFieldDatabase(), combination_->GetFieldDatabase());
    ASSERT_NE(label.FindVariable(kText), nullptr);
    // A label given its combination does not register.
    CLabel apart(kDeviceVy, combination_);
    EXPECT_EQ(combination_->GetChildren().size(), 1u);
    shell_.shown.clear();
    labelAt = reinterpret_cast<std::uintptr_t>(&label);
    apartAt = reinterpret_cast<std::uintptr_t>(&apart);
  }
  EXPECT_TRUE(combination_->GetChildren().empty());
  // Going, each label tells the panes that it goes, and only that: the panes keep what the
  // active label shows.
  EXPECT_TRUE(shell_.shown.empty());
  EXPECT_EQ(shell_.gone, (std::vector<std::uintptr_t>{apartAt, labelAt}));
  app_.CloseProject();
  EXPECT_EQ(app_.GetCurrentCombination(), nullptr);
  CLabel orphan(kDeviceVy, nullptr);
  EXPECT_EQ(orphan.FindVariable(kText), nullptr);
}

TEST_F(LabelHost, AnEditTellsDocumentsAndFrame) {
  RecordingDocument doc;
  CLabel label(nullptr, &doc);
  CSolutionDoc* project = app_.GetSolutionDoc();
  EXPECT_FALSE(project->IsModified());
  label.CreateField(kRect, Rect{1000, 1000, 10000, 10000});
  EXPECT_FALSE(doc.modified);  // only pending
  label.RedoCommands();
  EXPECT_TRUE(doc.modified);
  EXPECT_TRUE(project->IsModified());
  CLayoutField* f = label.GetFirstSelectedField();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(shell_.shown.back(), (std::pair<CLabel*, CLayoutField*>{&label, f}));
  EXPECT_EQ(shell_.treeSelections, 1);
  EXPECT_EQ(shell_.refreshes, 1);
  EXPECT_EQ(shell_.waits, 0);
  EXPECT_EQ(shell_.maxWaits, 1);
  EXPECT_GE(doc.invalidations, 1);
  EXPECT_GE(doc.updates, 1);

  label.MoveSelectedFields(8, 8);
  label.RedoCommands();
  bool canRedo = true, canUndo = false;
  label.GetUndoRedoState(&canRedo, &canUndo);
  EXPECT_FALSE(canRedo);
  EXPECT_TRUE(canUndo);
  // Undone to the start the label is as it was saved; the project stays modified.
  project->SetModifiedFlag(false);
  label.UndoCommands();
  EXPECT_TRUE(doc.modified);
  label.UndoCommands();
  EXPECT_FALSE(doc.modified);
  EXPECT_TRUE(project->IsModified());
  // Nothing left: nothing happens.
  const int refreshes = shell_.refreshes;
  label.UndoCommands();
  EXPECT_EQ(shell_.refreshes, refreshes);
}

TEST_F(LabelHost, FieldVariableChosenInTheFrameDialog) {
  CLabel label(nullptr, nullptr);
  label.CreateField(kRect, Rect{1000, 1000, 10000, 10000});
  label.RedoCommands();
  CLayoutField* f = label.GetFirstSelectedField();
  shell_.chosen = 0;  // cancelled
  EXPECT_FALSE(label.ChangeFieldVariable(f));
  shell_.chosen = kRect;  // the field's own
  EXPECT_FALSE(label.ChangeFieldVariable(f));
  shell_.chosen = kText;
  EXPECT_TRUE(label.ChangeFieldVariable(f));
  ASSERT_EQ(label.GetFieldCount(false), 1);
  EXPECT_EQ(label.GetFieldAt(0)->GetVariable()->GetVariableId(), kText);
  label.UndoCommands();
  EXPECT_EQ(label.GetFieldAt(0), f);
}

TEST(Combination, RebuildsForAnotherResolutionOrQoSubModel) {
  struct Case {
    DeviceType type;
    DotsPerMetre dpm;
    std::uint16_t fontpage;
    bool rebuilt;
  } cases[] = {{kDeviceVy, 8000, 0, false}, {kDeviceVy, 12000, 0, true}, {kDeviceVy, 8000, 3, false},
               {kDeviceQo, 8000, 3, true},  {kDeviceQo, 8000, 0, false}};
  for (const Case& c : cases) {
    CCombination combination(u"", u"", c.type);
    CLayoutAttrs a;
    a.DEVICE_TYPE = c.type;
    a.DPM = c.dpm;
    a.FONTPAGE = c.fontpage;
    EXPECT_EQ(combination.OnLabelAttrsChanged(a), c.rebuilt) << c.type << " " << c.dpm << " " << c.fontpage;
    EXPECT_FALSE(combination.OnLabelAttrsChanged(a));  // the resources have the label's values now
    const CGofResource* builder = combination.GetBuilder();
    EXPECT_EQ(builder ? builder->GetDotsPerMetre() : kDefaultDotsPerMetre, c.dpm);
  }
  // The size table is the builder's, none before the first build.
  CCombination noTable(u"", u"", kDeviceVy);
  int count = -1;
  EXPECT_EQ(noTable.GetSizeTable(&count), nullptr);
  ASSERT_TRUE(noTable.BuildDeviceResources(false, 0, 0));
  EXPECT_NE(noTable.GetSizeTable(&count), nullptr);
  EXPECT_GT(count, 0);
}

}  // namespace
