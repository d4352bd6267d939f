#include "foundation/MessageInserts.h"

#include <cstdio>
#include <vector>

#include "foundation/TextConv.h"

namespace {

bool IsFormatFlag(char16_t c) { return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsConversion(char16_t c) { return c == u'd' || c == u'u' || c == u'x' || c == u'X' || c == u's'; }

// A number as the printf conversion asks; conv holds only flags, width and the conversion.
std::u16string FormatNumber(std::int64_t value, const std::string& conv) {
  const char conversion = conv.empty() ? 'd' : conv.back();
  std::string format = "%" + (conv.empty() ? std::string() : conv.substr(0, conv.size() - 1));
  char buffer[64];
  switch (conversion) {
    case 'x':
    case 'X':
    case 'u':
      // Windows formats the insert as a 32-bit value.
      std::snprintf(buffer, sizeof buffer, (format + "ll" + conversion).c_str(),
                    static_cast<unsigned long long>(static_cast<std::uint32_t>(value)));
      break;
    default:
      std::snprintf(buffer, sizeof buffer, (format + "lld").c_str(), static_cast<long long>(value));
      break;
  }
  return qel::Utf8ToUtf16(buffer);
}

}  // namespace

std::u16string FormatMessageInserts(const std::u16string& pattern, std::initializer_list<MessageInsert> inserts) {
  const std::vector<MessageInsert> values(inserts);
  std::u16string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    if (c != u'%' || i + 1 >= pattern.size()) {
      out += c;
      continue;
    }
    const char16_t next = pattern[i + 1];
    if (next == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    if (next < u'1' || next > u'9') {
      out += c;
      continue;
    }
    const std::size_t n = static_cast<std::size_t>(next - u'1');
    std::size_t end = i + 2;
    std::string conv = "s";
    if (end < pattern.size() && pattern[end] == u'!') {
      std::size_t k = end + 1;
      std::string s;
      while (k < pattern.size() && (IsFormatFlag(pattern[k]) || IsDigit(pattern[k]))) s += static_cast<char>(pattern[k++]);
      if (k + 1 < pattern.size() && pattern[k + 1] == u'!' && IsConversion(pattern[k])) {
        conv = s + static_cast<char>(pattern[k]);
        end = k + 2;
      }
    }
    if (n >= values.size()) {
      out += pattern.substr(i, end - i);
    } else if (const auto* text = std::get_if<std::u16string>(&values[n])) {
      out += *text;
    } else {
      const std::int64_t number = std::get<std::int64_t>(values[n]);
      out += FormatNumber(number, conv.back() == 's' ? std::string("d") : conv);
    }
    i = end - 1;
  }
  return out;
}
