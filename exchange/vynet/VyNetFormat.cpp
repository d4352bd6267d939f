#include "exchange/vynet/VyNetFormat.h"

namespace qel {

namespace {

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

VyNetCommandKind VyNetKindOf(std::u16string_view command) {
  if (command.starts_with(u"!")) return kVyNetPlainRecord;
  if (command.starts_with(u"A!") || command.starts_with(u"I!")) return kVyNetDeviceRecord;
  return kVyNetNoRecord;
}

std::u16string_view VyNetDevicePrefix(DeviceType type) {
  switch (type) {
    case kDeviceVy:
    case kDeviceLabelPrinter:
      return u"A!";
    case kDeviceRy:
      return u"I!";
    default:
      return kVyNetPlainPrefix;
  }
}

int VyNetParamCount(char16_t letter) {
  switch (letter) {
    case u'D': case u'd':
      return kVyNetUnitForm;
    case u'L': case u'l': case u'T': case u't': case u'W': case u'w':
      return 1;
    default:
      return 0;
  }
}

bool IsVyNetUnit(std::u16string_view field) {
  return field == u"KG" || field == u"LB" || field == u"OZ" || field == u"%";
}

bool IsVyNetEscapedByte(std::uint8_t byte) {
  switch (byte) {
    case 0x21: case 0x3F: case 0x40: case 0x5C: case 0x7C: case 0x93:
      return true;
    default:
      return byte < 0x20 || byte >= 0x80;
  }
}

std::uint8_t ScanVyNetHexByte(std::u16string_view text) {
  unsigned value = 0;
  for (std::size_t i = 0; i < text.size() && i < 2; ++i) {
    const int digit = HexValue(text[i]);
    if (digit < 0) break;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace qel
