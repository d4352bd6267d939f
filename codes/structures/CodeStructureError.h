#pragma once
// The error number of a code-structure build; 0 for none.
#include <cstdint>
#include <string>

enum CodeStructureError : std::int32_t {
  kCsErrNone = 0,
  kCsErrMiddleCheckDigit = 1,  // not computable, used twice or before a check digit over all
  kCsErrCheckDigitTwice = 2,   // check digit over all used twice
  kCsErrBadCharacter = 3,      // a character the symbology does not allow
  kCsErrTooLong = 4,           // code string or AI data too long
  kCsErrValueTooLong = 5,      // a value longer than its digit count
  kCsErrTooShort = 6,          // code string or AI data too short
  kCsErrNoAiFirst = 7,         // the first line of a GS1 structure is no AI element
  kCsErrUnknownEntry = 8,      // a line names an element or format that does not exist
  kCsErrUpcLeadingZero = 9,    // a UPC code string does not begin with "0"
  kCsErrNotNumeric = 10,       // AI data that must be numeric holds another character
  kCsErrDecimalsTwice = 11,    // more than one line has decimals
};

// The status text of a CodeStructureError; empty for none.
std::u16string CodeStructureStatusText(std::int32_t error);
