#include "codes/fielddb/XmlZdfFields.h"

#include <memory>

#include "codes/fielddb/FieldDbRead.h"
#include "foundation/Numbers.h"
#include "foundation/TextConv.h"

namespace {

constexpr char16_t kFieldElement[] = u"ZDFFIELD";
constexpr char16_t kGroupElement[] = u"ZDFGROUP";
constexpr std::uint32_t kRyStandard = 3;
// The Ry variables that are barcodes.
constexpr VariableId kFirstRyBarcode = 110;
constexpr VariableId kLastRyBarcode = 112;

// Unsigned decimal into 32 bits, kept as the signed number of the same bits ("-1" is -1).
std::int32_t Decimal(const std::u16string& text) { return static_cast<std::int32_t>(qel::ParseUnsigned32(text)); }

}  // namespace

bool CXmlZdfFields::Load(const std::u16string& path) {
  if (path.empty()) return false;
  m_added = 0;
  if (ReadFieldDbFile(*this, path, [this](const qel::XmlNode& doc) { IterateNodes(doc); }) != FieldDbRead::kRead)
    return false;
  if (m_added == 0 && m_target) {
    ShowFieldDbEmpty(path);
    return false;
  }
  return true;
}

// Elements nest no deeper than the parser allows (256 levels), so the walk may recurse.
void CXmlZdfFields::IterateNodes(const qel::XmlNode& node) {
  try {
    if (node.Type() == qel::XmlNodeType::kElement) {
      const std::u16string name = node.Name();
      if (qel::EqualsNoCase(name, kFieldElement)) {
        auto variable = std::make_unique<CLayoutFieldVar>();
        variable->SetDeviceType(kDeviceRy);
        variable->SetKind(kLaySimpleText);
        variable->SetStandardValue(kRyStandard);
        GetAttrVariable(node, variable.get());
        const VariableId id = variable->GetVariableId();
        if (id >= kFirstRyBarcode && id <= kLastRyBarcode) variable->SetKind(kLayCode);
        if (m_target && m_target->AddVariable(std::move(variable))) ++m_added;
      } else if (qel::EqualsNoCase(name, kGroupElement)) {
        auto group = std::make_unique<CVarFieldGroup>();
        group->SetDeviceType(kDeviceRy);
        GetAttrGroup(node, group.get());
        if (m_target) m_target->AddGroup(std::move(group));
      }
    }
    for (qel::XmlNode child = node.FirstChild(); child; child = child.NextSibling()) IterateNodes(child);
  } catch (...) {
  }
}

std::uint32_t CXmlZdfFields::GetAttrVariable(const qel::XmlNode& node, CLayoutFieldVar* variable) {
  const std::vector<qel::XmlAttribute> attributes = node.Attributes();
  if (!variable) return static_cast<std::uint32_t>(attributes.size());
  for (const qel::XmlAttribute& a : attributes) {
    if (qel::EqualsNoCase(a.name, u"ZDF-NR")) variable->SetVariableId(Decimal(a.value));
    else if (qel::EqualsNoCase(a.name, u"NAME")) variable->SetName(a.value);
    else if (qel::EqualsNoCase(a.name, u"GROUPID")) variable->SetGroup(Decimal(a.value));
    else if (qel::EqualsNoCase(a.name, u"WOL-FUNKTION")) variable->SetFunctionNumber(qel::ParseUnsigned32(a.value));
    else if (qel::EqualsNoCase(a.name, u"ATTRIB")) variable->SetAttribute(a.value);
    else if (qel::EqualsNoCase(a.name, u"SPEICHERTYP")) variable->SetStorageType(a.value);
  }
  return static_cast<std::uint32_t>(attributes.size());
}

std::uint32_t CXmlZdfFields::GetAttrGroup(const qel::XmlNode& node, CVarFieldGroup* group) {
  const std::vector<qel::XmlAttribute> attributes = node.Attributes();
  if (!group) return static_cast<std::uint32_t>(attributes.size());
  for (const qel::XmlAttribute& a : attributes) {
    if (qel::EqualsNoCase(a.name, u"GROUPID")) group->SetId(Decimal(a.value));
    else if (qel::EqualsNoCase(a.name, u"NAME")) group->SetName(a.value);
    else if (qel::EqualsNoCase(a.name, u"PARENT")) group->SetParent(Decimal(a.value));
  }
  return static_cast<std::uint32_t>(attributes.size());
}
