#include "foundation/Numbers.h"

#include <limits>

namespace qel {

namespace {

// Leading white space, an optional sign, decimal digits up to the first other character.
struct Scanned {
  bool digits = false;
  bool negative = false;
  bool overflow = false;        // the magnitude passed 4294967295
  std::uint64_t magnitude = 0;  // valid unless overflow
  std::size_t end = 0;          // code units read, 0 without digits
};

template <class Char>
Scanned Scan(std::basic_string_view<Char> text) {
  Scanned s;
  std::size_t i = 0;
  auto isSpace = [](Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && isSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) s.negative = text[i++] == '-';
  const std::size_t firstDigit = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (!s.overflow) {
      s.magnitude = s.magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
      s.overflow = s.magnitude > 0xFFFFFFFFu;
    }
  }
  s.digits = i > firstDigit;
  s.end = s.digits ? i : 0;
  return s;
}

template <class Char>
std::uint32_t ParseUnsigned32Of(std::basic_string_view<Char> text, std::size_t* consumed) {
  const Scanned s = Scan(text);
  if (consumed) *consumed = s.end;
  if (!s.digits) return 0;
  if (s.overflow) return 0xFFFFFFFFu;
  const auto v = static_cast<std::uint32_t>(s.magnitude);
  return s.negative ? static_cast<std::uint32_t>(0u - v) : v;
}

template <class Char>
bool ParseSigned32Of(std::basic_string_view<Char> text, std::int32_t* value) {
  const Scanned s = Scan(text);
  if (!s.digits) return false;
  constexpr std::uint64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t v = 0;
  if (s.negative)
    v = s.overflow || s.magnitude > kMax + 1 ? -static_cast<std::int64_t>(kMax) - 1 : -static_cast<std::int64_t>(s.magnitude);
  else
    v = s.overflow || s.magnitude > kMax ? static_cast<std::int64_t>(kMax) : static_cast<std::int64_t>(s.magnitude);
  if (value) *value = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace

std::uint32_t ParseUnsigned32(std::u16string_view text, std::size_t* consumed) {
  return ParseUnsigned32Of(text, consumed);
}

std::uint32_t ParseUnsigned32(std::string_view text, std::size_t* consumed) {
  return ParseUnsigned32Of(text, consumed);
}

bool ParseSigned32(std::u16string_view text, std::int32_t* value) { return ParseSigned32Of(text, value); }

}  // namespace qel
