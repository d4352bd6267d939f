#include "devres/resources/HalvornCode.h"

#include "codes/fielddb/CedListFieldData.h"
#include "codes/structures/CodeFieldData.h"
#include "codes/structures/CodeStructure.h"
#include "devres/codestructures/CodeStructureHost.h"
#include "devres/codestructures/CodeStructureStore.h"
#include "devres/resources/ResourceArchive.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"

namespace {

constexpr std::uint32_t kMsgIdInUse = 1236;
constexpr std::uint32_t kMsgCodeExport = 1390;
// The code field whose editor a code resource opens.
constexpr std::int32_t kEditedCodeField = 31;
constexpr std::int32_t kEditedCodeFieldRy = 110;

CCodeStructureHost* HostOf(CResourceOwner* owner) { return dynamic_cast<CCodeStructureHost*>(owner); }

}  // namespace

bool CHalvornCode::Serialize(qel::CArchive& ar) {
  if (!CHalvornResource::Serialize(ar)) return false;
  TYCodeArchive record{m_xml};
  if (!record.Serialize(ar)) return false;
  if (ar.IsLoading()) m_xml = std::move(record.xml);
  return true;
}

void CHalvornCode::Assign(const CHalvornCode& source) {
  if (&source == this) return;
  CHalvornResource::Assign(source);
  m_xml = source.m_xml;
}

bool CHalvornCode::Rename(std::u16string_view name, int32_t number) {
  CResourceOwner* owner = GetOwner();
  if (!owner || (number == GetNumber() && name == GetName())) return false;
  CCodeStructure cs;
  if (!cs.LoadXmlString(m_xml)) return false;
  const int32_t oldNumber = GetNumber();
  bool ok = true;
  if (number != oldNumber) {
    if (owner->CountResourcesWithNumber(kResourceCode, number) > 0) {
      qel::QelAppMessageBox(qel::LoadQelString(kMsgIdInUse), qel::MB_OK);
      ok = false;
    } else {
      SetNumber(number);
      cs.SetNumber(GetNumber());
    }
  }
  if (name != GetName()) {
    SetName(name);
    cs.SetName(name);
  }
  cs.GetXml(m_xml);
  CCodeStructureHost* host = HostOf(owner);
  CCodeStructureStore* manager = host ? host->GetCodeStructureManager() : nullptr;
  if (ok && manager) {
    // A renumbered structure replaces its old entry rather than standing beside it, so
    // that the next save does not bring the old number back.
    if (GetNumber() != oldNumber) manager->DeleteCodeStructure(0, oldNumber);
    manager->StoreCodeStructure(GetNumber(), &cs);
  }
  return ok;
}

bool CHalvornCode::ExportVyNetFile() {
  qel::QelAppMessageBox(qel::LoadQelString(kMsgCodeExport), qel::MB_OK);
  return true;
}

void CHalvornCode::ImportFrom(const CHalvornCode* source, int32_t number, DeviceType type) {
  if (!source) return;
  CHalvornResource::Assign(*source);
  SetNumber(number);
  CCodeStructure cs;
  if (!source->m_xml.empty()) cs.LoadXmlString(source->m_xml);
  cs.SetNumber(GetNumber());
  cs.SetDeviceMask(CodeDeviceMaskOf(type));
  cs.GetXml(m_xml);
}

bool CHalvornCode::EditProperties() {
  CResourceOwner* owner = GetOwner();
  if (!owner) return false;
  CCodeStructureHost* host = HostOf(owner);
  CCodeStructureStore* manager = host ? host->GetCodeStructureManager() : nullptr;
  if (!manager) return false;
  const DeviceType type = owner->GetDeviceType();
  CCedListFieldData contents;
  const bool hasFieldDb = host->FillContentList(contents);
  CCodeFieldData field;
  field.SetCodeFieldNumber(type == kDeviceRy ? kEditedCodeFieldRy : kEditedCodeField);
  field.SetProjectStructureNumber(GetInternal() ? 0 : GetNumber());
  field.SetDeviceType(type);
  const bool ok = manager->EditCodeStructure(&field, &contents);
  if (ok && hasFieldDb) host->ApplyTexts(contents);
  contents.RemoveAll();
  return ok;
}
