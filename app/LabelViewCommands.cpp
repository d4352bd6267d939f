/*
 * Answers the label view's commands, both to run them and to report whether their menu or toolbar
 * entries are enabled and checked. OnCmdMsg offers an id to one handler after another until one
 * returns true; a non-null update only asks for the state, a null one runs the command. Attribute
 * and geometry commands change the label through RunLabelEdit, which carries out the command group
 * the edit has added to the history. Insert and variable commands merely arm or end the shared
 * mode, and setting commands switch application-wide defaults.
 */
#include "app/LabelViewCommands.h"

#include <iterator>
#include <vector>

#include "app/CommandIds.h"
#include "codes/fielddb/DbLayoutFields.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Registry.h"
#include "label/Label.h"
#include "label/LayoutFieldAttrs.h"
#include "label/LayoutFieldCaps.h"

namespace qel {

namespace {

// One row ties a command to one value of one field attribute, so a single handler serves the whole
// table.
struct AttributeCommandDef {
  int id;
  FieldAttrIndex attr;
  int caps;  // CLayoutFieldCaps position of the attribute's mask
  std::int32_t value;
};

// Adjustment, frame and fill values are single bits and double as the bit to test in the
// selection's mask. Pattern values are plain numbers from 0 to 8, so AttributeCommand tests them
// differently.
constexpr AttributeCommandDef kAttributeCommands[] = {
    {32769, kFieldAttrAdjustH, CLayoutFieldCaps::kCapsAdjustH, 1},
    {32768, kFieldAttrAdjustH, CLayoutFieldCaps::kCapsAdjustH, 2},
    {32770, kFieldAttrAdjustH, CLayoutFieldCaps::kCapsAdjustH, 4},
    {32775, kFieldAttrAdjustV, CLayoutFieldCaps::kCapsAdjustV, 1},
    {32774, kFieldAttrAdjustV, CLayoutFieldCaps::kCapsAdjustV, 2},
    {32773, kFieldAttrAdjustV, CLayoutFieldCaps::kCapsAdjustV, 4},
    {32821, kFieldAttrFrame, CLayoutFieldCaps::kCapsFrame, 1},
    {32822, kFieldAttrFrame, CLayoutFieldCaps::kCapsFrame, 2},
    {32823, kFieldAttrFrame, CLayoutFieldCaps::kCapsFrame, 4},
    {32820, kFieldAttrFrame, CLayoutFieldCaps::kCapsFrame, 8},
    {32819, kFieldAttrFrame, CLayoutFieldCaps::kCapsFrame, 16},
    {32824, kFieldAttrFrame, CLayoutFieldCaps::kCapsFrame, 32},
    {32818, kFieldAttrFill, CLayoutFieldCaps::kCapsFill, 1},
    {32817, kFieldAttrFill, CLayoutFieldCaps::kCapsFill, 2},
    {32815, kFieldAttrFill, CLayoutFieldCaps::kCapsFill, 4},
    {32816, kFieldAttrFill, CLayoutFieldCaps::kCapsFill, 8},
    {32814, kFieldAttrFill, CLayoutFieldCaps::kCapsFill, 16},
    {32852, kFieldAttrPattern, CLayoutFieldCaps::kCapsPattern, 0},
    {32845, kFieldAttrPattern, CLayoutFieldCaps::kCapsPattern, 1},
    {32846, kFieldAttrPattern, CLayoutFieldCaps::kCapsPattern, 2},
    {32849, kFieldAttrPattern, CLayoutFieldCaps::kCapsPattern, 3},
    {32853, kFieldAttrPattern, CLayoutFieldCaps::kCapsPattern, 4},
    {32850, kFieldAttrPattern, CLayoutFieldCaps::kCapsPattern, 5},
    {32848, kFieldAttrPattern, CLayoutFieldCaps::kCapsPattern, 6},
    {32847, kFieldAttrPattern, CLayoutFieldCaps::kCapsPattern, 7},
    {32851, kFieldAttrPattern, CLayoutFieldCaps::kCapsPattern, 8},
};

// Which selection a geometry command needs.
enum class Needs { kNothing, kSelection, kSeveral, kRotatable };

enum class Op { kRotateFields, kRotateLabel, kAutoSize, kSnap, kAlign, kDistribute, kGuides, kLayer, kDelete };

// The meaning of arg depends on op: a side for kAlign and kGuides, 1 or 2 for kDistribute, 0 to 3
// for kLayer. RunOp ignores it for the other operations.
struct GeometryCommandDef {
  int id;
  Needs needs;
  Op op;
  int arg;
};

constexpr GeometryCommandDef kGeometryCommands[] = {
    {32771, Needs::kRotatable, Op::kRotateFields, 0},     {32772, Needs::kNothing, Op::kRotateLabel, 0},
    {32776, Needs::kSelection, Op::kAutoSize, 0},         {32780, Needs::kSelection, Op::kSnap, 0},
    {32778, Needs::kSeveral, Op::kAlign, CLabel::kAlignLeft},
    {32781, Needs::kSeveral, Op::kAlign, CLabel::kAlignTop},
    {32779, Needs::kSeveral, Op::kAlign, CLabel::kAlignRight},
    {32777, Needs::kSeveral, Op::kAlign, CLabel::kAlignBottom},
    {32876, Needs::kSeveral, Op::kDistribute, 1},         {32877, Needs::kSeveral, Op::kDistribute, 2},
    {32826, Needs::kSelection, Op::kGuides, CLabel::kAlignLeft},
    {32828, Needs::kSelection, Op::kGuides, CLabel::kAlignTop},
    {32827, Needs::kSelection, Op::kGuides, CLabel::kAlignRight},
    {32825, Needs::kSelection, Op::kGuides, CLabel::kAlignBottom},
    {32838, Needs::kSelection, Op::kLayer, 0},            {32835, Needs::kSelection, Op::kLayer, 1},
    {32836, Needs::kSelection, Op::kLayer, 2},            {32837, Needs::kSelection, Op::kLayer, 3},
    {cmd::kEditClear, Needs::kSelection, Op::kDelete, 0},
};

// The result goes back to RunLabelEdit, which carries out nothing when it is false. A new Op needs
// its case here, or its command falls through to false.
bool RunOp(CLabel& l, Op op, int arg) {
  switch (op) {
    case Op::kRotateFields: return l.RotateSelectedFields();
    case Op::kRotateLabel: return l.RotateLabel();
    case Op::kAutoSize: return l.AutoSizeSelectedFields();
    case Op::kSnap: return l.SnapSelectedFieldsToGrid();
    case Op::kAlign: return l.AlignSelectedFields(arg);
    case Op::kDistribute: return l.DistributeSelectedFields(arg);
    case Op::kGuides: return l.AlignSelectedFieldsToGuides(arg);
    case Op::kLayer: return l.ChangeSelectedFieldsLayer(arg);
    case Op::kDelete: return l.DeleteSelectedFields();
  }
  return false;
}

// Two commands share type 11 and so arm the same insertion. No row may use type 0, which
// InsertTypeOf returns for an id that is no insert command.
constexpr struct {
  int id;
  int type;
} kInsertCommands[] = {{32801, 1}, {32797, 2}, {32791, 3}, {32790, 4}, {32798, 5}, {32799, 6},
                       {32795, 7}, {32796, 8}, {32793, 9}, {32800, 10}, {32794, 11}, {32866, 11}};

// A graphic field needs a variable of the graphic group that draws a graphic: a Ry terminal's
// group of that number holds its general data, texts all.
bool HasGraphicVariable(const CLabel& label) {
  CDbLayoutFields* db = label.GetFieldDatabase();
  std::vector<CLayoutFieldVar*> variables;
  if (!db) return false;
  db->ListVariables(&variables, label.GetLayoutAttrs().DEVICE_TYPE);
  for (const CLayoutFieldVar* v : variables) {
    const std::int32_t k = v->GetKind();
    if (v->GetGroup() == CLabelViewCommands::kInsertGraphic && (k == kLayLine || k == kLayRect || k == kLayLogo || k == kLayRegion))
      return true;
  }
  return false;
}

// Rotating by a quarter needs the 90° value among the selection's rotations.
constexpr std::uint32_t kRotate90Bit = 2;

bool Enabled(const CLabel& label, Needs needs) {
  switch (needs) {
    case Needs::kNothing: return true;
    case Needs::kSelection: return label.GetFirstSelectedField() != nullptr;
    case Needs::kSeveral: return label.HasMultiSelection();
    case Needs::kRotatable: {
      if (!label.GetFirstSelectedField()) return false;
      CLayoutFieldCaps caps;
      CLayoutFieldAttrs attrs;
      label.GetSelectionAttrs(caps, attrs);
      // Fields with differing rotations report ATTR_MIXED and cannot be turned together. Otherwise
      // bit 2 decides: a mask of 3 allows the turn, a mask of 5 does not.
      return attrs.ROTATION != ATTR_MIXED && (caps.GetMask(CLayoutFieldCaps::kCapsRotation) & kRotate90Bit);
    }
  }
  return false;
}

}  // namespace

// The edit only adds its commands to the history; the redo below is what applies them. Returns
// true only if a new group was carried out.
bool RunLabelEdit(CLabel& label, const std::function<bool(CLabel&)>& edit) {
  const CommandGroup before = label.GetCommands().GetCurrentGroup();
  const bool reported = edit(label);
  // Only a group the edit added is carried out: after an undo, running the history for an
  // edit that added nothing would redo the undone group.
  if (!reported || label.GetCommands().GetCurrentGroup() == before || !label.CanRedo()) return false;
  label.RedoCommands();
  return true;
}

// A missing value reads as 0, which InsertCommand treats as no variable chosen.
VariableId CLabelViewCommands::ReadSetting(const char16_t* name) {
  return CRegistry(HKEY_CURRENT_USER).ReadDwordOr(kQelSettingsKey, name, 0);
}

void CLabelViewCommands::WriteSetting(const char16_t* name, VariableId value) {
  CRegistry(HKEY_CURRENT_USER).WriteDword(kQelSettingsKey, name, value);
}

CLabelViewCommands::CLabelViewCommands()
    : userButtonVariable(ReadSetting(kUserButton)), lastCreatedVariable(ReadSetting(kLastCreated)) {}

int CLabelViewCommands::InsertTypeOf(int id) {
  for (const auto& c : kInsertCommands)
    if (c.id == id) return c.type;
  return 0;
}

// Without a label nothing is handled, not even the settings, which need none. VariableCommand
// comes last because it accepts an open range of ids, while the handlers before it match fixed
// ones.
bool CLabelViewCommands::OnCmdMsg(CLabel* label, int id, CommandUi* update) {
  if (!label) return false;
  return AttributeCommand(*label, id, update) || GeometryCommand(*label, id, update) ||
         EditCommand(*label, id, update) || InsertCommand(*label, id, update) || SettingCommand(id, update) ||
         VariableCommand(*label, id, update);
}

bool CLabelViewCommands::AttributeCommand(CLabel& label, int id, CommandUi* update) {
  const AttributeCommandDef* def = nullptr;
  for (const auto& c : kAttributeCommands)
    if (c.id == id) def = &c;
  if (!def) return false;
  CLayoutFieldCaps caps;
  CLayoutFieldAttrs selected;
  const bool selection = label.GetFirstSelectedField() != nullptr;
  if (selection) label.GetSelectionAttrs(caps, selected);
  // Read even without a selection, when it is just the default of a fresh CLayoutFieldAttrs; each
  // use below therefore tests selection first.
  const std::int32_t now = *selected.AttrAt(def->attr);
  if (update) {
    // Frame value 4 needs bit 4 in the mask: a mask of 6 enables it, a mask of 3 does not. A
    // pattern needs only bit 1, whatever its number; pattern 0 used as its own bit could never be
    // enabled.
    const std::uint32_t bit = def->attr == kFieldAttrPattern ? 1u : static_cast<std::uint32_t>(def->value);
    update->checked = selection && now == def->value;
    update->enabled = selection && now != ATTR_MIXED && (caps.GetMask(def->caps) & bit);
    return true;
  }
  // The value in force already: no undo step that changes nothing, the label unmodified.
  if (selection && now == def->value) return true;
  // Every other attribute stays ATTR_MIXED and so untouched.
  CLayoutFieldAttrs attrs;
  *attrs.AttrAt(def->attr) = def->value;
  RunLabelEdit(label, [&attrs](CLabel& l) { return l.SetSelectedFieldsAttrs(attrs); });
  Changed();
  return true;
}

bool CLabelViewCommands::GeometryCommand(CLabel& label, int id, CommandUi* update) {
  for (const auto& c : kGeometryCommands) {
    if (c.id != id) continue;
    if (update) {
      // An entry that would move or resize nothing is off.
      update->enabled = Enabled(label, c.needs) &&
                        (c.op != Op::kLayer || label.CanChangeSelectedFieldsLayer(c.arg)) &&
                        (c.op != Op::kAutoSize || label.CanAutoSizeSelectedFields());
    } else {
      // The operation runs inside RunLabelEdit, so a refused or empty one leaves the redo history
      // alone. Changed follows either way.
      RunLabelEdit(label, [&c](CLabel& l) { return RunOp(l, c.op, c.arg); });
      Changed();
    }
    return true;
  }
  return false;
}

bool CLabelViewCommands::EditCommand(CLabel& label, int id, CommandUi* update) {
  switch (id) {
    case cmd::kEditUndo:
    case cmd::kEditRedo: {
      bool canRedo = false, canUndo = false;
      // The redo flag comes first in the argument list, the undo flag second.
      label.GetUndoRedoState(&canRedo, &canUndo);
      const bool undo = id == cmd::kEditUndo;
      // The run path tests the same state as the entry, so a command arriving with nothing to undo
      // or redo leaves the history as it is. Undo and redo move through the history directly,
      // since RunLabelEdit is for edits that add a group.
      if (update) update->enabled = undo ? canUndo : canRedo;
      else if (undo ? canUndo : canRedo) {
        if (undo) label.UndoCommands();
        else label.RedoCommands();
      }
      break;
    }
    case cmd::kEditSelectAll:
    case cmd::kEditSelectNone:
      // Nothing to take the mark from when nothing is selected.
      if (update) update->enabled = id == cmd::kEditSelectAll ? label.GetFieldCount(true) > 0 : label.GetFirstSelectedField() != nullptr;
      else label.SelectAll(id == cmd::kEditSelectAll);
      break;
    default: return false;
  }
  if (!update) Changed();
  return true;
}

bool CLabelViewCommands::InsertCommand(CLabel& label, int id, CommandUi* update) {
  if (id == cmd::kEndInsertMode) {
    if (update) update->enabled = mode.editMode == InsertMode::kInserting;
    else if (mode.editMode == InsertMode::kInserting) mode.End();
    return true;
  }
  const int type = InsertTypeOf(id);
  if (type == 0) return false;
  // Choosing the armed command again ends the mode, and choosing another type switches to it. With
  // type 4 armed, 32790 ends the insertion while 32798 changes it to type 5.
  const bool armed = mode.editMode == InsertMode::kInserting && mode.insertType == type;
  if (!update) {
    if (armed) {
      mode.End();
    } else {
      mode.editMode = InsertMode::kInserting;
      mode.insertType = type;
    }
    return true;
  }
  update->checked = armed;
  if (type == kInsertNewField) {
    update->enabled = true;
  } else if (type == kInsertUserField) {
    // The remembered variable comes from the registry and may not exist for this label; the entry
    // is then neither enabled nor checked, even while its type is armed.
    update->enabled = userButtonVariable != 0 && label.FindVariable(userButtonVariable) != nullptr;
    update->checked = armed && update->enabled;
  } else if (type == kInsertGraphic) {
    update->enabled = HasGraphicVariable(label);
  } else {
    CDbLayoutFields* db = label.GetFieldDatabase();
    // Here the insert type serves directly as the field group number, so the types in
    // kInsertCommands must agree with the groups. One variable for the label's device type is
    // enough.
    update->enabled = db && db->FindFirstInGroup(static_cast<FieldGroupId>(type), label.GetLayoutAttrs().DEVICE_TYPE);
  }
  return true;
}

bool CLabelViewCommands::SettingCommand(int id, CommandUi* update) {
  CDefaultAttributes& d = QelGetDefaults();
  // One pointer to the chosen default serves both the check mark and the switch; null means the id
  // is no setting.
  bool* setting = id == cmd::kShowCross       ? &d.ShowCross
                  : id == cmd::kShowGrid      ? &d.ShowGrid
                  : id == cmd::kShowFrame     ? &d.ShowFrame
                  : id == cmd::kAlignToGrid   ? &d.AlignToGrid
                                              : nullptr;
  if (!setting) return false;
  if (update) {
    update->enabled = true;
    update->checked = *setting;
    return true;
  }
  // A setting of the application: every open label shows it at once.
  *setting = !*setting;
  d.Save();
  // The callback is optional, and it runs after the new value is set and saved.
  if (updateAllViews) updateAllViews();
  return true;
}

bool CLabelViewCommands::VariableCommand(CLabel& label, int id, CommandUi* update) {
  // The id carries the variable: base + 7 stands for variable 7. The base itself is excluded
  // because it would give 0, the value for no variable.
  if (id <= kVariableCommandBase) return false;
  const VariableId variable = static_cast<VariableId>(id - kVariableCommandBase);
  // An id whose number names no variable of this label stays unhandled, so OnCmdMsg returns false
  // for it.
  if (!label.FindVariable(variable)) return false;
  const bool armed = mode.editMode == InsertMode::kInserting && mode.insertVariable == variable;
  if (update) {
    update->enabled = true;
    update->checked = armed;
  } else if (armed) {
    mode.End();
  } else {
    mode.editMode = InsertMode::kInserting;
    mode.insertVariable = variable;
  }
  return true;
}

}  // namespace qel
