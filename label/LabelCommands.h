#pragma once
// The commands aimed at a label: its attributes, creating and deleting fields, a field's
// variable and its layer. The label carries them out (RedoLabelCommand, UndoLabelCommand).
// Created and deleted fields stay in the label, hidden while the command is not in effect.
#include <cstdint>
#include <memory>

#include "foundation/Command.h"
#include "foundation/Geometry.h"
#include "label/LayoutAttrs.h"
#include "label/LayoutField.h"
#include "label/LayoutFieldOwner.h"

namespace qel {

class CCmdLayoutSetAttrs : public CCommand {
 public:
  CCmdLayoutSetAttrs(CommandGroup group, CLabelModel* label, const CLayoutAttrs& attrs)
      : CCommand(group, label), newAttrs(attrs) {}
  CommandType GetType() const override { return kCmdLayoutSetAttrs; }

  CLayoutAttrs newAttrs;
  CLayoutAttrs oldAttrs;
};

class CCmdLayoutCreateField : public CCommand {
 public:
  CCmdLayoutCreateField(CommandGroup group, CLabelModel* label, VariableId id, const Rect& micrometres)
      : CCommand(group, label), rect(micrometres), variable(id) {}
  CommandType GetType() const override { return kCmdLayoutCreateField; }

  CLayoutField* field = nullptr;  // the label's, once created
  Rect rect;
  VariableId variable;
};

class CCmdLayoutDeleteField : public CCommand {
 public:
  CCmdLayoutDeleteField(CommandGroup group, CLabelModel* label, CLayoutField* f) : CCommand(group, label), field(f) {}
  CommandType GetType() const override { return kCmdLayoutDeleteField; }

  CLayoutField* field;  // the label's
};

// Puts a field of another variable in a field's place. The command owns whichever of the
// two is outside the label.
class CCmdLayoutChangeVar : public CCommand {
 public:
  CCmdLayoutChangeVar(CommandGroup group, CLabelModel* label, CLayoutField* field, VariableId id)
      : CCommand(group, label), oldField(field), newVariable(id) {}
  CommandType GetType() const override { return kCmdLayoutChangeVar; }

  CLayoutField* oldField;
  CLayoutField* replacement = nullptr;
  std::unique_ptr<CLayoutField> outside;
  VariableId newVariable;
};

class CCmdLayoutChangeLayerPos : public CCommand {
 public:
  // Layer modes; any other value puts the field on top.
  enum Mode : int { kToBottom = 1, kUp = 2, kDown = 3, kToTop = 4 };

  CCmdLayoutChangeLayerPos(CommandGroup group, CLabelModel* label, CLayoutField* f, int layerMode)
      : CCommand(group, label), field(f), mode(layerMode) {}
  CommandType GetType() const override { return kCmdLayoutChangeLayerPos; }

  CLayoutField* field;
  int newIndex = 0;
  int oldIndex = 0;
  int mode;
};

// The label's side of its commands (types 0 to 3, 8 and 9): what CLabel::Redo and
// CLabel::Undo do. Nothing for a missing command, one already done (Redo) or not done
// (Undo), or a command of another target.
void RedoLabelCommand(CLabelModel& label, CCommand* command);
void UndoLabelCommand(CLabelModel& label, CCommand* command);

}  // namespace qel
