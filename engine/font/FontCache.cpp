#include "engine/font/FontCache.h"

#include "engine/tas/Sem.h"

namespace {
const FontGlyph* g_slots[kFontCacheSlots];
std::uint16_t g_lock = 0;
}  // namespace

void FontCacheInit() {
  FontCacheExit();
  SemCreate(1, 0, &g_lock);
}

void FontCacheExit() {
  if (g_lock) SemDelete(g_lock, 0);
  g_lock = 0;
  for (const FontGlyph*& s : g_slots) s = nullptr;
}

GofError FontCachePut(const FontGlyph* glyph) {
  if (!glyph) return kGofZeroOrNull;
  if (GofError err = SemWait(g_lock, kFontCacheWait)) return err;
  GofError result = kGofFontRegistryFull;
  for (const FontGlyph*& s : g_slots)
    if (!s) {
      s = glyph;
      result = kGofOk;
      break;
    }
  SemSignal(g_lock);
  return result;
}

GofError FontCacheFind(std::uint32_t code, std::uint16_t fontNumber, FontGlyph* glyph) {
  if (GofError err = SemWait(g_lock, kFontCacheWait)) return err;
  GofError result = kGofFontRegistryFull;
  for (const FontGlyph* s : g_slots)
    if (s && s->code == code && s->fontNumber == fontNumber) {
      if (glyph) *glyph = *s;
      result = kGofOk;
      break;
    }
  SemSignal(g_lock);
  return result;
}
