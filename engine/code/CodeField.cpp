#include "engine/code/CodeField.h"

#include <algorithm>
#include <cstring>

#include "engine/code/CodeMgr.h"
#include "engine/gr/GrContext.h"
#include "engine/lay/LayCodeData.h"
#include "engine/lay/LayField.h"
#include "engine/lay/LayLabel.h"
#include "platform/ByteOrder.h"

namespace {

constexpr std::uint16_t kTraceEnter = 16480;
constexpr std::uint16_t kTraceLeave = 16481;
std::uint16_t g_trace = 0;

struct TraceScope {
  explicit TraceScope(const LayField* f) {
    g_trace = kTraceEnter;
    if (f) g_trace = f->id;
  }
  ~TraceScope() { g_trace = kTraceLeave; }
};

std::int16_t Clamp16(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}


// The symbol of w x h (along and across its direction) in the corner of the content
// rectangle where the rotated symbol starts.
GofRect Anchor(const GofRect& c, int orientation, std::int32_t w, std::int32_t h) {
  GofRect r = c;
  switch (orientation) {
    case 0: r.x1 = Clamp16(c.x0 + w); r.y1 = Clamp16(c.y0 + h); break;
    case 1: r.x0 = Clamp16(c.x1 - h); r.y1 = Clamp16(c.y0 + w); break;
    case 2: r.x0 = Clamp16(c.x1 - w); r.y0 = Clamp16(c.y1 - h); break;
    default: r.x1 = Clamp16(c.x0 + h); r.y0 = Clamp16(c.y1 - w); break;
  }
  return r;
}

// The request of a field's code record. data stays the field's own copy, so that a check
// digit the module inserts is kept with the field.
void FromCodeData(const LayCodeData& c, char* empty, CodeRequest* r) {
  *r = CodeRequest{};
  r->data = c.data ? const_cast<char*>(c.data) : empty;
  r->type = c.type;
  r->linearType = static_cast<std::int16_t>(c.linearType);
  r->moduleWidth = c.moduleWidth;
  r->barHeight = c.barHeight;
  r->ratio = c.ratio;
  r->flags = c.flags;
  r->columns = static_cast<std::int16_t>(c.columns);
  r->eccLevel = static_cast<std::int16_t>(c.correction);
  r->plainText = c.plain;
  r->compositeData = c.composite;
  r->superscript = static_cast<std::int16_t>(c.upcSupplement);
  r->rows = static_cast<std::int16_t>(c.rows);
  r->dotsPer10mm = static_cast<std::int16_t>(c.dotsPer10mm);
  r->dataLength = c.dataLength;
  r->compositeLength = c.compositeLength;
  r->printLinear = c.printLinear;
}

}  // namespace

std::uint16_t CodeFieldTraceWord() { return g_trace; }

GofError CodeParseParams(const std::uint8_t* p, std::size_t available, CodeRequest* r) {
  if (!p || !r || !r->data) return kGofOk;
  const std::int32_t length = static_cast<std::int8_t>(p[0]);
  std::size_t end = length > 0 ? static_cast<std::size_t>(length) : 0;
  if (available && end > available) end = available;
  std::size_t at = 1;
  // An item that would reach past the string ends the parse: its value is not there.
  auto fits = [&](std::size_t n) { return at + 1 + n <= end; };
  while (at < end) {
    const std::uint8_t* v = p + at + 1;
    switch (p[at]) {
      case 'i':
      case 'd':
      case 'h':
      case 'r': {
        if (!fits(2)) return kGofOk;
        const std::uint16_t value = plat::GetLe16(v);
        if (p[at] == 'i') r->type = value;
        else if (p[at] == 'd') r->moduleWidth = value;
        else if (p[at] == 'h') r->barHeight = value;
        else r->ratio = value;
        at += 3;
        break;
      }
      case 'f':
        if (!fits(4)) return kGofOk;
        r->flags = plat::GetLe32(v);
        at += 5;
        break;
      case 's': {
        if (!fits(1)) return kGofOk;
        const std::int32_t n = static_cast<std::int8_t>(v[0]);
        if (n < 0 || !fits(1 + static_cast<std::size_t>(n))) return kGofOk;
        std::memcpy(r->data, v + 1, static_cast<std::size_t>(n));
        r->data[n] = 0;
        at += 2 + static_cast<std::size_t>(n);
        break;
      }
      default:
        ++at;
        break;
    }
  }
  return kGofOk;
}

GofError LayFeldCode(LayField* f, int command, void* argument) {
  TraceScope trace(f);
  if (!f || !f->label) return kGofBadHandle;
  const void* content = f->content.address;
  std::size_t size = f->contentSize;
  if (!content && f->ext) {
    content = f->ext->content.address;
    size = 0;
  }
  if (!content) return kGofNoContent;

  LayFieldGeometry g{};
  LayFieldGetGeometry(f, &g);
  const GofRect contentRect = g.inner;

  CodeRequest request{};
  char params[kCodeParamData] = {};
  char empty[1] = {0};
  if (f->attr & kCodeFieldParams) {
    request.data = params;
    CodeParseParams(static_cast<const std::uint8_t*>(content), size, &request);
  } else {
    // A content shorter than a code record is not one.
    if (size && size < sizeof(LayCodeData)) return kGofNoContent;
    FromCodeData(*static_cast<const LayCodeData*>(content), empty, &request);
  }
  request.rect = contentRect;
  request.gc = &f->label->gc;
  request.orientation = static_cast<std::int16_t>(LayRotation(f->attr));

  const std::uint16_t measured = CodeMeasure(&request);
  if (measured == kGofOk) request.rect = Anchor(contentRect, request.orientation, request.width, request.height);

  if (command == kLayCmdMeasure) {
    if (argument) *static_cast<GofRect*>(argument) = request.rect;
    return measured;
  }
  if (command != kLayCmdDraw) return measured;
  // A symbol larger than its field is cut to it; the module decides whether it may draw.
  GrRectIntersect(&request.rect, &contentRect, &request.rect);
  CodeCheck(&request);
  return CodeDraw(&request);
}
