#pragma once
// Text output: draws or measures a text in a graphics context with its text style, from
// the current position (the pen, on the base line). Text is UTF-8, except right-to-left
// text (style flag 0x200), whose bytes are device codes.
#include <cstdint>

#include "engine/GofError.h"
#include "engine/gr/GrContext.h"

// Draws at most n characters (255 for a whole text), stopping at the terminator. With a
// width variable only measures: it is set to 0 and receives the sum of the advances (3301
// beyond 32767). 3356 without the font or for a character missing with its spare cell;
// an error stops the output at that character, the pen stays before it.
GofError GrString(GrContext* gc, std::uint16_t n, const char* text, std::int16_t* width);
// The measured width less one character spacing for pixel fonts, not below 0.
GofError GrTextWidth(GrContext* gc, std::uint16_t n, const char* text, std::int16_t* width);
// Sets the current position, then GrString.
GofError GrStringAt(GrContext* gc, std::uint16_t n, const char* text, std::int16_t x,
                    std::int16_t y);
