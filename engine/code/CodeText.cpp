#include "engine/code/CodeText.h"

#include "engine/code/CodeMgr.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"

GofError CodeSetTextStyle(CodeRequest* r, std::uint16_t styleFlags, std::int16_t font,
                          std::int16_t size, std::int16_t hScale, std::int16_t leading) {
  GofError err = GrResetTextStyle(r->gc);
  if (err != kGofOk) return err;
  GrTextStyle s;
  GrGetTextStyle(r->gc, &s);
  s.flags = static_cast<std::int16_t>(static_cast<std::uint16_t>(s.flags) | styleFlags);
  s.font = font;
  s.size = size;
  s.hScaleNum = hScale;
  s.hScaleDen = 1;
  s.leading = leading;
  s.direction = static_cast<std::int16_t>(r->orientation & 3);
  return GrSetTextStyle(r->gc, &s);
}

std::int16_t CodeTextScale(std::int32_t moduleWidth) { return moduleWidth == 2 ? 1 : 2; }

std::int32_t CodeTextWidth(CodeRequest* r, std::uint16_t count, const char* text) {
  std::int16_t width = 0;
  if (GrString(r->gc, count, text, &width) != kGofOk) return 0;
  return width;
}

void CodeSetSpacing(CodeRequest* r, std::int32_t spacing) {
  GrSetCharSpacing(r->gc, static_cast<std::int16_t>(spacing));
}
