#include "devres/codestructures/CsManager.h"

#include <memory>

#include <algorithm>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/structures/CodeFieldData.h"
#include "devres/codestructures/CodeStructureEditor.h"
#include "devres/codestructures/ComboSink.h"

CCsManager::CCsManager(DeviceType type, CResourceOwner* combination)
    : m_mask(CodeDeviceMaskOf(type)), m_db(std::make_unique<CDbCodestructures>(combination)) {}

bool CCsManager::LoadFromProject() { return m_db->LoadFromProject(); }

bool CCsManager::DeleteCodeStructure(std::int32_t n, std::int32_t number) {
  return m_db->DeleteCodeStructure(n, number, m_mask);
}

CCodeStructure* CCsManager::GetCodeStructure(std::int32_t n, std::int32_t number) {
  return m_db->GetCodeStructure(n, number, m_mask);
}

bool CCsManager::StoreCodeStructure(std::int32_t n, const CCodeStructure* cs) {
  return m_db->StoreCodeStructure(n, cs);
}

std::int32_t CCsManager::GetFreeNumber() { return m_db->GetFreeNumber(m_mask); }

bool CCsManager::SaveToProject() { return m_db->SaveToProject(); }

int CCsManager::ListCodeStructures(CodeStructurePointers* list) { return m_db->ListCodeStructures(list, m_mask); }

int CCsManager::ListCodeFields(std::int32_t n, std::int32_t number, CCedListFieldData* list) {
  const CCodeStructure* cs = GetCodeStructure(n, number);
  if (!cs || !list) return 0;
  int added = 0;
  for (const CCodeStructureLine& line : cs->GetLines(CCodeStructure::kPartFirst)) {
    TYCodeElement element;
    if (!g_dbCodeDependencies.GetCodeElement(line.CODEINHALT, &element) || element.variableId == kNoVariable)
      continue;
    auto item = std::make_unique<TYCedItem>();
    item->id = element.variableId;
    item->text = line.WERT;
    item->kind = kCedItemFromStructure;
    if (list->Add(std::move(item))) ++added;
  }
  return added;
}

std::int32_t CCsManager::FillComboBox(CComboSink& combo, std::int32_t n, std::int32_t number) {
  combo.Clear();
  int items = 0, selected = -1;
  auto add = [&](const std::u16string& name, std::int32_t data) {
    combo.Add(name, data);
    if (data == number) selected = items;
    ++items;
  };
  if (const CCodeStructure* standard = GetCodeStructure(n, 0)) add(standard->GetName(), 0);
  CodeStructurePointers project;
  ListCodeStructures(&project);
  std::int32_t highest = 0;
  for (const CCodeStructure* cs : project) {
    add(cs->GetName(), cs->GetNumber());
    highest = std::max(highest, cs->GetNumber());
  }
  if (selected >= 0) combo.Select(selected);
  return highest;
}

bool CCsManager::EditCodeStructure(CCodeFieldData* field, CCedListFieldData* contents) {
  if (!field) return false;
  CCodeStructure receiver;
  bool delivered = false;
  CCodeStructureEditor* editor = GetCodeStructureEditor();
  const bool ok = editor && editor->Run(*this, contents, *field, field->IsForDeviceType(kDeviceRy), receiver, delivered);
  if (ok && delivered) {
    StoreCodeStructure(field->GetCodeFieldNumber(), &receiver);
    SaveToProject();
  } else {
    m_db->DiscardUnsaved();
  }
  return ok;
}
