#pragma once
// The element formats: how many digits, decimals or which date pattern a value of a code
// structure line takes. Each belongs to one class letter (`ElementFormatClass`).
#include <cstdint>
#include <span>

using ElementFormatId = std::int32_t;

struct ElementFormatRow {
  ElementFormatId id;
  const char16_t* name;         // built-in (German) name
  const char16_t* classLetter;  // one letter; empty for a format of no class
  std::int32_t count;           // decimals, digits or characters it stands for
  std::uint32_t stringId;       // of its translated name
};

// In id order.
std::span<const ElementFormatRow> ElementFormatRows();
const ElementFormatRow* FindElementFormatRow(ElementFormatId id);
