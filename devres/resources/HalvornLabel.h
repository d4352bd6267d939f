#pragma once
// CHalvornLabel: the project resource of one label, held as its label XML text while the
// label is not open, with the print options that travel with it, a copy of its layout
// attributes, its field count and the count of missing resources it uses. The label is a
// user of every logo, font and code structure its fields use.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "devres/resources/HalvornResource.h"
#include "label/LayoutAttrs.h"

namespace qel {
class CLabel;
}

class CHalvornLabel : public CHalvornResource {
 public:
  CHalvornLabel() = default;
  ~CHalvornLabel() override = default;

  ResourceKind GetKind() const override { return kResourceLabel; }
  ResourceUid GetUniqueId() const override { return MakeUniqueId(); }
  // The base record, the layout attributes (version 300), DEPENDENCE, FIELD_CNT, the four
  // print options and both XML texts.
  bool Serialize(qel::CArchive& ar) override;
  // True for no change. A new name goes into the XML; a new index (stored number not taken:
  // else message 1236) too. False when the XML does not read.
  bool Rename(std::u16string_view name, int32_t index) override;
  bool ExportVyNetFile() override;

  // Serialize, then (storing) the text or (loading) a text that replaces the layout XML.
  virtual bool SerializeLayout(qel::CArchive& ar, std::u16string& text);
  using CHalvornResource::Assign;
  virtual void Assign(const CHalvornLabel& label);
  // A copy of a label of another combination, moved into the range of type.
  virtual void ImportFrom(const CHalvornLabel* source, int32_t number, DeviceType type);
  // Links the label to a used resource, making a placeholder when the combination lacks it.
  virtual bool LinkUsedResource(ResourceKind kind, int32_t number);
  // The 1-based label index the user sees; the stored number without owner.
  virtual int32_t GetLabelNumber() const;
  virtual void SetLabelNumber(int32_t index);
  virtual std::u16string GetNumberText() const;
  virtual void UpdateDependence();
  virtual bool SetLayoutAttrs(const qel::CLayoutAttrs& attrs);
  // PRINTACTIV; setting it clears activation and immediate print of the other labels.
  virtual void SetPrintActive(int32_t value);
  // Links, name, number, attributes and counts in line with a label (or the open document's,
  // or the stored XML's); true when anything changed.
  virtual bool VerifyResourceUse(qel::CLabel* label, bool useOpenDocument);
  virtual void SetFromLabel(const qel::CLabel* label);
  virtual void RefreshLayoutXml(const qel::CLabel* label);
  virtual const std::u16string& GetLayoutXml() const { return m_layoutXml; }
  virtual std::u16string GetSendLayoutXml() const { return m_sendXml; }
  virtual int32_t GetDependence() const { return DEPENDENCE; }
  virtual int32_t GetFieldCount() const { return FIELD_CNT; }
  virtual qel::CLayoutAttrs GetLayoutAttrs() const { return m_attrs; }

  void SetLayoutXml(std::u16string_view xml) { m_layoutXml = xml; }
  // The copy of the attributes alone, as a project file gives them; the XML stays.
  void SetStoredLayoutAttrs(const qel::CLayoutAttrs& attrs) { m_attrs = attrs; }

  int32_t PRINTACTIV = 0;  // "Layout aktivieren"
  int32_t PRINTIMMED = 0;  // "Sofort drucken"
  int32_t PRINTCOUNT = 0;  // "Exemplare"
  int32_t PRINTSENDD = 1;  // "Logos und Schriften senden"
  int32_t FIELD_CNT = 0;
  int32_t DEPENDENCE = 0;

 private:
  // The label of the stored XML in the combination of the type; null when it does not read.
  std::unique_ptr<qel::CLabel> LoadLabel(DeviceType type) const;
  bool WriteXml(const qel::CLabel& label);
  void SetModified() const;

  std::u16string m_layoutXml;
  std::u16string m_sendXml;
  qel::CLayoutAttrs m_attrs;
};
