#pragma once
// The commands aimed at one layout field: rotate it, set its rectangle, its attributes or its
// content. The field carries them out (CLayoutField::Redo, CLayoutField::Undo); a command
// made for no field has no target and does nothing. The target is the field, known here only
// as a command target, since the field includes this header.
#include <cstdint>
#include <memory>

#include "devfield/fielddata/GofLayFieldData.h"
#include "foundation/Command.h"
#include "foundation/Geometry.h"
#include "label/LayoutFieldAttrs.h"

namespace qel {

class CCmdFieldRotate : public CCommand {
 public:
  CCmdFieldRotate(CommandGroup group, CCommandTarget* field) : CCommand(group, field) {}
  CommandType GetType() const override { return kCmdFieldRotate; }

  std::int32_t steps = 1;
  std::int32_t oldRotation = 1;
};

class CCmdFieldSetRect : public CCommand {
 public:
  CCmdFieldSetRect(CommandGroup group, CCommandTarget* field, const Rect& micrometres)
      : CCommand(group, field), newRect(micrometres) {}
  CommandType GetType() const override { return kCmdFieldSetRect; }

  Rect newRect;  // micrometres
  Rect oldRect;
};

class CCmdFieldSetAttrs : public CCommand {
 public:
  // Attributes at ATTR_MIXED are left as the field has them; none: all of them.
  CCmdFieldSetAttrs(CommandGroup group, CCommandTarget* field, const CLayoutFieldAttrs* attrs)
      : CCommand(group, field) {
    if (attrs) newAttrs.Assign(*attrs);
  }
  CommandType GetType() const override { return kCmdFieldSetAttrs; }

  CLayoutFieldAttrs newAttrs;
  CLayoutFieldAttrs oldAttrs;
};

// Owns whichever record is out of the field at the moment.
class CCmdFieldSetData : public CCommand {
 public:
  CCmdFieldSetData(CommandGroup group, CCommandTarget* field, std::unique_ptr<CGofLayFieldData> data)
      : CCommand(group, field), newData(std::move(data)) {}
  CommandType GetType() const override { return kCmdFieldSetData; }

  std::unique_ptr<CGofLayFieldData> newData;
  std::unique_ptr<CGofLayFieldData> oldData;
};

}  // namespace qel
