#include "codes/fielddb/XmlFieldDb.h"

#include <iterator>
#include <memory>

#include "codes/fielddb/FieldDbRead.h"
#include "foundation/Message.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

namespace {

constexpr char16_t kRowName[] = u"LAY_DEFD";
constexpr char16_t kBadRowText[] = u"Database error. Please check database!";
// The variable that only the Fe2 knows.
constexpr VariableId kFe2OnlyVariable = 15;
// The standard value the Tza editions force on every variable.
constexpr std::uint32_t kTzaStandard = 102;
constexpr std::uint32_t kTzaThailandStandard = 112;

// The values of a row, in the order their names are matched.
enum Field {
  VAR_ID, PRODUCT_GROUP, PRINTER, VARIABLE, CATEGORY, DATA_IN_FIELD, VYNET_CODE, LENGTH,
  FIELD_TYPE, SG_STD, MIN_HEIGHT, MIN_WIDTH, DEFAULT_VALUE, VERSION, ALIGNMENT,
};
constexpr const char16_t* kFieldNames[] = {
    u"VAR_ID", u"PRODUCT_GROUP", u"PRINTER", u"VARIABLE", u"CATEGORY", u"DATA_IN_FIELD", u"VYNET_CODE", u"LENGTH",
    u"FIELD_TYPE", u"SG_STD", u"MIN_HEIGHT", u"MIN_WIDTH", u"DEFAULT_VALUE", u"VERSION", u"ALIGNMENT",
};

// Stores a "%d" value of the text; a text that is no number leaves the field as it was.
void StoreNumber(CLayoutFieldVar& v, Field field, const std::u16string& text) {
  std::size_t used = 0;
  const std::int32_t n = qel::ParseSigned32(text, &used);
  if (used == 0) return;
  const auto u = static_cast<std::uint32_t>(n);
  switch (field) {
    case VAR_ID: v.SetVariableId(n); break;
    case PRINTER: v.SetPrinter(u); break;
    case CATEGORY: v.SetGroup(n); break;
    case DATA_IN_FIELD: v.SetDataInField(u); break;
    case VYNET_CODE: v.SetVyNetCode(n); break;
    case LENGTH: v.SetLength(u); break;
    case FIELD_TYPE: v.SetKind(n); break;
    case SG_STD: v.SetStandardValue(u); break;
    case MIN_HEIGHT: v.SetMinHeight(u); break;
    case MIN_WIDTH: v.SetMinWidth(u); break;
    case VERSION: v.SetVersion(u); break;
    case ALIGNMENT: v.SetAlignment(u); break;
    default: break;
  }
}

// The fixed groups of every family but Ry: id, parent, string.
struct FixedGroup {
  FieldGroupId id;
  FieldGroupId parent;
  std::uint32_t name;
};
constexpr FixedGroup kFixedGroups[] = {
    {1, 0, 1121},  // Gewichtsfeld
    {2, 0, 1114},  // Preisfeld
    {3, 0, 1108},  // Datumsfeld
    {4, 0, 1107},  // Codefeld
    {5, 0, 1118},  // Text allg.
    {10, 5, 1115},  // Einfacher Text
    {11, 5, 1116},  // Statischer Text
    {12, 5, 1117},  // Textfeld
    {6, 0, 1119},  // Text spez.
    {7, 0, 1112},  // Nummern allg.
    {8, 0, 1113},  // Nummern spez.
    {9, 0, 1110},  // Grafikfelder
};

// The types whose variables the file holds.
bool ServesType(DeviceType type) {
  switch (type) {
    case kDeviceQo: case kDeviceVy: case kDeviceLabelPrinter: case kDeviceFe2: case kDeviceTzaChina:
    case kDeviceTzaKorea: case kDeviceTzaThailand: return true;
    default: return false;
  }
}

}  // namespace

bool CXmlFieldDb::Load(const std::u16string& path) {
  if (m_type == kDeviceRy) return false;
  m_added = 0;
  m_badRowShown = false;
  const FieldDbRead read = ReadFieldDbFile(*this, path, [this](const qel::XmlNode& doc) { IterateFieldDbNodes(doc); });
  if (read == FieldDbRead::kMissing) return false;
  CreateFieldGroups();
  if (read == FieldDbRead::kDamaged || m_badRowShown) return false;
  if (m_added == 0 && m_target && ServesType(m_type)) {
    ShowFieldDbEmpty(path);
    return false;
  }
  return true;
}

// Rows nest no deeper than the parser allows (256 levels), so the walk may recurse.
void CXmlFieldDb::IterateFieldDbNodes(const qel::XmlNode& node) {
  try {
    if (node.Type() == qel::XmlNodeType::kElement && qel::EqualsNoCase(node.Name(), kRowName)) ReadRow(node);
    for (qel::XmlNode child = node.FirstChild(); child; child = child.NextSibling()) IterateFieldDbNodes(child);
  } catch (...) {
  }
}

void CXmlFieldDb::ReadRow(const qel::XmlNode& row) {
  auto variable = std::make_unique<CLayoutFieldVar>();
  for (qel::XmlNode child = row.FirstChild(); child; child = child.NextSibling()) GetVariable(child, variable.get());
  SetVariableDeviceType(variable.get());
  if (m_type == kDeviceTzaChina || m_type == kDeviceTzaKorea) variable->SetStandardValue(kTzaStandard);
  if (m_type == kDeviceTzaThailand) variable->SetStandardValue(kTzaThailandStandard);
  const bool accepted = AcceptsDeviceType(variable->GetDeviceType()) &&
                        (variable->GetVariableId() != kFe2OnlyVariable || m_type == kDeviceFe2);
  if (accepted && m_target && m_target->AddVariable(std::move(variable))) ++m_added;
}

void CXmlFieldDb::GetVariable(const qel::XmlNode& node, CLayoutFieldVar* variable) {
  if (!variable || node.Type() != qel::XmlNodeType::kElement) return;
  const std::u16string name = node.Name();
  for (std::size_t i = 0; i < std::size(kFieldNames); ++i) {
    if (!qel::EqualsNoCase(name, kFieldNames[i])) continue;
    const std::u16string text = GetText(node);
    const auto field = static_cast<Field>(i);
    if (field == PRODUCT_GROUP)
      variable->SetProductGroup(text);
    else if (field == VARIABLE)
      variable->SetName(text);
    else if (field == DEFAULT_VALUE)
      variable->SetDefaultValue(text);
    else
      StoreNumber(*variable, field, text);
    break;
  }
  // 0 stands for no VyNet code.
  if (variable->GetStoredVyNetCode() == 0) variable->SetVyNetCode(-1);
}

void CXmlFieldDb::SetVariableDeviceType(CLayoutFieldVar* variable) {
  if (!variable) return;
  const std::u16string& group = variable->GetProductGroup();
  const bool printer = variable->GetPrinter() != 0;
  if (qel::EqualsNoCase(group, u"TA")) {
    variable->SetDeviceType(printer && m_type == kDeviceLabelPrinter ? kDeviceLabelPrinter : kDeviceVy);
  } else if (qel::EqualsNoCase(group, u"TL")) {
    variable->SetDeviceType(printer && m_type == kDeviceFe2 ? kDeviceFe2 : kDeviceQo);
  } else {
    variable->SetDeviceType(0);
    if (!m_badRowShown) qel::QelMessageBox(kBadRowText, u"", qel::MB_OK);
    m_badRowShown = true;
  }
}

bool CXmlFieldDb::AcceptsDeviceType(DeviceType type) const {
  switch (m_type) {
    case kDeviceQo: case kDeviceTzaChina: case kDeviceTzaKorea: case kDeviceTzaThailand:
      return type == kDeviceQo || type == kDeviceFe2;
    case kDeviceVy: return type == kDeviceVy || type == kDeviceLabelPrinter;
    case kDeviceLabelPrinter: return type == kDeviceLabelPrinter;
    case kDeviceFe2: return type == kDeviceFe2;
    default: return false;
  }
}

void CXmlFieldDb::CreateFieldGroups() {
  if (!m_target) return;
  for (const FixedGroup& g : kFixedGroups)
    m_target->AddGroup(std::make_unique<CVarFieldGroup>(g.id, m_type, g.parent, qel::LoadQelString(g.name)));
}
