#include "codes/fielddb/LayoutFieldVar.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

#include "codes/fielddb/GofLayFieldDataFactory.h"
#include "codes/fielddb/CmdVariableSetData.h"

namespace {

// The text of a text or simple-text record, none for any other.
template <typename Data>
auto* TextOf(Data* data) {
  using Text = std::conditional_t<std::is_const_v<Data>, const CGofLayFieldTextBase, CGofLayFieldTextBase>;
  if (!data || (data->GetType() != kLayText && data->GetType() != kLaySimpleText)) return static_cast<Text*>(nullptr);
  return dynamic_cast<Text*>(data);
}

// Kinds whose content a copied variable takes over; the others keep what the factory made.
bool CopiesContent(LayFieldKind kind) {
  switch (kind) {
    case kLayText: case kLayCode: case kLayLogo: case kLayRegion: case kLaySimpleText: case kLayClock: return true;
    default: return false;
  }
}

// Variables that VyNet data of device programs before 7.40 do not know.
bool UnknownBefore740(VariableId id) { return id == 25 || id == 26 || (id >= 134 && id <= 145); }

}  // namespace

bool CLayoutFieldVar::IsOfMyKind(const CGofLayFieldData* data) const {
  return data && static_cast<std::int32_t>(data->GetType()) == m_kind;
}

CLayoutFieldVar& CLayoutFieldVar::Copy(const CLayoutFieldVar& s) {
  if (&s == this) return *this;
  m_id = s.m_id;
  m_name = s.m_name;
  m_dataInField = s.m_dataInField;
  m_group = s.m_group;
  m_vyNetCode = s.m_vyNetCode;
  m_length = s.m_length;
  m_kind = s.m_kind;
  m_standard = s.m_standard;
  m_minWidth = s.m_minWidth;
  m_minHeight = s.m_minHeight;
  m_defaultValue = s.m_defaultValue;
  m_version = s.m_version;
  m_productGroup = s.m_productGroup;
  m_printer = s.m_printer;
  m_alignment = s.m_alignment;
  m_deviceType = s.m_deviceType;
  m_codeStructure = s.m_codeStructure;
  m_function = s.m_function;
  m_attribute = s.m_attribute;
  m_storageType = s.m_storageType;

  std::unique_ptr<CGofLayFieldData> data;
  if (s.m_data) {
    data = CGofLayFieldDataFactory::CreateFieldData(&s);
    // A record of another kind than the source's own is left as the factory made it.
    if (data && CopiesContent(data->GetType())) data->Assign(*s.m_data);
  }
  m_data = std::move(data);
  return *this;
}

bool CLayoutFieldVar::GetDefaultText(std::u16string& out) const {
  if (!m_data) return false;
  out.clear();
  const CGofLayFieldTextBase* record = TextOf(m_data.get());
  if (!record) return false;
  const std::u16string& text = record->GetText();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR LF already in the text stays one line end.
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
    out += text[i];
  }
  return true;
}

bool CLayoutFieldVar::SetDefaultText(const std::u16string& text) {
  CGofLayFieldTextBase* record = TextOf(m_data.get());
  if (!record) return false;
  record->SetText(text);
  return true;
}

bool CLayoutFieldVar::IsWeightOrPriceVariable() const {
  static constexpr VariableId kIds[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   49,  57,
                                        58,  111, 112, 113, 115, 116, 117, 119, 120, 121, 122};
  return std::find(std::begin(kIds), std::end(kIds), m_id) != std::end(kIds);
}

std::uint16_t CLayoutFieldVar::GetVyNetCode(std::uint16_t version) const {
  if (version < 740 && UnknownBefore740(m_id)) return 0xFFFF;
  return static_cast<std::uint16_t>(m_vyNetCode);
}

void CLayoutFieldVar::Undo(qel::CCommand* command) {
  if (!command || !command->IsDone()) return;
  switch (command->GetType()) {
    case qel::kCmdDoNothing:
      command->SetDone(false);
      break;
    case qel::kCmdVariableSetData: {
      auto* c = dynamic_cast<qel::CCmdVariableSetData*>(command);
      // An empty old slot is what a variable without a record left there on redo.
      if (!c || (c->GetOldData() && !IsOfMyKind(c->GetOldData()))) return;
      c->SetNewData(std::move(m_data));
      m_data = c->TakeOldData();
      c->SetNewNumber(m_codeStructure);
      m_codeStructure = c->GetOldNumber();
      c->SetOldNumber(0);
      c->SetDone(false);
      break;
    }
    default:
      break;
  }
}

void CLayoutFieldVar::Redo(qel::CCommand* command) {
  if (!command || command->IsDone()) return;
  switch (command->GetType()) {
    case qel::kCmdDoNothing:
      command->SetDone(true);
      break;
    case qel::kCmdVariableSetData: {
      auto* c = dynamic_cast<qel::CCmdVariableSetData*>(command);
      if (!c || !IsOfMyKind(c->GetNewData())) return;
      c->SetOldData(std::move(m_data));
      m_data = c->TakeNewData();
      c->SetOldNumber(m_codeStructure);
      m_codeStructure = c->GetNewNumber();
      c->SetNewNumber(0);
      c->SetDone(true);
      break;
    }
    default:
      break;
  }
}

CLayoutFieldVar* FindVariableInList(const std::vector<CLayoutFieldVar*>* list, VariableId id) {
  if (!list) return nullptr;
  for (CLayoutFieldVar* v : *list)
    if (v && v->GetVariableId() == id) return v;
  return nullptr;
}

// Here rather than in the factory's unit: the factory knows field kinds and values only.
std::unique_ptr<CGofLayFieldData> CGofLayFieldDataFactory::CreateFieldData(const CLayoutFieldVar* variable) {
  if (!variable) return nullptr;
  return CreateFieldData(variable->GetKind(), variable->GetDefaultValue(), variable->GetDeviceType());
}
