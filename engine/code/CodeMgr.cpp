#include "engine/code/CodeMgr.h"

#include <algorithm>
#include <cstring>

#include "engine/gr/GrBlit.h"
#include "engine/gr/GrContext.h"
#include "engine/gr/GrFill.h"
#include "engine/gr/GrString.h"
#include "engine/gr/GrTextStyle.h"
#include "engine/init/Rsc.h"
#include "engine/util/Utf8.h"

namespace {

constexpr GofResourceTag kTagCode = GofTag("CODE");

CodeModuleDesc* g_head = nullptr;

GofRect Rect16(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  auto c = [](std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
  };
  return GofRect{c(x0), c(y0), c(x1), c(y1)};
}

// One function per orientation, as the bars of a row are laid into the label.
using RowFn = GofError (*)(CodeRequest* r, std::int32_t n, std::int32_t x, std::int32_t y,
                           std::int32_t h);

bool Bit(const std::uint8_t* row, std::int32_t i) { return (row[i >> 3] >> (7 - (i & 7))) & 1; }

// Upright transfer of one image row stretched over the bars' rectangle.
GofError PutRow(CodeRequest* r, const std::uint8_t* row, std::int32_t n, const GofRect& dst) {
  const std::int16_t stride = static_cast<std::int16_t>((n + 7) / 8);
  GrImage image{row, stride, GofRect{0, 0, static_cast<std::int16_t>(n), 1}, 1,
                static_cast<std::size_t>(stride)};
  const std::int16_t direction = r->gc->textStyle.direction;
  GrSetTextDirection(r->gc, 0);
  GofError err = GrPutImage(r->gc, &image, &dst);
  GrSetTextDirection(r->gc, direction);
  return err;
}

GofError RowUpright(CodeRequest* r, std::int32_t n, std::int32_t x, std::int32_t y,
                    std::int32_t h) {
  return PutRow(r, r->work, n, CodeMapRect(r, x, y, x + n * r->moduleWidth, y + h));
}

GofError RowTurned(CodeRequest* r, std::int32_t n, std::int32_t x, std::int32_t y,
                   std::int32_t h) {
  // The row read backwards, kept behind the row itself.
  std::uint8_t* reversed = r->work + (n + 7) / 8;
  std::memset(reversed, 0, static_cast<std::size_t>((n + 7) / 8));
  for (std::int32_t i = 0; i < n; ++i)
    if (Bit(r->work, n - 1 - i)) reversed[i >> 3] |= static_cast<std::uint8_t>(0x80 >> (i & 7));
  return PutRow(r, reversed, n, CodeMapRect(r, x, y, x + n * r->moduleWidth, y + h));
}

// Orientations 1 and 3: every run of bars is one rectangle.
GofError RowRuns(CodeRequest* r, std::int32_t n, std::int32_t x, std::int32_t y,
                 std::int32_t h) {
  GrResetDrawMode(r->gc);
  const std::int32_t m = r->moduleWidth;
  for (std::int32_t i = 0; i < n;) {
    if (!Bit(r->work, i)) {
      ++i;
      continue;
    }
    std::int32_t j = i;
    while (j < n && Bit(r->work, j)) ++j;
    GofRect dst = CodeMapRect(r, x + i * m, y, x + j * m, y + h);
    GrFillRect(r->gc, &dst);
    i = j;
  }
  return kGofOk;
}

RowFn g_rowFns[4] = {nullptr, nullptr, nullptr, nullptr};

void FillOrientationTables() {
  g_rowFns[0] = RowUpright;
  g_rowFns[1] = RowRuns;
  g_rowFns[2] = RowTurned;
  g_rowFns[3] = RowRuns;
}

int Orientation(const CodeRequest* r) { return r->orientation & 3; }

// A rectangle of symbol coordinates in the label, before it is clamped to 16 bits.
struct Mapped {
  std::int32_t x0, y0, x1, y1;
};

Mapped Map(const CodeRequest* r, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  const GofRect& s = r->rect;
  switch (Orientation(r)) {
    case 0: return Mapped{s.x0 + a, s.y0 + b, s.x0 + c, s.y0 + d};
    case 1: return Mapped{s.x1 - d, s.y0 + a, s.x1 - b, s.y0 + c};
    case 2: return Mapped{s.x1 - c, s.y1 - d, s.x1 - a, s.y1 - b};
    default: return Mapped{s.x0 + b, s.y1 - c, s.x0 + d, s.y1 - a};
  }
}

}  // namespace

void* CodeEntryToData(CodeEntry entry) { return reinterpret_cast<void*>(entry); }
CodeEntry CodeEntryFromData(void* data) { return reinterpret_cast<CodeEntry>(data); }

void MgrListInsert(CodeModuleDesc** head, CodeModuleDesc* record) {
  record->next = *head;
  *head = record;
}

CodeModuleDesc* MgrListFind(CodeModuleDesc* head, std::uint16_t id) {
  for (CodeModuleDesc* d = head; d; d = d->next)
    if (d->id == id) return d;
  return nullptr;
}

CodeModuleDesc* CodeModuleList() { return g_head; }

GofError CodeRegisterDesc(CodeModuleDesc* desc) {
  // A desc already in the list would be linked to itself.
  for (CodeModuleDesc* d = g_head; d; d = d->next)
    if (d == desc) return kGofOk;
  desc->subId = 0;
  desc->mark = kCodeManager + 1;
  desc->reserved = 0;
  MgrListInsert(&g_head, desc);
  return kGofOk;
}

GofError CodeMgrInit() {
  FillOrientationTables();
  GofError result = kGofOk;
  for (int i = 0;; ++i) {
    void* data = nullptr;
    if (RscFindNth(kTagCode, i, &data) != kGofOk) break;
    CodeEntry entry = CodeEntryFromData(data);
    if (!entry || entry(nullptr, kCodeRegister, nullptr) != 0) result = kCodeRegisterFailed;
  }
  return result;
}

GofError CodeMgrStart() {
  g_head = nullptr;
  return CodeMgrInit();
}

void CodeMgrStop() { g_head = nullptr; }

CodeError CodeDispatch(CodeRequest* request, CodeCommand command) {
  if (!request) return kCodeNoModule;
  CodeModuleDesc* desc = MgrListFind(g_head, request->type);
  if (!desc) return kCodeNoModule;
  if (!desc->entry) return kCodeUnsupported;
  // Every symbol but MaxiCode (sized by its resolution) is laid out in modules; a module of
  // width 0 has no symbol, and the modules divide by it.
  if ((command == kCodeCmdMeasure || command == kCodeCmdDraw) && request->moduleWidth == 0 &&
      request->type != kCodeMaxicode)
    return kCodeTooSmall;
  return static_cast<std::uint16_t>(desc->entry(desc, command, request) & 0xFFFF);
}

CodeError CodeCheckLength(CodeRequest* request) {
  if (!request) return kCodeNoModule;
  CodeModuleDesc* desc = MgrListFind(g_head, request->type);
  if (!desc) return kCodeNoModule;
  std::size_t count = 0;
  if (!request->data || Utf8Count(request->data, &count) != kGofOk) return kCodeBadData;
  return count == desc->dataLength ? kGofOk : kCodeBadData;
}

CodeError CodeCheck(CodeRequest* request) { return CodeDispatch(request, kCodeCmdCheck); }
CodeError CodeMeasure(CodeRequest* request) { return CodeDispatch(request, kCodeCmdMeasure); }

CodeError CodeDraw(CodeRequest* request) {
  if (!request) return kCodeNoModule;
  GrTextStyle saved;
  GofError err = GrGetTextStyle(request->gc, &saved);
  if (err != kGofOk) return err;
  GrSetClip(request->gc, &request->rect);
  if (request->orientation < 0 || request->orientation > 3) request->orientation = 0;
  const std::uint16_t result = CodeDispatch(request, kCodeCmdDraw);
  GrResetClip(request->gc);
  GrSetTextStyle(request->gc, &saved);
  return result;
}

GofRect CodeMapRect(const CodeRequest* r, std::int32_t a, std::int32_t b, std::int32_t c,
                    std::int32_t d) {
  const Mapped m = Map(r, a, b, c, d);
  return Rect16(m.x0, m.y0, m.x1, m.y1);
}

GofError CodeDrawBar(CodeRequest* r, std::int32_t x, std::int32_t y, std::int32_t height,
                     std::int32_t widthModules) {
  GrResetDrawMode(r->gc);
  if (height == 0) return kGofOk;
  GofRect dst = CodeMapRect(r, x, y, x + widthModules * r->moduleWidth, y + height);
  GrFillRect(r->gc, &dst);
  return kGofOk;
}

GofError CodeDrawText(CodeRequest* r, const CodeTextItem* item) {
  GrSetTextDirection(r->gc, r->orientation);
  const std::int32_t u = item->x;
  const std::int32_t v = item->y + item->dy + r->barHeight;
  const GofRect& s = r->rect;
  std::int32_t px = 0, py = 0;
  switch (Orientation(r)) {
    case 0: px = s.x0 + u; py = s.y0 + v; break;
    case 1: px = s.x1 - v; py = s.y0 + u; break;
    case 2: px = s.x1 - u; py = s.y1 - v; break;
    default: px = s.x0 + v; py = s.y1 - u; break;
  }
  const GofRect p = Rect16(px, py, 0, 0);
  return GrStringAt(r->gc, item->count, item->text, p.x0, p.y0);
}

GofError CodeDrawBarRow(CodeRequest* r, std::int32_t n, std::int32_t x, std::int32_t y,
                        std::int32_t extra) {
  if (n <= 0) return kGofOk;
  if (!g_rowFns[0]) FillOrientationTables();
  return g_rowFns[Orientation(r)](r, n, x, y, r->barHeight + extra);
}

namespace {

bool Fits16(std::int32_t v) { return v >= -32768 && v <= 32767; }

// The modules as fills, row by row, each run of dark modules one rectangle: for a grid whose
// place does not fit 16-bit coordinates, where the fills clamp them.
GofError FillModules(CodeRequest* r, const std::uint8_t* bits, std::int32_t stride, std::int32_t columns,
                     std::int32_t rows, std::int32_t u, std::int32_t v) {
  const std::int32_t m = r->moduleWidth;
  for (std::int32_t row = 0; row < rows; ++row) {
    const std::uint8_t* line = bits + static_cast<std::ptrdiff_t>(row) * stride;
    for (std::int32_t a = 0; a < columns;) {
      if (!Bit(line, a)) {
        ++a;
        continue;
      }
      std::int32_t b = a;
      while (b < columns && Bit(line, b)) ++b;
      const GofRect dst = CodeMapRect(r, u + a * m, v + row * m, u + b * m, v + (row + 1) * m);
      GrFillPattern(r->gc, &dst, RscRefNumber(kGrPatternBlack));
      a = b;
    }
  }
  return kGofOk;
}

}  // namespace

GofError CodeDrawModules(CodeRequest* r, const std::uint8_t* bits, std::int32_t stride, std::int32_t columns,
                         std::int32_t rows, std::int32_t u, std::int32_t v) {
  if (columns <= 0 || rows <= 0 || r->moduleWidth == 0) return kGofOk;
  GrContext* gc = r->gc;
  // Fills do nothing while drawing is suppressed; neither do the modules.
  if (gc->draw.suppressed < 0) return kGofOk;
  const std::int32_t m = r->moduleWidth;
  const std::int32_t u1 = u + columns * m, v1 = v + rows * m;
  // A transfer sets what the fills would on a plain 1-bit bitmap in 16-bit coordinates;
  // anything else keeps the fills.
  const Mapped p = Map(r, u, v, u1, v1);
  if (gc->bitsPerPixel != 1 || gc->funcs || !Fits16(p.x0) || !Fits16(p.y0) || !Fits16(p.x1) || !Fits16(p.y1))
    return FillModules(r, bits, stride, columns, rows, u, v);
  const GrImage image{bits, static_cast<std::int16_t>(stride),
                      GofRect{0, 0, static_cast<std::int16_t>(columns), static_cast<std::int16_t>(rows)}, 1,
                      static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows)};
  const GofRect dst = CodeMapRect(r, u, v, u1, v1);
  // The image turns as the symbol does; OR sets the dark modules and leaves the light ones.
  const std::int16_t direction = gc->textStyle.direction, mode = gc->draw.rasterMode;
  GrSetTextDirection(gc, static_cast<std::int16_t>(Orientation(r)));
  GrSetRasterMode(gc, kGrOr);
  const GofError err = GrPutImage(gc, &image, &dst);
  GrSetRasterMode(gc, mode);
  GrSetTextDirection(gc, direction);
  return err;
}

GofError CodeClearArea(CodeRequest* r, const GofRect* symbolRect) {
  GofRect dst = CodeMapRect(r, symbolRect->x0, symbolRect->y0, symbolRect->x1, symbolRect->y1);
  return GrClearRect(r->gc, &dst);
}

GofError CodeCheckSize(const CodeRequest* request, std::int32_t width, std::int32_t height,
                       const GofRect* rect) {
  std::int32_t w = rect->x1 - rect->x0, h = rect->y1 - rect->y0;
  if (Orientation(request) & 1) std::swap(w, h);
  return (w < width || h < height) ? kCodeTooSmall : kGofOk;
}
