#include "codes/structures/CodeStructureError.h"

#include "foundation/StringTable.h"

std::u16string CodeStructureStatusText(std::int32_t error) {
  std::uint32_t id = 1032;  // "Codestring fehlerhaft"
  switch (error) {
    case kCsErrNone: return {};
    case kCsErrMiddleCheckDigit: id = 1162; break;
    case kCsErrBadCharacter: id = 1096; break;
    case kCsErrTooLong: id = 1033; break;
    case kCsErrValueTooLong: id = 1061; break;
    case kCsErrTooShort: id = 1034; break;
    case kCsErrNoAiFirst: id = 1169; break;
    case kCsErrUpcLeadingZero: id = 1285; break;
    case kCsErrNotNumeric: id = 1186; break;
    case kCsErrDecimalsTwice: id = 1163; break;
    default: break;
  }
  return qel::LoadQelString(id);
}
