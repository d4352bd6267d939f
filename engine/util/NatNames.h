#pragma once
// The national name table: German day and month names, separators and the default date
// and time patterns.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

struct GofTextRec {
  char* buffer;        // null: text is pointed at the name instead
  std::size_t capacity;
  const char* text;
  std::uint16_t length;
};

// Groups WONA (day names from Sunday), wona (their two-letter forms), MONA (month names),
// mona (three-letter forms, then the date pattern at 12 and the time pattern at 13) and
// SEPD (separators). An index beyond its group reads into the next one; 251 for another
// tag or an index past the table.
GofError NameLookup(std::uint32_t tag, std::uint16_t index, GofTextRec* record);
// The name itself, or null.
const char* NameText(std::uint32_t tag, std::uint16_t index);
