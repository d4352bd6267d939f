#pragma once
// Printing without a dialog (the command line's PRINT): the printing code registers how a
// label document goes to a printer; without it a print request fails with a clear message.
#include <functional>
#include <string>

namespace qel {

class CQelDoc;

// Prints the document's label on the named printer (empty: the default one); false when
// nothing was printed (the printing code has told the user).
using DirectPrintFunction = std::function<bool(CQelDoc& doc, const std::u16string& printer)>;

// Empty takes it back.
void SetDirectPrint(DirectPrintFunction print);
const DirectPrintFunction& GetDirectPrint();

}  // namespace qel
