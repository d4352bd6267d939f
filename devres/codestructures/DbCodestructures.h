#pragma once
// CDbCodestructures: the code structures of one combination in memory, the working copy of
// its code-structure resources. Standard structures serve one code field n each and are
// numbered 1000 + n; project structures are numbered from 1. Every look-up sees only the
// structures whose device mask shares a bit with the mask it is given. The lists own their
// structures; pointers handed out are borrowed.
#include <cstdint>
#include <vector>

#include "codes/structures/CodeStructure.h"
#include "devres/resources/ResourceOwner.h"

inline constexpr std::int32_t kStandardStructureBase = 1000;
inline constexpr std::int32_t kLastProjectStructure = 0xFFFE;

using CodeStructurePointers = std::vector<CCodeStructure*>;

class CDbCodestructures {
 public:
  // Works on that combination's resources, or without one on the current combination.
  explicit CDbCodestructures(CResourceOwner* combination = nullptr) : m_combination(combination) {}
  CDbCodestructures(const CDbCodestructures&) = delete;
  CDbCodestructures& operator=(const CDbCodestructures&) = delete;
  virtual ~CDbCodestructures() { RemoveAll(); }

  // Project number 0: the standard structure of code field n. When several match, the last.
  virtual CCodeStructure* GetCodeStructure(std::int32_t n, std::int32_t number, CodeDeviceMask mask);
  // Copies the structure over the one of its number and mask (a standard structure stored
  // with number 0 keeps 1000 + n), or appends a copy to the project list. False for none,
  // and for number 0 without a standard structure of n.
  virtual bool StoreCodeStructure(std::int32_t n, const CCodeStructure* cs);
  // Appends the project structures visible under the mask; the number appended.
  virtual int ListCodeStructures(CodeStructurePointers* list, CodeDeviceMask mask);
  // The first number from 1 that no project structure visible under the mask has; -1 when
  // every number up to 0xFFFE is taken.
  virtual std::int32_t GetFreeNumber(CodeDeviceMask mask);
  // Project structures only: false for number 0 and for a structure that is not there. The
  // structure's resource stays in the project.
  virtual bool DeleteCodeStructure(std::int32_t n, std::int32_t number, CodeDeviceMask mask);
  // Both lists anew from the combination's code-structure resources: those with INTERNAL
  // set are standard structures. A resource whose text does not read is skipped. False
  // without a combination.
  virtual bool LoadFromProject();
  // Writes every project structure into the combination's resource of its number (made
  // when missing) and clears its unsaved flag. False without a combination, when nothing
  // was written, or when the combination refused a resource (that structure stays unsaved).
  virtual bool SaveToProject();
  // Drops every project structure that is still unsaved.
  virtual void DiscardUnsaved();
  virtual bool RemoveAll();
  // The index in the project list (number not 0) or the standard list (number 0); -1 none.
  virtual std::ptrdiff_t FindCodeStructure(std::int32_t n, std::int32_t number, CodeDeviceMask mask) const;

  const CodeStructureList& GetStandardList() const { return m_standard; }
  const CodeStructureList& GetProjectList() const { return m_project; }

 private:
  CResourceOwner* Combination() const;

  CResourceOwner* m_combination;  // borrowed; none: the current one
  CodeStructureList m_standard;
  CodeStructureList m_project;
};
