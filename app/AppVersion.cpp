/*
 * Turns the comma-separated file version text into numbers and a calendar date, and prints them as
 * the German About text. DecodeVersion splits the text and reads its parts with PartValue, then
 * lets mktime complete the date; FormatAboutText relies on the weekday that mktime filled in.
 */
#include "app/AppVersion.h"

#include <cstdio>
#include <vector>


namespace qel {

namespace {

// Spaces are skipped, even between digits, and the first other non-digit ends the number. Stopping
// once v passes 0xFFFF keeps a long digit run from overflowing int.
int PartValue(const std::vector<std::u16string>& parts, size_t i) {
  if (i >= parts.size()) return 0;
  int v = 0;
  for (char16_t c : parts[i]) {
    if (c == u' ') continue;
    if (c < u'0' || c > u'9') break;
    v = v * 10 + (c - u'0');
    if (v > 0xFFFF) break;
  }
  return v;
}

}  // namespace

TYAppVersion DecodeVersion(std::u16string_view fileVersion) {
  std::vector<std::u16string> parts(1);
  for (char16_t c : fileVersion) {
    if (c == u',') parts.emplace_back();
    else parts.back() += c;
  }
  TYAppVersion v;
  v.major = PartValue(parts, 0);
  v.minor = PartValue(parts, 1);
  v.build = PartValue(parts, 3);
  // For the code 9147 the year is 2004 + 9 = 2013 and tm_mday is 147, which mktime turns into 27
  // May.
  const int code = PartValue(parts, 2);
  std::tm t{};
  t.tm_year = 2004 + code / 1000 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 1 + code % 1000 - 1;
  t.tm_hour = 0;
  t.tm_isdst = -1;
  std::mktime(&t);  // normalises day 0 and days past the month into a real date
  v.buildDate = t;
  return v;
}

std::string FormatAboutText(const TYAppVersion& version) {
  // The build date as a German reader writes it: "Montag, 27. Mai 2013".
  static const char* const kDays[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch",
                                      "Donnerstag", "Freitag", "Samstag"};
  static const char* const kMonths[] = {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
                                        "August", "September", "Oktober", "November", "Dezember"};
  const std::tm& d = version.buildDate;
  char date[64];
  // The double modulo keeps the table index in range even for a negative field: -1 becomes 6.
  std::snprintf(date, sizeof date, "%s, %d. %s %d", kDays[(d.tm_wday % 7 + 7) % 7], d.tm_mday,
                kMonths[(d.tm_mon % 12 + 12) % 12], d.tm_year + 1900);
  char text[160];
  std::snprintf(text, sizeof text, "Qelstudio\n\nVersion %d.%02d Build %d\n%s", version.major,
                version.minor, version.build, date);
  return text;
}

}  // namespace qel
