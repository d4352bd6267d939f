#pragma once
// Text style of a graphics context: font, size, direction, spacing and the style flags,
// the moves along and across the text, the font metrics and the font selection.
#include <cstdint>

#include "engine/GofError.h"
#include "engine/GofGeometry.h"
#include "engine/font/FontChr.h"
#include "engine/gr/GrContext.h"

// Style flags (word 14).
inline constexpr std::uint16_t kGrTextMono = 0x0001;
inline constexpr std::uint16_t kGrTextLatinFont = 0x0004;   // Unicode font: U+0000-U+00FF in 0x2807
inline constexpr std::uint16_t kGrTextRtlBase = 0x0010;     // paragraph level 1
inline constexpr std::uint16_t kGrTextOverlength = 0x0040;  // box from the ascent
inline constexpr std::uint16_t kGrTextNoDescent = 0x0060;
inline constexpr std::uint16_t kGrTextCapitals = 0x0080;    // font 0x480F: A-Z 448 further
inline constexpr std::uint16_t kGrTextRtl = 0x0200;
inline constexpr std::uint16_t kGrTextRtlDigits = 0x0400;
inline constexpr std::uint16_t kGrTextShaping = 0x0800;
inline constexpr std::uint16_t kGrTextProportional = 0x4000;
inline constexpr std::uint16_t kGrTextMonoDigit = 0x8000;

inline constexpr std::int16_t kGrFontLine = 0x7001;      // the line font: metrics 1, 0, 1, 0
inline constexpr std::int16_t kGrFontLatin = 0x2807;
inline constexpr std::int16_t kGrFontCapitals = 0x480F;
inline constexpr std::uint16_t kGrTextChanged = 1;

inline bool GrTextRtl(const GrTextStyle& s) { return (static_cast<std::uint16_t>(s.flags) & kGrTextRtl) != 0; }

GofError GrResetTextStyle(GrContext* gc);
GofError GrGetTextStyle(GrContext* gc, GrTextStyle* style);
GofError GrSetTextStyle(GrContext* gc, const GrTextStyle* style);
GofError GrSetTextDirection(GrContext* gc, std::int16_t direction);
GofError GrSetCharSpacing(GrContext* gc, std::int16_t spacing);
GofError GrSetTextSize(GrContext* gc, std::int16_t size);
// Font 0x7001 also sets the character spacing to 0.
GofError GrSetFont(GrContext* gc, std::int16_t font);

// Moves along the text direction (backwards for right-to-left text) or across it, down as
// the text sees it; from the point, or the current position when point is null.
GofError GrMoveAlong(GrContext* gc, GofPoint* point, std::int16_t distance);
GofError GrMoveAcross(GrContext* gc, GofPoint* point, std::int16_t distance);

struct GrFontMetrics {
  std::int16_t ascent, descent, widest, gap;
};
GofError GrGetFontMetrics(GrContext* gc, GrFontMetrics* metrics);

// Finds the style's font: the registry, else the converted FONT resource of that number;
// 3356 when neither has it. The context keeps the font data address; info receives the
// parsed font.
GofError GrFontSelect(GrContext* gc, FontInfo* info);

// value x num / den, truncated to 16 bits; den 0 leaves the value.
std::int16_t GrScale16(std::int32_t value, std::int32_t num, std::int32_t den);
