#include "tools/qeltool/DeviceTypeArg.h"

#include <cstdlib>
#include <cstring>

namespace qeltool {

namespace {

struct TypeName {
  const char* name;
  DeviceType type;
};
constexpr TypeName kTypeNames[] = {
    {"qo", kDeviceQo},           {"vy", kDeviceVy},
    {"printer", kDeviceLabelPrinter}, {"ry", kDeviceRy},
    {"fe2", kDeviceFe2},         {"tza-china", kDeviceTzaChina},
    {"tza-korea", kDeviceTzaKorea}, {"tza-thailand", kDeviceTzaThailand},
};

}  // namespace

DeviceType ParseDeviceType(const char* text) {
  for (const TypeName& t : kTypeNames)
    if (!std::strcmp(text, t.name)) return t.type;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end != 0) return 0;
  for (const TypeName& t : kTypeNames)
    if (n == t.type) return t.type;
  return 0;
}

}  // namespace qeltool
