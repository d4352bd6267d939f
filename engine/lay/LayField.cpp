#include "engine/lay/LayField.h"

#include <cstring>

#include "engine/gr/GrTextStyle.h"
#include "engine/init/GofInit.h"
#include "engine/init/Rsc.h"
#include "engine/lay/LayHandles.h"
#include "engine/lay/LayKinds.h"
#include "engine/lay/LayLabel.h"
#include "engine/mem/Mem.h"
#include "engine/tas/TasLock.h"
#include "platform/ByteOrder.h"

namespace {

constexpr GofResourceTag kTagFlds = GofTag("FLDS");
constexpr int kKindTableSize = 20;

LayHandler g_kinds[kKindTableSize];
LayHandler g_codeHandler = nullptr;

LayFieldCreateInfo g_fldd = {4, 0, {0, 0, 384, 100}, 0, 0, 12, 0x500C, 0, {0, nullptr}, 0x400000, 0, nullptr};

constexpr std::int16_t kDefaultFieldId = 82;

bool IsTextKind(int kind) { return kind == kLayText || kind == kLayText5 || kind == kLaySimpleText; }


void FreeOwnContent(LayField* f) {
  if (f->state & kLayStateOwnCopy) MemFree(0, const_cast<void*>(f->content.address));
  f->state &= static_cast<std::uint8_t>(~kLayStateOwnCopy);
  f->content = GofRscRef{0, nullptr};
  f->contentSize = 0;
}

// Bytes the content says it has: a text up to its terminator, a region its size word, a logo
// its header; 0 when the given bytes cannot hold that.
std::size_t NeededSize(int kind, const void* data, std::size_t given) {
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
  if (IsTextKind(kind)) {
    const void* end = given ? std::memchr(p, 0, given) : nullptr;
    if (given == 0) return std::strlen(static_cast<const char*>(data)) + 1;
    return end ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - p) + 1 : 0;
  }
  if (kind == kLayRegion) {
    if (given < 2) return 0;
    const std::size_t n = plat::GetBe16(p);
    return n >= 2 && n <= given ? n : 0;
  }
  if (kind == kLayLogo) {
    if (given < 4) return 0;
    const std::size_t n = LayIconBytes(p);
    return n <= given ? n : 0;
  }
  return given;
}

}  // namespace

std::size_t LayIconBytes(const void* data) {
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
  const std::int32_t w = plat::GetBe16(p), h = plat::GetBe16(p + 2);
  return 4 + static_cast<std::size_t>(h) * static_cast<std::size_t>(((w - 1) / 16 + 1) * 2);
}

void LayInitKinds() {
  for (LayHandler& h : g_kinds) h = nullptr;
  g_kinds[kLayLine] = LayFeldLine;
  g_kinds[kLayRect] = LayFeldRect;
  void* module = nullptr;
  if (RscFindAny(kTagFlds, 3, &module) == kGofOk && module)
    g_kinds[3] = static_cast<LayFieldModule*>(module)->entry;
  g_kinds[kLayText] = LayFeldText;
  g_kinds[kLayText5] = LayFeldText;
  g_kinds[kLayCode] = g_codeHandler;
  g_kinds[kLayLogo] = LayFeldIcon;
  g_kinds[kLayRegion] = LayFeldRgn;
  g_kinds[kLaySimpleText] = LayFeldSimpleText;
}

void LaySetCodeHandler(LayHandler handler) {
  g_codeHandler = handler;
  g_kinds[kLayCode] = handler;
}

LayHandler LayFieldGetHandler(int kind) {
  if (kind >= 0 && kind < kKindTableSize) return g_kinds[kind];
  void* module = nullptr;
  if (RscFindAny(kTagFlds, static_cast<std::uint16_t>(kind), &module) != kGofOk || !module) return nullptr;
  return static_cast<LayFieldModule*>(module)->entry;
}

LayFieldCreateInfo* LayBuiltinFieldInfo() { return &g_fldd; }

GofError LayFieldInsert(LayLabel* label, const LayFieldCreateInfo* info, LayField** field) {
  if (field) *field = nullptr;
  if (!LayLabelValid(label)) return kGofBadHandle;
  LayFieldCreateInfo d = g_fldd;
  if (info) {
    d = *info;
  } else {
    d.kind = kLayText;
    d.id = kDefaultFieldId;
    d.rect = label->layout.frame;
    d.size = 12;
    d.font = 0x500C;
  }
  void* p = nullptr;
  if (MemCalloc(0, sizeof(LayField), &p) != kGofOk) return kGofOutOfMemory;
  LayField* f = static_cast<LayField*>(p);
  f->id = static_cast<std::uint16_t>(d.id);
  f->kind = static_cast<std::uint8_t>(d.kind);
  f->rect = d.rect;
  f->attr = d.attr;
  f->size = d.size;
  f->font = d.font;
  if ((f->kind == kLayText || f->kind == kLaySimpleText) && f->size == 0) f->size = d.font & 0x3FF;
  f->spare2 = d.spare;
  f->content = d.content;
  f->label = label;
  f->generation = label->generation;
  if (d.color || d.pattern || d.extra || d.extraText) {
    if (MemCalloc(0, sizeof(LayFieldExt), &p) != kGofOk) {
      MemFree(0, f);
      return kGofOutOfMemory;
    }
    f->ext = static_cast<LayFieldExt*>(p);
    *f->ext = LayFieldExt{d.color, d.pattern, {0, nullptr}, d.extra, d.extraText};
  }
  f->handler = LayFieldGetHandler(f->kind);
  TasLock();
  LayOrderInsert(label, f, (label->layout.flags & kLayFlagFieldsAtHead) != 0);
  TasUnlock();
  LayHandleAdd(LayRecord::kField, f);
  if (f->attr & kLayAttrMarkOnCreate) LayFieldMark(f);
  if (field) *field = f;
  return kGofOk;
}

void LayFieldAdoptContent(LayField* f, void* block, std::size_t size) {
  FreeOwnContent(f);
  f->content = GofRscRef{0, block};
  f->contentSize = size;
  f->state |= kLayStateOwnCopy;
}

GofError LayFieldSetContent(LayField* f, GofRscRef content, std::size_t size, bool copy) {
  if (!f) return kGofBadHandle;
  if (!content.address && content.number == 0) return kGofNoContent;
  copy = copy || (f->attr & kLayAttrCopy) || (f->state & kLayStateOwnCopy);
  if (!copy) {
    // Logo and region data by address are read only within the bytes given.
    if (content.address && size == 0 && (f->kind == kLayLogo || f->kind == kLayRegion)) return kGofZeroOrNull;
    FreeOwnContent(f);
    f->content = content;
    f->contentSize = size;
    return LayFieldMark(f);
  }
  const void* data = content.address;
  if (!data) {
    // A resource named by number is copied as it stands in the table.
    GofResourceTag tag = f->kind == kLayRegion ? kTagRgn : kTagIcon;
    GofError err = RscResolve(tag, content, &data);
    if (err != kGofOk) return err;
    RscFindSized(tag, static_cast<std::uint16_t>(content.number), &data, &size);
    if (size == 0) return kGofZeroOrNull;
  }
  const std::size_t n = NeededSize(f->kind, data, size);
  if (n == 0) return kGofBadBitmap;
  void* p = nullptr;
  if (MemAlloc(0, n, &p) != kGofOk) return kGofOutOfMemory;
  std::memcpy(p, data, n);
  LayFieldAdoptContent(f, p, n);
  return LayFieldMark(f);
}

GofError LayFieldContentData(const LayField* f, GofResourceTag tag, const void** data, std::size_t* size) {
  *data = nullptr;
  *size = 0;
  GofRscRef ref = f->content;
  if (!ref.address && !ref.number && f->ext) ref = f->ext->content;
  if (!ref.address && !ref.number) return kGofNoContent;
  if (ref.address) {
    *data = ref.address;
    *size = ref.address == f->content.address ? f->contentSize : 0;
    return kGofOk;
  }
  GofError err = RscResolve(tag, ref, data);
  if (err != kGofOk) return err;
  const void* sized = nullptr;
  RscFindSized(tag, static_cast<std::uint16_t>(ref.number), &sized, size);
  return kGofOk;
}

GofError LayFieldMark(LayField* f) {
  if (!f) return kGofBadHandle;
  f->state |= kLayStateDraw | kLayStateMarked;
  if (f->attr & kLayAttrDrawAtOnce) return LayFieldDrawNow(f);
  return kGofOk;
}

GofError LayFieldDrawNow(LayField* f) {
  if (!f) return kGofBadHandle;
  GofError err = LayFieldPaint(f);
  if (err != kGofOk) LaySetLastError(err);
  return err;
}

GofError LayFieldFree(LayField* f) {
  if (!f) return kGofBadHandle;
  FreeOwnContent(f);
  MemFree(0, f->ext);
  f->ext = nullptr;
  if (f->label) {
    TasLock();
    LayOrderRemove(f->label, f);
    TasUnlock();
  }
  LayHandleRelease(LayRecord::kField, f);
  return kGofOk;
}

bool LayFieldValid(const LayField* f) {
  return f && LayHandleLive(LayRecord::kField, f) && f->generation == GofGeneration();
}

GofError LayFieldSetAttrBits(LayField* f, std::uint32_t mask, std::uint32_t value) {
  if (!f) return kGofBadHandle;
  f->attr = (value & mask) | (f->attr & ~mask);
  return kGofOk;
}

GofError LayFieldSetDrawState(LayField* f) {
  if (!f || !f->label) return kGofBadHandle;
  GrContext* gc = &f->label->gc;
  GrSetPattern(gc, RscRefNumber(f->ext ? static_cast<std::uint16_t>(f->ext->pattern) : 0));
  GrSetColor(gc, f->ext ? f->ext->color : 0);
  GrSetLineWidths(gc, f->size, f->size);
  return GrSetRasterMode(gc, f->font);
}

GofError LayFieldTextStyle(LayField* f, int index, GrTextStyle* style) {
  if (!f || !f->label) return kGofBadHandle;
  LayLabel* l = f->label;
  GrTextStyle s{};
  s.page = l->fontPage;
  if (f->size == -1 || index > 0) {
    const int n = index > 0 ? index : f->font;
    if (n <= 0 || n > l->zgrCount || !l->zgr) return kGofBadSizeIndex;
    const std::uint8_t* r = l->zgr + static_cast<std::size_t>(n - 1) * kZgraRecordBytes;
    auto word = [r](int i) { return static_cast<std::int16_t>(r[2 * i] | (r[2 * i + 1] << 8)); };
    s.size = word(0);
    s.font = word(1);
    s.reserved3 = word(2);
    s.letterExtra = word(3);
    s.blankExtra = word(4);
    s.charSpacing = word(5);
    s.bold = word(6);
    s.hScaleNum = word(9);
    s.hScaleDen = word(10);
    s.leading = word(12);
    s.flags = static_cast<std::int16_t>(word(13) | kGrTextProportional);
    s.rasterMode = 1;
  } else {
    s.size = static_cast<std::int16_t>(f->size & 0x3FF);
    s.font = f->font;
    s.leading = 1;
    if (f->size & 0x4000) s.bold = 1;
  }
  if (f->kind == kLayText || f->kind == kLayText5 || f->kind == kLaySimpleText) {
    const int leading = LayStil(f->attr) & 15;
    if (leading) s.leading = static_cast<std::int16_t>(leading - 4);
    if (f->attr & (kLayAttrStil0 << 4)) s.flags = static_cast<std::int16_t>(s.flags | kGrTextOverlength);
    if (f->attr & (kLayAttrStil0 << 5)) s.flags = static_cast<std::int16_t>(s.flags | kGrTextNoDescent);
  }
  *(style ? style : &l->textStyle) = s;
  return kGofOk;
}

GofPoint LayStartCorner(const GofRect& r, int rotation) {
  switch (rotation & 3) {
    case 1: return GofPoint{r.x1, r.y0};
    case 2: return GofPoint{r.x1, r.y1};
    case 3: return GofPoint{r.x0, r.y1};
    default: return GofPoint{r.x0, r.y0};
  }
}

GofRect LayPlaceAt(GofPoint p, int rotation, int width, int height) {
  auto R = [](int x0, int y0, int x1, int y1) {
    return GofRect{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                   static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)};
  };
  switch (rotation & 3) {
    case 1: return R(p.x - height, p.y, p.x, p.y + width);
    case 2: return R(p.x - width, p.y - height, p.x, p.y);
    case 3: return R(p.x, p.y - width, p.x + height, p.y);
    default: return R(p.x, p.y, p.x + width, p.y + height);
  }
}

GofRect LayTurnRect(const GofRect& r, int rotation, int a, int b, int c, int d) {
  int x0, y0, x1, y1;
  switch (rotation & 3) {
    case 1: x0 = r.x1 - b - d, y0 = r.y0 + a, x1 = r.x1 - b, y1 = r.y0 + a + c; break;
    case 2: x0 = r.x1 - a - c, y0 = r.y1 - b - d, x1 = r.x1 - a, y1 = r.y1 - b; break;
    case 3: x0 = r.x0 + b, y0 = r.y1 - a - c, x1 = r.x0 + b + d, y1 = r.y1 - a; break;
    default: x0 = r.x0 + a, y0 = r.y0 + b, x1 = r.x0 + a + c, y1 = r.y0 + b + d; break;
  }
  return GofRect{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0), static_cast<std::int16_t>(x1),
                 static_cast<std::int16_t>(y1)};
}
