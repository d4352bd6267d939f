#pragma once
// CDbLayoutFields: the variable database of a combination (or of a label that keeps one of
// its own): every device variable a layout field can be bound to, and the groups in which the
// designer offers them. Filled once by a field database reader or as a copy; afterwards only
// the variables' default data change. Variables are indexed per device family, so that a
// label of any device type finds the variables meant for it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/fielddb/LabelFieldQuery.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "codes/fielddb/VarFieldGroup.h"
#include "codes/fielddb/VarListStorage.h"
#include "foundation/DeviceType.h"

// Numbers from here up are the generic variables of a layout-field kind.
inline constexpr VariableId kFirstGenericVariable = 900;

class CDbLayoutFields {
 public:
  CDbLayoutFields() = default;
  CDbLayoutFields(const CDbLayoutFields&) = delete;
  CDbLayoutFields& operator=(const CDbLayoutFields&) = delete;
  virtual ~CDbLayoutFields() = default;

  // Empties this database, then adds a copy of every variable and group of the source, names
  // and default data as they stand. Onto itself: nothing.
  virtual CDbLayoutFields& Copy(const CDbLayoutFields& source);
  // Takes the variable: names it from the string table (Ry variables with their number in
  // front), settles the default value of a text, makes its default data and indexes it.
  // False, and the variable deleted, for none or a VariableId already present.
  virtual bool AddVariable(std::unique_ptr<CLayoutFieldVar> variable);
  // Takes the group and names a Ry group from the string table. False, and the group
  // deleted, for none or a FieldGroupId already present.
  virtual bool AddGroup(std::unique_ptr<CVarFieldGroup> group);

  // The variable of the whole id in the index of the requested type's family; none for a
  // type without one.
  virtual CLayoutFieldVar* FindVariable(VariableId id, DeviceType type) const;
  // Any device type.
  virtual CLayoutFieldVar* FindVariableById(VariableId id) const;
  // The generic variable (900 and up) of a layout-field kind; the last one in list order.
  virtual CLayoutFieldVar* FindVariableByKind(std::int32_t kind, DeviceType type) const;
  // The last variable whose VyNet code is `code`; a variable without code never matches.
  virtual CLayoutFieldVar* FindVariableByVyNetCode(std::uint16_t code, DeviceType type) const;
  // The first variable indexed for the group in the requested type's family, or none.
  virtual CLayoutFieldVar* FindFirstInGroup(FieldGroupId group, DeviceType type) const;

  // Empty the list, then the matching variables (groups), borrowed, in database order;
  // their number. 0 without a list.
  virtual int ListVariables(std::vector<CLayoutFieldVar*>* list, DeviceType type) const;
  virtual int ListGroups(std::vector<CVarFieldGroup*>* list, DeviceType type) const;
  // One item (kind 0) per matching variable: its id and its text, or its name when it has no
  // text. The number made; 0 without a list.
  virtual int FillContentList(CCedListFieldData* list, DeviceType type) const;
  // The initial texts of `section` of a var-list file into the variables.
  virtual bool LoadVarList(const std::u16string& path, CRangeProgressControl* progress,
                           const std::u16string& section, bool mark, int unused1 = 0, int unused2 = 0);
  // Sets the text of each text variable from its item: an edited item always, an item of a
  // code structure when no label is given or the label shows no field of the variable. The
  // number set; 0 without a list.
  virtual int ApplyTexts(const CCedListFieldData* list, const CLabelFieldQuery* label);
  // Enters the variable into the indexes of its family. Nothing for none.
  virtual void IndexVariable(CLayoutFieldVar* variable);
  // The name from the string table; false when the string table has none for it.
  virtual bool TranslateGroupName(CVarFieldGroup* group) const;
  virtual bool TranslateVariableName(CLayoutFieldVar* variable) const;

  // Deletes every variable and group.
  void RemoveAll();
  std::size_t GetVariableCount() const { return m_variables.size(); }
  // Borrowed, in the order added; none past the end.
  CLayoutFieldVar* GetVariableAt(std::size_t i) const { return i < m_variables.size() ? m_variables[i].get() : nullptr; }
  std::size_t GetGroupCount() const { return m_groups.size(); }
  CVarFieldGroup* GetGroupAt(std::size_t i) const { return i < m_groups.size() ? m_groups[i].get() : nullptr; }

 private:
  // The families the indexes are kept for.
  enum Family { kAll, kVy, kPrinter, kQo, kFe2, kRy, kFamilies };
  using Index = std::unordered_map<std::int32_t, CLayoutFieldVar*>;

  // The family whose indexes answer the id lookups of a requested type; -1 for none.
  static int FamilyOf(DeviceType requested);
  static CLayoutFieldVar* Lookup(const Index& index, std::int32_t key);
  bool Append(std::unique_ptr<CLayoutFieldVar> variable);
  void IndexIn(Family family, CLayoutFieldVar* variable);
  void SettleDefaults(CLayoutFieldVar& variable, const std::u16string& fileName) const;

  std::vector<std::unique_ptr<CLayoutFieldVar>> m_variables;
  std::vector<std::unique_ptr<CVarFieldGroup>> m_groups;
  // By VariableId: the variable indexed last. By FieldGroupId: the first variable of the
  // group. Keys are the whole numbers.
  Index m_byId[kFamilies];
  Index m_byGroup[kFamilies];
  // The numbers in the two lists.
  std::unordered_set<VariableId> m_variableIds;
  std::unordered_set<FieldGroupId> m_groupIds;
};
