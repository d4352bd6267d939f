// fontchr: the character access of the engine's fonts.
#include "engine/font/FontChr.h"

#include "engine/font/CodeTables.h"
#include "engine/font/FontBytes.h"
#include "engine/font/FontCache.h"
#include "engine/font/FontRegistry.h"

namespace {

int g_table = 0;
int g_page = 0;

GofError ParseUnicode(FontInfo* info, const void* data, std::size_t size) {
  if (GofError err = FontTzaOpen(data, size, &info->tza)) return err;
  info->unicode = true;
  info->number = info->tza.words[0];
  info->flags = info->tza.words[1];
  info->first = info->tza.words[2];
  info->last = info->tza.words[3];
  std::uint32_t off = 0;
  FontTzaRecord r{};
  if (FontTzaFind(info->tza, kThaiToneGauge, &off) && FontTzaRead(info->tza, off, &r) == kGofOk) {
    info->thaiWidth = static_cast<std::uint16_t>(r.width + 1);
    info->thaiHeight = r.height;
  }
  return kGofOk;
}

void FillFromRecord(const FontInfo* info, std::uint32_t code, std::uint32_t off,
                    const FontTzaRecord& r, FontGlyph* g) {
  g->info = info;
  g->code = code;
  g->fontNumber = info->number;
  g->unicode = true;
  g->offset = off;
  g->width = r.width;
  g->height = r.height;
  g->xOffset = r.xOffset;
  g->yOffset = r.yOffset;
  g->advance = r.advance;
  g->stride = r.stride;
  g->record = r.record;
  g->bits = r.bits;
}

}  // namespace

GofError FontParsePixel(FontInfo* info, const FontPixel* f) {
  if (!info) return kGofFontNoGlyph;
  *info = FontInfo{};
  if (!f) return info->parse = kGofCharMissing;
  info->pixel = f;
  info->data = f;
  info->number = f->header.number;
  info->flags = f->header.flags;
  info->first = f->First();
  info->last = f->Last();
  info->top = f->header.top;
  info->descent = f->header.descent;
  info->rows = f->header.rows;
  info->ascent = f->header.ascent;
  return info->parse = kGofOk;
}

GofError FontParseHeader(FontInfo* info, std::uint16_t number) {
  if (!info) return kGofFontNoGlyph;
  const FontEntry* e = FontFind(number);
  if (!e) {
    *info = FontInfo{};
    return info->parse = kGofFontNotRegistered;
  }
  if (e->pixel) return FontParsePixel(info, e->pixel);
  *info = FontInfo{};
  info->data = e->data;
  return info->parse = ParseUnicode(info, e->data, e->size);
}

GofError FontParseHeaderByName(FontInfo* info, const char*) {
  if (!info) return kGofFontNoGlyph;
  return kGofFontNotRegistered;
}

GofError FontGetGlyph(const FontInfo* info, std::uint32_t code, FontGlyph* glyph) {
  if (!info || info->parse != kGofOk || !info->data) return kGofFontNoGlyph;
  FontGlyph g{};
  if (!info->unicode) {
    if (code > 0xFFFF) return kGofFontNoGlyph;
    FontCell c{};
    if (GofError err = FontPixelCell(info->pixel, static_cast<std::uint16_t>(code), &c)) return err;
    const FontPixel* f = info->pixel;
    g.info = info;
    g.code = code;
    g.fontNumber = info->number;
    g.offset = c.column;
    g.width = c.width;
    g.height = info->rows;
    g.xOffset = f->kerning ? f->kerning[c.k] : 0;
    g.yOffset = static_cast<std::int16_t>(info->top);
    g.advance = f->cell ? f->cell[c.k] : static_cast<std::uint16_t>(g.xOffset + c.width);
    g.stride = f->header.rowBytes;
    g.bits = f->bits;
    if (glyph) *glyph = g;
    return kGofOk;
  }
  if (code < info->first || code > info->last) return kGofFontNoGlyph;
  std::uint32_t off = 0;
  if (FontTzaFind(info->tza, code, &off)) {
    FontTzaRecord r{};
    if (GofError err = FontTzaRead(info->tza, off, &r)) return err;
    FillFromRecord(info, code, off, r, &g);
    if (glyph) *glyph = g;
    return kGofOk;
  }
  return FontCacheFind(code, info->number, glyph);
}

GofError FontSetCodePage(int table, int page) {
  g_table = table;
  g_page = page;
  return kGofOk;
}
int FontCodeTable() { return g_table; }
int FontCodePage() { return g_page; }

GofError FontCharIndex(std::int32_t code, int fontPage, std::uint16_t* index) {
  if (!index) return kGofZeroOrNull;
  std::uint8_t b = 0;
  GofError err = code < 0 ? kGofNotInCodePage
                          : CodeToDevice(static_cast<std::uint32_t>(code), g_table, g_page, &b);
  if (err) {
    *index = 0;
    return err;
  }
  *index = FontPageIndex(b, fontPage);
  return kGofOk;
}

std::uint16_t FontPageIndex(std::uint8_t b, int fontPage) {
  std::uint32_t i = b;
  if (b > 127 && g_table != 0) i += 128u * static_cast<std::uint32_t>(fontPage);
  return static_cast<std::uint16_t>(i);
}

GofError FontPixelCell(const FontPixel* f, std::uint16_t index, FontCell* cell) {
  if (!f || !cell) return kGofCharMissing;
  if (!f->pos) return kGofCharMissing;
  const std::uint32_t spare = f->n - 1;
  auto inFont = [f](std::uint32_t i) { return i >= f->First() && i <= f->Last(); };
  std::uint32_t k = spare;
  if (inFont(index)) k = index - f->First();
  else if (index == kFontBlank && inFont(kFontDigitZero)) k = kFontDigitZero - f->First();
  std::uint16_t w = static_cast<std::uint16_t>(f->pos[k + 1] - f->pos[k]);
  if (w == 0 && index != kFontBlank && k != spare) {
    k = spare;
    w = static_cast<std::uint16_t>(f->pos[k + 1] - f->pos[k]);
  }
  if (w == 0 && index != kFontBlank) return kGofCharMissing;
  *cell = FontCell{k, f->pos[k], w};
  return kGofOk;
}
