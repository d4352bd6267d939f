#pragma once
// Results of the engine calls: 16-bit, 0 for success, grouped by the manager that reports
// them. Callers test only the low 16 bits.
#include <cstdint>

using GofError = std::uint16_t;

#define GOF_ERROR(constant, value, name) inline constexpr GofError constant = value;
#include "engine/GofErrorList.h"
#undef GOF_ERROR

// The bit writer's overflow shares the code manager's number for data it cannot take.
inline constexpr GofError kGofTooManyBits = kCodeBadData;

// The name of a result ("Timeout", ...); "?" for a value without a name.
const char* GofErrorName(GofError err);
