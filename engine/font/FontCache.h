#pragma once
// The glyph cache: 200 slots of glyph records made elsewhere, found by code and font
// number under one lock object (wait 100 ticks).
#include <cstdint>

#include "engine/GofError.h"
#include "engine/font/FontChr.h"

inline constexpr int kFontCacheSlots = 200;
inline constexpr std::uint32_t kFontCacheWait = 100;

void FontCacheInit();
void FontCacheExit();
// Puts a record into the first free slot; 6301 when all are taken. The record must
// outlive the engine run.
GofError FontCachePut(const FontGlyph* glyph);
// 6301 when no slot holds the code of that font; the lock's error when it cannot be had.
GofError FontCacheFind(std::uint32_t code, std::uint16_t fontNumber, FontGlyph* glyph);
