#pragma once
// The code elements a line of a code structure can hold: device variables, constants,
// check digits, control characters and GS1 application identifiers.
#include <cstdint>
#include <span>

#include "codes/structures/SymbologyTable.h"

using CodeElementId = std::int32_t;

// The check-digit elements.
enum CheckDigitElement : CodeElementId {
  kCheckDigitMiddle = 29,       // "Mittlere PZ"
  kCheckDigitMorvano = 38,      // "Morvano PZ"
  kCheckDigit313Modulo10 = 39,  // "313Modulo10 PZ"
  kCheckDigitMorvanoII = 40,    // "Morvano II PZ"
  kCheckDigitOverAll = 99,      // "PZ über alles"
};

inline constexpr std::int32_t kNoVariable = -1;

struct CodeElementRow {
  CodeElementId id;
  const char16_t* name;           // built-in (German) name
  const char16_t* formatClasses;  // class letters of the formats its STELLEN may take
  const char16_t* secondClasses;  // class letters of the formats its GEWICHTUNG may take
  std::int32_t variableId;        // kNoVariable: takes no value from a device variable
  SymbologyMask mask;             // the symbologies that list it; 0: none
  std::uint32_t stringId;         // of its translated name; 0: always the built-in name
};

// In id order.
std::span<const CodeElementRow> CodeElementRows();
const CodeElementRow* FindCodeElementRow(CodeElementId id);
