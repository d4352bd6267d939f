/*
 * Edits the structure of a code field on a private copy and keeps a display model of it up to
 * date. Open or SwitchStructure loads m_current; the methods that change lines count the change in
 * m_changes and call Refresh, which rebuilds m_view from the lines and the contents list. Refresh
 * also sets m_part, the part being edited, so it has to run after the type or the chosen part
 * changes. Cells show names, which are turned back into ids through g_dbCodeDependencies. Edited
 * lines reach the manager when SwitchStructure stores them, or the caller fetches them with
 * GetResult.
 */
#include "devres/codestructures/CodeStructureEditing.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/structures/AiInformation.h"
#include "devres/codestructures/CsManager.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "foundation/StringTable.h"

namespace {

constexpr std::uint32_t kMsgKeepFaulty = 1004;  // "Fehler in Codestruktur. Trotzdem übernehmen?"
constexpr std::uint32_t kMsgTypeClears = 1042;  // "Beim wechseln des Codetyps ..."
constexpr CodeElementId kDefaultElement = 2;    // "Konstante"
constexpr Symbology kLinearTypes[] = {300, 301, 302, 315, 316};
constexpr Symbology kRyTypes[] = {300, 301, 303, 304, 305};
// Compared with the manager's whole mask, not tested as a bit: a mask with further bits set gets
// the full type list.
constexpr CodeDeviceMask kRyMask = 256;

bool HasLetter(std::u16string_view letters, char16_t c) { return letters.find(c) != std::u16string_view::npos; }

std::vector<std::u16string> Names(const TYCodeList& list) {
  std::vector<std::u16string> names;
  for (const auto& item : list) names.push_back(item->name);
  SortCsNames(names);
  return names;
}

// The format id of a name; -1 when there is none.
ElementFormatId FormatId(const std::u16string& name) {
  TYCodeListItem item;
  item.id = -1;
  item.name = name;
  return g_dbCodeDependencies.LookupElementFormat(&item) ? item.id : -1;
}

// The lookup of FormatId the other way round: here the id is given and the name filled in. A
// negative or unknown id gives an empty name, which shows as an empty cell.
std::u16string FormatName(ElementFormatId id) {
  if (id < 0) return {};
  TYCodeListItem item;
  item.id = id;
  return g_dbCodeDependencies.LookupElementFormat(&item) ? item.name : std::u16string();
}

}  // namespace

// Sorts by binary insertion and drops empty names. Equal names stay, in their former order,
// because upper_bound puts a newcomer behind its equals: "b", "", "a", "b" becomes "a", "b", "b".
// The order is by code unit, so capitals come before small letters.
void SortCsNames(std::vector<std::u16string>& names) {
  std::vector<std::u16string> sorted;
  for (auto& name : names) {
    if (name.empty()) continue;
    auto at = std::upper_bound(sorted.begin(), sorted.end(), name);
    sorted.insert(at, std::move(name));
  }
  names = std::move(sorted);
}

// Searches from the end, so the last of several equal names is found; in "a", "b", "b" the name
// "b" gives 2.
int FindCsName(const std::vector<std::u16string>& names, std::u16string_view name) {
  for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i)
    if (names[i] == name) return i;
  return -1;
}

CCodeStructureEditing::CCodeStructureEditing(CCsManager* manager, CCedListFieldData* contents,
                                             const CCodeFieldData& field)
    : m_manager(manager), m_contents(contents), m_field(field) {}

// Falls back to the standard structure, number 0, when the field's own number is not found.
// Refresh runs in either case, so the view also shows that nothing could be loaded.
bool CCodeStructureEditing::Open() {
  if (!m_manager) return false;
  m_secondChecked = false;
  const bool found = SelectStructure(m_field.GetProjectStructureNumber()) || SelectStructure(0);
  Refresh();
  return found;
}

CsTypeEntries CCodeStructureEditing::ListTypes() {
  TYCodeList list;
  g_dbCodeDependencies.ListSymbologies(&list);
  CsTypeEntries types;
  for (const auto& item : list) types.push_back({item->name, item->id});
  return types;
}

namespace {
// Keeps the order and names of ListTypes; the array only filters, and a type the database does not
// list is left out.
template <std::size_t N>
CsTypeEntries TypesAmong(const Symbology (&among)[N]) {
  CsTypeEntries types;
  for (const CsTypeEntry& t : CCodeStructureEditing::ListTypes())
    if (std::find(std::begin(among), std::end(among), t.symbology) != std::end(among)) types.push_back(t);
  return types;
}
}  // namespace

CsTypeEntries CCodeStructureEditing::ListLinearTypes() { return TypesAmong(kLinearTypes); }

CsTypeEntries ListNewStructureTypes(const CCsManager* manager) {
  if (manager && manager->GetDeviceMask() == kRyMask) return TypesAmong(kRyTypes);
  return CCodeStructureEditing::ListTypes();
}

// Empty without a manager or a match. The loop runs to the end, so the last structure with the
// number would win.
std::u16string CsProjectStructureName(CCsManager* manager, std::int32_t number) {
  std::u16string name;
  CodeStructurePointers list;
  if (manager) manager->ListCodeStructures(&list);
  for (const CCodeStructure* cs : list)
    if (cs->GetNumber() == number) name = cs->GetName();
  return name;
}

// Ignores case, so "Label" counts as taken when "LABEL" exists.
bool CsProjectNameExists(CCsManager* manager, std::u16string_view name) {
  CodeStructurePointers list;
  if (manager) manager->ListCodeStructures(&list);
  for (const CCodeStructure* cs : list)
    if (qel::EqualsNoCase(cs->GetName(), name)) return true;
  return false;
}

// 0 stands for no stored type, which includes a value that can't be read.
Symbology ReadLastCodeType() {
  qel::CRegistry user(qel::HKEY_CURRENT_USER);
  std::uint32_t value = 0;
  return user.ReadDword(qel::kQelSettingsKey, u"LastCodeType", value) ? static_cast<Symbology>(value) : 0;
}

void WriteLastCodeType(Symbology type) {
  qel::CRegistry(qel::HKEY_CURRENT_USER).WriteDword(qel::kQelSettingsKey, u"LastCodeType", static_cast<std::uint32_t>(type));
}

// Loads a copy, so edits do not touch the manager's structure before it is stored. When the number
// is not found, m_current stays as it was. The view is not rebuilt here; the caller has to call
// Refresh.
bool CCodeStructureEditing::SelectStructure(std::int32_t number) {
  if (!m_manager) return false;
  const CCodeStructure* found = m_manager->GetCodeStructure(m_field.GetCodeFieldNumber(), number);
  if (!found) return false;
  m_current = std::make_unique<CCodeStructure>(*found);
  // The standard structure is stored back under 0, which updates it in place.
  if (number == 0) m_current->SetNumber(0);
  return true;
}

// False only when the user cancels, and then the current structure and its changes stay. A faulty
// structure is stored after Yes and its changes dropped after No; one without errors is stored
// unasked. The changes must be settled before SelectStructure, which replaces m_current. True does
// not prove that the number was found, and the view still needs a Refresh.
bool CCodeStructureEditing::SwitchStructure(std::int32_t number) {
  if (!m_manager || !m_current || number == m_current->GetNumber()) return true;
  if (m_changes != 0) {
    bool keep = true;
    if (CheckStructure() != kCsErrNone) {
      const int answer =
          qel::QelAppMessageBox(qel::LoadQelString(kMsgKeepFaulty), qel::MB_YESNOCANCEL | qel::MB_ICONWARNING);
      if (answer == qel::IDCANCEL) return false;
      keep = answer == qel::IDYES;
    }
    if (keep) m_manager->StoreCodeStructure(m_field.GetCodeFieldNumber(), m_current.get());
    m_changes = 0;
  }
  SelectStructure(number);
  return true;
}

void CCodeStructureEditing::SetSecondPart(bool second) {
  m_secondChecked = second;
  Refresh();
}

// The type of the part being edited, -1 without a structure. Element lists, length limits and
// allowed characters depend on it, so they follow m_part.
Symbology CCodeStructureEditing::EditedType() const {
  if (!m_current) return -1;
  return m_part == 2 ? m_current->GetCompositeSymbology() : m_current->GetSymbology();
}

bool CCodeStructureEditing::EditedTypeIsGs1() const {
  TYSymbology info;
  return g_dbCodeDependencies.GetSymbology(EditedType(), &info) && info.gs1 == 1;
}

// The pointer leads into m_current and ends with it: do not keep it across a switch of structure.
CodeStructureLines* CCodeStructureEditing::EditedLines() {
  return m_current ? &m_current->GetLines(m_part == 2 ? CCodeStructure::kPartSecond : CCodeStructure::kPartFirst)
                   : nullptr;
}

void CCodeStructureEditing::ChangeTypes(Symbology type, Symbology linearType) {
  if (!m_current) return;
  CodeStructureLines* concerned = nullptr;
  // A change of the main type concerns the first part and leads the editor back to it; only with
  // an equal main type is the second part concerned. Calling with both types unchanged does
  // nothing.
  if (type != m_current->GetSymbology()) {
    m_secondChecked = false;
    m_part = 1;
    concerned = &m_current->GetLines(CCodeStructure::kPartFirst);
  } else if (linearType == m_current->GetCompositeSymbology()) {
    return;
  } else {
    concerned = &m_current->GetLines(CCodeStructure::kPartSecond);
  }
  // Asked only when there are lines to lose. After a refusal neither type has been set yet, so
  // Refresh puts the old ones back into the view.
  if (!concerned->empty() &&
      qel::QelAppMessageBox(qel::LoadQelString(kMsgTypeClears), qel::MB_YESNO | qel::MB_ICONWARNING) != qel::IDYES) {
    Refresh();
    return;
  }
  concerned->clear();
  m_current->SetSymbology(type);
  m_current->SetCompositeSymbology(linearType);
  Refresh();
  ++m_changes;
}

// Builds the ids 0 to last. The 499 limit is applied second and therefore wins: a field for both
// kDeviceQo and kDeviceVy gets 0 to 499, as does a GS1 type on any device. If no condition holds,
// last stays -1 and the list is empty.
CodeElementIds CCodeStructureEditing::AllowedElements() const {
  CodeElementId last = -1;
  for (DeviceType t : {kDeviceQo, kDeviceFe2, kDeviceTzaChina, kDeviceTzaKorea, kDeviceTzaThailand})
    if (m_field.IsForDeviceType(t)) last = 899;
  if (m_field.IsForDeviceType(kDeviceVy) || m_field.IsForDeviceType(kDeviceLabelPrinter) || EditedTypeIsGs1())
    last = 499;
  CodeElementIds ids;
  for (CodeElementId id = 0; id <= last; ++id) ids.push_back(id);
  return ids;
}

std::vector<std::u16string> CCodeStructureEditing::ElementNames() const {
  const CodeElementIds ids = AllowedElements();
  TYCodeList list;
  g_dbCodeDependencies.ListCodeElements(EditedType(), &list, &ids);
  return Names(list);
}

std::vector<std::u16string> CCodeStructureEditing::DigitFormatNames(CodeElementId element) const {
  TYCodeElement e;
  if (!g_dbCodeDependencies.GetCodeElement(element, &e)) return {};
  TYCodeList list;
  g_dbCodeDependencies.ListElementFormats(e.formatClasses, &list);
  return Names(list);
}

std::vector<std::u16string> CCodeStructureEditing::DecimalFormatNames(CodeElementId element) const {
  TYCodeElement e;
  if (!g_dbCodeDependencies.GetCodeElement(element, &e)) return {};
  std::u16string classes = e.secondClasses;
  // For GS1 types the format classes B and C are taken out before the lookup: "ABCD" asks for "AD"
  // only.
  if (EditedTypeIsGs1()) std::erase_if(classes, [](char16_t c) { return c == u'B' || c == u'C'; });
  TYCodeList list;
  g_dbCodeDependencies.ListElementFormats(classes, &list);
  return Names(list);
}

// Presets a line for its element with the first digit and decimal format in sorted order. An empty
// format list leaves that field alone, so the caller has to clear old formats first. False, with
// the line unchanged, for an element the database does not know.
bool CCodeStructureEditing::InitLine(CCodeStructureLine& line) const {
  TYCodeElement e;
  if (!g_dbCodeDependencies.GetCodeElement(line.CODEINHALT, &e)) return false;
  line.CODEINHALT = e.id;
  const auto digits = DigitFormatNames(e.id);
  if (!digits.empty()) line.STELLEN = FormatId(digits.front());
  const auto decimals = DecimalFormatNames(e.id);
  if (!decimals.empty()) line.GEWICHTUNG = FormatId(decimals.front());
  if (HasLetter(e.formatClasses, u'K')) line.WERT = u"0";
  return true;
}

// Fills up with leading zeros to the digit count of the format: "7" with count 3 becomes "007". A
// longer value is not cut, and without a known format nothing happens.
void CCodeStructureEditing::PadValue(std::u16string& value, const CCodeStructureLine& line) const {
  TYElementFormat format;
  if (!g_dbCodeDependencies.GetElementFormat(line.STELLEN, &format)) return;
  if (static_cast<std::int32_t>(value.size()) < format.count)
    value.insert(0, static_cast<std::size_t>(format.count) - value.size(), u'0');
}

// The entry of the contents list that supplies this element's value, null when the element has no
// variable. It belongs to the list and is shared: lines with the same variable show the same text,
// and writing to it changes them all at the next Refresh.
TYCedItem* CCodeStructureEditing::BoundItem(CodeElementId element) const {
  TYCodeElement e;
  if (!m_contents || !g_dbCodeDependencies.GetCodeElement(element, &e) || e.variableId == kNoVariable) return nullptr;
  return m_contents->Find(e.variableId);
}

void CCodeStructureEditing::Refresh(int move) {
  CsEditorView& v = m_view;
  v.hasStructure = m_current != nullptr;
  if (!m_current) return;
  const bool project = m_current->GetNumber() != 0;
  v.projectStructure = project;
  v.type = m_current->GetSymbology();
  v.linearType = m_current->GetCompositeSymbology();
  // The part has to be settled before AllowedElements and EditedLines below, which both read it.
  // Only a composite type has a second part; for any other type the choice is reset. The standard
  // structure, number 0, can't have its types changed here.
  if (v.type == kSymbologyComposite) {
    m_part = m_secondChecked ? 2 : 1;
    v.partsEnabled = project;
    v.typeEnabled = project && m_part == 1;
    v.linearEnabled = project && m_part == 2;
  } else {
    m_part = 1;
    m_secondChecked = false;
    v.partsEnabled = false;
    v.typeEnabled = project;
    v.linearEnabled = false;
  }
  v.secondPart = m_part == 2;

  const CodeElementIds allowed = AllowedElements();
  CodeStructureLines& lines = *EditedLines();
  v.rows.assign(lines.size(), {});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    CCodeStructureLine& line = lines[i];
    CsEditorView::Row& row = v.rows[i];
    const std::string number = std::to_string(i + 1);
    row[0].assign(number.begin(), number.end());
    if (line.CODEINHALT != kCsNone) {
      TYCodeListItem item;
      item.id = line.CODEINHALT;
      if (g_dbCodeDependencies.LookupCodeElement(&item, &allowed)) row[1] = item.name;
    }
    row[2] = FormatName(line.STELLEN);
    row[3] = FormatName(line.GEWICHTUNG);
    // The contents list has precedence over the value in the line, so a text changed elsewhere
    // comes in here. This is not counted in m_changes.
    if (const TYCedItem* bound = BoundItem(line.CODEINHALT)) line.WERT = bound->text;
    row[4] = line.WERT;
  }

  const int count = static_cast<int>(v.rows.size());
  int row = v.selected;
  // The selection is moved first and clamped afterwards. With 3 rows, row 2 and kDown stay on 2;
  // after the last of 3 rows is deleted, 2 becomes 1. An empty table gives -1, from which kLast
  // leads to row 0 once a line is added.
  if (move & kLast) row = count - 1;
  else if (move & kDown) ++row;
  else if (move & kUp) --row;
  v.selected = count == 0 ? -1 : std::clamp(row, 0, count - 1);
  // Checked after the loop above, so the status already reflects the values taken from the
  // contents list.
  v.status = CodeStructureStatusText(CheckStructure());
  ShowAiTexts();
}

void CCodeStructureEditing::SelectRow(int row) {
  m_view.selected = row;
  ShowAiTexts();
}

void CCodeStructureEditing::ShowAiTexts() {
  m_view.aiDescription.clear();
  m_view.aiFormat.clear();
  CodeStructureLines* lines = EditedLines();
  const int selected = m_view.selected;
  if (!lines || selected < 0 || selected >= static_cast<int>(lines->size())) return;
  // Goes up from the selected row to the nearest element whose name starts with "AI", so rows that
  // follow such an element show its texts too. The search ends at that row even if it has no
  // description; the texts then stay empty instead of coming from a row further up.
  for (int i = selected; i >= 0; --i) {
    TYCodeElement e;
    if (!g_dbCodeDependencies.GetCodeElement((*lines)[i].CODEINHALT, &e)) continue;
    if (e.name.rfind(u"AI", 0) != 0) continue;
    std::int32_t ai = 0;
    // Reads the digits right after "AI" and stops at the first other character: a name starting
    // with "AI01" gives 1, shown as "01 - ", and "AI310" gives 310.
    for (std::size_t k = 2; k < e.name.size() && e.name[k] >= u'0' && e.name[k] <= u'9'; ++k)
      ai = ai * 10 + (e.name[k] - u'0');
    std::u16string description, format;
    std::int32_t digits = 0;
    if (g_aiInformation.GetAiDescription(ai, description, format, digits)) {
      char head[16];
      std::snprintf(head, sizeof head, "%02d - ", static_cast<int>(ai));
      m_view.aiDescription.assign(head, head + std::char_traits<char>::length(head));
      m_view.aiDescription += description;
      m_view.aiFormat = format;
    }
    return;
  }
}

// Tells how a cell is edited: from a list of names, as text, or not at all. Column 0 is the row
// number and can't be edited, nor can a row whose element is unknown. selected is -1 when the
// current name is not among those offered, for instance an element outside the allowed ids.
int CCodeStructureEditing::GetCellEditInfo(int row, int column, std::vector<std::u16string>& names, int& selected,
                                           int& maxLength) {
  names.clear();
  selected = -1;
  maxLength = 0;
  CodeStructureLines* lines = EditedLines();
  if (!lines || row < 0 || row >= static_cast<int>(lines->size()) || column <= 0) return kNoEdit;
  const CCodeStructureLine& line = (*lines)[row];
  TYCodeElement e;
  if (!g_dbCodeDependencies.GetCodeElement(line.CODEINHALT, &e)) return kNoEdit;
  int result = kNameList;
  switch (column) {
    case 1: {
      names = ElementNames();
      TYCodeListItem item;
      item.id = line.CODEINHALT;
      if (g_dbCodeDependencies.LookupCodeElement(&item)) selected = FindCsName(names, item.name);
      break;
    }
    case 2:
      names = DigitFormatNames(e.id);
      selected = FindCsName(names, FormatName(line.STELLEN));
      break;
    case 3:
      names = DecimalFormatNames(e.id);
      selected = FindCsName(names, FormatName(line.GEWICHTUNG));
      break;
    case 4: {
      // A value can be typed only if the element is bound to a variable or has the format class K;
      // maxLength is the digit count, 0 without a known format.
      if (e.variableId == kNoVariable && !HasLetter(e.formatClasses, u'K')) return kNoEdit;
      TYElementFormat format;
      maxLength = g_dbCodeDependencies.GetElementFormat(line.STELLEN, &format) ? format.count : 0;
      return kText;
    }
    default: return kNoEdit;
  }
  return names.empty() ? kNoEdit : result;
}

void CCodeStructureEditing::OnCellChanged(int row, int column, std::u16string_view text) {
  CodeStructureLines* lines = EditedLines();
  if (!lines || row < 0 || row >= static_cast<int>(lines->size())) return;
  // Works on a copy that is written back at the end. A name that is not found, or the entry
  // already set, leaves the field as it is and counts no change.
  CCodeStructureLine line = (*lines)[row];
  switch (column) {
    case 1: {
      const CodeElementIds allowed = AllowedElements();
      TYCodeListItem item;
      item.id = -1;
      item.name = std::u16string(text);
      if (g_dbCodeDependencies.LookupCodeElement(&item, &allowed) && item.id != line.CODEINHALT) {
        line.CODEINHALT = item.id;
        ++m_changes;
        // Nothing of the former element stays: its value (read-only in a row whose element
        // takes none) and its formats would still count in the code string.
        line.WERT.clear();
        line.STELLEN = kCsNone;
        line.GEWICHTUNG = kCsNone;
        // Comes before the bound text, which replaces the "0" that InitLine may have set.
        InitLine(line);
        if (const TYCedItem* bound = BoundItem(line.CODEINHALT)) line.WERT = bound->text;
      }
      break;
    }
    case 2:
    case 3: {
      const ElementFormatId id = FormatId(std::u16string(text));
      std::int32_t& field = column == 2 ? line.STELLEN : line.GEWICHTUNG;
      if (id != -1 && id != field) {
        field = id;
        ++m_changes;
      }
      break;
    }
    case 4:
      if (text != line.WERT) {
        line.WERT = std::u16string(text);
        ++m_changes;
      }
      break;
    default: break;
  }
  // Runs for each column, because a new digit format can ask for more zeros: "007" becomes "00007"
  // when the count goes from 3 to 5. A smaller count does not shorten the value.
  PadValue(line.WERT, line);
  // The bound entry must get the new value before Refresh, which copies its text back into the
  // line and would otherwise undo the edit.
  if (TYCedItem* bound = BoundItem(line.CODEINHALT)) {
    bound->text = line.WERT;
    bound->kind = kCedItemEdited;
  }
  (*lines)[row] = line;
  Refresh();
}

bool CCodeStructureEditing::IsTextAllowed(std::u16string_view text) const {
  TYSymbology info;
  if (!m_current || !g_dbCodeDependencies.GetSymbology(EditedType(), &info)) return false;
  for (char16_t c : text) {
    // 302 and 303 take the codes 0 to 127, the types with a bare break take any character, and the
    // rest take only what the database lists for them. An empty text passes for every known type.
    switch (info.symbology) {
      case 302:
      case 303:
        if (c > 127) return false;
        break;
      case 311:
      case 314:
      case 317:
      case 321:
      case 322: break;
      default:
        if (!HasLetter(info.allowedChars, c)) return false;
    }
  }
  return true;
}

// The new line starts with the default element and its first formats, so the row has names to show
// at once. kLast then selects it.
bool CCodeStructureEditing::AppendLine() {
  CodeStructureLines* lines = EditedLines();
  if (!lines) return false;
  CCodeStructureLine line;
  line.POSITION = static_cast<std::int32_t>(lines->size());
  line.CODEINHALT = kDefaultElement;
  InitLine(line);
  lines->push_back(line);
  ++m_changes;
  Refresh(kLast);
  return true;
}

bool CCodeStructureEditing::DeleteLine() {
  CodeStructureLines* lines = EditedLines();
  const int row = m_view.selected;
  if (!lines || row < 0 || row >= static_cast<int>(lines->size())) return false;
  // The selected index stays, so the following line moves into the selection; Refresh pulls the
  // index back when the last line went.
  lines->erase(lines->begin() + row);
  ++m_changes;
  Refresh();
  return true;
}

bool CCodeStructureEditing::MoveLineUp() {
  CodeStructureLines* lines = EditedLines();
  const int row = m_view.selected;
  if (!lines || row <= 0 || row >= static_cast<int>(lines->size())) return false;
  // The lines trade places and kUp moves the selection along, so repeated calls carry the same
  // line further up. The first row has nowhere to go and returns false.
  std::swap((*lines)[row], (*lines)[row - 1]);
  ++m_changes;
  Refresh(kUp);
  return true;
}

bool CCodeStructureEditing::MoveLineDown() {
  CodeStructureLines* lines = EditedLines();
  const int row = m_view.selected;
  if (!lines || row < 0 || row + 1 >= static_cast<int>(lines->size())) return false;
  std::swap((*lines)[row], (*lines)[row + 1]);
  ++m_changes;
  Refresh(kDown);
  return true;
}

std::int32_t StoreNewCodeStructure(CCsManager* manager, std::int32_t codeField, const CsNewStructureAnswer& answer,
                                   bool keepLinear) {
  if (!manager) return -1;
  // Choice 1 copies the structure named in the answer; other choices start from the standard
  // structure. Choice 0 then empties the first part and sets the chosen type.
  const CCodeStructure* source = manager->GetCodeStructure(codeField, answer.choice == 1 ? answer.source : 0);
  if (!source) return -1;
  CCodeStructure made(*source);
  if (answer.choice == 0) {
    made.GetLines(CCodeStructure::kPartFirst).clear();
    made.SetSymbology(answer.codeType);
    // Unless keepLinear is set, the linear type of an empty structure starts at 300 rather than at
    // that of the standard structure.
    if (!keepLinear) made.SetCompositeSymbology(300);
  }
  // Every project number taken: nothing is made, rather than a structure under -1.
  const std::int32_t number = manager->GetFreeNumber();
  if (number < 1) return -1;
  made.SetUnsaved(true);
  made.SetNumber(number);
  made.SetName(answer.name);
  return manager->StoreCodeStructure(codeField, &made) ? made.GetNumber() : -1;
}

std::int32_t CCodeStructureEditing::NewStructure(const CsNewStructureAnswer& answer) {
  if (!m_current) return -1;
  const std::int32_t number = StoreNewCodeStructure(m_manager, m_field.GetCodeFieldNumber(), answer, false);
  if (number < 0) return -1;
  // May ask about a faulty current structure that has changes; the new one is already stored by
  // then.
  SwitchStructure(number);
  Refresh();
  return number;
}

// Changes the copy only; the count makes SwitchStructure store the new name.
bool CCodeStructureEditing::Rename(std::u16string_view name) {
  if (!m_current) return false;
  m_current->SetName(name);
  ++m_changes;
  return true;
}

std::int32_t CCodeStructureEditing::CheckStructure() const {
  if (!m_current) return kCsErrUnknownEntry;
  // Built on a copy: the check must not leave its build results in the edited lines.
  CCodeStructure build(*m_current);
  std::u16string code, composite, plain;
  std::int32_t error = kCsErrNone, firstPartError = kCsErrNone;
  if (!build.BuildCodeString(m_contents, code, composite, plain, &error, &firstPartError))
    return m_part == 2 ? firstPartError : error;
  TYSymbology info;
  if (!g_dbCodeDependencies.GetSymbology(EditedType(), &info)) return kCsErrNone;
  const auto length = static_cast<std::int32_t>(code.size());
  // Both -1 and 0 mean no upper limit, and a minimum of 0 or less means no lower one. The limits
  // themselves are allowed: with a maximum of 20, length 20 passes and 21 is too long. A type the
  // database does not know is not checked for length.
  if (info.maxLength != -1 && info.maxLength != 0 && length > info.maxLength) return kCsErrTooLong;
  if (info.minLength > 0 && length < info.minLength) return kCsErrTooShort;
  return kCsErrNone;
}

// True lets the editor close. Yes keeps the faulty structure; No drops it, after which GetResult
// returns false and leaves the caller's structure untouched. Cancel returns false with everything
// kept for further editing.
bool CCodeStructureEditing::Confirm() {
  if (CheckStructure() == kCsErrNone) return true;
  const int answer =
      qel::QelAppMessageBox(qel::LoadQelString(kMsgKeepFaulty), qel::MB_YESNOCANCEL | qel::MB_ICONWARNING);
  if (answer == qel::IDCANCEL) return false;
  if (answer == qel::IDNO) m_current.reset();
  return true;
}

bool CCodeStructureEditing::GetResult(CCodeStructure* out) const {
  if (!m_current || !out) return false;
  out->Copy(*m_current);
  return true;
}
