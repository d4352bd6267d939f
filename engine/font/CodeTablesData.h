#pragma once
// The contents of the three code tables (generated into CodeTablesData.cpp); only
// CodeTables.cpp reads them.
#include <cstdint>

// Each table is a list of pages of 256 entries (byte value -> UTF-16 code, 0 = none).
extern const std::uint16_t* const kCodeTable0[8];
extern const std::uint16_t* const kCodeTable1[10];
extern const std::uint16_t* const kCodeTable3[4];
