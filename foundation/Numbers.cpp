#include "foundation/Numbers.h"

#include <cstdint>

namespace qel {

namespace {

// What the C library's decimal scans read: white space, an optional sign, digits. The
// magnitude stops growing once it passes `limit` (then `overflow` is set).
struct DecimalScan {
  bool digits = false;
  bool negative = false;
  bool overflow = false;
  std::uint64_t magnitude = 0;
  std::size_t consumed = 0;
};

template <class Char>
DecimalScan ScanDecimal(std::basic_string_view<Char> text, std::uint64_t limit) {
  DecimalScan s;
  std::size_t i = 0;
  auto isSpace = [](Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && isSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) s.negative = text[i++] == '-';
  const std::size_t firstDigit = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (!s.overflow) {
      s.magnitude = s.magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
      s.overflow = s.magnitude > limit;
    }
  }
  s.digits = i > firstDigit;
  s.consumed = s.digits ? i : 0;
  return s;
}

template <class Char>
std::uint32_t ParseUnsigned32Of(std::basic_string_view<Char> text, std::size_t* consumed) {
  const DecimalScan s = ScanDecimal(text, 0xFFFFFFFFu);
  if (consumed) *consumed = s.consumed;
  if (!s.digits) return 0;
  if (s.overflow) return 0xFFFFFFFFu;
  auto v = static_cast<std::uint32_t>(s.magnitude);
  return s.negative ? static_cast<std::uint32_t>(0u - v) : v;
}

template <class Char>
std::int32_t ParseSigned32Of(std::basic_string_view<Char> text, std::size_t* consumed) {
  constexpr std::uint64_t kMaxMagnitude = 0x80000000u;  // of the most negative value
  const DecimalScan s = ScanDecimal(text, kMaxMagnitude);
  if (consumed) *consumed = s.consumed;
  if (!s.digits) return 0;
  if (s.negative) return s.overflow ? INT32_MIN : static_cast<std::int32_t>(-static_cast<std::int64_t>(s.magnitude));
  return s.overflow || s.magnitude > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(s.magnitude);
}

}  // namespace

std::uint32_t ParseUnsigned32(std::u16string_view text, std::size_t* consumed) {
  return ParseUnsigned32Of(text, consumed);
}

std::uint32_t ParseUnsigned32(std::string_view text, std::size_t* consumed) {
  return ParseUnsigned32Of(text, consumed);
}

std::int32_t ParseSigned32(std::string_view text, std::size_t* consumed) { return ParseSigned32Of(text, consumed); }
std::int32_t ParseSigned32(std::u16string_view text, std::size_t* consumed) { return ParseSigned32Of(text, consumed); }

std::optional<std::int32_t> ParseHexOrDecimal(std::u16string_view text) {
  if (text.size() < 2 || text[0] != u'0' || (text[1] != u'x' && text[1] != u'X')) {
    std::size_t used = 0;
    const std::int32_t v = ParseSigned32(text, &used);
    if (used == 0) return std::nullopt;
    return v;
  }
  std::u16string_view rest = text.substr(2);
  std::size_t i = 0;
  while (i < rest.size() && (rest[i] == u' ' || (rest[i] >= u'\t' && rest[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < rest.size() && (rest[i] == u'+' || rest[i] == u'-')) negative = rest[i++] == u'-';
  // "%x" takes a prefix of its own as well.
  if (i + 1 < rest.size() && rest[i] == u'0' && (rest[i + 1] == u'x' || rest[i + 1] == u'X')) i += 2;
  std::uint32_t value = 0;
  bool digits = false;
  for (; i < rest.size(); ++i) {
    const char16_t c = rest[i];
    std::uint32_t d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else break;
    value = value * 16 + d;
    digits = true;
  }
  if (!digits) return std::nullopt;
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace qel
