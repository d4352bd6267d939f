#include "codes/fielddb/DbLayoutFields.h"

#include <cstdio>
#include <type_traits>

#include "codes/fielddb/GofLayFieldDataFactory.h"
#include "codes/fielddb/VariableNames.h"
#include "foundation/AppMode.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

namespace {

// The device types whose variables a list of type `requested` shows: the type itself and
// its platform; a Vy list also shows the printer's variables, a Qo list the Fe2's.
bool ListsVariable(DeviceType item, DeviceType requested) {
  if (item == requested || item == GetDevicePlatform(requested)) return true;
  return (requested == kDeviceVy && item == kDeviceLabelPrinter) || (requested == kDeviceQo && item == kDeviceFe2);
}

// Groups and content lists: the type itself and its platform.
bool ListsGroup(DeviceType item, DeviceType requested) {
  return item == requested || item == GetDevicePlatform(requested);
}

// The lookups by kind and by VyNet code.
bool FindsVariable(DeviceType item, DeviceType requested) {
  switch (requested) {
    case kDeviceQo: return item == kDeviceQo || item == kDeviceFe2;
    case kDeviceVy: return item == kDeviceVy || item == kDeviceLabelPrinter;
    case kDeviceTzaChina: case kDeviceTzaKorea: case kDeviceTzaThailand: return item == kDeviceQo;
    default: return item == requested;
  }
}

bool IsTextKind(std::int32_t kind) { return kind == kLayText || kind == kLaySimpleText; }

// The text record of a text or simple-text variable, or none.
template <typename Var>
auto* TextData(Var& v) {
  using Text = std::conditional_t<std::is_const_v<Var>, const CGofLayFieldTextBase, CGofLayFieldTextBase>;
  auto* data = v.GetDefaultData();
  return data && IsTextKind(data->GetType()) ? dynamic_cast<Text*>(data) : static_cast<Text*>(nullptr);
}

std::u16string RyName(VariableId id, const std::u16string& name) {
  char number[16];
  std::snprintf(number, sizeof number, "%04d: ", static_cast<int>(id));
  return qel::Utf8ToUtf16(number) + name;
}

}  // namespace

void CDbLayoutFields::RemoveAll() {
  for (Index& index : m_byId) index.clear();
  for (Index& index : m_byGroup) index.clear();
  m_variableIds.clear();
  m_groupIds.clear();
  m_variables.clear();
  m_groups.clear();
}

CDbLayoutFields& CDbLayoutFields::Copy(const CDbLayoutFields& source) {
  if (&source == this) return *this;
  RemoveAll();
  // The copies keep their names: naming again would put a Ry number in front twice.
  for (const auto& v : source.m_variables) Append(std::make_unique<CLayoutFieldVar>(*v));
  for (const auto& g : source.m_groups) AddGroup(std::make_unique<CVarFieldGroup>(*g));
  return *this;
}

bool CDbLayoutFields::Append(std::unique_ptr<CLayoutFieldVar> variable) {
  if (!variable || !m_variableIds.insert(variable->GetVariableId()).second) return false;
  CLayoutFieldVar* v = variable.get();
  m_variables.push_back(std::move(variable));
  IndexVariable(v);
  return true;
}

bool CDbLayoutFields::AddVariable(std::unique_ptr<CLayoutFieldVar> variable) {
  if (!variable || m_variableIds.count(variable->GetVariableId())) return false;
  CLayoutFieldVar& v = *variable;
  const std::u16string fileName = v.GetName();
  TranslateVariableName(&v);
  if (v.GetDeviceType() == kDeviceRy) v.SetName(RyName(v.GetVariableId(), v.GetName()));
  SettleDefaults(v, fileName);
  return Append(std::move(variable));
}

// A text whose default value is the name the file gave shows the designer's name instead;
// a preview shows no default texts. The default data start from the value as settled.
void CDbLayoutFields::SettleDefaults(CLayoutFieldVar& v, const std::u16string& fileName) const {
  if (IsTextKind(v.GetKind())) {
    if (qel::EqualsNoCase(v.GetDefaultValue(), fileName)) v.SetDefaultValue(v.GetName());
    if (qel::IsPreviewRun()) v.SetDefaultValue(u"");
  }
  if (v.GetDataInField() == 0 && !v.GetDefaultData())
    v.SetDefaultData(CGofLayFieldDataFactory::CreateFieldData(&v));
}

bool CDbLayoutFields::AddGroup(std::unique_ptr<CVarFieldGroup> group) {
  if (!group || !m_groupIds.insert(group->GetId()).second) return false;
  TranslateGroupName(group.get());
  m_groups.push_back(std::move(group));
  return true;
}

void CDbLayoutFields::IndexIn(Family family, CLayoutFieldVar* v) {
  m_byId[family].insert_or_assign(v->GetVariableId(), v);
  m_byGroup[family].emplace(v->GetGroup(), v);
}

void CDbLayoutFields::IndexVariable(CLayoutFieldVar* v) {
  if (!v) return;
  m_byId[kAll].insert_or_assign(v->GetVariableId(), v);
  switch (v->GetDeviceType()) {
    case kDeviceQo: case kDeviceTzaChina: case kDeviceTzaKorea: case kDeviceTzaThailand: IndexIn(kQo, v); break;
    case kDeviceVy: IndexIn(kVy, v); break;
    case kDeviceLabelPrinter: IndexIn(kPrinter, v), IndexIn(kVy, v); break;
    case kDeviceRy: IndexIn(kRy, v); break;
    case kDeviceFe2: IndexIn(kFe2, v), IndexIn(kQo, v); break;
    default: break;
  }
}

int CDbLayoutFields::FamilyOf(DeviceType requested) {
  switch (requested) {
    case kDeviceQo: case kDeviceTzaChina: case kDeviceTzaKorea: case kDeviceTzaThailand: return kQo;
    case kDeviceVy: return kVy;
    case kDeviceLabelPrinter: return kPrinter;
    case kDeviceRy: return kRy;
    case kDeviceFe2: return kFe2;
    default: return -1;
  }
}

CLayoutFieldVar* CDbLayoutFields::Lookup(const Index& index, std::int32_t key) {
  const auto it = index.find(key);
  return it == index.end() ? nullptr : it->second;
}

CLayoutFieldVar* CDbLayoutFields::FindVariable(VariableId id, DeviceType type) const {
  const int family = FamilyOf(type);
  return family < 0 ? nullptr : Lookup(m_byId[family], id);
}

CLayoutFieldVar* CDbLayoutFields::FindVariableById(VariableId id) const { return Lookup(m_byId[kAll], id); }

CLayoutFieldVar* CDbLayoutFields::FindFirstInGroup(FieldGroupId group, DeviceType type) const {
  const int family = FamilyOf(type);
  return family < 0 ? nullptr : Lookup(m_byGroup[family], group);
}

CLayoutFieldVar* CDbLayoutFields::FindVariableByKind(std::int32_t kind, DeviceType type) const {
  CLayoutFieldVar* found = nullptr;
  for (const auto& v : m_variables)
    if (v->GetVariableId() >= kFirstGenericVariable && v->GetKind() == kind && FindsVariable(v->GetDeviceType(), type))
      found = v.get();
  return found;
}

CLayoutFieldVar* CDbLayoutFields::FindVariableByVyNetCode(std::uint16_t code, DeviceType type) const {
  CLayoutFieldVar* found = nullptr;
  for (const auto& v : m_variables)
    if (v->GetStoredVyNetCode() == static_cast<std::int32_t>(code) && FindsVariable(v->GetDeviceType(), type))
      found = v.get();
  return found;
}

int CDbLayoutFields::ListVariables(std::vector<CLayoutFieldVar*>* list, DeviceType type) const {
  if (!list) return 0;
  list->clear();
  for (const auto& v : m_variables)
    if (ListsVariable(v->GetDeviceType(), type)) list->push_back(v.get());
  return static_cast<int>(list->size());
}

int CDbLayoutFields::ListGroups(std::vector<CVarFieldGroup*>* list, DeviceType type) const {
  if (!list) return 0;
  list->clear();
  for (const auto& g : m_groups)
    if (ListsGroup(g->GetDeviceType(), type)) list->push_back(g.get());
  return static_cast<int>(list->size());
}

int CDbLayoutFields::FillContentList(CCedListFieldData* list, DeviceType type) const {
  if (!list) return 0;
  int made = 0;
  for (const auto& v : m_variables) {
    if (!ListsGroup(v->GetDeviceType(), type)) continue;
    auto item = std::make_unique<TYCedItem>();
    item->id = v->GetVariableId();
    item->kind = kCedItemFromDatabase;
    const CGofLayFieldTextBase* text = TextData(*v);
    item->text = text ? text->GetText() : v->GetName();
    if (list->Add(std::move(item))) ++made;
  }
  return made;
}

bool CDbLayoutFields::LoadVarList(const std::u16string& path, CRangeProgressControl* progress,
                                  const std::u16string& section, bool mark, int unused1, int unused2) {
  std::vector<CLayoutFieldVar*> vars;
  vars.reserve(m_variables.size());
  for (const auto& v : m_variables) vars.push_back(v.get());
  return CVarListStorage().Load(path, &vars, progress, section, mark, unused1, unused2);
}

int CDbLayoutFields::ApplyTexts(const CCedListFieldData* list, const CLabelFieldQuery* label) {
  if (!list) return 0;
  int set = 0;
  for (const auto& v : m_variables) {
    CGofLayFieldTextBase* data = TextData(*v);
    std::u16string text;
    std::int32_t kind = 0;
    if (!data || !list->GetItem(v->GetVariableId(), &text, &kind)) continue;
    const bool applies = kind == kCedItemEdited ||
                         (kind == kCedItemFromStructure && (!label || !label->HasVisibleFieldOfVariable(v->GetVariableId())));
    if (!applies) continue;
    data->SetText(text);
    ++set;
  }
  return set;
}

namespace {

// The string-table text of a name's string into `name`; false when there is none.
bool LoadName(std::uint32_t stringId, std::u16string& name) {
  if (stringId == 0 || !qel::HasQelString(stringId)) return false;
  name = qel::LoadQelString(stringId);
  return true;
}

}  // namespace

bool CDbLayoutFields::TranslateVariableName(CLayoutFieldVar* v) const {
  std::u16string name;
  if (!v || !LoadName(VariableNameStringId(v->GetDeviceType(), v->GetVariableId()), name)) return false;
  v->SetName(name);
  return true;
}

bool CDbLayoutFields::TranslateGroupName(CVarFieldGroup* g) const {
  std::u16string name;
  if (!g || !LoadName(GroupNameStringId(g->GetDeviceType(), g->GetId()), name)) return false;
  g->SetName(name);
  return true;
}
