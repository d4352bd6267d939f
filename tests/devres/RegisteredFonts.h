#pragma once
// The machine-wide list of device fonts as our registry reader gives it back: every value
// name, in the key's order, with its text.
#include <string>
#include <utility>
#include <vector>

#include "devres/fonts/UtilsTtf.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"

namespace qeltest {

using FontPairs = std::vector<std::pair<std::string, std::string>>;

inline FontPairs RegisteredFonts() {
  CUtilsTtf ttf;
  std::vector<std::u16string> names;
  ttf.GetRegisteredFonts(names);
  qel::CRegistry machine(qel::HKEY_LOCAL_MACHINE);
  FontPairs out;
  for (const std::u16string& name : names) {
    std::u16string face = u"<not text>";
    machine.ReadString(kDeviceFontsKey, name, face);
    out.emplace_back(qel::Utf16ToUtf8(name), qel::Utf16ToUtf8(face));
  }
  return out;
}

// Whether the key exists at all.
inline bool DeviceFontKeyExists() { return qel::CRegistry(qel::HKEY_LOCAL_MACHINE).Walk(kDeviceFontsKey, 0); }

}  // namespace qeltest
