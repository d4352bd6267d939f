#include "devres/codestructures/CodeStructureRyEditing.h"

#include <algorithm>

#include "codes/fielddb/CedListFieldData.h"
#include "devres/codestructures/CsManager.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"

namespace {
constexpr std::uint32_t kMsgTypeClears = 1042;
constexpr Symbology kRyTypes[] = {300, 301, 303, 304, 305};
}  // namespace

CCodeStructureRyEditing::CCodeStructureRyEditing(CCsManager* manager, CCedListFieldData* contents,
                                                 const CCodeFieldData& field)
    : m_manager(manager), m_contents(contents), m_field(field) {}

CsTypeEntries CCodeStructureRyEditing::ListTypes() {
  CsTypeEntries types;
  for (const CsTypeEntry& t : CCodeStructureEditing::ListTypes())
    if (std::find(std::begin(kRyTypes), std::end(kRyTypes), t.symbology) != std::end(kRyTypes)) types.push_back(t);
  return types;
}

bool CCodeStructureRyEditing::Open() {
  if (!m_manager) return false;
  ClearControls();
  const bool found = SelectStructure(m_field.GetProjectStructureNumber()) || SelectStructure(0);
  BuildAndShow();
  ShowContents();
  m_changes = 0;
  return found;
}

bool CCodeStructureRyEditing::SelectStructure(std::int32_t number) {
  if (!m_manager) return false;
  const CCodeStructure* found = m_manager->GetCodeStructure(m_field.GetCodeFieldNumber(), number);
  if (!found) return false;
  m_current = std::make_unique<CCodeStructure>(*found);
  if (number == 0) m_current->SetNumber(0);
  ShowStructure();
  return true;
}

void CCodeStructureRyEditing::ClearControls() {
  const std::int32_t length = m_controls.codeLength;
  m_controls = CsRyControls{};
  m_controls.codeLength = length;
  EnableLines();
}

void CCodeStructureRyEditing::ShowStructure() {
  m_controls.codeLength = std::max<std::int32_t>(m_current->GetCodeLength(), 0);
  ClearControls();
  const CodeStructureLines& lines = m_current->GetLines(CCodeStructure::kPartFirst);
  for (std::size_t i = 0; i < std::min<std::size_t>(lines.size(), 3); ++i) {
    CsRyLine& c = m_controls.lines[i];
    c.on = lines[i].POSITION != kCsNone;
    c.zdf = std::max<std::int32_t>(lines[i].CODEINHALT, 0);
    c.start = std::max<std::int32_t>(lines[i].GEWICHTUNG, 0) + 1;
    c.decades = std::max<std::int32_t>(lines[i].STELLEN, 0);
  }
  EnableLines();
}

void CCodeStructureRyEditing::EnableLines() {
  // A line can be on only with the line before it.
  auto& l = m_controls.lines;
  l[0].boxEnabled = true;
  if (!l[0].on) l[1].on = false;
  if (!l[1].on) l[2].on = false;
  l[1].boxEnabled = l[0].on;
  l[2].boxEnabled = l[1].on;
  for (CsRyLine& line : l) line.enabled = line.on;
}

void CCodeStructureRyEditing::Changed() {
  ++m_changes;
  BuildAndShow();
  ShowContents();
}

void CCodeStructureRyEditing::SetLineOn(int line, bool on) {
  if (line < 0 || line > 2 || (on && !m_controls.lines[line].boxEnabled)) return;
  m_controls.lines[line].on = on;
  EnableLines();
  ++m_changes;
  RaiseCodeLength();
}

void CCodeStructureRyEditing::SetZdf(int line, std::int32_t zdf) {
  if (line < 0 || line > 2) return;
  m_controls.lines[line].zdf = zdf;
  Changed();
}

void CCodeStructureRyEditing::SetStart(int line, std::int32_t start) {
  if (line < 0 || line > 2) return;
  m_controls.lines[line].start = start;
  Changed();
}

void CCodeStructureRyEditing::SetDecades(int line, std::int32_t decades) {
  if (line < 0 || line > 2) return;
  m_controls.lines[line].decades = decades;
  Changed();
}

void CCodeStructureRyEditing::SetCodeLength(std::int32_t length) {
  m_controls.codeLength = length;
  Changed();
}

void CCodeStructureRyEditing::RaiseCodeLength() {
  std::int32_t sum = 0;
  for (const CsRyLine& line : m_controls.lines)
    if (line.on) sum += line.decades;
  if (m_controls.codeLength < sum) m_controls.codeLength = sum;
  BuildAndShow();
}

void CCodeStructureRyEditing::SetContent(int line, std::u16string_view text) {
  if (line < 0 || line > 2 || !m_contents) return;
  TYCedItem* item = m_contents->Find(m_controls.lines[line].zdf);
  if (!item) return;
  item->text = std::u16string(text);
  item->kind = kCedItemEdited;
  for (CsRyLine& other : m_controls.lines)
    if (other.zdf == m_controls.lines[line].zdf) other.content = item->text;
  BuildAndShow();
}

bool CCodeStructureRyEditing::TakeControls() {
  if (!m_current) return false;
  // The standard structure takes nothing typed.
  if (m_current->GetNumber() == 0) return true;
  m_current->SetCodeLength(m_controls.codeLength);
  CodeStructureLines& lines = m_current->GetLines(CCodeStructure::kPartFirst);
  lines.assign(3, CCodeStructureLine{});
  for (int i = 0; i < 3; ++i) {
    const CsRyLine& c = m_controls.lines[i];
    lines[i].POSITION = c.on ? i : kCsNone;
    lines[i].CODEINHALT = c.zdf;
    lines[i].STELLEN = c.decades;
    lines[i].GEWICHTUNG = c.start - 1;
  }
  return true;
}

void CCodeStructureRyEditing::BuildAndShow() {
  if (!TakeControls()) return;
  CCodeStructure build(*m_current);
  std::u16string composite, plain;
  build.BuildCodeString(m_contents, m_controls.code, composite, plain);
}

void CCodeStructureRyEditing::ShowContents() {
  for (CsRyLine& line : m_controls.lines) {
    const TYCedItem* item = m_contents ? m_contents->Find(line.zdf) : nullptr;
    line.content = item ? item->text : std::u16string();
  }
}

void CCodeStructureRyEditing::ChangeType(Symbology type) {
  if (!m_current) return;
  if (type != m_current->GetSymbology()) {
    CodeStructureLines& lines = m_current->GetLines(CCodeStructure::kPartFirst);
    if (lines.empty() ||
        qel::QelAppMessageBox(qel::LoadQelString(kMsgTypeClears), qel::MB_YESNO | qel::MB_ICONWARNING) == qel::IDYES) {
      lines.clear();
      m_current->SetCodeLength(0);
      m_current->SetSymbology(type);
      m_current->SetCompositeSymbology(type);
      ShowStructure();
      ++m_changes;
    }
  }
  BuildAndShow();
}

void CCodeStructureRyEditing::SwitchStructure(std::int32_t number) {
  TakeControls();
  if (m_manager && m_current) m_manager->StoreCodeStructure(m_field.GetCodeFieldNumber(), m_current.get());
  if (!m_current || m_current->GetNumber() != number) {
    m_changes = 0;
    SelectStructure(number);
  }
  BuildAndShow();
  ShowContents();
}

std::int32_t CCodeStructureRyEditing::NewStructure(const CsNewStructureAnswer& answer) {
  if (!m_current) return -1;
  TakeControls();
  const std::int32_t number = StoreNewCodeStructure(m_manager, m_field.GetCodeFieldNumber(), answer, true);
  if (number < 0) return -1;
  SwitchStructure(number);
  return number;
}

bool CCodeStructureRyEditing::Rename(std::u16string_view name) {
  if (!m_current) return false;
  m_current->SetName(name);
  ++m_changes;
  BuildAndShow();
  ShowContents();
  return true;
}

bool CCodeStructureRyEditing::GetResult(CCodeStructure* out) const {
  if (!m_current || !out) return false;
  out->Copy(*m_current);
  return true;
}
