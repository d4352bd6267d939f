#include "devres/fonts/CharacterInfo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/DeviceFontGlyphReader.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "platform/Path.h"
#include "devres/fonts/FontConverterException.h"

namespace {

constexpr int kRunLimit = 255;  // each run value is one byte in the Vy font

bool InkAt(const std::uint8_t* row, std::uint32_t x) { return (row[x >> 3] & (0x80u >> (x & 7))) != 0; }

// Eight bytes as read from memory, the first the highest, and back.
std::uint64_t FromBigEndian(std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
  return v;
}
std::uint64_t ToBigEndian(std::uint64_t v) { return FromBigEndian(v); }

// The first `bytes` bytes (at most eight) of a row, the first pixel in bit 63.
std::uint64_t LoadRow(const std::uint8_t* row, std::uint32_t bytes) {
  if (bytes == 8) {
    std::uint64_t v;
    std::memcpy(&v, row, 8);
    return FromBigEndian(v);
  }
  if (bytes == 4) {
    std::uint32_t v;
    std::memcpy(&v, row, 4);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    return std::uint64_t{v} << 32;
  }
  std::uint64_t v = 0;
  for (std::uint32_t b = 0; b < bytes; ++b) v |= std::uint64_t{row[b]} << (56 - 8 * b);
  return v;
}

// Eight bytes from `from` on as LoadRow gives them, fewer where the block ends before.
std::uint64_t LoadWord(const std::uint8_t* from, const std::uint8_t* end) {
  const std::ptrdiff_t left = end - from;
  return LoadRow(from, static_cast<std::uint32_t>(left >= 8 ? 8 : left));
}

// ORs a word (its first byte in bits 63..56) into the bytes from `to` on, as far as the block
// reaches.
void OrWord(std::uint8_t* to, const std::uint8_t* end, std::uint64_t word) {
  if (end - to >= 8) {
    std::uint64_t into;
    std::memcpy(&into, to, 8);
    into |= ToBigEndian(word);
    std::memcpy(to, &into, 8);
    return;
  }
  for (int b = 0; to + b < end; ++b) to[b] |= static_cast<std::uint8_t>(word >> (56 - 8 * b));
}

}  // namespace

CCharacterInfo::CCharacterInfo(std::uint16_t code, std::uint16_t position)
    : m_code(code), m_position(position == kPositionOfCode ? code : position) {}

CCharacterInfo::~CCharacterInfo() { Clear(); }

void CCharacterInfo::FreeBits() { m_bitsSize = 0; }

bool CCharacterInfo::AllocateBits(std::uint32_t size, bool zeroed) {
  FreeBits();
  if (size == 0) return true;
  if (size <= m_bitsCapacity) {
    if (zeroed) std::memset(m_bits.get(), 0, size);
  } else {
    m_bits.reset();
    m_bitsCapacity = 0;
    m_bits.reset(zeroed ? new (std::nothrow) std::uint8_t[size]() : new (std::nothrow) std::uint8_t[size]);
    if (!m_bits) return false;
    m_bitsCapacity = size;
  }
  m_bitsSize = size;
  return true;
}

void CCharacterInfo::Reuse(std::uint16_t code, std::uint16_t position) {
  Clear();
  m_code = code;
  m_position = position == kPositionOfCode ? code : position;
  m_fromDeviceFont = 0;
}

void CCharacterInfo::Assign(const CCharacterInfo& source) {
  if (&source == this) return;
  FreeBits();
  m_runs.clear();
  m_code = source.m_code;
  m_position = source.m_position;
  m_metrics = source.m_metrics;
  if (source.m_bitsSize != 0 && AllocateBits(source.m_bitsSize, false))
    std::memcpy(m_bits.get(), source.m_bits.get(), m_bitsSize);
  m_runs = source.m_runs;
  m_reportErrors = source.m_reportErrors;
  m_fromDeviceFont = source.m_fromDeviceFont;
}

void CCharacterInfo::Clear() {
  m_metrics = GlyphMetrics{};
  FreeBits();
  m_runs.clear();
  m_reportErrors = 1;
}

std::uint32_t CCharacterInfo::GetRowStride() const {
  return m_bitsSize != 0 && m_metrics.blackBoxY != 0 ? m_bitsSize / m_metrics.blackBoxY : 0;
}

bool CCharacterInfo::SetBlackBox(const GlyphMetrics& metrics, std::uint32_t size) {
  m_runs.clear();
  m_metrics = metrics;
  return AllocateBits(size);
}

bool CCharacterInfo::LoadFromFontFile(const CCorrelation* row) {
  if (!row) return false;
  // The path goes to the file system as UTF-8, whatever characters it holds.
  const std::string path = plat::ToPosixPath(qel::Utf16ToUtf8(row->sourceFontFile));
  glyphreader::FontGlyphTableClear(row->ucs2);
  if (glyphreader::do_hlv_Font(path.c_str(), row->devicePosition, row->ucs2) != 0) {
    const std::u16string text =
        FormatMessageInserts(qel::LoadQelString(kIdsFontGlyphRead),
                             {row->sourceFontFile, static_cast<std::int64_t>(row->devicePosition),
                              static_cast<std::int64_t>(row->ucs2)});
    throw CVyFontconverterException(text, FontConvErrGlyph);
  }
  glyphreader::FontGlyphRecord& record = glyphreader::FontGlyphTableRecord(row->ucs2);
  FreeBits();
  m_runs.clear();
  m_fromDeviceFont = 1;
  m_bits = std::move(record.bits);
  m_bitsSize = m_bitsCapacity = m_bits ? record.size : 0;
  m_metrics = GlyphMetrics{};
  m_metrics.blackBoxX = record.width;
  m_metrics.blackBoxY = record.rows;
  m_metrics.originX = static_cast<std::int32_t>(record.kerning);
  m_metrics.originY = static_cast<std::int32_t>(record.ascent);
  m_metrics.cellIncX = static_cast<std::int16_t>(record.cellWidth);
  glyphreader::FontGlyphTableClear(row->ucs2);
  return true;
}

bool CCharacterInfo::RenderTrueType(const CTrueTypeDc& dc, int& reportErrors) {
  m_reportErrors = reportErrors;
  // The context renders upright glyphs only: the identity transformation.
  FreeBits();
  m_runs.clear();
  GlyphMetrics metrics;
  const std::uint32_t needed = dc.GetGlyphBitmap(m_code, &metrics, 0, nullptr);
  // An error on the first request is a failure too: a glyph the font cannot give must not
  // pass for a rendered blank.
  if (needed != kGlyphError) {
    m_metrics = metrics;
    // Without memory the glyph stays without bits and is written as an empty character.
    if (needed != 0) AllocateBits(needed, false);  // the second call fills every byte
    if (dc.GetGlyphBitmap(m_code, &metrics, m_bitsSize, GetMutableBits()) == needed) return BuildRuns();
  } else if (TextMetrics face; dc.GetTextMetrics(face) && dc.GetGlyphBitmap(m_code, &metrics, 0, nullptr) == kGlyphError) {
    // A character the face does not have is kept blank, as the device shows it; only a
    // context without a face, or a bitmap that changed between the calls, is a failure.
    m_metrics = GlyphMetrics{};
    m_metrics.blackBoxX = m_metrics.blackBoxY = 1;
    return true;
  }
  FreeBits();
  if (m_reportErrors) {
    const std::u16string text =
        FormatMessageInserts(qel::LoadQelString(kIdsFontGlyphFailed), {static_cast<std::int64_t>(m_code)});
    throw CVyFontconverterException(text, FontConvErrFailed);
  }
  return false;
}

int CCharacterInfo::CopyRunsTo(std::vector<GlyphRun>& list) const {
  list.insert(list.end(), m_runs.begin(), m_runs.end());
  return static_cast<int>(m_runs.size());
}

void CCharacterInfo::BlitInto(std::uint8_t* strip, int x, int stripHeight, int descent,
                              std::uint32_t stripSize) const {
  if (!m_bits || !strip || m_bitsSize == 0 || stripSize == 0 || stripHeight <= 0) return;
  if (descent < 0 || descent > stripHeight) return;
  const std::uint32_t stride = GetRowStride();
  const std::uint32_t stripStride = stripSize / static_cast<std::uint32_t>(stripHeight);
  if (stride == 0 || stripStride == 0) return;
  const std::int64_t width = std::min<std::int64_t>(m_metrics.blackBoxX, std::int64_t{stride} * 8);
  const std::int64_t stripColumns = std::int64_t{stripStride} * 8;
  const std::int64_t top = std::int64_t{descent} + m_metrics.originY;  // one above the glyph's top row
  const std::int64_t rows = m_metrics.blackBoxY;
  const std::int64_t lowest = std::max<std::int64_t>(top - rows, 0);
  // Strip row r lies stripHeight - 1 - r rows above the bottom; the glyph's top row lies
  // originY rows above the baseline. A glyph reaching above the strip fills it from its top
  // row down (an accent stays), the rows that then no longer fit are lost at the bottom.
  const std::int64_t first = std::min<std::int64_t>(top, stripHeight);
  if (x >= 0 && x + width <= stripColumns) {
    // Every row fits: it goes in 56 columns at a time, each piece shifted to the strip's bit
    // offset and ORed in as one word of eight bytes.
    const unsigned shift = static_cast<unsigned>(x & 7);
    const std::uint8_t* bitsEnd = m_bits.get() + m_bitsSize;
    const std::uint8_t* stripEnd = strip + stripSize;
    const auto orPiece = [&](const std::uint8_t* from, std::uint8_t* out, std::uint64_t keep) {
      if (bitsEnd - from >= 8 && stripEnd - out >= 8) {
        std::uint64_t piece, into;
        std::memcpy(&piece, from, 8);
        std::memcpy(&into, out, 8);
        into |= ToBigEndian((FromBigEndian(piece) & keep) >> shift);
        std::memcpy(out, &into, 8);
        return;
      }
      OrWord(out, stripEnd, (LoadWord(from, bitsEnd) & keep) >> shift);
    };
    const std::uint64_t keep = ~0ull << (64 - std::min<std::int64_t>(56, width));
    for (std::int64_t g = 0; g < rows && first - 1 - g >= lowest; ++g) {
      const std::uint8_t* from = m_bits.get() + g * stride;
      std::uint8_t* out = strip + (stripHeight - first + g) * stripStride + (x >> 3);
      if (width <= 56) {
        orPiece(from, out, keep);
        continue;
      }
      for (std::int64_t c = 0; c < width; c += 56, from += 7, out += 7)
        orPiece(from, out, ~0ull << (64 - std::min<std::int64_t>(56, width - c)));
    }
    return;
  }
  // Columns outside the strip are left out one by one.
  for (std::int64_t g = 0; g < rows; ++g) {
    const std::int64_t above = first - 1 - g;
    if (above < lowest) break;
    const std::uint8_t* from = m_bits.get() + g * stride;
    std::uint8_t* to = strip + (stripHeight - 1 - above) * stripStride;
    for (std::int64_t c = width - 1; c >= 0; --c) {
      const std::int64_t column = x + c;
      if (column < 0 || column >= stripColumns || !InkAt(from, static_cast<std::uint32_t>(c))) continue;
      to[column >> 3] |= static_cast<std::uint8_t>(0x80u >> (column & 7));
    }
  }
}

std::int32_t CCharacterInfo::ToFixed(double value) const { return static_cast<std::int32_t>(value * 65536.0); }

std::int32_t CCharacterInfo::FixedToInt(std::int32_t fixed) const {
  // The integer word (arithmetic shift) and the unsigned fraction word.
  return (fixed >> 16) + ((fixed & 0xFFFF) >= 0x8000 ? 1 : 0);
}

std::int32_t CCharacterInfo::Average(std::int32_t a, std::int32_t b) const { return (a + b) / 2; }

GlyphMatrix CCharacterInfo::RotationMatrix(double degrees) const {
  const double r = degrees * 3.1415927 / 180.0;
  return {ToFixed(std::cos(r)), ToFixed(std::sin(r)), ToFixed(-std::sin(r)), ToFixed(std::cos(r))};
}

GlyphMatrix CCharacterInfo::ObliqueMatrix() const { return {ToFixed(1.0), ToFixed(0.0), ToFixed(0.25), ToFixed(1.0)}; }

GlyphMatrix CCharacterInfo::IdentityMatrix() const { return {ToFixed(1.0), ToFixed(0.0), ToFixed(0.0), ToFixed(1.0)}; }

CCharacterInfo::MonoBitmap CCharacterInfo::CreateBitmap(std::uint8_t* bits, int width, int height) const {
  MonoBitmap bitmap;
  bitmap.bits = bits;
  bitmap.width = static_cast<std::uint16_t>(width);
  bitmap.height = static_cast<std::uint16_t>(height);
  bitmap.rowBytes = (static_cast<std::uint32_t>(bitmap.width) + 31) / 32 * 4;
  return bitmap;
}

namespace {

// An 8 x 8 bit block turned over its diagonal: bit 8r + c goes to bit 8c + r.
std::uint64_t Transpose8(std::uint64_t x) {
  std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  return x ^ t ^ (t << 28);
}

// The first row from `from` on whose bit is `ink`, within the column's words; `rows` when none.
std::uint32_t NextRow(const std::uint64_t* column, std::uint32_t words, std::uint32_t rows, std::uint32_t from, bool ink) {
  for (std::uint32_t w = from / 64; w < words; ++w) {
    std::uint64_t v = ink ? column[w] : ~column[w];
    if (w == from / 64) v &= ~0ull << (from % 64);
    if (v) return std::min(rows, w * 64 + static_cast<std::uint32_t>(std::countr_zero(v)));
  }
  return rows;
}

// Whether two columns agree on the rows from y - 1 to end (those that exist): then a run from
// y to end in one is a run from y to end in the other.
bool SameAround(const std::uint64_t* a, const std::uint64_t* b, std::uint32_t words, std::uint32_t y, std::uint32_t end) {
  const std::uint32_t first = y ? y - 1 : 0, last = std::min(end, words * 64 - 1);
  for (std::uint32_t w = first / 64; w <= last / 64; ++w) {
    std::uint64_t mask = ~0ull;
    if (w == first / 64) mask &= ~0ull << (first % 64);
    if (w == last / 64 && last % 64 != 63) mask &= (2ull << (last % 64)) - 1;
    if ((a[w] ^ b[w]) & mask) return false;
  }
  return true;
}

}  // namespace

bool CCharacterInfo::BuildRuns() {
  m_runs.clear();
  const std::uint32_t stride = GetRowStride();
  if (!m_bits || stride == 0) return true;
  const std::uint32_t width = std::min<std::uint32_t>(m_metrics.blackBoxX, stride * 8);
  const std::uint32_t height = m_metrics.blackBoxY;
  const std::uint32_t bytes = (width + 7) / 8;
  if (width == 0 || height == 0) return true;
  if (width <= 64 && height <= kRunLimit) return BuildRunsByRows(width, height, stride);
  // The bits turned into columns, eight rows by eight columns at a time (row y of a column
  // at bit y % 64 of its word y / 64), then each column's ink runs from the top, column by
  // column. A run widens the run of the column before it that starts at the same row with
  // the same length, as AddRun does.
  // Scratch kept from glyph to glyph (glyphs are built on one thread at a time).
  thread_local std::vector<std::uint64_t> columns;
  const std::uint32_t words = (height + 63) / 64;
  columns.assign(static_cast<std::size_t>(bytes) * 8 * words, 0);
  std::uint64_t* cols = columns.data();
  const std::uint8_t lastMask = static_cast<std::uint8_t>(0xFF00u >> (width - (bytes - 1) * 8));
  const std::uint8_t* bits = m_bits.get();
  for (std::uint32_t y0 = 0; y0 < height; y0 += 8) {
    const std::uint32_t count = std::min<std::uint32_t>(8, height - y0);
    for (std::uint32_t b = 0; b < bytes; ++b) {
      std::uint64_t block = 0;
      const std::uint8_t* in = bits + y0 * stride + b;
      for (std::uint32_t k = 0; k < count; ++k, in += stride) block |= std::uint64_t{*in} << (8 * k);
      if (b + 1 == bytes) block &= lastMask * 0x0101010101010101ull;
      if (!block) continue;
      // Row k's column j (bit 7 - j of its byte) ends in byte 7 - j, at bit k.
      block = Transpose8(block);
      std::uint64_t* out = cols + static_cast<std::size_t>(b) * 8 * words + y0 / 64;
      for (std::uint32_t j = 0; j < 8; ++j, out += words) *out |= ((block >> (8 * (7 - j))) & 0xFF) << (y0 % 64);
    }
  }
  // A run of column x is the one of column x - 1 when the two columns agree from the row
  // above it to the row below it; runAt[y] is the run that the column before began at row y.
  thread_local std::vector<std::uint32_t> runAtRow;
  runAtRow.resize(std::max<std::size_t>(runAtRow.size(), height));
  std::uint32_t* runAt = runAtRow.data();
  if (words == 1 && width <= kRunLimit) {
    // Up to 64 rows and no wider than a run may grow: no run can leave 0..255. Each run goes
    // from the lowest ink bit left to the next blank one, written without a branch on
    // whether it widens the run before it (the slot past the last run takes what does).
    thread_local std::vector<GlyphRun> scratch;
    if (scratch.size() < 32 * width + 1) scratch.resize(32 * width + 1);
    GlyphRun* runs = scratch.data();
    std::uint32_t count = 0;
    std::uint64_t before = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint64_t here = cols[x], differ = here ^ before;
      // The first and the last row of every run, taken from the lowest up side by side.
      std::uint64_t firsts = here & ~(here << 1), lasts = here & ~(here >> 1);
      while (firsts) {
        const int y = std::countr_zero(firsts), last = std::countr_zero(lasts);
        firsts &= firsts - 1;
        lasts &= lasts - 1;
        // Both columns alike from the row above the run to the row below it.
        const std::uint64_t from = ~0ull << y;
        const std::uint64_t around = (from | from >> 1) & (last >= 62 ? ~0ull : (4ull << last) - 1);
        const bool same = (differ & around) == 0;
        const std::uint32_t index = same ? runAt[y] : count;
        runs[count] = GlyphRun{static_cast<std::int32_t>(x), y, 0, last + 1 - y};
        ++runs[index].width;
        count += same ? 0 : 1;
        runAt[y] = index;
      }
      before = here;
    }
    m_runs.assign(runs, runs + count);
    return true;
  }
  m_runs.reserve(2 * width);
  const std::uint64_t* prev = nullptr;
  const auto add = [&](std::uint32_t x, std::uint32_t y, std::uint32_t end, bool same) {
    GlyphRun* into = same ? &m_runs[runAt[y]] : nullptr;
    if (into && into->width < kRunLimit) {
      ++into->width;
      return;
    }
    runAt[y] = static_cast<std::uint32_t>(m_runs.size());
    MergeRun(into, static_cast<int>(x), static_cast<int>(y), 1, static_cast<int>(end - y));
  };
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint64_t* column = cols + static_cast<std::size_t>(x) * words;
    for (std::uint32_t y = NextRow(column, words, height, 0, true); y < height;) {
      const std::uint32_t end = NextRow(column, words, height, y, false);
      add(x, y, end, prev && SameAround(prev, column, words, y, end));
      y = end < height ? NextRow(column, words, height, end, true) : height;
    }
    prev = column;
  }
  return true;
}

bool CCharacterInfo::BuildRunsByRows(std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
  // Up to 64 columns and 255 rows: every run fits 0..255. The rows are walked from the top,
  // each as one word (column c in bit 63 - c), so the columns in ink are the runs open at
  // that row. A run ends above a blank pixel of its column; it is the run of the column
  // before when the two columns agree from the row above it to the row below it, where
  // `apart` (a pixel against its left neighbour) is clear on all those rows. Runs so end in
  // the order of their last row; they are then put in the order of their first column,
  // which keeps the order of their top rows within a column.
  const std::uint8_t* bits = m_bits.get();
  const std::uint64_t keep = ~0ull << (64 - width);
  std::uint64_t rows[kRunLimit + 1];
  const std::uint32_t load = std::min<std::uint32_t>(stride, 8);
  for (std::uint32_t y = 0; y < height; ++y) rows[y] = LoadRow(bits + y * stride, load) & keep;
  rows[height] = 0;
  // Scratch kept from glyph to glyph (glyphs are built on one thread at a time).
  thread_local std::vector<GlyphRun> ended;
  const std::size_t most = static_cast<std::size_t>(width) * ((height + 1) / 2);
  if (ended.size() < most) ended.resize(most);
  GlyphRun* runs = ended.data();
  std::uint32_t count = 0;
  std::uint8_t top[64];             // by bit: the top row of the run open in that column
  std::uint32_t byColumn[64] = {};  // how many runs begin in each column
  std::uint64_t above = 0, here = rows[0], apartAbove = 0, apartHere = here ^ (here >> 1), apartSoFar = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint64_t below = rows[y + 1], apartBelow = below ^ (below >> 1);
    const std::uint64_t starts = here & ~above;
    for (std::uint64_t s = starts; s; s &= s - 1) top[std::countr_zero(s)] = static_cast<std::uint8_t>(y);
    apartSoFar = ((apartSoFar & above) | (starts & apartAbove) | apartHere) & here;
    const std::uint64_t alone = apartSoFar | apartBelow;
    // A run begins at each column whose run is not its left neighbour's; it reaches right up
    // to the next such column or the first column whose run does not end here.
    const std::uint64_t ends = here & ~below, begins = ends & alone, bounds = begins | ~ends;
    for (std::uint64_t b = begins; b; b &= b - 1) {
      const int bit = std::countr_zero(b);
      const std::uint64_t right = bounds & ((1ull << bit) - 1);  // bit 0 is column 63
      const int next = right ? 63 - std::countl_zero(right) : -1;
      runs[count++] = GlyphRun{63 - bit, top[bit], bit - next, static_cast<std::int32_t>(y + 1) - top[bit]};
      ++byColumn[63 - bit];
    }
    above = here;
    here = below;
    apartAbove = apartHere;
    apartHere = apartBelow;
  }
  std::uint32_t at[64];
  for (std::uint32_t c = 0, sum = 0; c < width; sum += byColumn[c], ++c) at[c] = sum;
  m_runs.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) m_runs[at[runs[i].x]++] = runs[i];
  return true;
}

bool CCharacterInfo::AddRun(int x, int y, int width, int height) {
  GlyphRun* into = nullptr;
  for (GlyphRun& run : m_runs) {
    if (run.y != y || run.height != height || run.x + run.width != x) continue;
    into = &run;
    break;
  }
  return MergeRun(into, x, y, width, height);
}

bool CCharacterInfo::MergeRun(GlyphRun* into, int x, int y, int width, int height) {
  // A run at its widest cannot take the next column: leaving the column out would lose ink
  // without a word, so the character is too big for the font.
  if (into && into->width + width > kRunLimit) throw CVyFontconverterException(kIdsFontVectorTooBig, FontConvErrVector);
  if (into) {
    into->width += width;
    return true;
  }
  const auto inRange = [](int v) { return v >= 0 && v <= kRunLimit; };
  if (!inRange(x) || !inRange(y) || !inRange(width) || !inRange(height))
    throw CVyFontconverterException(kIdsFontVectorTooBig, FontConvErrVector);
  m_runs.push_back({x, y, width, height});
  return true;
}
