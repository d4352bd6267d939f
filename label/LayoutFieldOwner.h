#pragma once
// What layout fields and their commands need of their label. CLabel implements both
// interfaces; until it exists, tests and qeltool give the fields a small label of their own.
//
// CLayoutFieldOwner is the label as its fields see it: their variables, the label's
// attributes and resolution, its engine layout, the code structures of the current
// combination, the texts of its variables and its redraw. CLabelModel adds the field list
// and selection that the commands aimed at the label change.
#include <cstdint>
#include <memory>

#include "codes/fielddb/LayoutFieldVar.h"
#include "foundation/Command.h"
#include "foundation/Geometry.h"
#include "label/LayoutAttrs.h"

struct LayLabel;
class CCedListFieldData;
class CCodeStructureSource;

namespace qel {

class CLayoutField;

class CLayoutFieldOwner {
 public:
  virtual ~CLayoutFieldOwner() = default;

  // The label's variable of that number, or none.
  virtual CLayoutFieldVar* FindVariable(VariableId id) const = 0;
  virtual const CLayoutAttrs& GetLayoutAttrs() const = 0;
  // The engine's label context; none while the label has no engine side.
  virtual LayLabel* GetDeviceLayout() const = 0;
  // The engine keeps one current code page for all labels: an owner whose labels share the
  // engine with others sets its own before the engine works on its fields.
  virtual void SelectDeviceCodePage() const {}
  // The character height of a device font in micrometres; -1 when unknown.
  virtual std::int32_t GetFontHeight(int font) const = 0;
  // The code-structure manager of the current combination, or none.
  virtual CCodeStructureSource* GetCodeStructureManager() const = 0;
  // The current texts of the label's variables into the list; the number added.
  virtual int FillContentList(CCedListFieldData* list) const = 0;
  // The list's texts into the label's variables; the number set.
  virtual int ApplyTexts(const CCedListFieldData* list) = 0;
  // Draws the fields into the label's bitmaps (their contents first when asked).
  virtual void RenderFields(bool updateContents) = 0;
  virtual void InvalidateViews() = 0;
  // A field told its label that its rectangle or its selection changed; the label keeps
  // lookups over its fields that follow both. The field need not be in the list (yet).
  virtual void OnFieldRectChanged(CLayoutField&) {}
  virtual void OnFieldSelectionChanged(CLayoutField&) {}

  // Conversions with the label's resolution (DPM), rounded to the nearest value.
  virtual Rect RectMicrometresToDots(const Rect& r) const;
  virtual std::int32_t MicrometresToDots(MicrometreCoord length) const;
  virtual Rect RectDotsToMicrometres(const Rect& r) const;
  virtual MicrometreCoord DotsToMicrometres(std::int32_t dots) const;
  // (0, 0, LABEL) and SIZE, POS of the attributes in dots.
  virtual Rect GetLabelRectDots() const { return GetLayoutAttrs().GetLabelRectDots(); }
  virtual Size GetSizeDots() const { return GetLayoutAttrs().GetSizeDots(); }
  virtual Point GetPosDots() const { return GetLayoutAttrs().GetPosDots(); }

 protected:
  CLayoutFieldOwner() = default;
};

class CLabelModel : public CCommandTarget, public CLayoutFieldOwner {
 public:
  // Takes the label's attributes as a whole (the attribute command).
  virtual void ApplyLayoutAttrs(const CLayoutAttrs& attrs) = 0;
  virtual int GetFieldCount(bool visibleOnly) const = 0;
  // -1 when the field is not in the list.
  virtual int GetFieldIndex(const CLayoutField* field) const = 0;
  // Beyond the end: on top. On success the label owns the field (field becomes null); a
  // field with an empty rectangle is refused and stays the caller's.
  virtual bool InsertField(int index, std::unique_ptr<CLayoutField>& field) = 0;
  // Out of the list and the caller's; none for an index outside the list.
  virtual std::unique_ptr<CLayoutField> RemoveFieldAt(int index) = 0;
  // False when to is not below the field count.
  virtual bool SetFieldLayer(int from, int to) = 0;
  // The one selected field (none: nothing selected).
  virtual void SelectOnly(CLayoutField* field) = 0;
  // The list changed: fields inserted, removed, hidden, shown or moved.
  virtual void SetFieldListChanged() = 0;
};

}  // namespace qel
