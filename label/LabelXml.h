#pragma once
// CXmlLabel: one label as label XML — an element "LAYOUT" with the label's attributes, a
// "FIELD" per visible field from the bottom layer up (position, size, "ATTRS" and the
// field's "DATA"), and a "VARLIST" with the default content of every variable of the label's
// device type. The file form holds it below "dataroot"; the text form is the "LAYOUT"
// element alone. Readers find "LAYOUT" anywhere and compare names ignoring case.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "codes/fielddb/LayoutFieldVar.h"
#include "codes/fielddb/XmlFieldData.h"
#include "foundation/XmlWrapper.h"
#include "label/LayoutAttrs.h"

namespace qel {

class CLabel;
class CLabelEnvironment;
class CLayoutField;
class CLayoutFieldAttrs;

// The "FIELD" attributes as read; the caller zeroes them first.
struct LabelXmlFieldInfo {
  std::int32_t POS_X = 0, POS_Y = 0, WIDTH = 0, HEIGHT = 0, TYPE = 0, ID = 0;
};

// The "LAYOUT" elements of the document that holds node, in document order, names compared
// ignoring case.
std::vector<XmlNode> FindLayoutElements(const XmlNode& node);

class CXmlLabel : public CXmlWrapper {
 public:
  // environment: the combination of the labels LoadFile makes; none for the other calls.
  explicit CXmlLabel(CLabelEnvironment* environment = nullptr);
  ~CXmlLabel() override = default;

  virtual bool SaveFile(const std::u16string& path, const CLabel* label);
  // The "LAYOUT" markup into text (when given).
  virtual bool GetXml(const CLabel* label, std::u16string* text);
  // One new label per "LAYOUT", each put at the head of the list.
  virtual bool LoadFile(const std::u16string& path, std::list<std::unique_ptr<CLabel>>* labels);
  // Fills an empty label from the first "LAYOUT" of the text.
  virtual bool LoadXmlString(const std::u16string& text, CLabel* label);
  virtual void AddLayout(XmlNode element, const CLayoutAttrs& attrs, const std::u16string& decorativeFile,
                         std::int32_t show);
  virtual std::uint32_t GetAttrLayout(XmlNode element, CLayoutAttrs& attrs, std::u16string& decorativeFile,
                                      std::int32_t& show);
  virtual void IterateLayout(XmlNode layout, std::list<std::unique_ptr<CLabel>>* labels);
  virtual void IterateLabel(XmlNode layout, CLabel* label);
  virtual void IterateField(XmlNode field, CLayoutField* layoutField);
  virtual void AddLabel(XmlNode layout, const CLabel* label);
  virtual void AddFieldAttrs(XmlNode field, const CLayoutFieldAttrs* attrs);
  virtual std::uint32_t GetAttrField(XmlNode field, LabelXmlFieldInfo& info);
  virtual std::uint32_t GetAttrFieldAttrs(XmlNode attrsElement, CLayoutFieldAttrs* attrs);
  virtual bool IterateVariables(XmlNode varList, CLabel* label);
  virtual void AddVariable(XmlNode varList, const CLayoutFieldVar* variable);
  virtual std::uint32_t GetAttrVariable(XmlNode variable, CLayoutFieldVar* out);
  // The fields the labels read so far refused: their rectangle is less than a dot at the
  // label's resolution. A reader that must lose nothing asks for them.
  const std::vector<LabelXmlFieldInfo>& RefusedFields() const { return m_refused; }

 private:
  // The document of the file form with the label below its "LAYOUT".
  XmlDocument BuildDocument(const CLabel* label);
  // The codec's device type and font page for the label being read.
  void SetCodecLabel(const CLayoutAttrs& attrs);

  CXmlFieldData m_fieldData;
  CLabelEnvironment* m_environment;
  std::vector<LabelXmlFieldInfo> m_refused;
};

}  // namespace qel
