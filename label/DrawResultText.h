#pragma once
// Why the engine did not draw a field (a red frame), in the words the user reads in the
// status bar, the field's tooltip and qeltool's report.
#include <string>

namespace qel {

class CLayoutField;

// Empty when the field's last draw succeeded (or it was not drawn at all).
std::u16string DrawResultText(const CLayoutField& field);

}  // namespace qel
