#include "label/LengthText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/EditRules.h"

namespace qel {

namespace {

// The text as ASCII up to the first other character, "," read as ".".
std::string AsciiNumberText(std::u16string_view text) {
  std::string s;
  for (char16_t c : text) {
    if (c >= 0x80) break;
    s += c == u',' ? '.' : static_cast<char>(c);
  }
  return s;
}

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Hundredths that still fit into micrometres of 32 bits.
constexpr double kMaxHundredths = std::numeric_limits<std::int32_t>::max() / 10;

}  // namespace

bool ParseLengthNumber(std::u16string_view text, int unit, std::int32_t& number) {
  const std::string s = AsciiNumberText(text);
  std::size_t i = s.find_first_not_of(" \t\r\n\v\f");
  if (i == std::string::npos) return false;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  if (unit == kUnitDots) {
    std::int64_t n = 0;
    auto [p, ec] = std::from_chars(first, last, n);
    if (p == first) return false;
    if (ec == std::errc::result_out_of_range) n = std::numeric_limits<std::int64_t>::max();
    if (negative) n = -n;
    const std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    number = static_cast<std::int32_t>(n < lo ? lo : n > hi ? hi : n);
    return true;
  }
  double d = 0;
  auto [p, ec] = std::from_chars(first, last, d, std::chars_format::fixed);
  if (p == first || !std::isfinite(d)) return false;
  if (ec == std::errc::result_out_of_range) d = kMaxHundredths;
  // Halves away from zero, for negative lengths as for positive ones.
  double h = std::round((negative ? -d : d) * 100.0);
  if (h > kMaxHundredths) h = kMaxHundredths;
  if (h < -kMaxHundredths) h = -kMaxHundredths;
  number = static_cast<std::int32_t>(h);
  return true;
}

std::u16string FormatHundredths(std::int32_t hundredths, LengthStyle style, char16_t separator) {
  const std::int64_t v = hundredths;
  const std::int64_t a = v < 0 ? -v : v;
  std::string text = (v < 0 ? "-" : "") + std::to_string(a / 100);
  const int rest = static_cast<int>(a % 100);
  std::u16string out = Ascii(text);
  if (separator == kUserDecimalSeparator) separator = NumericLocale().decimalSeparator;
  if (style == LengthStyle::kEdit) {
    out += separator;
    out += static_cast<char16_t>(u'0' + rest / 10);
    out += static_cast<char16_t>(u'0' + rest % 10);
  } else if (rest) {
    out += separator;
    out += static_cast<char16_t>(u'0' + rest / 10);
    if (rest % 10) out += static_cast<char16_t>(u'0' + rest % 10);
  }
  return out;
}

CLengthValue::CLengthValue(LengthStyle style, MicrometreCoord micrometres, std::int32_t* bound, DotsPerMetre dpm,
                           int unit, char16_t decimalSeparator)
    : m_style(style), m_bound(bound), m_dpm(dpm), m_unit(unit), m_separator(decimalSeparator) {
  SetMicrometres(micrometres);
}

void CLengthValue::SetMicrometres(MicrometreCoord micrometres) {
  m_value = micrometres;
  if (m_bound) *m_bound = micrometres;
  FormatValue();
}

void CLengthValue::SetDots(std::int32_t dots) { SetMicrometres(DotsToMicrometres(dots, m_dpm)); }

void CLengthValue::FormatValue() {
  const MicrometreCoord v = GetMicrometres();
  if (m_unit == kUnitDots) {
    m_shown = MicrometresToDots(v, m_dpm);
    m_text = Ascii(std::to_string(m_shown)) + u" Dot";
  } else {
    m_shown = v / 10;
    m_text = FormatHundredths(m_shown, m_style, m_separator) + u" mm";
  }
}

void CLengthValue::ParseValue(bool show, std::u16string_view text) {
  if (m_style == LengthStyle::kGrid && text.empty()) text = m_text;
  std::int32_t n = 0;
  if (!ParseLengthNumber(text, m_unit, n)) {
    // Unreadable text keeps the length as it is.
    m_value = GetMicrometres();
  } else {
    m_value = m_unit == kUnitDots ? DotsToMicrometres(n, m_dpm) : n * 10;
  }
  if (m_bound) *m_bound = m_value;
  if (show) FormatValue();
}

void CLengthValue::UpdateUnit(int unit, bool show) {
  m_unit = unit;
  if (show) FormatValue();
}

void CLengthValue::TakeBound() {
  if (m_bound && *m_bound != m_value) SetMicrometres(*m_bound);
}

}  // namespace qel
