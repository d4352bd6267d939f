/*
 * Tests a name as a whole, by exact length, prefix and digits or by full comparison, so nothing
 * can precede or follow the expected text.
 */
#include "project/file/ProjectFileNames.h"

#include "foundation/TextConv.h"

namespace {

bool IsPrefixedNumber(std::u16string_view name, std::u16string_view prefix) {
  // "icn00012" has 3 + 5 characters and goes on to the digit test; "icn12" fails here.
  if (name.size() != prefix.size() + 5 || !qel::EqualsNoCase(name.substr(0, prefix.size()), prefix)) return false;
  for (char16_t c : name.substr(prefix.size()))
    if (c < u'0' || c > u'9') return false;
  return true;
}

}  // namespace

bool IsDeviceFileName(std::u16string_view name, DeviceFileKind kind) {
  switch (kind) {
    case DeviceFileKind::kLogo: return IsPrefixedNumber(name, u"icn");
    case DeviceFileKind::kFont: return IsPrefixedNumber(name, u"fnt");
    case DeviceFileKind::kSizeTable: return qel::EqualsNoCase(name, u"gofzgr.bin");
  }
  return false;
}
