#pragma once
// CVyNetCodeInterpreter: a barcode field's code data and code structure as the definition
// text from which a Vy device builds the barcode itself (`VyNetCodeDefinition`), the number
// list a Ry terminal takes instead (`RyCodeDefinition`), and a definition received from a
// device parsed back into code data and a new code structure.
#include <cstdint>
#include <string>
#include <string_view>

#include "codes/structures/CodeStructure.h"

class CCodeFieldData;
class CCsManager;

namespace qel {

class CVyNetCodeInterpreter {
 public:
  // The manager (borrowed, may be none) receives the structures parsed.
  explicit CVyNetCodeInterpreter(CCsManager* manager) : m_manager(manager) {}
  virtual ~CVyNetCodeInterpreter() = default;

  // False only without data or structure.
  virtual bool GetCodeDefinition(const CCodeFieldData* data, CCodeStructure* structure, int programVersion,
                                 std::u16string& out);
  virtual bool GetRyCodeDefinition(const CCodeFieldData* data, const CCodeStructure* structure,
                                   std::u16string& out);
  // Fills data from the definition and stores the new structure under the data's
  // code-structure number; false without manager or data, or for a malformed definition.
  // With parsed, the structure goes there instead and the manager keeps what it has.
  virtual bool ParseCodeDefinition(std::u16string_view text, CCodeFieldData* data,
                                   CCodeStructure* parsed = nullptr);

  // The inner steps over the text at pos (moved past what they read).
  virtual bool ParseCodeHeader(std::u16string_view text, std::size_t& pos, CCodeFieldData& data,
                               CCodeStructure& cs, std::int32_t& vyNetFlags);
  virtual bool ParseElementDefinitions(std::u16string_view text, std::size_t& pos, CCodeFieldData& data,
                                       CCodeStructure& cs, std::int32_t vyNetFlags);
  virtual bool Parse2DParams(std::u16string_view text, std::size_t& pos, int width, CCodeFieldData& data);
  // width decimal characters from pos (reading stops at a non-digit); false when fewer
  // remain or width is negative. pos is not moved.
  virtual bool ReadNumber(std::u16string_view text, std::size_t pos, int width, std::int32_t& number) const;
  virtual std::int32_t CodeFlagsToVyNet(std::uint32_t codeFlags, Symbology symbology) const;
  virtual std::uint32_t VyNetFlagsToCodeFlags(std::int32_t vyNetFlags, Symbology symbology) const;
  // The element blocks of the lines; false (the blocks so far kept) at an unknown element or
  // one the program version does not know.
  virtual bool GetElementDefinitions(const CCodeStructure& structure, const CodeStructureLines& lines,
                                     std::u16string& text, int programVersion) const;

 private:
  CCsManager* m_manager;
};

// The ratio code of a definition for CODE_RATIO and back (0 -> 1, 1 -> 4, 2 -> 2).
int VyNetRatioCode(std::int32_t ratio);
std::int32_t RatioFromVyNetCode(int code);

}  // namespace qel
