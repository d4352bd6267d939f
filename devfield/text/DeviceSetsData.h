#pragma once
// What the two device character sets that the engine never draws add to the engine's code
// tables (generated into DeviceSetsData.cpp); only DeviceCodePages.cpp reads them. The sets of
// the Qo, Vy and Ry families are the engine's own code tables.
#include <cstdint>

// Set 2 keeps the letters of the first four pages of code table 1 (ASCII below 0x80, nothing
// else): bit n of byte k is set when the byte 0x80 + 8k + n is a letter. Its fifth page is empty.
extern const std::uint8_t kSet2Letters[4][16];
// The one page of the set of device type 256 (its three pages are the same).
extern const std::uint16_t kSet256Page[256];
