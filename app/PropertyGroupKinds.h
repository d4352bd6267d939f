#pragma once
// The item groups of the layout fields and of the label.
#include <memory>

#include "app/PropertyGroup.h"
#include "codes/structures/CodeFieldData.h"
#include "codes/structures/SymbologyTable.h"
#include "label/LayoutAttrs.h"
#include "label/LayoutFieldAttrs.h"

class CGofLayFieldData;
class CCodeStructure;
class CCodeStructureSource;
class CGofLogo;
class CHalvornDeviceQo;
class CHalvornDeviceVy;
class CHalvornLabel;

namespace qel {

// What the field groups share: the attributes of the field overwritten from the members,
// a preview while picking, one change of rectangle, attributes and content on commit.
class CFieldGroup : public CGridItem {
 public:
  bool OnValueChanged(int id) override;
  bool OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) override;

 protected:
  explicit CFieldGroup(CLayoutField* field);
  CLayoutFieldAttrs FieldAttrs() const;
  // id < 0: every attribute from the members; else only the item's, from the pick.
  virtual void WriteAttrs(CLayoutFieldAttrs& attrs, int id, std::int32_t value, int index) const = 0;
  virtual std::u16string PreviewText(int, const std::u16string&) const { return u"text"; }
  virtual std::uint16_t PreviewNumber(int, std::int32_t) const { return 0; }
  // The field shown once with the picked state, nothing recorded.
  virtual void Preview(const CLayoutFieldAttrs& attrs, int id, const std::u16string& text, std::int32_t value);
  // The content record of a commit; none for kinds without content.
  virtual std::unique_ptr<CGofLayFieldData> MakeData() { return nullptr; }
};

class CGridItemLine : public CFieldGroup {
 public:
  explicit CGridItemLine(CLayoutField* field);
  int GetType() const override { return kGridLine; }
  void UpdateFromObject() override;

 private:
  void WriteAttrs(CLayoutFieldAttrs& attrs, int id, std::int32_t value, int index) const override;
  std::int32_t m_pattern = 0;
};

class CGridItemRect : public CFieldGroup {
 public:
  explicit CGridItemRect(CLayoutField* field);
  int GetType() const override { return kGridRect; }
  void UpdateFromObject() override;

 private:
  void WriteAttrs(CLayoutFieldAttrs& attrs, int id, std::int32_t value, int index) const override;
  std::int32_t m_frame = 1, m_fill = 1, m_pattern = 4, m_lineWidth = 0;
};

class CGridItemText : public CFieldGroup {
 public:
  explicit CGridItemText(CLayoutField* field);
  int GetType() const override { return kGridText; }
  void UpdateFromObject() override;
  virtual void AddFontChoices(PropItem* category);

 private:
  void WriteAttrs(CLayoutFieldAttrs& attrs, int id, std::int32_t value, int index) const override;
  std::u16string PreviewText(int id, const std::u16string& text) const override;
  std::unique_ptr<CGofLayFieldData> MakeData() override;
  std::int32_t m_adjustH = 0, m_adjustV = 0, m_overlength = 0, m_underlength = 0, m_autoline = 0, m_leading = 0,
               m_font = 0, m_frame = 1, m_fill = 1;
  std::u16string m_content;
};

// A barcode: the code structure that fills it, its look by the symbology's property mask
// and its 19 flags; previewed while the user types or picks, applied whole on commit.
class CGridItemCode : public CGridItem {
 public:
  static constexpr int kFlagCount = 19;
  static constexpr int kLookCount = 8;

  explicit CGridItemCode(CLayoutField* field);
  int GetType() const override { return kGridCode; }
  bool OnValueChanged(int id) override;
  bool OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) override;
  void UpdateFromObject() override;

  // The flag rules of the structure's symbology on the flag bits.
  void ApplySymbologyRules(const CCodeStructure* cs);
  void SetDisplayMask(std::int32_t mask);
  void SetAllowedFlags(std::int32_t mask);
  void FillCodeStructureChoices();
  // -1: the field's own structure number; falls back to the variable's standard structure.
  CCodeStructure* GetCodeStructure(std::int32_t number) const;
  void ApplyCodeStructure();
  // true: flag bits to the check items' values; false: back.
  void SyncFlags(bool toItems);

  std::uint32_t FlagBits() const;
  const CCodeFieldData& CodeData() const { return m_data; }

 private:
  void BuildItems();
  CCodeStructureSource* Manager() const;
  // The look members and the code height into a copy of the code data.
  CCodeFieldData MembersToData() const;
  // The code, composite and plain strings of the structure and its code types into data.
  static void TakeStructure(CCodeFieldData& data, CCodeStructure* cs);
  static void ApplyRules(Symbology y, bool bits[kFlagCount]);

  bool m_bits[kFlagCount] = {};
  std::int32_t m_values[kFlagCount] = {};
  PropItem* m_flagItems[kFlagCount] = {};
  PropItem* m_lookItems[kLookCount] = {};
  PropItem* m_structureItem = nullptr;
  PropItem* m_codeHeightItem = nullptr;
  std::int32_t m_codeHeight = 0;
  std::int32_t m_fittedHeight = 0;  // dots; the record's height is 0 while it is set
  CCodeFieldData m_data;
  std::int32_t m_structureNumber = 0, m_moduleWidth = 0, m_ratio = 0, m_columns = 0, m_correction = 0, m_rows = 0,
               m_upc = 0, m_matrixSize = 0;
  std::u16string m_typeText;
  std::int32_t m_allowedMask = -1, m_propertyMask = -1;
};

// A logo field: scaled to the field, framed, and the logo number.
class CGridItemIcon : public CFieldGroup {
 public:
  explicit CGridItemIcon(CLayoutField* field);
  int GetType() const override { return kGridIcon; }
  void UpdateFromObject() override;

 private:
  void WriteAttrs(CLayoutFieldAttrs& attrs, int id, std::int32_t value, int index) const override;
  std::uint16_t PreviewNumber(int id, std::int32_t value) const override;
  std::unique_ptr<CGofLayFieldData> MakeData() override;
  std::int32_t m_scale = 0, m_frameLogo = 0, m_logo = 0;
};

class CGridItemRegion : public CFieldGroup {
 public:
  explicit CGridItemRegion(CLayoutField* field);
  int GetType() const override { return kGridRegion; }
  void UpdateFromObject() override;

 private:
  void WriteAttrs(CLayoutFieldAttrs&, int, std::int32_t, int) const override {}
  std::uint16_t PreviewNumber(int id, std::int32_t value) const override;
  std::unique_ptr<CGofLayFieldData> MakeData() override;
  std::int32_t m_region = 0;
};

// A clock or a statistics field: its text and three numbers.
class CGridItemClock : public CFieldGroup {
 public:
  explicit CGridItemClock(CLayoutField* field);
  int GetType() const override { return kGridClock; }
  void UpdateFromObject() override;

 private:
  void WriteAttrs(CLayoutFieldAttrs&, int, std::int32_t, int) const override {}
  std::u16string PreviewText(int, const std::u16string&) const override { return m_text; }
  void Preview(const CLayoutFieldAttrs& attrs, int id, const std::u16string& text, std::int32_t value) override;
  std::unique_ptr<CGofLayFieldData> MakeData() override;
  std::u16string m_text;
  std::int32_t m_hour = 0, m_minute = 0, m_second = 0;
};

// The resource groups: a logo (its compression the only editable item of its own), a
// font, a device of either family and a code structure; without a resource the group of
// that kind in the project tree.
class CGridItemLogo : public CGridItem {
 public:
  explicit CGridItemLogo(CHalvornResource* resource);
  ~CGridItemLogo() override;
  int GetType() const override { return kGridLogo; }
  bool OnValueChanged(int id) override;
  bool OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) override;
  void UpdateFromObject() override;

 private:
  void TakeSizes();
  std::unique_ptr<CGofLogo> m_logo;
  std::int32_t m_compression = 0, m_width = 0, m_height = 0, m_packed = 0, m_unpacked = 0;
  std::u16string m_percent;
};

class CGridItemFont : public CGridItem {
 public:
  explicit CGridItemFont(CHalvornResource* resource);
  int GetType() const override { return kGridFont; }
  bool OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) override;
};

class CGridItemDevice : public CGridItem {
 public:
  int GetType() const override { return kGridDevice; }
  bool OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) override;

 protected:
  explicit CGridItemDevice(CHalvornResource* resource);
  // Category 129 with the device's facts, or the base items alone.
  PropItem* BeginItems(bool device);
  PropItem* AddFact(PropItem* category, int id, const std::u16string& text);
};

class CGridItemDeviceVy : public CGridItemDevice {
 public:
  explicit CGridItemDeviceVy(CHalvornResource* resource);
  CHalvornDeviceVy* Device() const { return m_device; }

 private:
  CHalvornDeviceVy* m_device = nullptr;
};

class CGridItemDeviceQo : public CGridItemDevice {
 public:
  explicit CGridItemDeviceQo(CHalvornResource* resource);
  CHalvornDeviceQo* Device() const { return m_device; }

 private:
  CHalvornDeviceQo* m_device = nullptr;
};

class CGridItemCodeStructure : public CGridItem {
 public:
  explicit CGridItemCodeStructure(CHalvornResource* resource);
  int GetType() const override { return kGridCodeStructure; }
  bool OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) override;
  void UpdateFromObject() override;

 private:
  std::u16string m_codeType;
};

// The label, open in a label document, or its project resource, or (neither) the label
// group of the project tree. A change reaches the open label as one undoable command group,
// else the stored resource.
class CGridItemLabel : public CGridItem {
 public:
  CGridItemLabel(CLabel* label, CHalvornResource* resource = nullptr);
  ~CGridItemLabel() override;
  int GetType() const override { return kGridLabel; }
  bool OnValueChanged(int id) override;
  bool OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) override;
  void UpdateFromObject() override;
  void LabelGone(const CLabel* label) override;
  // Keeps the layout area and offset inside the label size (0 size, 1 area, 2 offset changed).
  void ConstrainLayout(int mode);
  CLabel* GetLabel() const { return m_label; }
  CHalvornLabel* GetLabelResource() const { return m_labelResource; }

 private:
  void BuildRyItems(PropItem* category);
  void BuildLabelItems(PropItem* category);
  void SetExtendedReadOnly();
  // The device type the items follow: the resource's, else the open label's.
  DeviceType ItemsDeviceType() const;
  void ApplyLayout();
  void ApplyPrintOptions();
  void ApplyNumber();
  CLabel* m_label;
  CHalvornLabel* m_labelResource = nullptr;
  CLayoutAttrs m_attrs;
  std::int32_t m_fontpage = 0, m_fieldCount = 0, m_width = 0, m_length = 0, m_layoutWidth = 0, m_layoutHeight = 0,
               m_gap = 0, m_offset = 0, m_posX = 0, m_posY = 0, m_reversing = 0, m_rotated = 0, m_extended = 0;
  std::int32_t m_activate = 0, m_printNow = 0, m_copies = 0, m_sendResources = 0, m_application = 0, m_register = 0;
  PropItem* m_extendedCategory = nullptr;
};

}  // namespace qel
