/*
 * Recognises a label archive from its first bytes and picks out the device type, reading 13 bytes
 * for the 8-bit form and 7 more for the 16-bit one.
 */
#include "app/LabelFileSniff.h"

#include <cstring>
#include <fstream>

#include "foundation/TextConv.h"

namespace qel {

bool SniffLabelFile(const std::u16string& path, DeviceType* type) {
  std::ifstream in(Utf16ToUtf8(path), std::ios::binary);
  unsigned char b[20] = {};
  if (!in.read(reinterpret_cast<char*>(b), 13)) return false;
  if (b[0] == 4 && std::memcmp(b + 1, "KAXI", 4) == 0) {
    if (type) *type = b[9];
    return true;
  }
  // Four prefix bytes and eight of text put the version at 12 to 15 and the type at 16.
  if (!in.read(reinterpret_cast<char*>(b + 13), 7)) return false;
  static const unsigned char kWide[] = {0xFF, 0xFE, 0xFF, 0x04, 'K', 0, 'A', 0, 'X', 0, 'I', 0};
  if (std::memcmp(b, kWide, sizeof kWide) == 0) {
    if (type) *type = b[16];
    return true;
  }
  return false;
}

}  // namespace qel
