#include "codes/structures/XmlCodestructure.h"

#include "codes/structures/CodeStructure.h"
#include "foundation/Numbers.h"

namespace {

constexpr char16_t kElement[] = u"CODESTRUCTURE";
constexpr char16_t kFirstLine[] = u"AUFBAUVORSCHRIFT";
constexpr char16_t kSecondLine[] = u"AUFBAUVORSCHRIFT2";

// The attributes of the structure and of a line, in the order they are written.
constexpr char16_t kNummer[] = u"NUMMER", kBezeichnung[] = u"BEZEICHNUNG", kKommentar[] = u"KOMMENTAR",
                   kCodetyp[] = u"CODETYP", kComposite[] = u"COMPOSITE", kDevicetyp[] = u"DEVICETYP",
                   kCodelength[] = u"CODELENGTH";
constexpr char16_t kPosition[] = u"POSITION", kCodeinhalt[] = u"CODEINHALT", kStellen[] = u"STELLEN",
                   kGewichtung[] = u"GEWICHTUNG", kWert[] = u"WERT";

// "%u" and back: the same 32-bit pattern, so -1 travels as 4294967295.
std::uint32_t Unsigned(std::int32_t value) { return static_cast<std::uint32_t>(value); }
std::int32_t Signed(std::u16string_view text) { return static_cast<std::int32_t>(qel::ParseUnsigned32(text)); }

}  // namespace

bool CXmlCodestructure::GetXml(const CCodeStructure* cs, std::u16string* xml) {
  if (!cs) return false;
  qel::XmlDocument document = qel::XmlDocument::Create();
  qel::XmlNode root = CreateDataRoot(document);
  qel::XmlNode element = AddElement(root, kElement);
  if (!element || !AddCodeStructure(element, cs)) return false;
  std::int32_t count = 0;
  qel::XmlNodeList nodes = GetNodeList(document, kElement, count);
  if (xml && count > 0) *xml = nodes.Item(0).Xml();
  return true;
}

bool CXmlCodestructure::AddCodeStructure(qel::XmlNode element, const CCodeStructure* cs) {
  if (!element || !cs) return false;
  AddAttribute(element, kNummer, Unsigned(cs->GetNumber()));
  AddAttribute(element, kBezeichnung, std::u16string_view(cs->GetName()));
  AddAttribute(element, kKommentar, std::u16string_view(cs->GetComment()));
  AddAttribute(element, kCodetyp, Unsigned(cs->GetSymbology()));
  AddAttribute(element, kComposite, Unsigned(cs->GetCompositeSymbology()));
  AddAttribute(element, kDevicetyp, Unsigned(cs->GetDeviceMask()));
  AddAttribute(element, kCodelength, Unsigned(cs->GetCodeLength()));
  for (int part : {CCodeStructure::kPartFirst, CCodeStructure::kPartSecond}) {
    for (const CCodeStructureLine& line : cs->GetLines(part)) {
      qel::XmlNode child = AddElement(element, part == CCodeStructure::kPartFirst ? kFirstLine : kSecondLine);
      if (!AddCodeStructureLine(child, line)) return false;
    }
  }
  return true;
}

bool CXmlCodestructure::AddCodeStructureLine(qel::XmlNode element, const CCodeStructureLine& line) {
  if (!element) return false;
  AddAttribute(element, kPosition, Unsigned(line.POSITION));
  AddAttribute(element, kCodeinhalt, Unsigned(line.CODEINHALT));
  AddAttribute(element, kStellen, Unsigned(line.STELLEN));
  AddAttribute(element, kGewichtung, Unsigned(line.GEWICHTUNG));
  AddAttribute(element, kWert, std::u16string_view(line.WERT));
  return true;
}

bool CXmlCodestructure::LoadXmlString(std::u16string_view xml, CCodeStructure* cs) {
  if (xml.empty() || !cs) return false;
  std::int32_t count = 0;
  qel::XmlNodeList nodes = GetNode(xml, kElement, count);
  if (!nodes || count < 1) return false;
  IterateCode(nodes.Item(0), cs);
  return true;
}

void CXmlCodestructure::IterateCode(qel::XmlNode node, CCodeStructure* cs) {
  if (!node || !cs) return;
  FillCodeStructure(node, cs);
  for (qel::XmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
    if (child.Type() != qel::XmlNodeType::kElement) continue;
    const std::u16string name = child.Name();
    int part = CCodeStructure::kPartNone;
    if (name == kFirstLine) part = CCodeStructure::kPartFirst;
    if (name == kSecondLine) part = CCodeStructure::kPartSecond;
    if (part == CCodeStructure::kPartNone) continue;
    CCodeStructureLine line;
    if (FillCodeStructureLine(child, &line) > 0) cs->GetLines(part).push_back(line);
  }
}

std::uint32_t CXmlCodestructure::FillCodeStructure(qel::XmlNode node, CCodeStructure* cs) {
  if (!cs) return 0;
  const std::vector<qel::XmlAttribute> attributes = node.Attributes();
  for (const qel::XmlAttribute& a : attributes) {
    if (a.name == kNummer) cs->SetNumber(Signed(a.value));
    else if (a.name == kBezeichnung) cs->SetName(a.value);
    else if (a.name == kKommentar) cs->SetComment(a.value);
    else if (a.name == kCodetyp) cs->SetSymbology(Signed(a.value));
    else if (a.name == kComposite) cs->SetCompositeSymbology(Signed(a.value));
    else if (a.name == kDevicetyp) cs->SetDeviceMask(Signed(a.value));
    else if (a.name == kCodelength) cs->SetCodeLength(Signed(a.value));
  }
  return static_cast<std::uint32_t>(attributes.size());
}

std::uint32_t CXmlCodestructure::FillCodeStructureLine(qel::XmlNode node, CCodeStructureLine* line) {
  if (!line) return 0;
  const std::vector<qel::XmlAttribute> attributes = node.Attributes();
  for (const qel::XmlAttribute& a : attributes) {
    if (a.name == kPosition) line->POSITION = Signed(a.value);
    else if (a.name == kCodeinhalt) line->CODEINHALT = Signed(a.value);
    else if (a.name == kStellen) line->STELLEN = Signed(a.value);
    else if (a.name == kGewichtung) line->GEWICHTUNG = Signed(a.value);
    else if (a.name == kWert) line->WERT = a.value;
  }
  return static_cast<std::uint32_t>(attributes.size());
}
