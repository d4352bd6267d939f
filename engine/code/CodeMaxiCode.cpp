#include "engine/code/CodeMaxiCode.h"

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

const char* const kImageL[] = {"0000000000", "0000111000", "0001111100", "0011111110",
                               "0111111111", "0111111111", "0111111111", "0111111111",
                               "0011111110", "0001111100", "0000111000", "0000000000"};
const char* const kImageM[] = {"000000000", "000110000", "001111000", "011111100",
                               "011111100", "011111100", "001111000", "000110000"};
const char* const kImageS[] = {"000000000", "001100000", "011110000",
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

// ICON data: big-endian width and height, rows padded to 16 bits.
class Icon {
 public:
  Icon(int w, int h) : w_(w), h_(h), row_((w + 15) / 16 * 2),
                       data_(4 + static_cast<std::size_t>(row_ * h), 0) {
    data_[0] = static_cast<std::uint8_t>(w >> 8), data_[1] = static_cast<std::uint8_t>(w);
    data_[2] = static_cast<std::uint8_t>(h >> 8), data_[3] = static_cast<std::uint8_t>(h);
  }
  void Set(int x, int y) { data_[4 + static_cast<std::size_t>(y * row_ + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); }
  GofError Put(GrContext* gc, int x, int y) const {
    const GofRect r{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    static_cast<std::int16_t>(x + w_), static_cast<std::int16_t>(y + h_)};
    return GrPutIcon(gc, &r, RscRefAddress(data_.data()), data_.size());
  }
  int Width() const { return w_; }
  int Height() const { return h_; }

 private:
  int w_, h_, row_;
  std::vector<std::uint8_t> data_;
};

Icon ModuleImage(int column) {
  const char* const* rows = column > 9 ? kImageL : column >= 6 ? kImageM : kImageS;
  const int h = column > 9 ? 12 : column >= 6 ? 8 : 6;
  const int w = static_cast<int>(std::strlen(rows[0]));
  Icon icon(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[y][x] == '1') icon.Set(x, y);
  return icon;
}

// Three solid rings centred in a square of side e + 1.
Icon Bullseye(int r) {
  int e = r * 774 / 1000 - 1;
  e -= e % 2;
  const int thick = r * 67 / 1000 / 2 * 2;
  const int diameters[] = {e, r * 506 / 1000 / 2 * 2, r * 236 / 1000 / 2 * 2};
  Icon icon(e + 1, e + 1);
  // Distances in half dots from the centre dot of the square.
  for (int y = 0; y <= e; ++y)
    for (int x = 0; x <= e; ++x) {
      const int dx = 2 * x - e, dy = 2 * y - e;
      const int d2 = dx * dx + dy * dy;
      for (int d : diameters) {
        const int outer = d, inner = d - 2 * thick;
        if (d2 <= outer * outer && d2 > inner * inner) icon.Set(x, y);
      }
    }
  return icon;
}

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
  const Icon module = ModuleImage(g.column);
  const Icon eye = Bullseye(r->dotsPer10mm);
  GrDrawState saved{};
  GrGetDrawState(r->gc, &saved);
  GrSetRasterMode(r->gc, kGrOr);
  // Images turn with the text direction; the symbol is always upright, whatever the field
  // drawn before left there.
  GrSetTextDirection(r->gc, 0);
  const int cx = left + 14 * g.column + g.shift, cy = top + 16 * g.row + g.moduleHeight / 2;
  GofError err = eye.Put(r->gc, cx - eye.Width() / 2, cy - eye.Height() / 2);
  auto put = [&](int col, int row) {
    const int x = left + g.column * col + (row % 2 ? g.shift : 0), y = top + g.row * row;
    if (GofError e = module.Put(r->gc, x, y); e && !err) err = e;
  };
  for (const auto& f : kMaxiFixed) put(f[0], f[1]);
  for (int m = 1; m <= kMaxiModules; ++m) {
    if (!((r->work[(m - 1) / 6] >> (5 - (m - 1) % 6)) & 1)) continue;
    int col, row;
    MaxiModulePosition(m, &col, &row);
    put(col, row);
  }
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
