#pragma once
// One line of a code structure: a code element with the formats of its digits and its
// decimals, and its value. In Ry structures the same fields say which variable fills how
// many characters from which position.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::int32_t kCsNone = -1;  // an empty field; an empty CODEINHALT skips the line

class CCodeStructureLine {
 public:
  virtual ~CCodeStructureLine() = default;
  virtual CCodeStructureLine& Copy(const CCodeStructureLine& other) {
    *this = other;
    return *this;
  }

  std::int32_t POSITION = kCsNone;    // kept for the editor; no build reads it
  std::int32_t CODEINHALT = kCsNone;  // CodeElementId; Ry: the VariableId that fills the line
  std::int32_t STELLEN = kCsNone;     // ElementFormatId of the digits; Ry: characters taken
  std::int32_t GEWICHTUNG = kCsNone;  // ElementFormatId of the decimals; Ry: start position
  std::u16string WERT;                // a constant, or after a build the content placed
};

using CodeStructureLines = std::vector<CCodeStructureLine>;
