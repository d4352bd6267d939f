#pragma once
// The symbologies a code structure can have: one row each, in the order of every symbology
// list, and the conversions between `Symbology`, `CodeType` and `VyNetCodeId`.
#include <cstdint>
#include <span>

using Symbology = std::int32_t;      // 300 to 322
using VyNetCodeId = std::int32_t;    // 3000 to 3021, the number of VyNet barcode definitions
using SymbologyMask = std::uint32_t;  // one bit per symbology

// Bits 10 and 11 belong to no symbology.
inline constexpr SymbologyMask kAllSymbologies = 0xFF3FF;
inline constexpr std::int32_t kNoMaxLength = -1;

struct SymbologyRow {
  Symbology symbology;
  const char16_t* name;  // built in only, never translated
  VyNetCodeId vyNetCode;
  std::int32_t codeType;  // the engine's CodeType
  std::int32_t minLength;
  std::int32_t maxLength;  // kNoMaxLength: no upper limit
  SymbologyMask mask;
  std::int32_t gs1;           // 1: content built from GS1 application identifiers
  std::int32_t propertyMask;  // bits 0 to 7: the optional barcode properties offered
  std::uint32_t flagMask;     // the CodeFlags bits allowed
  const char16_t* allowedChars;  // empty: no character set imposed
};

std::span<const SymbologyRow> SymbologyRows();
const SymbologyRow* FindSymbologyRow(Symbology symbology);

// Each writes the out value from the first row that matches and returns true; false, and
// the out value untouched, when no row matches.
bool VyNetCodeToCodeType(VyNetCodeId vyNetCode, std::int32_t& codeType);
bool VyNetCodeToSymbology(VyNetCodeId vyNetCode, Symbology& symbology);
bool SymbologyToCodeType(Symbology symbology, std::int32_t& codeType);
bool CodeTypeToSymbology(std::int32_t codeType, Symbology& symbology);
