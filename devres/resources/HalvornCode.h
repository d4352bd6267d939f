#pragma once
// CHalvornCode: the project resource of one code structure, held as its code-structure XML
// text. Standard structures are code resources with INTERNAL set; the combination's
// code-structure manager loads its lists from these resources and writes them back.
#include <cstdint>
#include <string>
#include <string_view>

#include "devres/resources/HalvornResource.h"

class CHalvornCode : public CHalvornResource {
 public:
  CHalvornCode() = default;
  ~CHalvornCode() override = default;

  ResourceKind GetKind() const override { return kResourceCode; }
  ResourceUid GetUniqueId() const override { return MakeUniqueId(); }
  // The base record, then the XML text.
  bool Serialize(qel::CArchive& ar) override;
  // Rewrites the XML text with the new name and number and stores the structure in the
  // combination's manager. False without owner, for no change, for a text that does not
  // read, and for a number another code structure has (message 1236; the name still
  // changes).
  bool Rename(std::u16string_view name, int32_t number) override;
  // No file: message 1390 tells where code structures are exported; true.
  bool ExportVyNetFile() override;

  using CHalvornResource::Assign;
  // The base data and the XML text.
  virtual void Assign(const CHalvornCode& source);
  // A copy of a code structure of another combination under the number, its device mask
  // set to the one of type.
  virtual void ImportFrom(const CHalvornCode* source, int32_t number, DeviceType type);
  // Opens the code-structure editor for this structure; true when it closed with OK.
  virtual bool EditProperties();

  const std::u16string& GetXml() const { return m_xml; }
  void SetXml(std::u16string_view xml) { m_xml = xml; }

 private:
  std::u16string m_xml;
};
