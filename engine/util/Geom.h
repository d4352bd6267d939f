#pragma once
// Sine in whole degrees, point-in-rectangle, a small sort and the stored code-page record.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"
#include "engine/GofGeometry.h"

// sin(degrees) x 1000 from the engine's table (89 degrees holds 999, as on the device).
std::int16_t UtilSin(std::uint16_t degrees);
// UtilSin(degrees + 90), the sum kept in 16 bits as on the device.
std::int16_t UtilCos(std::uint16_t degrees);
// 0 when the point lies inside the half-open rectangle, else 3350.
GofError UtilPointInRect(const GofRect* rect, GofPoint point);
GofError UtilSortShorts(std::int16_t* values, std::size_t count);

// The seven-word record of the code-page selection, kept as a copy.
inline constexpr int kGofCodePageWords = 7;
GofError CodePageStore(const std::uint16_t* record);
const std::uint16_t* CodePageStored();
