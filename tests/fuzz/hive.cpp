// Hive files of the registry store: a text that parses is formatted again, and that form
// must parse and format to the same text.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/RegistryFormat.h"
#include "platform/RegistryHive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  plat::RegHive hive;
  std::string error;
  if (!plat::ParseHive(text, hive, error)) return 0;
  const std::string once = plat::FormatHive(hive, "fuzz");
  plat::RegHive again;
  if (!plat::ParseHive(once, again, error) || plat::FormatHive(again, "fuzz") != once) std::abort();
  return 0;
}
