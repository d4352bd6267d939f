#include "foundation/EditRules.h"

#include <algorithm>
#include <cstdio>

#include "foundation/TextConv.h"

namespace qel {

TYNumericLocale& NumericLocale() {
  static TYNumericLocale locale;
  return locale;
}

void SetNumericLocale(const std::u16string& decimalSeparator, const std::u16string& negativeSign) {
  if (!decimalSeparator.empty()) NumericLocale().decimalSeparator = decimalSeparator[0];
  if (!negativeSign.empty()) NumericLocale().negativeSign = negativeSign[0];
}

std::u16string DecimalText(double value, int decimals, int width) {
  char buf[64];
  // Whatever the C library's numeric locale, its separator is replaced by the user's.
  std::snprintf(buf, sizeof buf, "%0*.*f", width, decimals, value);
  std::u16string out;
  for (const char* p = buf; *p; ++p)
    out += *p == '.' || *p == ',' ? NumericLocale().decimalSeparator : static_cast<char16_t>(*p);
  return out;
}

KeyVerdict JudgeNumericKey(NumericKey key, const NumericEditState& e, const TYNumericLocale& locale) {
  const std::u16string& t = e.text;
  const bool nothingSelected = e.selStart == e.selEnd;
  const std::size_t sep = t.find(locale.decimalSeparator);
  const auto d = sep == std::u16string::npos ? -1 : static_cast<std::int32_t>(sep);
  const bool signFirst = !t.empty() && t[0] == locale.negativeSign;
  switch (key) {
    case NumericKey::kCopyCutPaste:
    case NumericKey::kOther:
      return KeyVerdict::kPass;
    case NumericKey::kDigit:
    case NumericKey::kKeypadDecimal:
      if (t.empty()) return KeyVerdict::kPass;
      if (key == NumericKey::kKeypadDecimal) {
        if (e.decimals == 0) return KeyVerdict::kRefuse;
        if (d >= 0 && nothingSelected && e.selStart != d) return KeyVerdict::kRefuse;
      } else if (d >= 0 && nothingSelected && e.selStart > d) {
        if (t.size() - static_cast<std::size_t>(d) - 1 >= e.decimals) return KeyVerdict::kRefuse;
      }
      // Nothing goes in front of the sign.
      if (e.selStart == 0 && nothingSelected && signFirst) return KeyVerdict::kRefuse;
      return KeyVerdict::kPass;
    case NumericKey::kKeypadMinus:
      if (!e.allowNegative) return KeyVerdict::kRefuse;
      if (t.empty()) return KeyVerdict::kPass;
      if (e.selStart != 0) return KeyVerdict::kRefuse;
      if (t[0] == locale.decimalSeparator || signFirst) return nothingSelected ? KeyVerdict::kRefuse : KeyVerdict::kPass;
      return KeyVerdict::kPass;
    case NumericKey::kSpace:
      return KeyVerdict::kRefuse;
    case NumericKey::kIgnored:
      return KeyVerdict::kSwallow;
  }
  return KeyVerdict::kPass;
}

std::u16string NumericPrefix(const std::u16string& clipboard, bool allowNegative, std::uint16_t decimals,
                             const TYNumericLocale& locale) {
  std::size_t i = 0;
  while (i < clipboard.size() && (clipboard[i] == u' ' || clipboard[i] == u'\t')) ++i;
  std::u16string number;
  if (i < clipboard.size() && clipboard[i] == locale.negativeSign) {
    if (!allowNegative) return {};
    number += clipboard[i++];
  }
  bool separatorTaken = false;
  for (; i < clipboard.size(); ++i) {
    const char16_t c = clipboard[i];
    if (c >= u'0' && c <= u'9') {
      number += c;
    } else if (c == locale.decimalSeparator && decimals > 0 && !separatorTaken) {
      number += c;
      separatorTaken = true;
    } else {
      break;
    }
  }
  return number;
}

NumericPasteResult PasteNumber(const NumericEditState& e, const std::u16string& number, const TYNumericLocale& locale) {
  NumericPasteResult r;
  r.text = e.text;
  const std::size_t size = e.text.size();
  const auto start = static_cast<std::size_t>(std::clamp<std::int32_t>(std::min(e.selStart, e.selEnd), 0, static_cast<std::int32_t>(size)));
  const auto end = static_cast<std::size_t>(std::clamp<std::int32_t>(std::max(e.selStart, e.selEnd), 0, static_cast<std::int32_t>(size)));
  if (number.empty()) return r;
  if (number[0] == locale.negativeSign && start != 0) return r;
  if (!e.text.empty() && e.text[0] == locale.negativeSign && start == end) return r;
  std::u16string n = number;
  const std::size_t textSep = e.text.find(locale.decimalSeparator);
  const std::size_t numberSep = n.find(locale.decimalSeparator);
  if (e.decimals > 0 && textSep != std::u16string::npos && numberSep != std::u16string::npos &&
      (textSep < start || textSep >= end))
    n.resize(numberSep);  // the text keeps its own separator
  std::u16string text = e.text.substr(0, start) + n + e.text.substr(end);
  std::size_t caret = start + n.size();
  if (const std::size_t sep = text.find(locale.decimalSeparator); sep != std::u16string::npos) {
    std::size_t digitsEnd = sep + 1;
    while (digitsEnd < text.size() && text[digitsEnd] >= u'0' && text[digitsEnd] <= u'9') ++digitsEnd;
    if (digitsEnd - sep - 1 > e.decimals) {
      const std::size_t cutFrom = sep + 1 + e.decimals, cut = digitsEnd - cutFrom;
      text.erase(cutFrom, cut);
      if (caret > cutFrom) caret -= std::min(cut, caret - cutFrom);
    }
  }
  r.refused = false;
  r.text = std::move(text);
  r.caret = static_cast<std::int32_t>(caret);
  return r;
}

int FindEntryStartingWith(const std::vector<std::u16string>& entries, const std::u16string& text) {
  if (text.empty()) return -1;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].size() >= text.size() && EqualsNoCase(std::u16string_view(entries[i]).substr(0, text.size()), text))
      return static_cast<int>(i);
  return -1;
}

int ChooseEntryOnLeave(const std::vector<std::u16string>& entries, std::u16string text) {
  if (entries.empty()) return -1;
  while (!text.empty()) {
    if (const int found = FindEntryStartingWith(entries, text); found >= 0) return found;
    text.pop_back();
  }
  return 0;
}

}  // namespace qel
