#include "foundation/UtilsDlgItems.h"

#include <cstdio>

#include "foundation/TextConv.h"

namespace qel {
namespace {

constexpr std::int32_t kLowestProgramVersion = 660;

// The decimal number at pos (leading blanks passed over), at most maxDigits digits.
std::int64_t ReadDecimal(const std::u16string& text, std::size_t pos, std::size_t maxDigits, int* digits) {
  while (pos < text.size() && text[pos] == u' ') ++pos;
  std::int64_t v = 0;
  int n = 0;
  while (pos < text.size() && static_cast<std::size_t>(n) < maxDigits && text[pos] >= u'0' && text[pos] <= u'9') {
    if (v < 100000000) v = v * 10 + (text[pos] - u'0');
    ++pos;
    ++n;
  }
  if (digits) *digits = n;
  return v;
}

}  // namespace

std::int32_t CUtilsDlgItems::ParseProgramVersion(const std::u16string& text, std::u16string* normalised) {
  std::int64_t major = 0, minor = 0;
  const std::size_t sep = text.find_first_of(u".,");
  if (sep != std::u16string::npos) {
    major = ReadDecimal(text.substr(0, sep), 0, 9, nullptr);
    int digits = 0;
    minor = ReadDecimal(text, sep + 1, 2, &digits);
    if (digits == 1) minor *= 10;  // "9,4" is 9.40
  } else {
    const std::int64_t n = ReadDecimal(text, 0, 9, nullptr);
    if (n >= 10 && n <= 99) {
      major = n / 10;
      minor = (n % 10) * 10;
    } else {
      major = n;
    }
  }
  std::int64_t v = major * 100 + minor;
  if (v < kLowestProgramVersion) v = kLowestProgramVersion;
  if (v > INT32_MAX) v = INT32_MAX;
  const auto result = static_cast<std::int32_t>(v);
  if (normalised) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%02d", result / 100, result % 100);
    *normalised = U16(buf);
  }
  return result;
}

}  // namespace qel
