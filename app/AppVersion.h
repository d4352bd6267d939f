#pragma once
// The program version as the application reports it: decoded from the compiled-in file
// version text "a,b,c,d", where c is the date code of the build.
#include <ctime>
#include <string>
#include <string_view>

namespace qel {

struct TYAppVersion {
  int major = 0;
  int minor = 0;
  std::tm buildDate{};  // local date, 00:00:00
  int build = 0;
};

// Splits at ","; a missing part counts as 0. Build date = 1 January of 2004 + c / 1000,
// plus (c mod 1000) - 1 days.
TYAppVersion DecodeVersion(std::u16string_view fileVersion);

// The About text: "Qelstudio\n\nVersion %d.%02d Build %d\n%s", the date as
// "Monday, May 27, 2013" whatever the user-interface locale.
std::string FormatAboutText(const TYAppVersion& version);

}  // namespace qel
