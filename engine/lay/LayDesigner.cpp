// The designer's field calls and the attribute setters.
#include <cstring>
#include <initializer_list>

#include "engine/lay/Lay.h"
#include "engine/lay/LayFieldCaps.h"
#include "engine/lay/LayStatClock.h"
#include "engine/mem/Mem.h"

namespace {

// Copies the strings after the record into one engine block; pointers point into it.
struct BlockBuilder {
  std::size_t size;
  void* block = nullptr;
  std::size_t at = 0;
  explicit BlockBuilder(std::size_t n) : size(n) {}
  bool Alloc() { return MemCalloc(0, size, &block) == kGofOk; }
  template <typename T>
  T* Take(std::size_t n = 1) {
    T* p = reinterpret_cast<T*>(static_cast<char*>(block) + at);
    at += (sizeof(T) * n + 7) / 8 * 8;
    return p;
  }
  const char* Str(const char* s, std::size_t n) {
    char* p = Take<char>(n + 1);
    if (n) std::memcpy(p, s, n);
    p[n] = 0;
    return p;
  }
};

std::size_t Rounded(std::size_t n) { return (n + 7) / 8 * 8; }
std::size_t Len(const char* s) { return s ? std::strlen(s) : 0; }

GofError SetCode(LayField* f, const LayCodeData* code) {
  if (!code) return kGofNoContent;
  const std::size_t nd = code->data ? (code->dataLength ? code->dataLength : std::strlen(code->data)) : 0;
  const std::size_t nc = code->composite ? (code->compositeLength ? code->compositeLength : std::strlen(code->composite)) : 0;
  const std::size_t np = Len(code->plain);
  BlockBuilder b(Rounded(sizeof(LayCodeData)) + Rounded(nd + 1) + Rounded(nc + 1) + Rounded(np + 1));
  if (!b.Alloc()) return kGofOutOfMemory;
  LayCodeData* c = b.Take<LayCodeData>();
  *c = *code;
  c->data = b.Str(code->data, nd);
  c->composite = b.Str(code->composite, nc);
  c->plain = b.Str(code->plain, np);
  c->dataLength = static_cast<std::uint16_t>(nd);
  c->compositeLength = static_cast<std::uint16_t>(nc);
  LayFieldAdoptContent(f, b.block, b.size);
  return LayFieldMark(f);
}

GofError SetStatistics(LayField* f) {
  BlockBuilder b(Rounded(sizeof(StatRecord)) + Rounded(sizeof(std::int16_t) * kLaySampleBars) +
                 Rounded(sizeof kLaySampleTitle));
  if (!b.Alloc()) return kGofOutOfMemory;
  StatRecord* s = b.Take<StatRecord>();
  *s = StatRecord{};
  s->bars = kLaySampleBars;
  s->barWidth = 13;
  s->gap = 4;
  s->xOffset = 5;
  s->bottomMargin = 20;
  s->xStep = 10;
  s->rangeLow = 20;
  s->rangeHigh = 50;
  std::int16_t* values = b.Take<std::int16_t>(kLaySampleBars);
  for (int i = 0; i < kLaySampleBars; ++i)
    values[i] = static_cast<std::int16_t>(static_cast<std::int32_t>(LaySampleNext()) % 100);
  s->values = values;
  s->title = b.Str(kLaySampleTitle, sizeof kLaySampleTitle - 1);
  LayFieldAdoptContent(f, b.block, b.size);
  return LayFieldMark(f);
}

GofError SetClock(LayField* f, const char* caption, const LayTime* time) {
  const std::size_t n = Len(caption);
  BlockBuilder b(Rounded(sizeof(ClockRecord)) + (caption ? Rounded(n + 1) : 0));
  if (!b.Alloc()) return kGofOutOfMemory;
  ClockRecord* c = b.Take<ClockRecord>();
  *c = ClockRecord{};
  if (time) {
    c->seconds = static_cast<std::int16_t>(time->second);
    c->minutes = static_cast<std::int16_t>(time->minute);
    c->hours = static_cast<std::int16_t>(time->hour);
  }
  c->caption = caption ? b.Str(caption, n) : nullptr;
  LayFieldAdoptContent(f, b.block, b.size);
  return LayFieldMark(f);
}

// A value not listed changes nothing, but a bad handle is still refused.
GofError Checked(const LayField* f) { return LayFieldValid(f) ? kGofOk : kGofBadHandle; }
GofError Bits(LayField* f, std::uint32_t mask, std::uint32_t value) {
  if (!LayFieldValid(f)) return kGofBadHandle;
  return LayFieldSetAttrBits(f, mask, value);
}
GofError Flag(LayField* f, std::uint32_t bit, int value) {
  if (!LayFieldValid(f)) return kGofBadHandle;
  if (value == 1) return Bits(f, bit, bit);
  if (value == 0) return Bits(f, bit, 0);
  return kGofOk;
}

}  // namespace

GofError LayFieldCreate(const LayFieldRequest* request, LayField** field) {
  if (field) *field = nullptr;
  if (!request) return kGofBadArgument;
  LayFieldCreateInfo d = *LayBuiltinFieldInfo();
  d.kind = static_cast<std::int16_t>(request->kind);
  d.rect = request->rect;
  d.size = static_cast<std::int16_t>(request->size);
  d.font = static_cast<std::int16_t>(request->font);
  d.attr = request->attr;
  d.pattern = static_cast<std::int16_t>(request->pattern);
  if (d.kind == kLayCode || d.kind == kLayStatistics || d.kind == kLayClock) d.attr |= kLayAttrCopy;
  LayMgrGuard guard;
  return LayFieldInsert(request->label, &d, field);
}

GofError LayFieldDelete(LayField* field) {
  LayMgrGuard guard;
  if (!LayFieldValid(field)) return kGofBadHandle;
  LayFieldErase(field, false);
  return LayFieldFree(field);
}

GofError LayFieldSetData(LayField* f, const char* text, std::uint32_t number, const LayCodeData* code,
                         const LayTime* time) {
  if (!LayFieldValid(f)) return kGofBadHandle;
  switch (f->kind) {
    case kLayText:
    case kLaySimpleText:
      // Always an own copy: the designer's buffer may change or go after the call.
      return LayFieldSetContent(f, RscRefAddress(text), 0, true);
    case kLayLogo:
    case kLayRegion:
      return LayFieldSetContent(f, RscRefNumber(number & 0xFFFF), 0);
    case kLayCode:
      return SetCode(f, code);
    case kLayStatistics:
      return SetStatistics(f);
    case kLayClock:
      return SetClock(f, text, time);
    default:
      return kGofOk;
  }
}

GofError LayFieldInvalidate(LayField* field) {
  if (!LayFieldValid(field)) return kGofBadHandle;
  return LayFieldMark(field);
}

GofError LayFieldDraw(LayField* field) {
  if (!LayFieldValid(field)) return kGofBadHandle;
  return LayFieldDrawNow(field);
}

LayField* LayFieldSetRect(LayField* f, std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1) {
  if (!LayFieldValid(f)) return nullptr;
  const bool topChanged = f->rect.y0 != y0;
  f->rect = GofRect{x0, y0, x1, y1};
  if (topChanged) LayOrderTopChanged(f);
  return f;
}

GofError LayFieldGetRect(LayField* f, std::int16_t* x0, std::int16_t* y0, std::int16_t* x1, std::int16_t* y1) {
  if (!LayFieldValid(f)) return kGofBadHandle;
  GofRect r{};
  GofError err = LayFieldMeasure(f, &r);
  if (x0) *x0 = r.x0;
  if (y0) *y0 = r.y0;
  if (x1) *x1 = r.x1;
  if (y1) *y1 = r.y1;
  return err;
}

GofError LayFieldGetCaps(LayField* f, CGofLayFieldCaps* caps) {
  if (!LayFieldValid(f)) return kGofBadHandle;
  if (!caps) return kGofBadArgument;
  std::uint32_t* m = caps->masks;
  const int k = f->kind;
  const auto is = [k](std::initializer_list<int> kinds) {
    for (int x : kinds)
      if (x == k) return true;
    return false;
  };
  if (is({4, 7, 11})) m[0] |= 7;
  if (is({7, 11})) m[1] |= 7;
  m[2] |= 7;
  if (is({1, 4, 6, 7, 10, 11, 28, 40})) m[3] |= 15;
  if (!(f->attr & kLayAttrFillMask) || (f->attr & kLayAttrInset0)) m[4] |= 0x3F;
  m[5] |= 0x1F;
  if (is({4, 11})) m[6] |= 1;
  if (is({1, 2, 4, 11})) m[7] |= 1;
  if (is({1, 2, 10})) m[8] |= 1;
  if (is({4, 11})) m[9] |= 1, m[10] |= 1;
  if (is({4})) m[11] |= 1;
  return kGofOk;
}

GofError LayFieldSetRotation(LayField* f, int v) {
  switch (v) {
    case 1: return Bits(f, kLayAttrRotation, 0);
    case 2: return Bits(f, kLayAttrRotation, 1);
    case 4: return Bits(f, kLayAttrRotation, 2);
    case 8: return Bits(f, kLayAttrRotation, 3);
    default: return Checked(f);
  }
}

GofError LayFieldSetInset(LayField* f, int v) {
  const std::uint32_t mask = kLayAttrInset0 | kLayAttrInset1;
  switch (v) {
    case 1: return Bits(f, mask, 0);
    case 2: return Bits(f, mask, kLayAttrInset1);
    case 4: return Bits(f, mask, kLayAttrInset0);
    default: return Checked(f);
  }
}

GofError LayFieldSetFill(LayField* f, int v) {
  switch (v) {
    case 1: return Bits(f, kLayAttrFillMask, 0);
    case 2: return Bits(f, kLayAttrFillMask, kLayAttrFill2);
    case 4: return Bits(f, kLayAttrFillMask, kLayAttrFill0);
    case 8: return Bits(f, kLayAttrFillMask, kLayAttrFill0 | kLayAttrFill2);
    case 16: return Bits(f, kLayAttrFillMask, kLayAttrFill0 | kLayAttrFill1);
    default: return Checked(f);
  }
}

GofError LayFieldSetFrame(LayField* f, int v) {
  switch (v) {
    case 2: return Bits(f, kLayAttrFrameMask, kLayAttrFrame1);
    case 4: return Bits(f, kLayAttrFrameMask, kLayAttrFrame2);
    case 8: return Bits(f, kLayAttrFrameMask, kLayAttrFrame1 | kLayAttrFrame2);
    case 16: return Bits(f, kLayAttrFrameMask, kLayAttrFrame0);
    case 32: return Bits(f, kLayAttrFrameMask, kLayAttrFrame0 | kLayAttrFrame1);
    default: return Bits(f, kLayAttrFrameMask, 0);
  }
}

GofError LayFieldSetAdjustH(LayField* f, int v) {
  switch (v) {
    case 1: return Bits(f, kLayAttrAdjustH, 0);
    case 2: return Bits(f, kLayAttrAdjustH, kLayAttrCentreH);
    case 4: return Bits(f, kLayAttrAdjustH, kLayAttrRight);
    default: return Checked(f);
  }
}

GofError LayFieldSetAdjustV(LayField* f, int v) {
  switch (v) {
    case 1: return Bits(f, kLayAttrAdjustV, 0);
    case 2: return Bits(f, kLayAttrAdjustV, kLayAttrCentreV);
    case 4: return Bits(f, kLayAttrAdjustV, kLayAttrBottom);
    default: return Checked(f);
  }
}

GofError LayFieldSetFont(LayField* f, int v) {
  if (!LayFieldValid(f)) return kGofBadHandle;
  f->font = static_cast<std::int16_t>(v);
  return kGofOk;
}

GofError LayFieldSetSize(LayField* f, int v) {
  if (!LayFieldValid(f)) return kGofBadHandle;
  f->size = static_cast<std::int16_t>(v);
  return kGofOk;
}

GofError LayFieldSetBold(LayField* f, int v) {
  if (!LayFieldValid(f)) return kGofBadHandle;
  if (v == 1) f->size = static_cast<std::int16_t>(f->size | 0x4000);
  if (v == 0) f->size = static_cast<std::int16_t>(f->size & ~0x4000);
  return kGofOk;
}

GofError LayFieldSetPattern(LayField* f, int v) {
  if (!LayFieldValid(f)) return kGofBadHandle;
  if (!f->ext) {
    void* p = nullptr;
    if (MemCalloc(0, sizeof(LayFieldExt), &p) != kGofOk) return kGofOutOfMemory;
    f->ext = static_cast<LayFieldExt*>(p);
  }
  f->ext->pattern = static_cast<std::int16_t>(v);
  return kGofOk;
}

GofError LayFieldSetClip(LayField* f, int v) { return Flag(f, kLayAttrClip, v); }
GofError LayFieldSetTClip(LayField* f, int v) { return Flag(f, kLayAttrTClip, v); }
GofError LayFieldSetClear(LayField* f, int v) { return Flag(f, kLayAttrClear, v); }
GofError LayFieldSetFClear(LayField* f, int v) { return Flag(f, kLayAttrFClear, v); }
GofError LayFieldSetAutoLine(LayField* f, int v) { return Flag(f, kLayAttrAutoLine, v); }
GofError LayFieldSetStil(LayField* f, int n, int v) {
  if (!LayFieldValid(f)) return kGofBadHandle;
  if (n < 0 || n > 5) return kGofBadArgument;
  return Flag(f, kLayAttrStil0 << n, v);
}
GofError LayFieldSetStil0(LayField* f, int v) { return LayFieldSetStil(f, 0, v); }
GofError LayFieldSetStil1(LayField* f, int v) { return LayFieldSetStil(f, 1, v); }
GofError LayFieldSetStil2(LayField* f, int v) { return LayFieldSetStil(f, 2, v); }
GofError LayFieldSetStil3(LayField* f, int v) { return LayFieldSetStil(f, 3, v); }
GofError LayFieldSetStil4(LayField* f, int v) { return LayFieldSetStil(f, 4, v); }
GofError LayFieldSetStil5(LayField* f, int v) { return LayFieldSetStil(f, 5, v); }
GofError LayFieldSetLeading(LayField* f, int v) {
  return Bits(f, kLayAttrStil0 * 15u, static_cast<std::uint32_t>(v & 15) << 24);
}
