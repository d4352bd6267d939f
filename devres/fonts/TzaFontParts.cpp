#include "devres/fonts/TzaFontParts.h"

#include <algorithm>
#include <cstdio>

#include "devres/fonts/BigEndian.h"
#include "devres/fonts/TzaFontMark.h"

namespace {

constexpr std::uint32_t kEntriesPerLine = 8;
constexpr std::uint32_t kBitsPerLine = 8;

constexpr std::uint32_t MarkWord() {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(kTzaFontMark[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(kTzaFontMark[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(kTzaFontMark[2])) << 8 |
         static_cast<std::uint8_t>(kTzaFontMark[3]);
}

constexpr const char* kHeaderLabels[] = {
    "$10 : Fontnummer", "$12 : Bit 0: 0=Pixel-Zeichensatz, Bit 1: 0=8 Bit-Zeichensatz",
    "$14 : Code des 1. Zeichens", "$16 : Code des letzten Zeichens",
    "$18 : ascent", "$1A : descent", "$1C : height", "$1E : width",
};
// The labels of the fields after the mark name the offsets $22 to $2A, as the device's tool did.
constexpr const char* kReservedLabels[] = {"$24 : res1", "$26 : res2", "$28 : res3", "$2A : res4"};

}  // namespace

void CTzaFontHeader::Create(const std::u16string& name, const TextMetrics* metrics) {
  ClearStart();
  std::fill(std::begin(m_words), std::end(m_words), 0);
  m_mark = m_check = 0;
  std::fill(std::begin(m_reserved), std::end(m_reserved), 0);
  if (!metrics) return;
  SetName(name);
  m_flags = kTzaFlags;
  SetWord(kTzaAscent, static_cast<std::uint16_t>(metrics->ascent));
  SetWord(kTzaDescent, static_cast<std::uint16_t>(metrics->descent));
  SetWord(kTzaHeight, static_cast<std::uint16_t>(metrics->ascent + metrics->descent));
  m_mark = MarkWord();
}

bool CTzaFontHeader::Read(const std::uint8_t* image) {
  ReadStart(image);
  for (int i = 0; i < 6; ++i) m_words[i] = fontbytes::Be16(image + kTzaFirstCode + 2 * i);
  m_mark = fontbytes::Be32(image + 0x20);
  m_check = fontbytes::Be32(image + 0x24);
  for (int i = 0; i < 4; ++i) m_reserved[i] = fontbytes::Be16(image + 0x28 + 2 * i);
  return true;
}

void CTzaFontHeader::Write(qel::CBasicIO& io) const {
  WriteStart(io);
  for (std::uint16_t w : m_words) io.PutWord(w);
  io.PutDword(m_mark);
  io.PutDword(m_check);
  for (std::uint16_t w : m_reserved) io.PutWord(w);
}

void CTzaFontHeader::Dump(qel::CBasicIO& io) const {
  DumpName(io);
  io.DumpWordLine(m_number, kHeaderLabels[0]);
  io.DumpWordLine(m_flags, kHeaderLabels[1]);
  for (int i = 0; i < 6; ++i) io.DumpWordLine(m_words[i], kHeaderLabels[2 + i]);
  io.DumpDwordLine(m_mark, "$20 : mark");
  io.DumpDwordLine(m_check, "$22 : check");
  for (int i = 0; i < 4; ++i) io.DumpWordLine(m_reserved[i], kReservedLabels[i]);
}

void CTzaFontDirectory::AddEntry(std::uint32_t size) {
  for (TzaDirectoryEntry& e : m_entries) e.offset += 16;
  const std::uint32_t count = static_cast<std::uint32_t>(m_entries.size()) + 1;
  std::uint32_t offset = 4 + 16 * count;
  for (const TzaDirectoryEntry& e : m_entries) offset += e.size;
  m_entries.push_back({count, offset, size, 0});
}

const TzaDirectoryEntry* CTzaFontDirectory::FindEntry(std::uint32_t index) const {
  for (const TzaDirectoryEntry& e : m_entries)
    if (e.index == index) return &e;
  return nullptr;
}

void CTzaFontDirectory::Write(qel::CBasicIO& io) const {
  io.PutDword(static_cast<std::uint32_t>(m_entries.size()));
  for (const TzaDirectoryEntry& e : m_entries) {
    io.PutDword(e.index);
    io.PutDword(e.offset);
    io.PutDword(e.size);
    io.PutDword(e.check);
  }
}

void CTzaFontDirectory::Dump(qel::CBasicIO& io) const {
  io.DumpDwordLine(static_cast<std::uint32_t>(m_entries.size()), "entries");
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    char label[16];
    std::snprintf(label, sizeof label, "entry %03d", static_cast<int>(i + 1));
    io.CommentLine(label);
    io.DumpDwordLine(m_entries[i].index, "index");
    io.DumpDwordLine(m_entries[i].offset, "offset");
    io.DumpDwordLine(m_entries[i].size, "size");
    io.DumpDwordLine(m_entries[i].check, "check");
  }
}

void CTzaOffsetTable::Clear() {
  m_format = 1;
  m_low = m_high = 0;
  m_entries.clear();
}

void CTzaOffsetTable::AddGlyph(const TzaGlyphRecord& record) {
  TzaOffsetEntry entry{record.code, 0, record.GetRecordSize()};
  if (m_entries.empty()) m_low = record.code;
  else entry.offset = m_entries.back().offset + m_entries.back().recordSize;
  m_entries.push_back(entry);
  m_high = record.code;
}

const TzaOffsetEntry* CTzaOffsetTable::FindCode(std::uint16_t code) const {
  const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), code,
                                   [](const TzaOffsetEntry& e, std::uint16_t c) { return e.code < c; });
  return it != m_entries.end() && it->code == code ? &*it : nullptr;
}

void CTzaOffsetTable::Write(qel::CBasicIO& io) const {
  io.PutDword(m_format);
  io.PutDword(m_low);
  io.PutDword(m_high);
  io.PutDword(static_cast<std::uint32_t>(m_entries.size()));
  for (const TzaOffsetEntry& e : m_entries) {
    io.PutWord(e.code);
    io.PutDword(e.offset);
  }
}

void CTzaOffsetTable::Dump(qel::CBasicIO& io) const {
  io.DumpDwordLine(m_format, "format");
  io.DumpDwordLine(m_low, "lowCode");
  io.DumpDwordLine(m_high, "highCode");
  io.DumpDwordLine(static_cast<std::uint32_t>(m_entries.size()), "count");
  for (const TzaOffsetEntry& e : m_entries) {
    io.DumpWord(e.code, kEntriesPerLine);
    io.DumpDword(e.offset, kEntriesPerLine);
    io.CommentLine("code, offset");
  }
}

std::uint32_t CTzaGlyphTable::AddGlyph(std::unique_ptr<TzaGlyphRecord> record) {
  if (record) {
    m_size += record->GetRecordSize();
    m_records.push_back(std::move(record));
  }
  return static_cast<std::uint32_t>(m_records.size());
}

void CTzaGlyphTable::Write(qel::CBasicIO& io) const {
  for (const auto& r : m_records) {
    for (std::uint16_t w : {r->flags, r->code, r->width, r->rows, static_cast<std::uint16_t>(r->bearingX),
                            static_cast<std::uint16_t>(r->bearingY), static_cast<std::uint16_t>(r->advance), r->pitch,
                            r->size})
      io.PutWord(w);
    for (std::uint8_t b : r->bits) io.PutByte(b);
  }
}

void CTzaGlyphTable::Dump(qel::CBasicIO& io) const {
  for (const auto& r : m_records) {
    char label[24];
    std::snprintf(label, sizeof label, "glyph 0x%04x", static_cast<unsigned>(r->code));
    io.Finish(label, true);
    io.DumpWordLine(r->flags, "flags");
    io.DumpWordLine(r->code, "code ");
    io.DumpWordLine(r->width, "width");
    io.DumpWordLine(r->rows, "rows ");
    io.DumpWordLine(static_cast<std::uint16_t>(r->bearingX), "horiBearingX");
    io.DumpWordLine(static_cast<std::uint16_t>(r->bearingY), "horiBearingY");
    io.DumpWordLine(static_cast<std::uint16_t>(r->advance), "horiAdvance ");
    io.DumpWordLine(r->pitch, "pitch");
    io.DumpWordLine(r->size, "size ");
    for (std::uint8_t b : r->bits) io.DumpByte(b, kBitsPerLine);
  }
}
