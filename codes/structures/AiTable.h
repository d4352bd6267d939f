#pragma once
// The GS1 application identifiers the system supports, and the element strings whose
// length GS1 fixes by the identifier's first two digits.
#include <cstdint>
#include <span>

struct AiRow {
  std::int32_t ai;
  const char16_t* description;  // built-in (German) text
  const char16_t* format;       // display only
  std::int32_t aiDigits;        // digits of the identifier in the code string: 2, 3 or 4
  bool alphanumeric;            // false: the data must be digits
  std::int32_t minLength;       // of the data, without the identifier
  std::int32_t maxLength;
  std::uint32_t stringId;       // of the translated description
};

struct AiPredefinedLength {
  std::int32_t prefix;  // the identifier's first two digits
  std::int32_t length;  // of the whole element string, identifier included
};

std::span<const AiRow> AiRows();
std::span<const AiPredefinedLength> AiPredefinedLengths();
