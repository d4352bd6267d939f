#include "engine/code/Code25Tables.h"

namespace c25 {
namespace {

constexpr std::uint8_t kDigits[10] = {0x06, 0x11, 0x09, 0x18, 0x05,
                                      0x14, 0x0C, 0x03, 0x12, 0x0A};

}  // namespace

std::uint8_t DigitPattern(int digit) { return kDigits[digit]; }

}  // namespace c25
