#pragma once

#include <cstdint>

// Every length of the label model is in integer micrometres.
using MicrometreCoord = int32_t;

// A label's resolution: 6000, 7500, 8000 (the default) or 12000 dots per metre.
using DotsPerMetre = int32_t;
inline constexpr DotsPerMetre kDefaultDotsPerMetre = 8000;
