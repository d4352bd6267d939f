#pragma once
// What the subcommands that draw labels share: the engine on a resource folder, code
// structures that give each barcode a constant, and the label bitmap as a binary PBM.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "codes/structures/CodeStructure.h"
#include "codes/structures/CodeStructureSource.h"
#include "foundation/Geometry.h"

namespace qel {
class CLabel;
}

namespace qeltool {

// The engine runs on the folder given, or on an empty one of its own that it removes.
class EngineRun {
 public:
  explicit EngineRun(const std::string& folder = {});
  ~EngineRun();
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;
  bool Ok() const { return !m_folder.empty(); }
  const std::string& Folder() const { return m_folder; }

 private:
  std::string m_folder;
  bool m_own = false;
};

// One structure per code field and structure number: a constant of the symbology of a
// code type. A lookup of an unknown pair finds the first structure of its code field.
class ConstantCodeStructures : public CCodeStructureSource {
 public:
  CCodeStructure* GetCodeStructure(std::int32_t n, std::int32_t number) override;
  int ListCodeFields(std::int32_t, std::int32_t, CCedListFieldData*) override { return 0; }
  // False when no symbology has the code type.
  bool Set(std::int32_t n, std::int32_t number, std::int32_t codeType, const std::u16string& text);

 private:
  std::map<std::pair<std::int32_t, std::int32_t>, std::unique_ptr<CCodeStructure>> m_structures;
};

// Writes "qeltool: field N (VARIABLE): why" on standard error for each visible field the
// engine did not draw, and returns how many there were.
int ReportUndrawnFields(const qel::CLabel& label);

// "P4", the size, then the rows of (width + 7) / 8 bytes taken from rows of stride bytes.
std::string Pbm(const qel::Size& size, int stride, const std::uint8_t* bits);

}  // namespace qeltool
