#pragma once
// What the numeric edit and the completing combo box decide, apart from their windows: which
// key a numeric edit takes, the number a paste inserts, and which list entry a typed text
// chooses. The controls themselves are in foundation/ui/EditControls.h.
#include <cstdint>
#include <string>
#include <vector>

namespace qel {

// The decimal separator and the negative sign every numeric edit uses; filled once when the
// program starts (the user's locale), read afterwards.
struct TYNumericLocale {
  char16_t decimalSeparator = u'.';
  char16_t negativeSign = u'-';
};
TYNumericLocale& NumericLocale();
// The first character of each locale text; an empty text keeps the default.
void SetNumericLocale(const std::u16string& decimalSeparator, const std::u16string& negativeSign);
// A number with that many decimals (at least width characters, zero-padded) and the user's
// decimal separator, as every number the user reads is shown: "12,5" in a German locale.
std::u16string DecimalText(double value, int decimals, int width = 0);

// The keys the numeric edit tells apart.
enum class NumericKey {
  kCopyCutPaste,   // Ctrl+C, Ctrl+X, Ctrl+V
  kDigit,          // '0'-'9' of the main keyboard or the keypad
  kKeypadDecimal,
  kKeypadMinus,
  kSpace,
  kIgnored,        // letters, keypad operators, punctuation of the main keyboard (its minus too)
  kOther,          // control and navigation keys, Backspace, Delete, Enter, Tab, F-keys
};

enum class KeyVerdict { kPass, kRefuse /* beep */, kSwallow /* silently */ };

// The state of a numeric edit a key is judged against.
struct NumericEditState {
  std::u16string text;
  std::int32_t selStart = 0, selEnd = 0;  // equal when nothing is selected
  bool allowNegative = true;
  std::uint16_t decimals = 6;
};

KeyVerdict JudgeNumericKey(NumericKey key, const NumericEditState& edit, const TYNumericLocale& locale);

// The numeric prefix of a clipboard text: blanks and tabs skipped, a sign (refused as a whole
// when negatives are not allowed), digits and at most one separator when decimals are allowed.
std::u16string NumericPrefix(const std::u16string& clipboard, bool allowNegative, std::uint16_t decimals,
                             const TYNumericLocale& locale);

struct NumericPasteResult {
  bool refused = true;  // beep, the text stays
  std::u16string text;
  std::int32_t caret = 0;
};
// What pasting number (a NumericPrefix) into the edit gives.
NumericPasteResult PasteNumber(const NumericEditState& edit, const std::u16string& number,
                               const TYNumericLocale& locale);

// The first entry that begins with text, ignoring case; -1 for none or an empty text.
int FindEntryStartingWith(const std::vector<std::u16string>& entries, const std::u16string& text);
// The entry a completing combo chooses when it loses the focus: the first that begins with
// the text, or with ever shorter beginnings of it; 0 when none does; -1 for an empty list.
int ChooseEntryOnLeave(const std::vector<std::u16string>& entries, std::u16string text);

}  // namespace qel
