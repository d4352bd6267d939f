#pragma once
// The item groups of the layout fields and of the label.
#include <memory>

#include "app/PropertyGroup.h"
#include "label/LayoutAttrs.h"
#include "label/LayoutFieldAttrs.h"

class CGofLayFieldData;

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

// The label open in a label document (no project resource here).
class CGridItemLabel : public CGridItem {
 public:
  explicit CGridItemLabel(CLabel* label);
  ~CGridItemLabel() override;
  int GetType() const override { return kGridLabel; }
  bool OnValueChanged(int id) override;
  bool OnEditChanged(int id, const std::u16string& text, std::int32_t value, int index) override;
  void UpdateFromObject() override;
  // Keeps the layout area and offset inside the label size (0 size, 1 area, 2 offset changed).
  void ConstrainLayout(int mode);

 private:
  void BuildLabelItems(PropItem* category);
  void SetExtendedReadOnly();
  CLabel* m_label;
  CLayoutAttrs m_attrs;
  std::int32_t m_fontpage = 0, m_fieldCount = 0, m_width = 0, m_length = 0, m_layoutWidth = 0, m_layoutHeight = 0,
               m_gap = 0, m_offset = 0, m_posX = 0, m_posY = 0, m_reversing = 0, m_rotated = 0, m_extended = 0;
  PropItem* m_extendedCategory = nullptr;
};

}  // namespace qel
