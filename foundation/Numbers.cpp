#include "foundation/Numbers.h"

namespace qel {

namespace {

template <class Char>
std::uint32_t ParseUnsigned32Of(std::basic_string_view<Char> text, std::size_t* consumed) {
  std::size_t i = 0;
  auto isSpace = [](Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t firstDigit = i;
  std::uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (!overflow) {
      value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
      overflow = value > 0xFFFFFFFFu;
    }
  }
  if (i == firstDigit) {
    if (consumed) *consumed = 0;
    return 0;
  }
  if (consumed) *consumed = i;
  if (overflow) return 0xFFFFFFFFu;
  auto v = static_cast<std::uint32_t>(value);
  return negative ? static_cast<std::uint32_t>(0u - v) : v;
}

}  // namespace

std::uint32_t ParseUnsigned32(std::u16string_view text, std::size_t* consumed) {
  return ParseUnsigned32Of(text, consumed);
}

std::uint32_t ParseUnsigned32(std::string_view text, std::size_t* consumed) {
  return ParseUnsigned32Of(text, consumed);
}

}  // namespace qel
