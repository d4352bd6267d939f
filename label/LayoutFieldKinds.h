#pragma once
// The layout-field kinds drawn from a plain content: lines and rectangles (no content),
// paragraph and simple texts, logos and regions (a resource number) and statistics fields.
// Each fixes its kind, its start attributes, how its content reaches the engine and how it
// travels in the label archive. Barcodes and clocks: LayoutFieldCode.h, LayoutFieldClock.h.
#include "label/LayoutField.h"

namespace qel {

// Lines and rectangles carry no content.
class CLayoutFieldLine : public CLayoutField {
 public:
  CLayoutFieldLine(CLayoutFieldOwner* owner, const Rect& micrometres, VariableId id);
  LayFieldKind GetKind() const override { return kLayLine; }
  GofError CreateDeviceField() override { return CreateDeviceFieldOfKind(kLayLine); }
  bool SerializeData(std::int32_t, CArchive&) override { return true; }
};

class CLayoutFieldRect : public CLayoutField {
 public:
  CLayoutFieldRect(CLayoutFieldOwner* owner, const Rect& micrometres, VariableId id);
  LayFieldKind GetKind() const override { return kLayRect; }
  GofError CreateDeviceField() override { return CreateDeviceFieldOfKind(kLayRect); }
  bool SerializeData(std::int32_t, CArchive&) override { return true; }
};

// The two text kinds: their text as UTF-8; in a preview an empty text is not drawn.
class CLayoutFieldTextBase : public CLayoutField {
 public:
  void UpdateContent() override;
  std::int32_t RenderDeviceField() override;

 protected:
  using CLayoutField::CLayoutField;
  // An empty content, also a lone line end for paragraph texts.
  virtual bool IsEmptyContent() const { return GetContentText().empty(); }
};

class CLayoutFieldText : public CLayoutFieldTextBase {
 public:
  CLayoutFieldText(CLayoutFieldOwner* owner, const Rect& micrometres, VariableId id);
  LayFieldKind GetKind() const override { return kLayText; }
  GofError CreateDeviceField() override { return CreateDeviceFieldOfKind(kLayText); }
  bool SerializeData(std::int32_t version, CArchive& archive) override;

 protected:
  bool IsEmptyContent() const override;
};

class CLayoutFieldSimpleText : public CLayoutFieldTextBase {
 public:
  CLayoutFieldSimpleText(CLayoutFieldOwner* owner, const Rect& micrometres, VariableId id);
  LayFieldKind GetKind() const override { return kLaySimpleText; }
  GofError CreateDeviceField() override { return CreateDeviceFieldOfKind(kLaySimpleText); }
  bool SerializeData(std::int32_t version, CArchive& archive) override;
};

// Logos and regions: the resource number, 16 bits to the engine, 32 bits in the archive
// from version 500 on.
class CLayoutFieldNumbered : public CLayoutField {
 public:
  bool SerializeData(std::int32_t version, CArchive& archive) override;

 protected:
  using CLayoutField::CLayoutField;
};

class CLayoutFieldIcon : public CLayoutFieldNumbered {
 public:
  // What the engine draws for a logo field without logo, and for the UV-filter strip.
  static constexpr std::uint16_t kNoLogo = 44444;
  static constexpr std::uint16_t kStripLogo = 65535;

  CLayoutFieldIcon(CLayoutFieldOwner* owner, const Rect& micrometres, VariableId id);
  LayFieldKind GetKind() const override { return kLayLogo; }
  GofError CreateDeviceField() override { return CreateDeviceFieldOfKind(kLayLogo); }
  void UpdateContent() override;
};

class CLayoutFieldRgn : public CLayoutFieldNumbered {
 public:
  CLayoutFieldRgn(CLayoutFieldOwner* owner, const Rect& micrometres, VariableId id);
  LayFieldKind GetKind() const override { return kLayRegion; }
  GofError CreateDeviceField() override { return CreateDeviceFieldOfKind(kLayRegion); }
  void UpdateContent() override;
};

// The engine draws its own sample chart with the record's text.
class CLayoutFieldStat : public CLayoutField {
 public:
  CLayoutFieldStat(CLayoutFieldOwner* owner, const Rect& micrometres, VariableId id);
  LayFieldKind GetKind() const override { return kLayStatistics; }
  GofError CreateDeviceField() override { return CreateDeviceFieldOfKind(kLayStatistics); }
  void UpdateContent() override;
  bool SerializeData(std::int32_t, CArchive&) override { return true; }
};

}  // namespace qel
