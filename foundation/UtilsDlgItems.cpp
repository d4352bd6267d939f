#include "foundation/UtilsDlgItems.h"

#include <cstdio>

#include "foundation/StringTable.h"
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

std::u16string CUtilsDlgItems::GetDeviceModeName(DeviceType type) {
  switch (type) {
    case 1: return LoadQelString(1051);
    case 2: return LoadQelString(1048);
    case 6: return LoadQelString(1049);
    case 7: return u"GOF";
    case 8: return LoadQelString(1050);
    case 16: return LoadQelString(1303);
    case 32: return LoadQelString(1387);
    case 64: return LoadQelString(1388);
    case 128: return LoadQelString(1389);
    default: return u"not defined";
  }
}

std::u16string CUtilsDlgItems::GetRegistrationText(std::int32_t code) {
  static constexpr std::uint32_t kApplications[] = {1250, 1251, 1252};
  static constexpr std::uint32_t kFunctions[] = {1263, 1253, 1254, 1255, 1256, 1257, 1258, 1259, 1260, 1261, 1262};
  const auto firstWord = [](std::uint32_t id) {
    std::u16string text = LoadQelString(id);
    return text.substr(0, text.find(u' '));
  };
  const int application = (code >> 4) & 0x0F, function = code & 0x0F;
  std::u16string text;
  if (application >= 1 && application <= 3) text = firstWord(kApplications[application - 1]);
  text += u'.';
  if (function >= 1 && function <= 11) text += firstWord(kFunctions[function - 1]);
  return text;
}

}  // namespace qel
