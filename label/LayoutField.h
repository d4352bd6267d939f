#pragma once
// CLayoutField: the base of every layout field of a label. A field keeps its rectangle in
// micrometres, its 24 attributes and its device variable, and mirrors itself into one engine
// field of the label's engine layout, which draws it as the device prints it. It draws its
// editing frame and its tracker in the view, follows multi-field drags with a rubber band,
// and carries out the field commands (rotate, rectangle, attributes, content).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codes/fielddb/LayoutFieldVar.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "engine/lay/Lay.h"
#include "foundation/Command.h"
#include "foundation/Geometry.h"
#include "foundation/Units.h"
#include "label/LabelView.h"
#include "label/LayoutFieldAttrs.h"
#include "label/LayoutFieldCaps.h"
#include "label/FieldStartAttrs.h"
#include "label/QelTracker.h"

namespace qel {

class CArchive;
class CLayoutFieldOwner;

// The editing frames of a field in the view.
inline constexpr QelPen kFieldErrorPen{QelPen::kSolid, 1, 0x0000FF};
inline constexpr QelPen kFieldWarningPen{QelPen::kDashDotDot, 1, 0x316CFF};
inline constexpr QelPen kFieldFramePen{QelPen::kSolid, 1, 0xC3C3C3};

// Variables with a fixed place on the label: the ZEV logo and the UV-filter strip, which
// always spans the label's length.
inline constexpr VariableId kVariableZevLogo = 228;
inline constexpr VariableId kVariableUvStrip = 229;

class CLayoutField : public CCommandTarget {
 public:
  CLayoutField(const CLayoutField&) = delete;
  CLayoutField& operator=(const CLayoutField&) = delete;
  ~CLayoutField() override;

  virtual LayFieldKind GetKind() const = 0;
  // Makes the engine field in the owner's engine layout and brings content and attributes
  // into it. 0, or the engine's error (the field then has none).
  virtual GofError CreateDeviceField() = 0;
  virtual void DestroyDeviceField();
  // The engine's capabilities (when there is an engine field) and the field's attributes.
  virtual void GetAttrsAndCaps(CLayoutFieldCaps& caps, CLayoutFieldAttrs& attrs) const;
  // The content in use: the field's own, or its variable's shared one; none without variable.
  virtual CGofLayFieldData* GetData() const;
  virtual CLayoutFieldVar* GetVariable() const { return m_variable; }
  virtual CLayoutFieldAttrs* GetFieldAttrs() { return m_attrs.get(); }
  virtual const CLayoutFieldAttrs* GetFieldAttrs() const { return m_attrs.get(); }
  virtual LayField* GetDeviceField() const { return m_device; }
  virtual CLayoutFieldOwner* GetLabel() const { return m_owner; }
  virtual void SetVariable(CLayoutFieldVar* variable) { m_variable = variable; }
  virtual void SetSelected(bool selected);
  virtual void SetHidden(bool hidden);
  virtual bool IsSelected() const { return (m_flags & kFlagSelected) && !IsHidden(); }
  virtual bool IsHidden() const { return m_flags & kFlagHidden; }
  // Clipped to the label area; empty without owner.
  virtual Rect GetRectDots() const;
  virtual Rect GetRect() const;
  virtual Size GetMinSize() const;
  virtual Size GetMinSizeDots() const;
  // The extent the engine covers, in dots; empty without engine field.
  virtual Rect GetDeviceRect() const;
  // The field's micrometre rectangle after the selection is resized by handle `hit` with
  // the resize vectors p1 (old) and p2 (new), kept at least at the minimum size.
  virtual Rect GetResizedRect(int hit, Point p1, Point p2) const;
  virtual void SetRect(const Rect& micrometres);
  virtual bool IsLargerOrEqual(const Rect& dots) const;
  // A weight or price in a font below the legal minimum digit height.
  virtual bool HasTooSmallFont() const;
  virtual std::int32_t GetFontHeight(int font) const;
  // Sends every attribute set both in attrs (none: the field's own) and in the field.
  virtual void ApplyAttrs(const CLayoutFieldAttrs* attrs);
  virtual void UpdateContent() {}
  // The engine's draw result; -1 when hidden or without engine field.
  virtual std::int32_t RenderDeviceField();
  virtual void DrawDecoration(CDrawContext* dc, const std::vector<Rect>& zevRects, const std::vector<Rect>& stripRects);
  virtual bool HitTest(int x, int y) const;
  virtual bool IsInsideRect(const Rect& dots) const;
  // The content's archive form at a label archive version; false when a load ran short.
  virtual bool SerializeData(std::int32_t version, CArchive& archive) = 0;
  // Shows a content with the given attributes once; the field's attributes stay as they are.
  virtual void SetContent(const CLayoutFieldAttrs& attrs, const std::u16string& text, std::uint16_t number,
                          const LayCodeData* code, const LayTime* time);
  virtual void Refresh();
  virtual CQelTracker* GetTracker() const { return m_tracker.get(); }
  virtual void DrawTracker(CDrawContext* dc, CLabelView* view);
  // Draws this field's rubber band while `dragged` (another field's tracker) is dragged.
  virtual void OnTrack(const CQelTracker* dragged, int hit, const Rect* trackRect);
  virtual int TrackerHitTest(int x, int y) const;
  virtual bool SetTrackerCursor(CLabelView* view, int hit) const;
  virtual void ResetTracker(CLabelView* view);
  virtual void ResetDrawnRect() { m_drawnRect = Rect{}; }
  virtual bool IsNearLayoutEdge(CDrawContext* dc, Size layout, const Rect& dots) const;
  virtual bool IsSimpleTextVariable(VariableId id) const;
  virtual bool IsTextVariable(VariableId id) const;
  // Turns the content 90 degrees counter-clockwise per step (1 to 3; others count as 0).
  virtual void Rotate(int steps);

  void Undo(CCommand* command) override;
  void Redo(CCommand* command) override;

  // The field's own content record, or none when it shows its variable's.
  CGofLayFieldData* GetOwnData() const { return m_ownData.get(); }
  // Result of the last engine draw.
  std::uint16_t GetLastDrawResult() const { return m_lastDraw; }
  // The rubber band drawn last (client pixels); empty when none.
  const Rect& GetDrawnRect() const { return m_drawnRect; }
  // The UTF-8 text last handed to the engine.
  const std::string& GetContentText() const { return m_contentText; }

 protected:
  CLayoutField(CLayoutFieldOwner* owner, const Rect& micrometres, VariableId id);

  // The kind's start attributes for the owner's device type (text kinds with the variable's
  // font and alignment), then the engine field when the owner is laid out. Called by the
  // constructor of the final class.
  void InitKind(LayFieldKind kind);
  // The device field of the constructors: made when the owner has an engine layout.
  void CreateDeviceFieldIfLaidOut();
  // The common pattern of CreateDeviceField.
  GofError CreateDeviceFieldOfKind(LayFieldKind kind);
  // The owner's DEVICE_TYPE; 0 without owner.
  DeviceType OwnerDeviceType() const;
  // The record's text as the engine takes it, kept as the content text.
  const char* TakeContentText(const std::u16string& text);
  void SetLastDrawResult(std::uint16_t result) { m_lastDraw = result; }
  void SetOwnData(std::unique_ptr<CGofLayFieldData> data) { m_ownData = std::move(data); }

 private:
  static constexpr std::uint32_t kFlagHidden = 1;
  static constexpr std::uint32_t kFlagSelected = 2;

  void SetStartAttrs(const FieldStartAttrs& start);
  void UndoFieldData(CCommand* command);
  void RedoFieldData(CCommand* command);

  std::unique_ptr<CLayoutFieldAttrs> m_attrs;
  LayField* m_device = nullptr;
  CLayoutFieldOwner* m_owner;
  CLayoutFieldVar* m_variable = nullptr;
  std::unique_ptr<CGofLayFieldData> m_ownData;
  std::unique_ptr<CQelTracker> m_tracker;
  std::uint16_t m_lastDraw = 0;
  std::uint32_t m_flags = 0;
  std::string m_contentText;
  Rect m_drawnRect;
  // The dot rectangle with what it was made from: every render, hit test and selection asks
  // each field for it, and it changes only with the rectangle or the label's resolution and
  // size.
  struct DotsRect {
    Rect micrometres;
    DotsPerMetre dpm = 0;
    MicrometreCoord labelX = 0, labelY = 0;
    Rect dots;
  };
  mutable DotsRect m_dots;
  std::string m_previewText;
  // What SetContent hands the engine when its caller gives no record.
  LayCodeData m_noCode{};
  LayTime m_noTime{};
};

}  // namespace qel
