#include "project/Combination.h"

#include <algorithm>
#include <array>
#include <vector>

#include "codes/fielddb/FieldDbFiles.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "label/DeviceLayoutRegistry.h"
#include "devres/resources/HalvornLabel.h"
#include "devres/fonts/DeviceFontList.h"
#include "devres/fonts/DeviceFontName.h"
#include "devres/fonts/UtilsTtf.h"
#include "devfield/text/GofUtils.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsGeneral.h"
#include "foundation/UtilsSystemOps.h"
#include "label/LabelHost.h"

using qel::CUtilsSystemOps;

namespace {

CCombinationDialogs* g_dialogs = nullptr;

constexpr std::uint32_t kIdsNoFreeNumber = 1176;
constexpr std::uint32_t kIdsTrueTypeMissing = 1282;

constexpr std::array<std::int32_t, 40> kStandardFonts = {
    4110,  4118,  4123,  5134,  5141,  5145,  6160,  6166,  6171,  6175,  6176,  10247, 15367, 15369,
    15375, 15378, 15379, 20486, 20487, 20489, 20491, 20492, 20494, 20495, 20497, 20499, 20503, 20507,
    20508, 21511, 21531, 22555, 25610, 25614, 25619, 25624, 25629, 25636, 25641, 26665};
constexpr std::array<std::int32_t, 2> kStandardLogos = {0, 44444};
constexpr std::array<std::int32_t, 9> kStandardCodes = {0, 1031, 1032, 1033, 1034, 1035, 1211, 1212, 1236};

template <std::size_t N>
bool Holds(const std::array<std::int32_t, N>& table, std::int32_t number) {
  return std::find(table.begin(), table.end(), number) != table.end();
}

// The font's name in the machine-wide list of device fonts.
std::u16string ListName(const CHalvornFont& font, DeviceType type) {
  return DeviceFontName(font.GetNumber(), GetDevicePlatform(type), static_cast<std::uint32_t>(font.WNDFNT_SIZE),
                        font.WNDFNT_WEIGHT, static_cast<std::uint32_t>(font.WNDFNT_FMT));
}

bool KindMatches(ResourceKind filter, const CHalvornResource* r) {
  return filter == kResourceAny || r->GetKind() == filter;
}

std::unique_ptr<CCorrelationTable> MakeCorrelationTable(DeviceType type) {
  std::unique_ptr<CCorrelationTable> table;
  switch (type) {
    case kDeviceQo: table = std::make_unique<CHalvornCorrelationTable>(0); break;
    case kDeviceVy:
    case kDeviceLabelPrinter: table = std::make_unique<CHalvornCorrelationTable>(1); break;
    case kDeviceFe2:
    case kDeviceTzaChina: table = std::make_unique<CGB2312CorrelationTable>(); break;
    case kDeviceTzaKorea: table = std::make_unique<CHangulCorrelationTable>(); break;
    case kDeviceTzaThailand: table = std::make_unique<CThaiCorrelationTable>(); break;
    default: break;
  }
  if (table) table->Fill();
  return table;
}

}  // namespace

void SetCombinationDialogs(CCombinationDialogs* dialogs) { g_dialogs = dialogs; }

CCombination::CCombination(const std::u16string& folder, const std::u16string& name, DeviceType type)
    : m_name(name), m_deviceType(type), m_folder(folder) {
  m_csManager = std::make_unique<CCsManager>(type, this);
  m_correlation = MakeCorrelationTable(type);
  if (m_folder.empty() && CUtilsSystemOps::CreateTempFolder(m_folder)) m_ownsTempFolder = 1;
  m_fieldDb = std::make_unique<CDbLayoutFields>();
  // A file that cannot be read leaves the database empty; the reader has said so.
  LoadFieldDatabase(*m_fieldDb, type);
}

CCombination::~CCombination() {
  while (!m_resources.empty()) {
    CHalvornResource* r = m_resources.back();
    RemoveResource(r);
    delete r;
  }
  m_csManager.reset();
  if (EngineOwner() == this) StopEngine();
  // Labels that outlive this combination keep no engine label on its tables.
  qel::CDeviceLayoutRegistry::ForgetEnvironment(this);
  m_builder.reset();
  m_fieldDb.reset();
  m_correlation.reset();
  if (m_ownsTempFolder && !m_folder.empty()) {
    CUtilsSystemOps::ShellOperation(CUtilsSystemOps::FO_DELETE, m_folder, u"", true);
    m_ownsTempFolder = 0;
  }
}

int CCombination::ListVariables(std::vector<CLayoutFieldVar*>& list) const {
  if (!m_fieldDb) {
    list.clear();
    return 0;
  }
  return m_fieldDb->ListVariables(&list, m_deviceType);
}

CLayoutFieldVar* CCombination::FindVariable(VariableId id) const {
  return m_fieldDb ? m_fieldDb->FindVariable(id, m_deviceType) : nullptr;
}

bool CCombination::FillContentList(CCedListFieldData& list) {
  if (!m_fieldDb) return false;
  m_fieldDb->FillContentList(&list, m_deviceType);
  return true;
}

void CCombination::ApplyTexts(const CCedListFieldData& list) {
  if (m_fieldDb) m_fieldDb->ApplyTexts(&list, nullptr);
}

bool CCombination::ShowUsableChars() {
  return g_dialogs && g_dialogs->ShowUsableChars(m_correlation.get());
}

int CCombination::IsCharAvailable(char16_t ch, FontPage page) const {
  if (m_deviceType == kDeviceTzaChina || m_deviceType == kDeviceTzaKorea || m_deviceType == kDeviceTzaThailand) {
    if (!m_correlation) return 0;
    int count = 0;
    for (std::size_t i = 0; i < m_correlation->GetSize(); ++i) {
      const CCorrelation* row = m_correlation->GetAt(i);
      if (row && row->ucs2 == ch) ++count;
    }
    return count;
  }
  const FontType type = m_deviceType == kDeviceQo || m_deviceType == kDeviceFe2 ? 0 : 1;
  std::uint8_t code = 0;
  return CGofUtils().UnicodeToChar(ch, type, page, &code) == 0 ? 1 : 0;
}

bool CCombination::ShowVariableView(qel::CLabel* label) {
  std::vector<CLayoutFieldVar*> originals;
  std::vector<qel::CLayoutField*> fields;
  if (label) {
    if (CDbLayoutFields* db = label->GetFieldDatabase()) db->ListVariables(&originals, label->GetLayoutAttrs().DEVICE_TYPE);
    label->GetFieldList(fields, false, false);
  } else {
    ListVariables(originals);
  }
  std::vector<std::unique_ptr<CLayoutFieldVar>> copies;
  std::vector<CLayoutFieldVar*> view;
  for (CLayoutFieldVar* v : originals) {
    copies.push_back(std::make_unique<CLayoutFieldVar>(*v));
    view.push_back(copies.back().get());
  }
  std::vector<bool> changed(view.size(), false);
  if (!g_dialogs || !g_dialogs->ShowVariableView(view, changed, label != nullptr, fields)) return false;
  for (std::size_t i = 0; i < copies.size() && i < changed.size(); ++i) {
    const CLayoutFieldVar* copy = copies[i].get();
    if (!changed[i]) continue;
    const VariableId id = copy->GetVariableId();
    CLayoutFieldVar* target = label ? label->FindVariable(id) : FindVariable(id);
    if (!target || !target->GetDefaultData() || !copy->GetDefaultData()) continue;
    switch (target->GetDefaultData()->GetType()) {
      case 1: case 2: case 4: case 6: case 7: case 10: case 11: case 28: case 40:
        target->GetDefaultData()->Assign(*copy->GetDefaultData());
        break;
      default: break;
    }
  }
  // The defaults live in the project's variable list and, with a view, in its label too.
  const bool any = std::find(changed.begin(), changed.end(), true) != changed.end();
  if (label && any && label->GetDocument()) label->GetDocument()->SetModified(true);
  if (qel::CLabelHost* host = qel::GetLabelHost()) host->SetProjectModified();
  if (label) label->RenderFields(false);
  return true;
}

void CCombination::AddResources(const ResourceList& list) {
  for (CHalvornResource* r : list) CreateResource(r, 1, false);
}

bool CCombination::CreateResource(const CHalvornResource* source, int32_t readOnly, bool renumber) {
  if (!source) return false;
  const ResourceKind kind = source->GetKind();
  int32_t number = source->GetNumber();
  if (const auto* label = dynamic_cast<const CHalvornLabel*>(source)) {
    int32_t first = 1;
    qel::CUtilsGeneral::GetLabelNumberRange(m_deviceType, &first, nullptr);
    number = label->GetLabelNumber() + first - 1;
  }
  if (renumber && FindResource(kind, number)) {
    number = GetNextFreeNumber(kind, true);
    if (number == kNoFreeNumber) return false;
  }
  std::unique_ptr<CHalvornResource> copy;
  if (const auto* device = dynamic_cast<const CHalvornDevice*>(source)) {
    const DeviceType type = source->GetDeviceType();
    const DevicePlatform platform = type == kDeviceRy ? 2 : GetDevicePlatform(type);
    if (const auto* vy = dynamic_cast<const CHalvornDeviceVy*>(device); vy && platform == 2) {
      auto made = std::make_unique<CHalvornDeviceVy>();
      made->Assign(*vy);
      copy = std::move(made);
    } else if (const auto* qo = dynamic_cast<const CHalvornDeviceQo*>(device); qo && platform == 1) {
      auto made = std::make_unique<CHalvornDeviceQo>();
      made->Assign(*qo);
      copy = std::move(made);
    }
  } else if (const auto* label = dynamic_cast<const CHalvornLabel*>(source)) {
    auto made = std::make_unique<CHalvornLabel>();
    made->ImportFrom(label, number, m_deviceType);
    copy = std::move(made);
  } else if (const auto* font = dynamic_cast<const CHalvornFont*>(source)) {
    auto made = std::make_unique<CHalvornFont>();
    made->ImportFrom(font, number, m_folder);
    copy = std::move(made);
  } else if (const auto* logo = dynamic_cast<const CHalvornLogo*>(source)) {
    auto made = std::make_unique<CHalvornLogo>();
    made->ImportFrom(logo, number, m_folder);
    copy = std::move(made);
  } else if (const auto* code = dynamic_cast<const CHalvornCode*>(source)) {
    auto made = std::make_unique<CHalvornCode>();
    made->ImportFrom(code, number, m_deviceType);
    copy = std::move(made);
  }
  if (!copy) return false;
  copy->SetReadOnly(readOnly);
  if (!AddResource(copy.get(), nullptr)) return false;
  copy.release();
  return true;
}

std::u16string CCombination::GetDeviceFolder() const { return m_builder ? m_builder->GetFolder() : m_folder; }

int32_t CCombination::NextRyLabelNumber(int32_t n) {
  if (n == 27) return 33;
  if (n == 43) return 49;
  return n + 1;
}

int32_t CCombination::GetNextFreeNumber(ResourceKind kind, bool warn) {
  int32_t first = 1, last = 999;
  if (kind == kResourceLabel) {
    qel::CUtilsGeneral::GetLabelNumberRange(m_deviceType, &first, &last);
    if (m_deviceType == kDeviceRy) first = 17;
  } else if (kind == kResourceFont) {
    first = 60;
    last = 78;
  }
  // The numbers held, gathered once: a search of the resources per candidate made a project
  // file of many labels take minutes.
  std::vector<int32_t> held;
  held.reserve(m_resources.size());
  for (const CHalvornResource* r : m_resources)
    if (r->GetKind() == kind) held.push_back(r->GetNumber());
  std::sort(held.begin(), held.end());
  const auto isHeld = [&held](int32_t n) { return std::binary_search(held.begin(), held.end(), n); };
  int32_t candidate = first;
  bool taken = true;
  for (int32_t passes = 0; taken && passes < 999 && passes <= last; ++passes) {
    taken = isHeld(candidate);
    if (taken) candidate = m_deviceType == kDeviceRy && kind == kResourceLabel ? NextRyLabelNumber(candidate) : candidate + 1;
  }
  // A candidate past the range or still held is no free number: say so rather than hand out
  // a number that another resource has.
  if (candidate > last || isHeld(candidate)) {
    if (warn) qel::QelAppMessageBox(qel::LoadQelString(kIdsNoFreeNumber));
    return kNoFreeNumber;
  }
  return candidate;
}

size_t CCombination::CountResources(ResourceKind kind, bool includeInternal) const {
  return static_cast<size_t>(std::count_if(m_resources.begin(), m_resources.end(), [&](const CHalvornResource* r) {
    return KindMatches(kind, r) && (includeInternal || !r->GetInternal());
  }));
}

size_t CCombination::ListResources(ResourceList& list, ResourceKind kind, bool includeInternal) {
  list.clear();
  for (CHalvornResource* r : m_resources)
    if (KindMatches(kind, r) && (includeInternal || !r->GetInternal())) list.push_back(r);
  return list.size();
}

size_t CCombination::WalkLinks(ResourceList* list, const CHalvornResource* from, ResourceKind kind,
                               bool towardsUsers, std::vector<const CHalvornResource*>& path) const {
  size_t count = 0;
  path.push_back(from);
  for (CHalvornResource* p : m_resources) {
    const bool linked = towardsUsers ? from->IsUsedBy(p) : p->IsUsedBy(from);
    if (!linked || std::find(path.begin(), path.end(), p) != path.end()) continue;
    if (KindMatches(kind, p)) {
      if (list && std::find(list->begin(), list->end(), p) == list->end()) list->push_back(p);
      ++count;
    }
    count += WalkLinks(list, p, kind, towardsUsers, path);
  }
  path.pop_back();
  return count;
}

size_t CCombination::ListUsedResources(ResourceList& list, const CHalvornResource* resource, ResourceKind kind,
                                       bool clear) {
  if (clear) list.clear();
  if (!resource) return 0;
  std::vector<const CHalvornResource*> path;
  return WalkLinks(&list, resource, kind, false, path);
}

size_t CCombination::ListUsers(ResourceList& list, const CHalvornResource* resource, ResourceKind kind, bool clear) {
  if (clear) list.clear();
  if (!resource) return 0;
  std::vector<const CHalvornResource*> path;
  return WalkLinks(&list, resource, kind, true, path);
}

size_t CCombination::ResolveReferences() {
  size_t links = 0;
  for (CHalvornResource* r : m_resources) {
    std::vector<ResourceUid> ids;
    r->GetRefIds(&ids);
    for (ResourceUid id : ids) {
      CHalvornResource* user = id ? FindResourceByUid(id) : nullptr;
      // A resource never uses itself, whatever a file says.
      if (!user || user == r) continue;
      r->AddUser(user);
      ++links;
    }
    r->ClearRefIds();
  }
  return links;
}

CHalvornResource* CCombination::FindEquivalentResource(CHalvornResource* resource, bool searchEqual) {
  if (!resource) return nullptr;
  if (std::find(m_resources.begin(), m_resources.end(), resource) != m_resources.end()) return resource;
  if (!searchEqual) return nullptr;
  if (resource->GetKind() == kResourceDevice) {
    const std::u16string name = resource->GetName();
    for (CHalvornResource* r : m_resources)
      if (r->GetKind() == kResourceDevice && qel::EqualsNoCase(r->GetName(), name)) return r;
    return nullptr;
  }
  return FindResourceByUid(resource->GetUniqueId());
}

CHalvornResource* CCombination::FindResourceByUid(ResourceUid uid) const {
  for (CHalvornResource* r : m_resources)
    if (r->GetUniqueId() == uid) return r;
  return nullptr;
}

CHalvornResource* CCombination::FindResource(ResourceKind kind, int32_t number) const {
  for (CHalvornResource* r : m_resources)
    if (r->GetKind() == kind && r->GetNumber() == number) return r;
  return nullptr;
}

int32_t CCombination::CountResourcesWithNumber(ResourceKind kind, int32_t number) const {
  return static_cast<int32_t>(std::count_if(m_resources.begin(), m_resources.end(), [&](const CHalvornResource* r) {
    return r->GetKind() == kind && r->GetNumber() == number;
  }));
}

bool CCombination::AddResource(CHalvornResource* resource, CHalvornResource** equal) {
  if (!resource) return false;
  if (IsStandardResource(resource->GetUniqueId())) {
    if (resource->GetKind() == kResourceCode && !resource->GetInternal()) return false;
    resource->SetInternal(1);
  }
  CHalvornResource* same = FindEquivalentResource(resource, true);
  if (equal) *equal = same;
  if (same) return false;
  m_resources.push_back(resource);
  resource->SetOwner(this);
  return true;
}

bool CCombination::RemoveResource(CHalvornResource* resource) {
  auto it = std::find(m_resources.begin(), m_resources.end(), resource);
  if (it == m_resources.end()) return false;
  m_resources.erase(it);
  // Only a resource that lists it as a user can hold the pointer.
  for (CHalvornResource* r : m_resources) r->RemoveUser(resource);
  return true;
}

void CCombination::CloseLabelResource(CHalvornLabel* label) {
  if (!label) return;
  RemoveResource(label);
  label->SetFromLabel(nullptr);
}

void CCombination::AddChild(qel::CLabel* label) {
  if (label && std::find(m_children.begin(), m_children.end(), label) == m_children.end()) m_children.push_back(label);
}

bool CCombination::RemoveChild(qel::CLabel* label) {
  auto it = std::find(m_children.begin(), m_children.end(), label);
  if (it == m_children.end()) return false;
  m_children.erase(it);
  return true;
}

void CCombination::RegisterTrueTypeFonts() {
  CUtilsTtf ttf;
  ttf.EnumInstalledFonts();
  for (const CHalvornResource* r : m_resources) {
    const auto* font = dynamic_cast<const CHalvornFont*>(r);
    if (!font || font->GetInternal()) continue;
    if (!ttf.IsFontInstalled(font->WNDFNT_NAME)) {
      qel::QelAppMessageBox(qel::LoadQelString(kIdsTrueTypeMissing));
      continue;
    }
    ttf.RegisterFont(ListName(*font, m_deviceType), font->WNDFNT_NAME);
  }
}

std::vector<DeviceFontEntry> CCombination::DeviceFontEntries(const CUtilsTtf& installed) const {
  std::vector<DeviceFontEntry> entries;
  for (const CHalvornResource* r : m_resources) {
    const auto* font = dynamic_cast<const CHalvornFont*>(r);
    if (font && !font->GetInternal() && installed.IsFontInstalled(font->WNDFNT_NAME))
      entries.push_back({ListName(*font, m_deviceType), font->WNDFNT_NAME});
  }
  return entries;
}

void CCombination::MarkStandardResources() {
  for (CHalvornResource* r : m_resources)
    if (IsStandardResource(r->GetUniqueId())) r->SetInternal(1);
}

bool CCombination::IsStandardResource(ResourceUid uid) {
  const auto kind = static_cast<ResourceKind>(uid >> 16);
  const auto number = static_cast<std::int32_t>(uid & 0xFFFFu);
  switch (kind) {
    case kResourceLogo: return Holds(kStandardLogos, number);
    case kResourceFont: return Holds(kStandardFonts, number);
    case kResourceCode: return Holds(kStandardCodes, number);
    default: return false;
  }
}
