#include "devres/fonts/CharacterInfo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/DeviceFontGlyphReader.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "platform/Path.h"
#include "devres/fonts/FontConverterException.h"

namespace {

constexpr int kRunLimit = 255;  // each run value is one byte in the Vy font

bool InkAt(const std::uint8_t* row, std::uint32_t x) { return (row[x >> 3] & (0x80u >> (x & 7))) != 0; }

}  // namespace

CCharacterInfo::CCharacterInfo(std::uint16_t code, std::uint16_t position)
    : m_code(code), m_position(position == kPositionOfCode ? code : position) {}

CCharacterInfo::~CCharacterInfo() { Clear(); }

void CCharacterInfo::FreeBits() {
  m_bits.reset();
  m_bitsSize = 0;
}

bool CCharacterInfo::AllocateBits(std::uint32_t size) {
  FreeBits();
  if (size == 0) return true;
  m_bits.reset(new (std::nothrow) std::uint8_t[size]());
  if (!m_bits) return false;
  m_bitsSize = size;
  return true;
}

void CCharacterInfo::Assign(const CCharacterInfo& source) {
  if (&source == this) return;
  FreeBits();
  m_runs.clear();
  m_code = source.m_code;
  m_position = source.m_position;
  m_metrics = source.m_metrics;
  if (source.m_bitsSize != 0 && AllocateBits(source.m_bitsSize))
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
  m_bitsSize = m_bits ? record.size : 0;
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
    if (needed != 0) AllocateBits(needed);
    if (dc.GetGlyphBitmap(m_code, &metrics, m_bitsSize, m_bits.get()) == needed) return BuildRuns();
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
  for (std::int64_t g = 0; g < rows; ++g) {
    const std::int64_t above = first - 1 - g;
    if (above < lowest) break;
    const std::uint8_t* from = m_bits.get() + g * stride;
    std::uint8_t* to = strip + (stripHeight - 1 - above) * stripStride;
    if (x >= 0 && x + width <= stripColumns) {
      // The whole row fits: its bytes are shifted into place, the bits past the width masked.
      const std::int64_t shift = x & 7;
      std::uint8_t* out = to + (x >> 3);
      const std::int64_t bytes = (width + 7) / 8;
      for (std::int64_t b = 0; b < bytes; ++b) {
        std::uint8_t v = from[b];
        if (b == bytes - 1) v &= static_cast<std::uint8_t>(0xFF00u >> (width - b * 8));
        out[b] |= static_cast<std::uint8_t>(v >> shift);
        if (shift && (v << (8 - shift) & 0xFF)) out[b + 1] |= static_cast<std::uint8_t>(v << (8 - shift));
      }
      continue;
    }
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

bool CCharacterInfo::BuildRuns() {
  m_runs.clear();
  const std::uint32_t stride = GetRowStride();
  if (!m_bits || stride == 0) return true;
  const std::uint32_t width = std::min<std::uint32_t>(m_metrics.blackBoxX, stride * 8);
  const std::uint32_t height = m_metrics.blackBoxY;
  const std::uint32_t bytes = (width + 7) / 8;
  if (width == 0 || height == 0) return true;
  // The vertical ink runs of every column, found row by row from the changes between one
  // row and the next (a blank row stands above the first and below the last), then taken
  // column by column, each column's runs from the top.
  struct ColumnRun {
    std::uint32_t x, y, length;
  };
  // Scratch kept from glyph to glyph (glyphs are built on one thread at a time).
  thread_local std::vector<ColumnRun> found, sorted;
  thread_local std::vector<std::uint32_t> start, perColumn;
  thread_local std::vector<std::uint8_t> previous, current;
  thread_local std::vector<std::size_t> before, now;
  found.clear();
  start.assign(width, 0);
  perColumn.assign(width + 1, 0);
  previous.assign(bytes, 0);
  current.assign(bytes, 0);
  before.clear();
  now.clear();
  const std::uint8_t lastMask = static_cast<std::uint8_t>(0xFF00u >> (width - (bytes - 1) * 8));
  std::uint32_t* starts = start.data();
  std::uint32_t* counts = perColumn.data();
  std::uint8_t* above = previous.data();
  std::uint8_t* here = current.data();
  std::vector<ColumnRun>& ends = found;
  for (std::uint32_t y = 0; y <= height; ++y) {
    const std::uint8_t* row = y < height ? m_bits.get() + y * stride : nullptr;
    for (std::uint32_t b = 0; b < bytes; ++b) {
      std::uint8_t v = row ? row[b] : 0;
      if (b + 1 == bytes) v &= lastMask;
      here[b] = v;
      for (std::uint8_t change = v ^ above[b]; change; change &= static_cast<std::uint8_t>(change - 1)) {
        const int bit = 7 - std::countr_zero(static_cast<unsigned>(change));
        const std::uint32_t x = b * 8 + static_cast<std::uint32_t>(bit);
        if (v & (0x80u >> bit)) {
          starts[x] = y;
        } else {
          ends.push_back({x, starts[x], y - starts[x]});
          ++counts[x + 1];
        }
      }
    }
    std::swap(above, here);
  }
  // In column order, each column's runs in the order they ended (from the top).
  for (std::uint32_t x = 0; x < width; ++x) perColumn[x + 1] += perColumn[x];
  sorted.resize(found.size());
  for (const ColumnRun& r : found) sorted[perColumn[r.x]++] = r;
  // A column run widens the run of the column before it that starts at the same row with the
  // same length, as AddRun does; only the runs of the column before can end just left of it.
  std::uint32_t column = 0;
  for (const ColumnRun& r : sorted) {
    if (r.x != column) {
      if (r.x == column + 1) before.swap(now);
      else before.clear();
      now.clear();
      column = r.x;
    }
    GlyphRun* into = nullptr;
    for (std::size_t i : before) {
      GlyphRun& run = m_runs[i];
      if (run.y == static_cast<int>(r.y) && run.height == static_cast<int>(r.length)) {
        into = &run;
        break;
      }
    }
    const std::size_t index = into ? static_cast<std::size_t>(into - m_runs.data()) : m_runs.size();
    if (!MergeRun(into, static_cast<int>(r.x), static_cast<int>(r.y), 1, static_cast<int>(r.length))) return false;
    now.push_back(index);
  }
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
