#include "devres/fonts/VyFontVectors.h"

#include <algorithm>
#include <cstddef>

#include "devres/fonts/BigEndian.h"

namespace {

constexpr std::uint32_t kRecordBytes = 4;
constexpr std::uint32_t kRecordsPerLine = 8;
constexpr std::int32_t kOffsetMax = 2147483647;
constexpr std::uint32_t kLastPosition = 769;

}  // namespace

CVyFontVectors::CVyFontVectors() : m_positions(0, kOffsetMax) {}

void CVyFontVectors::Clear() {
  m_records.clear();
  m_positions.Clear();
  m_maxCount = 0;
}

std::uint32_t CVyFontVectors::GetSizeAs(bool wide) const {
  return static_cast<std::uint32_t>(m_records.size()) * kRecordBytes + m_positions.GetCount() * (wide ? 4 : 2);
}

bool CVyFontVectors::Build(const CGofFont::CharacterMap* map, qel::CProgressControl* progress) {
  if (!map) return false;
  m_positions.AddRelative(0);
  const std::vector<const CCharacterInfo*> glyphs = CGofFont::InPositionOrder(*map, kLastPosition);
  std::size_t total = m_records.size();
  for (const CCharacterInfo* glyph : glyphs)
    if (glyph) total += glyph->GetRuns().size();
  const std::size_t first = m_records.size();
  m_records.resize(total);
  VyVectorRecord* out = m_records.data() + first;
  for (const CCharacterInfo* glyph : glyphs) {
    if (!glyph) continue;
    const std::vector<GlyphRun>& runs = glyph->GetRuns();
    for (const GlyphRun& r : runs)
      *out++ = {static_cast<std::uint8_t>(r.x), static_cast<std::uint8_t>(r.y), static_cast<std::uint8_t>(r.width),
                static_cast<std::uint8_t>(r.height)};
    const int n = static_cast<int>(runs.size());
    m_maxCount = std::max(m_maxCount, static_cast<std::uint32_t>(n));
    m_positions.AddRelative(n * static_cast<std::int32_t>(kRecordBytes));
    if (progress) progress->StepIt();
  }
  return true;
}

bool CVyFontVectors::Read(const std::uint8_t* image, std::uint32_t length, const CVyFontHeader& h,
                          std::uint32_t offset) {
  const std::uint16_t flags = h.GetFlags();
  if (!(flags & kVyFlagVectors)) return true;
  if (!image) return false;
  const bool wide = (flags & kVyFlagLongVectorPositions) != 0;
  const std::int64_t entries = static_cast<std::int64_t>(h.Word(kVyLastCode)) - h.Word(kVyFirstCode) + 3;
  if (entries <= 0) return false;
  const std::uint64_t n = static_cast<std::uint64_t>(entries) * (wide ? 4 : 2);
  if (!fontbytes::Fits(offset, n, length)) return false;
  Clear();
  try {
    m_positions.ReadAs(image + offset, static_cast<std::uint32_t>(n), wide);
  } catch (...) {
    return false;
  }
  const std::uint64_t first = offset + n;
  std::uint64_t bytes = length - first;
  if (flags & kVyFlagWordTables) {
    // The word tables follow the records, so the last position entry ends them.
    bytes = static_cast<std::uint32_t>(m_positions.GetLast());
    if (!fontbytes::Fits(first, bytes, length) || bytes % kRecordBytes) return false;
  }
  m_records.reserve(static_cast<std::size_t>(bytes / kRecordBytes));
  for (std::uint64_t at = first; at + kRecordBytes <= first + bytes; at += kRecordBytes)
    m_records.push_back({image[at], image[at + 1], image[at + 2], image[at + 3]});
  const auto& e = m_positions.GetEntries();
  for (std::size_t k = 1; k < e.size(); ++k)
    m_maxCount = std::max(m_maxCount, static_cast<std::uint32_t>(std::max(0, e[k] - e[k - 1])) / kRecordBytes);
  return true;
}

void CVyFontVectors::Write(qel::CBasicIO& io) const {
  // A record is its four bytes x, y, width, height in that order.
  static_assert(sizeof(VyVectorRecord) == kRecordBytes && offsetof(VyVectorRecord, height) == 3);
  io.PutBytes(reinterpret_cast<const std::uint8_t*>(m_records.data()),
              static_cast<std::uint32_t>(m_records.size() * kRecordBytes));
}

void CVyFontVectors::Dump(qel::CBasicIO& io) const {
  // Records two to a line; the last line stays open, so that a section after it keeps the
  // separator after its last value.
  for (const VyVectorRecord& r : m_records)
    for (std::uint8_t b : {r.x, r.y, r.width, r.height}) io.DumpByte(b, kRecordsPerLine);
}

void CVyFontVectors::WriteAll(qel::CBasicIO& io, bool wide) const {
  m_positions.WriteAs(io, wide);
  Write(io);
}

void CVyFontVectors::DumpAll(qel::CBasicIO& io, bool wide) const {
  io.Finish("VEKTOREN POSITION", true);
  m_positions.DumpAs(io, wide);
  io.Finish("VEKTOREN", true);
  Dump(io);
}
