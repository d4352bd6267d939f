#pragma once
// CCsManager: the code-structure manager of one combination. It holds the combination's
// code structures (CDbCodestructures) and sees those of its device family only: every
// operation passes the CodeDeviceMask of the combination's device type.
#include <cstdint>
#include <memory>

#include "codes/structures/CodeDeviceMask.h"
#include "codes/structures/CodeStructureSource.h"
#include "devres/codestructures/CodeStructureStore.h"
#include "devres/codestructures/DbCodestructures.h"
#include "foundation/DeviceType.h"

class CCedListFieldData;
class CCodeFieldData;
class CComboSink;

class CCsManager : public CCodeStructureSource, public CCodeStructureStore {
 public:
  // Works on that combination's code-structure resources, or without one on the current
  // combination's.
  explicit CCsManager(DeviceType type, CResourceOwner* combination = nullptr);
  CCsManager(const CCsManager&) = delete;
  CCsManager& operator=(const CCsManager&) = delete;
  ~CCsManager() override = default;

  virtual bool LoadFromProject();
  // Runs the editor of the field's structure (the Ry dialog for a Ry field). On OK with a
  // structure the structure is stored for the field's code field and the project saved;
  // otherwise every structure still unsaved is dropped. True when the editor ended with OK.
  bool EditCodeStructure(CCodeFieldData* field, CCedListFieldData* contents) override;
  bool DeleteCodeStructure(std::int32_t n, std::int32_t number) override;
  // Project number 0: the standard structure of code field n.
  CCodeStructure* GetCodeStructure(std::int32_t n, std::int32_t number) override;
  bool StoreCodeStructure(std::int32_t n, const CCodeStructure* cs) override;
  virtual std::int32_t GetFreeNumber();
  virtual bool SaveToProject();
  virtual CodeDeviceMask GetDeviceMask() const { return m_mask; }
  // Appends one new item (kind 2: listed from a code structure) per line of the first part
  // whose element takes its value from a device variable: the variable as id, the line's
  // value as text. The number appended; 0 without the structure or a list.
  int ListCodeFields(std::int32_t n, std::int32_t number, CCedListFieldData* list) override;
  virtual int ListCodeStructures(CodeStructurePointers* list);
  // The standard structure of n (item data 0) and every project structure (its number),
  // the last item of the wanted number selected. Returns the highest project number listed.
  virtual std::int32_t FillComboBox(CComboSink& combo, std::int32_t n, std::int32_t number);

  CDbCodestructures& GetDatabase() { return *m_db; }

 private:
  CodeDeviceMask m_mask;
  std::unique_ptr<CDbCodestructures> m_db;
};
