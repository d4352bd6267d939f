#pragma once
// The label window's commands that need no window: field attributes, geometry and layers,
// editing of the selection, the field insert mode and the view settings. Every label edit
// is carried out at once through the label's history, so that undo takes it back.
#include <functional>

#include "app/CommandRouter.h"
#include "codes/fielddb/LayoutFieldVar.h"

namespace qel {

class CLabel;

// What a label view is doing with the mouse.
struct InsertMode {
  static constexpr int kSelecting = 0, kInserting = 1, kPreview = 3;
  int editMode = kSelecting;
  int insertType = 0;             // the FieldGroupId of the armed insert command (1..11), 0 none
  VariableId insertVariable = 0;  // the variable of the field to create
  // Back to selecting: nothing armed any more.
  void End() {
    editMode = kSelecting;
    insertType = 0;
  }
};

// Runs the edit and carries out what it added; true when it added a command group.
bool RunLabelEdit(CLabel& label, const std::function<bool(CLabel&)>& edit);

class CLabelViewCommands {
 public:
  // Commands 30000 + VariableId arm the insert mode for that variable.
  static constexpr int kVariableCommandBase = 30000;
  static constexpr int kInsertGraphic = 9, kInsertUserField = 10, kInsertNewField = 11;

  // The per-user settings of the label view (0 when missing).
  static VariableId ReadSetting(const char16_t* name);
  static void WriteSetting(const char16_t* name, VariableId value);
  static constexpr char16_t kLastCreated[] = u"LastCreatedUserId";
  static constexpr char16_t kUserButton[] = u"UserButtonDefinition";

  CLabelViewCommands();

  // True when the id is one of these commands: carried out (update null) or its state
  // filled. Without a label nothing is handled.
  bool OnCmdMsg(CLabel* label, int id, CommandUi* update);

  // The insert type an insert command arms, 0 for another id.
  static int InsertTypeOf(int id);
  InsertMode mode;
  VariableId userButtonVariable = 0;
  VariableId lastCreatedVariable = 0;
  // A view setting changed: every open label view shows it.
  std::function<void()> updateAllViews;
  // A label edit was carried out, or the selection changed.
  std::function<void()> labelChanged;

 private:
  bool AttributeCommand(CLabel& label, int id, CommandUi* update);
  bool GeometryCommand(CLabel& label, int id, CommandUi* update);
  bool EditCommand(CLabel& label, int id, CommandUi* update);
  bool InsertCommand(CLabel& label, int id, CommandUi* update);
  bool SettingCommand(int id, CommandUi* update);
  bool VariableCommand(CLabel& label, int id, CommandUi* update);
  void Changed() const {
    if (labelChanged) labelChanged();
  }
};

}  // namespace qel
