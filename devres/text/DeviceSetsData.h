#pragma once
// The contents of the two device character sets that the engine never draws (generated into
// DeviceSetsData.cpp); only DeviceCodePages.cpp reads them. The sets of the Qo, Vy and Ry
// families are the engine's own code tables.
#include <cstdint>

// Set 2: five pages of 256 entries (byte value -> UTF-16 code, 0 = none).
extern const std::uint16_t* const kSet2Pages[5];
// The one page of the set of device type 256 (its three pages are the same).
extern const std::uint16_t kSet256Page[256];
