#include "engine/code/CodeDataMatrix.h"

#include <cstring>
#include <vector>

#include "engine/code/CodeMatrixEntry.h"
#include "engine/code/DataMatrixEncode.h"
#include "engine/code/DataMatrixTables.h"
#include "engine/gr/GrFill.h"
#include "engine/gr/GrTextStyle.h"

namespace {

constexpr std::uint16_t kCapacity = 3116;
constexpr std::uint16_t kQuiet = 1;
constexpr std::int16_t kRowBytes = 13;
constexpr int kMaxRowBytes = (kDataMatrixMaxSide + 7) / 8;

CodeModuleDesc g_desc;

// The state of one command.
int g_size = 0;
int g_used = 0;

int DataLength(const CodeRequest* r) {
  if (r->dataLength >= 1) return r->dataLength;
  return static_cast<int>(std::strlen(r->data));
}

// The last symbol encoded: a field is measured and then drawn, and each encodes its data, so
// the second takes the first's codewords when data and size asked for are the same.
struct LastEncoding {
  std::vector<std::uint8_t> data, codewords;
  std::int16_t rows = 0, columns = 0;
  int size = 0;
  bool valid = false;
};

// Steps 2 and 3: size and data codewords into work.
std::uint16_t EncodeData(CodeRequest* r) {
  if (!r->data || !r->work) return kCodeBadData;
  const int n = DataLength(r);
  if (n == 0) return kCodeBadData;
  std::memset(r->work, 0, kDataMatrixBufferSize);
  const auto* data = reinterpret_cast<const std::uint8_t*>(r->data);
  static LastEncoding last;
  if (last.valid && last.rows == r->rows && last.columns == r->columns && last.data.size() == static_cast<std::size_t>(n) &&
      std::memcmp(last.data.data(), data, last.data.size()) == 0) {
    std::memcpy(r->work, last.codewords.data(), last.codewords.size());
    g_size = last.size;
    g_used = static_cast<int>(last.codewords.size());
    return 0;
  }
  last.valid = false;
  const std::uint16_t err = DataMatrixEncodeData(data, n, r->rows, r->columns, r->work, &g_size, &g_used);
  if (err || g_used < 0 || g_used > static_cast<int>(kDataMatrixBufferSize)) return err;
  last.data.assign(data, data + n);
  last.codewords.assign(r->work, r->work + g_used);
  last.rows = r->rows, last.columns = r->columns, last.size = g_size;
  last.valid = true;
  return 0;
}

struct Quiet {
  int left, right, top, bottom;
};

Quiet QuietZones(const CodeRequest* r) {
  const int x = r->moduleWidth;
  return Quiet{r->flags & kCodeFlagQuietLeft ? x : 0, r->flags & kCodeFlagQuietRight ? x : 0,
               r->flags & kCodeFlagQuietTop ? x : 0, r->flags & kCodeFlagQuietBottom ? x : 0};
}

}  // namespace

std::uint16_t DataMatrixMeasure(CodeModuleDesc*, CodeRequest* r) {
  if (std::uint16_t err = EncodeData(r)) return err;
  const DataMatrixSize& s = DataMatrixSizeAt(g_size);
  const Quiet q = QuietZones(r);
  r->width = static_cast<std::int16_t>(r->moduleWidth * s.columns + q.left + q.right);
  r->height = static_cast<std::int16_t>(r->moduleWidth * s.rows + q.top + q.bottom);
  r->rowBytes = kRowBytes;
  return 0;
}

std::uint16_t DataMatrixDraw(CodeModuleDesc*, CodeRequest* r) {
  if (!r->gc) return kCodeBadData;
  GrSetTextDirection(r->gc, static_cast<std::int16_t>(r->orientation));
  // The codewords and the size are the measure's, which ran just before in this command.
  const DataMatrixSize& s = DataMatrixSizeAt(g_size);
  const Quiet q = QuietZones(r);
  const int x = r->moduleWidth;
  const int across = x * s.columns + q.left + q.right, down = x * s.rows + q.top + q.bottom;
  if (!(r->flags & kCodeFlagClip)) {
    const int rw = r->rect.x1 - r->rect.x0, rh = r->rect.y1 - r->rect.y0;
    const bool turned = r->orientation & 1;
    if ((turned ? rh : rw) < across || (turned ? rw : rh) < down) return kCodeTooSmall;
  }
  if (GofError err = DataMatrixFinish(r->work, g_size, g_used)) return err;
  DataMatrixGrid grid;
  if (GofError err = DataMatrixPlace(r->work, g_size, &grid)) return err;
  // The modules as one bit each, drawn in one go.
  std::uint8_t bits[kDataMatrixMaxSide * kMaxRowBytes];
  const int stride = (grid.columns + 7) / 8;
  std::memset(bits, 0, static_cast<std::size_t>(grid.rows * stride));
  for (int row = 0; row < grid.rows; ++row) {
    std::uint8_t* line = bits + row * stride;
    for (int col = 0; col < grid.columns; ++col)
      if (grid.Dark(row, col)) line[col >> 3] = static_cast<std::uint8_t>(line[col >> 3] | (0x80 >> (col & 7)));
  }
  return CodeDrawModules(r, bits, stride, grid.columns, grid.rows, q.left, q.top);
}

std::uint16_t CodeDatamatrixRegister(CodeModuleDesc*) {
  g_desc = CodeModuleDesc{};
  g_desc.id = kCodeDatamatrix;
  g_desc.mark = kCodeManager + 1;
  g_desc.dataLength = kCapacity;
  g_desc.quietLeft = kQuiet;
  g_desc.quietRight = kQuiet;
  g_desc.entry = CodeDatamatrix;
  return CodeRegisterDesc(&g_desc);
}

CodeError CodeDatamatrix(CodeModuleDesc* desc, CodeCommand command, CodeRequest* r) {
  static constexpr CodeMatrixModule kModule{CodeDatamatrixRegister, DataMatrixMeasure, DataMatrixDraw, kDataMatrixBufferSize, false};
  return CodeMatrixEntry(kModule, desc, command, r);
}
