#pragma once
// The human-readable line of the linear symbols: their text style and text widths.
#include <cstdint>

#include "engine/GofError.h"

struct CodeRequest;

inline constexpr std::int16_t kCodeTextFont = 20499;
inline constexpr std::int16_t kCodeTextSize = 19;

// The defaults with these style flags added, font, size, horizontal scale num/1 and leading.
GofError CodeSetTextStyle(CodeRequest* request, std::uint16_t styleFlags, std::int16_t font,
                          std::int16_t size, std::int16_t hScale, std::int16_t leading);
// 1 when the module is 2 dots wide, else 2.
std::int16_t CodeTextScale(std::int32_t moduleWidth);
// Width of count characters (255: all) at the current style; 0 when they cannot be measured.
std::int32_t CodeTextWidth(CodeRequest* request, std::uint16_t count, const char* text);
// Sets the character spacing of the request's context.
void CodeSetSpacing(CodeRequest* request, std::int32_t spacing);
