#include "label/LabelCommands.h"

#include "label/LayoutFieldFactory.h"

namespace qel {

namespace {

// The replacement's place is the old field's: swap the field at index for `in`, which the
// label takes; the field taken out is returned.
std::unique_ptr<CLayoutField> SwapField(CLabelModel& label, CLayoutField* out, std::unique_ptr<CLayoutField> in) {
  const int index = label.GetFieldIndex(out);
  if (index < 0) return in;
  std::unique_ptr<CLayoutField> taken = label.RemoveFieldAt(index);
  if (!label.InsertField(index, in)) {
    // Refused (an empty rectangle): the old field goes back.
    label.InsertField(index, taken);
    return in;
  }
  return taken;
}

void RedoCreate(CLabelModel& label, CCmdLayoutCreateField& c) {
  if (c.field) {
    c.field->SetHidden(false);
    label.SetFieldListChanged();
  } else {
    Rect r = c.rect;
    if (c.variable == kVariableUvStrip) {
      r.top = 0;
      r.bottom = label.GetLayoutAttrs().SIZE_Y;
    }
    std::unique_ptr<CLayoutField> field = CLayoutFieldFactory::CreateField(&label, c.variable, r);
    CLayoutField* f = field.get();
    if (field && label.InsertField(label.GetFieldCount(false), field)) c.field = f;
  }
  label.SelectOnly(c.field);
}

void RedoChangeVar(CLabelModel& label, CCmdLayoutChangeVar& c) {
  std::unique_ptr<CLayoutField> in = std::move(c.outside);
  if (in) {
    in->CreateDeviceField();
  } else if (c.oldField) {
    in = CLayoutFieldFactory::CreateField(&label, c.newVariable, c.oldField->GetFieldAttrs()->rect);
  }
  if (in && c.oldField) {
    CLayoutField* replacement = in.get();
    std::unique_ptr<CLayoutField> out = SwapField(label, c.oldField, std::move(in));
    if (out.get() != replacement) {
      c.replacement = replacement;
      out->DestroyDeviceField();
    }
    c.outside = std::move(out);
  } else {
    c.outside = std::move(in);
  }
  label.SetFieldListChanged();
}

void UndoChangeVar(CLabelModel& label, CCmdLayoutChangeVar& c) {
  if (!c.replacement || !c.outside || c.outside.get() != c.oldField) return;
  c.outside->CreateDeviceField();
  std::unique_ptr<CLayoutField> out = SwapField(label, c.replacement, std::move(c.outside));
  // The replacement leaves the engine too, as the old field did.
  if (out.get() == c.replacement) out->DestroyDeviceField();
  c.outside = std::move(out);
  label.SetFieldListChanged();
}

void RedoLayer(CLabelModel& label, CCmdLayoutChangeLayerPos& c) {
  c.oldIndex = label.GetFieldIndex(c.field);
  switch (c.mode) {
    case CCmdLayoutChangeLayerPos::kToBottom: c.newIndex = 0; break;
    case CCmdLayoutChangeLayerPos::kUp: c.newIndex = c.oldIndex + 1; break;
    case CCmdLayoutChangeLayerPos::kDown: c.newIndex = c.oldIndex - 1; break;
    default: c.newIndex = label.GetFieldCount(false) - 1; break;
  }
  if (c.oldIndex >= 0 && c.newIndex >= 0 && label.SetFieldLayer(c.oldIndex, c.newIndex))
    // Where the field really went: the lowest layers may have pushed it up one.
    c.newIndex = label.GetFieldIndex(c.field);
  else
    c.newIndex = c.oldIndex;  // refused: the undo has nothing to move
  label.SetFieldListChanged();
}

}  // namespace

void RedoLabelCommand(CLabelModel& label, CCommand* command) {
  if (!command || command->IsDone() || command->GetTarget() != &label) return;
  switch (command->GetType()) {
    case kCmdDoNothing: break;
    case kCmdLayoutSetAttrs: {
      auto* c = static_cast<CCmdLayoutSetAttrs*>(command);
      c->oldAttrs = label.GetLayoutAttrs();
      label.ApplyLayoutAttrs(c->newAttrs);
      break;
    }
    case kCmdLayoutCreateField: RedoCreate(label, *static_cast<CCmdLayoutCreateField*>(command)); break;
    case kCmdLayoutDeleteField: {
      auto* c = static_cast<CCmdLayoutDeleteField*>(command);
      if (c->field) c->field->SetHidden(true);
      label.SetFieldListChanged();
      break;
    }
    case kCmdLayoutChangeVar: RedoChangeVar(label, *static_cast<CCmdLayoutChangeVar*>(command)); break;
    case kCmdLayoutChangeLayerPos: RedoLayer(label, *static_cast<CCmdLayoutChangeLayerPos*>(command)); break;
    default: return;
  }
  command->SetDone(true);
}

void UndoLabelCommand(CLabelModel& label, CCommand* command) {
  if (!command || !command->IsDone() || command->GetTarget() != &label) return;
  switch (command->GetType()) {
    case kCmdDoNothing: break;
    case kCmdLayoutSetAttrs: label.ApplyLayoutAttrs(static_cast<CCmdLayoutSetAttrs*>(command)->oldAttrs); break;
    case kCmdLayoutCreateField:
    case kCmdLayoutDeleteField: {
      const bool created = command->GetType() == kCmdLayoutCreateField;
      CLayoutField* f = created ? static_cast<CCmdLayoutCreateField*>(command)->field
                                : static_cast<CCmdLayoutDeleteField*>(command)->field;
      if (f) f->SetHidden(created);
      label.SetFieldListChanged();
      break;
    }
    case kCmdLayoutChangeVar: UndoChangeVar(label, *static_cast<CCmdLayoutChangeVar*>(command)); break;
    case kCmdLayoutChangeLayerPos: {
      auto* c = static_cast<CCmdLayoutChangeLayerPos*>(command);
      const int now = label.GetFieldIndex(c->field);
      if (now >= 0 && c->oldIndex >= 0 && now != c->oldIndex) label.SetFieldLayer(now, c->oldIndex);
      label.SetFieldListChanged();
      break;
    }
    default: return;
  }
  command->SetDone(false);
}

}  // namespace qel
