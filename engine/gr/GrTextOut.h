#pragma once
// Text helpers of the clock and text fields: text output that marks the engine's text flag
// word, and the choice of a font by the device's font index.
#include <cstdint>

#include "engine/GofError.h"
#include "engine/gr/GrContext.h"

inline constexpr std::uint16_t kGrTextOutFlags = 0x6020;
inline constexpr std::uint16_t kGrTextOutAll = 255;  // the count that stands for the whole text
inline constexpr std::int32_t kGrFontIndexCount = 12;

// count characters of text from the current position (count 0 does nothing); the engine's
// text flag word becomes 0x6020 first. The device's host hook for text does not exist here:
// the text always goes through GrString.
GofError GrTextOut(GrContext* gc, std::uint16_t count, const char* text);
// GrTextOut of the whole text.
GofError GrTextAll(GrContext* gc, const char* text);
// The engine's text flag word, as the last text output left it (0 before any).
std::uint16_t GrTextFlags();

// The font word of a font index: an index above 1023 is the font word itself; 0 to 11 take
// the word from the table of the context's device (every device but 4096, 4097, 4099 and
// 4100 has 0x5007 throughout). The font is set and, for a word above 1023, the text size to
// its low ten bits. 18, and nothing changed, for an index of 12 to 1023 on a device with a
// table (its rows have 12 words) or a negative index; 3352 without a context or device.
GofError GrFontByIndex(GrContext* gc, std::int32_t index);
