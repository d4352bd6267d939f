#include "codes/structures/XmlOldCodesFile.h"

#include <string>

#include "foundation/Message.h"
#include "foundation/Numbers.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

namespace {

constexpr char16_t kCode[] = u"CODE";
constexpr char16_t kFirstLine[] = u"Aufbauvorschrift";
constexpr char16_t kSecondLine[] = u"Aufbauvorschrift2";
constexpr std::uint32_t kMsgEmptyLineSkipped = 39320;  // "... leere Aufbauvorschrift ... Code:"

// An empty number text leaves the field as it was.
void ReadNumber(std::u16string_view text, std::int32_t& field) {
  if (!text.empty()) field = static_cast<std::int32_t>(qel::ParseUnsigned32(text));
}

// The structure's numbers by their element names; the device mask is stored unchanged.
struct NumberField {
  const char16_t* name;
  std::int32_t (CCodeStructure::*get)() const;
  void (CCodeStructure::*set)(std::int32_t);
};

constexpr NumberField kNumberFields[] = {
    {u"Nummer", &CCodeStructure::GetNumber, &CCodeStructure::SetNumber},
    {u"Codetyp", &CCodeStructure::GetSymbology, &CCodeStructure::SetSymbology},
    {u"Composite", &CCodeStructure::GetCompositeSymbology, &CCodeStructure::SetCompositeSymbology},
    {u"Devicetyp", &CCodeStructure::GetDeviceMask, &CCodeStructure::SetDeviceMask},
};

bool HasElementChild(qel::XmlNode node) {
  for (qel::XmlNode c = node.FirstChild(); c; c = c.NextSibling())
    if (c.Type() == qel::XmlNodeType::kElement) return true;
  return false;
}

// A code as the user knows it: its number, else its name.
std::u16string CodeName(const CCodeStructure& cs) {
  if (cs.GetNumber() != -1) return qel::Utf8ToUtf16(std::to_string(static_cast<std::uint32_t>(cs.GetNumber())));
  return u"'" + cs.GetName() + u"'";
}

}  // namespace

bool CXmlOldCodesFile::LoadFile(std::u16string_view path, CodeStructureList* list) {
  if (!list || !FileExists(path)) return false;
  list->clear();
  qel::XmlDocument document = LoadDocument(path);
  if (!document) return false;
  std::int32_t count = 0;
  const qel::XmlNodeList codes = GetNodeList(document, kCode, count);
  std::u16string skipped;  // the codes with an empty line, once each
  bool ok = true;
  for (const qel::XmlNode& code : codes) {
    auto cs = std::make_unique<CCodeStructure>();
    m_skippedLine = false;
    ok = FillCodeStruktur(code, cs.get());
    if (m_skippedLine) skipped += (skipped.empty() ? u" " : u", ") + CodeName(*cs);
    if (!ok) break;
    list->push_back(std::move(cs));
  }
  if (!skipped.empty())
    qel::QelAppMessageBox(qel::LoadQelString(kMsgEmptyLineSkipped) + skipped, qel::MB_OK | qel::MB_ICONWARNING);
  return ok;
}

bool CXmlOldCodesFile::FillCodeStruktur(qel::XmlNode code, CCodeStructure* cs) {
  if (!code || !cs) return false;
  for (qel::XmlNode child = code.FirstChild(); child; child = child.NextSibling()) {
    if (child.Type() != qel::XmlNodeType::kElement) continue;
    const std::u16string name = child.Name();
    if (name == kFirstLine || name == kSecondLine) {
      // A line element without values is skipped (it would be a line of -1 values); the
      // file reads on and the user is told which code had it.
      if (!HasElementChild(child)) {
        m_skippedLine = true;
        continue;
      }
      CCodeStructureLine line;
      FillCodeStructureLine(child.FirstChild(), &line);
      cs->GetLines(name == kFirstLine ? CCodeStructure::kPartFirst : CCodeStructure::kPartSecond).push_back(line);
      continue;
    }
    const std::u16string text = child.Text();
    if (name == u"Bezeichnung") cs->SetName(text);
    else if (name == u"Kommentar") cs->SetComment(text);
    for (const NumberField& field : kNumberFields) {
      if (name != field.name) continue;
      std::int32_t value = (cs->*field.get)();
      ReadNumber(text, value);
      (cs->*field.set)(value);
    }
  }
  return true;
}

bool CXmlOldCodesFile::FillCodeStructureLine(qel::XmlNode first, CCodeStructureLine* line) {
  if (!first || !line) return false;
  for (qel::XmlNode node = first; node; node = node.NextSibling()) {
    if (node.Type() != qel::XmlNodeType::kElement) continue;
    const std::u16string name = node.Name();
    const std::u16string text = node.Text();
    if (name == u"Position") ReadNumber(text, line->POSITION);
    else if (name == u"Codeinhalt") ReadNumber(text, line->CODEINHALT);
    else if (name == u"Stellen") ReadNumber(text, line->STELLEN);
    else if (name == u"Gewichtung") ReadNumber(text, line->GEWICHTUNG);
    else if (name == u"Wert") line->WERT = text;
  }
  return true;
}
