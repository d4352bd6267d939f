#pragma once
// The program's version, the one place it is set. There are no version resources here, so
// it is compiled in: major, minor, the date code of the build (day c mod 1000 of the year
// 2004 + c / 1000) and the build number. Project files written before build 147 are read
// differently, so the build number never drops below it.
#include <cstdint>

#define QEL_VERSION_MAJOR 5
#define QEL_VERSION_MINOR 24
#define QEL_VERSION_DATE_CODE 9147
#define QEL_VERSION_BUILD 239

#define QEL_VERSION_STR_(x) #x
#define QEL_VERSION_STR(x) QEL_VERSION_STR_(x)
// "5,24,9147,239": the four 16-bit parts, most significant first.
#define QEL_VERSION_TEXT                                                                    \
  QEL_VERSION_STR(QEL_VERSION_MAJOR) "," QEL_VERSION_STR(QEL_VERSION_MINOR) "," QEL_VERSION_STR( \
      QEL_VERSION_DATE_CODE) "," QEL_VERSION_STR(QEL_VERSION_BUILD)

namespace qel {

inline constexpr std::uint16_t kVersionMajor = QEL_VERSION_MAJOR;
inline constexpr std::uint16_t kVersionMinor = QEL_VERSION_MINOR;
inline constexpr std::uint16_t kVersionDateCode = QEL_VERSION_DATE_CODE;
inline constexpr std::uint16_t kVersionBuild = QEL_VERSION_BUILD;
static_assert(kVersionBuild >= 147, "older build numbers change how project files are read");

// The program's own texts are German (Germany), kept as Unicode.
inline constexpr std::uint16_t kProgramLanguage = 0x0407;
inline constexpr std::uint16_t kProgramCodePage = 1200;

}  // namespace qel
