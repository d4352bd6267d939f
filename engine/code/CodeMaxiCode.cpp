#include "engine/code/CodeMaxiCode.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/code/CodeMatrixEntry.h"
#include "engine/code/MaxiCodeEncode.h"
#include "engine/code/MaxiCodeTables.h"
#include "engine/gr/GrBlit.h"
#include "engine/gr/GrContext.h"
#include "engine/gr/GrTextStyle.h"

namespace {

constexpr std::uint16_t kCapacity = 333;
constexpr std::uint16_t kQuietDots = 5;
constexpr int kBufferSize = 251;

CodeModuleDesc g_desc;

constexpr const char* kImageL[] = {"0000000000", "0000111000", "0001111100", "0011111110",
                               "0111111111", "0111111111", "0111111111", "0111111111",
                               "0011111110", "0001111100", "0000111000", "0000000000"};
constexpr const char* kImageM[] = {"000000000", "000110000", "001111000", "011111100",
                               "011111100", "011111100", "001111000", "000110000"};
constexpr const char* kImageS[] = {"000000000", "001100000", "011110000",
                               "011110000", "001100000", "000000000"};

bool Resolution(int r) { return r == 80 || r == 120; }

struct Geometry {
  int column, row, moduleHeight, shift;
};

// The pitches at resolution r (dots per 10 mm), inside the standard's tolerances.
bool MakeGeometry(int r, Geometry* g) {
  int p = 25535 * r / 29000;  // tenths of a dot
  int c = 25535 * r / 290000;
  int h = p * 866 / 10000;
  auto fits = [r](int cc, int hh) {
    // 24.000 mm <= 29 c <= 27.070 mm and 22.900 mm <= 32 h <= 25.800 mm, in micrometres.
    const int w = 29 * cc * 10000 / r, t = 32 * hh * 10000 / r;
    return w >= 24000 && w <= 27070 && t >= 22900 && t <= 25800;
  };
  if (!fits(c, h)) {
    bool found = false;
    for (int cc = (24000 * r + 289999) / 290000; cc <= 27070 * r / 290000 && !found; ++cc) {
      const int hh = cc * 866 / 1000;
      if (fits(cc, hh)) c = cc, h = hh, p = 10 * cc, found = true;
    }
    if (!found) return false;
  }
  g->column = c;
  g->row = h;
  g->moduleHeight = p * 1154 / 10000;
  if (g->moduleHeight % 2) ++g->moduleHeight;
  g->shift = (c + 1) / 2;
  return true;
}

// A picture of at most 128 x 128 dots: rows of 16 bytes, the first dot in the top bit.
constexpr int kPictureSide = 128;
constexpr int kPictureStride = kPictureSide / 8;
struct Picture {
  int w = 0, h = 0;
  std::uint8_t bits[kPictureSide * kPictureStride] = {};
  constexpr void Set(int x, int y) { bits[y * kPictureStride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); }
};

// The module picture of a column pitch: a hexagon from its rows ('1' dark).
constexpr Picture ModulePicture(const char* const* rows, int h) {
  Picture p;
  p.h = h;
  while (rows[0][p.w]) ++p.w;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (rows[y][x] == '1') p.Set(x, y);
  return p;
}

// Three solid rings centred in a square of side e + 1, at resolution r.
constexpr Picture Bullseye(int r) {
  int e = r * 774 / 1000 - 1;
  e -= e % 2;
  const int thick = r * 67 / 1000 / 2 * 2;
  const int diameters[] = {e, r * 506 / 1000 / 2 * 2, r * 236 / 1000 / 2 * 2};
  Picture p;
  p.w = p.h = e + 1;
  // Distances in half dots from the centre dot of the square.
  for (int y = 0; y <= e; ++y)
    for (int x = 0; x <= e; ++x) {
      const int dx = 2 * x - e, dy = 2 * y - e;
      const int d2 = dx * dx + dy * dy;
      for (int d : diameters) {
        const int outer = d, inner = d - 2 * thick;
        if (d2 <= outer * outer && d2 > inner * inner) p.Set(x, y);
      }
    }
  return p;
}

// Worked out by the compiler: nothing of them is drawn dot by dot.
constexpr Picture kModuleL = ModulePicture(kImageL, 12);
constexpr Picture kModuleM = ModulePicture(kImageM, 8);
constexpr Picture kModuleS = ModulePicture(kImageS, 6);
constexpr Picture kBullseye80 = Bullseye(80);
constexpr Picture kBullseye120 = Bullseye(120);
static_assert(kBullseye120.w <= kPictureSide);

const Picture& ModuleImage(int column) { return column > 9 ? kModuleL : column >= 6 ? kModuleM : kModuleS; }

// The whole symbol as one picture: each part ORed in where it goes, then transferred in one
// go; the same dots as transferring each part on its own, OR-ing, which is what it does when
// the symbol reaches beyond 16-bit coordinates or the bitmap is not a plain 1-bit one.
class Symbol {
 public:
  // Parts that lie in x0..x1-1, y0..y1-1 of the label.
  Symbol(GrContext* gc, int x0, int y0, int x1, int y1)
      : gc_(gc), x0_(x0), y0_(y0), w_(x1 - x0), h_(y1 - y0), stride_((w_ + 7) / 8 + 1),
        whole_(x1 <= 32767 && y1 <= 32767 && gc->bitsPerPixel == 1 && !gc->funcs) {
    if (whole_) bits_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(h_), 0);
  }
  void Or(const Picture& p, int x, int y) {
    if (!whole_) {
      const GrImage image{p.bits, kPictureStride, GofRect{0, 0, static_cast<std::int16_t>(p.w), static_cast<std::int16_t>(p.h)},
                          1, sizeof p.bits};
      const GofRect dst{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + p.w),
                        static_cast<std::int16_t>(y + p.h)};
      if (GofError e = GrPutImage(gc_, &image, &dst); e && !err_) err_ = e;
      return;
    }
    const int bx = x - x0_, by = y - y0_, shift = bx & 7, bytes = (p.w + 7) / 8;
    for (int row = 0; row < p.h; ++row) {
      std::uint8_t* to = bits_.data() + static_cast<std::size_t>(by + row) * stride_ + (bx >> 3);
      const std::uint8_t* from = p.bits + row * kPictureStride;
      for (int k = 0; k < bytes; ++k) {
        to[k] = static_cast<std::uint8_t>(to[k] | (from[k] >> shift));
        if (shift) to[k + 1] = static_cast<std::uint8_t>(to[k + 1] | (from[k] << (8 - shift)));
      }
    }
  }
  GofError Put() {
    if (!whole_) return err_;
    const GrImage image{bits_.data(), static_cast<std::int16_t>(stride_),
                        GofRect{0, 0, static_cast<std::int16_t>(w_), static_cast<std::int16_t>(h_)}, 1, bits_.size()};
    const GofRect dst{static_cast<std::int16_t>(x0_), static_cast<std::int16_t>(y0_), static_cast<std::int16_t>(x0_ + w_),
                      static_cast<std::int16_t>(y0_ + h_)};
    return GrPutImage(gc_, &image, &dst);
  }

 private:
  GrContext* gc_;
  int x0_, y0_, w_, h_, stride_;
  bool whole_;
  std::vector<std::uint8_t> bits_;
  GofError err_ = kGofOk;
};

int DataLength(const CodeRequest* r) {
  if (r->dataLength >= 1) return r->dataLength;
  return static_cast<int>(std::strlen(r->data));
}

}  // namespace

std::uint16_t MaxicodeMeasure(CodeModuleDesc*, CodeRequest* r) {
  if (!Resolution(r->dotsPer10mm)) return kCodeBadResolution;
  const int side = (r->dotsPer10mm == 80 ? 210 : 300) + 2 * kQuietDots;
  r->width = static_cast<std::int16_t>(side);
  r->height = static_cast<std::int16_t>(side);
  return 0;
}

std::uint16_t MaxicodeDraw(CodeModuleDesc*, CodeRequest* r) {
  if (!r->data || !r->gc) return kCodeBadData;
  const int n = DataLength(r);
  if (n == 0) return kCodeBadData;
  if (!Resolution(r->dotsPer10mm)) return kCodeBadResolution;
  const bool low = r->dotsPer10mm == 80;
  const int ql = r->flags & kCodeFlagQuietLeft ? kQuietDots : 0;
  const int qr = r->flags & kCodeFlagQuietRight ? kQuietDots : 0;
  const int qt = r->flags & kCodeFlagQuietTop ? kQuietDots : 0;
  const int qb = r->flags & kCodeFlagQuietBottom ? kQuietDots : 0;
  const int rw = r->rect.x1 - r->rect.x0, rh = r->rect.y1 - r->rect.y0;
  if (rw < (low ? 210 : 300) + ql + qr || rh < (low ? 200 : 300) + qt + qb) return kCodeTooSmall;
  MaxiSymbol sym;
  if (GofError err = MaxiCodeEncode(reinterpret_cast<const std::uint8_t*>(r->data), n, &sym)) return err;
  std::memcpy(r->work, sym.codewords, kMaxiCodewords);
  Geometry g;
  if (!MakeGeometry(r->dotsPer10mm, &g)) return kCodeRegisterFailed;
  const int left = r->rect.x0 + ql, top = r->rect.y0 + qt + (low ? 5 : 0);
  if (left + 30 * g.column > r->rect.x1 || top + 32 * g.row + g.moduleHeight > r->rect.y1)
    return kCodeTooSmall;
  const Picture& module = ModuleImage(g.column);
  const Picture& eye = r->dotsPer10mm == 80 ? kBullseye80 : kBullseye120;
  const int cx = left + 14 * g.column + g.shift, cy = top + 16 * g.row + g.moduleHeight / 2;
  const int ex = cx - eye.w / 2, ey = cy - eye.h / 2;
  const int x1 = std::max(left + g.column * (kMaxiColumns - 1) + g.shift + module.w, ex + eye.w);
  const int y1 = std::max(top + g.row * (kMaxiRows - 1) + module.h, ey + eye.h);
  GrDrawState saved{};
  GrGetDrawState(r->gc, &saved);
  GrSetRasterMode(r->gc, kGrOr);
  // Images turn with the text direction; the symbol is always upright, whatever the field
  // drawn before left there.
  GrSetTextDirection(r->gc, 0);
  Symbol symbol(r->gc, std::min(left, ex), std::min(top, ey), x1, y1);
  symbol.Or(eye, ex, ey);
  auto put = [&](int col, int row) {
    symbol.Or(module, left + g.column * col + (row % 2 ? g.shift : 0), top + g.row * row);
  };
  for (const auto& f : kMaxiFixed) put(f[0], f[1]);
  for (int m = 1; m <= kMaxiModules; ++m) {
    if (!((r->work[(m - 1) / 6] >> (5 - (m - 1) % 6)) & 1)) continue;
    int col, row;
    MaxiModulePosition(m, &col, &row);
    put(col, row);
  }
  const GofError err = symbol.Put();
  GrSetDrawState(r->gc, &saved);
  return err;
}

std::uint16_t CodeMaxicodeRegister(CodeModuleDesc*) {
  g_desc = CodeModuleDesc{};
  g_desc.id = kCodeMaxicode;
  g_desc.mark = kCodeManager + 1;
  g_desc.dataLength = kCapacity;
  g_desc.quietLeft = kQuietDots;
  g_desc.quietRight = kQuietDots;
  g_desc.entry = CodeMaxicode;
  return CodeRegisterDesc(&g_desc);
}

CodeError CodeMaxicode(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  static constexpr CodeMatrixModule kModule{CodeMaxicodeRegister, MaxicodeMeasure, MaxicodeDraw, kBufferSize, true};
  return CodeMatrixEntry(kModule, desc, command, r);
}
