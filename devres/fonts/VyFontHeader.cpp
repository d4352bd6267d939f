#include "devres/fonts/VyFontHeader.h"

#include "devres/fonts/BigEndian.h"

namespace {

// The comments the C-array text prints beside each field, $10 to $48.
constexpr const char* kWordLabels[] = {
    "$10 : Fontnummer",
    "$12 : Bit 0: 0=Pixel-Zeichensatz, Bit 1: 0=8 Bit-Zeichensatz",
    "$14 : Code des 1. Zeichens",
    "$16 : Code des letzten Zeichens",
    "$18 : Breite des breitestes Zeichen in Pix",
    "$1A : Breite der groessten Zelle in Pixel",
    "$1C : Zellhoehe in Pixel (beim Abspeichern)",
    "$1E : Abstand Top - Base in % auf Max",
    "$20 :    \"    Ascent - Base in %",
    "$22 :    \"    Half - Base in %",
    "$24 :    \"    Descent - Base in %",
    "$26 :    \"    Bottom - Base in %",
    "$28 : Bits vertikal oberhalb Base",
    "$2A : Zeichensatzstil",
    "$2C : linker",
    "$2E : und rechter Offset bei Kursiv",
    "$30 : Fettschriftfaktor",
    "$32 : Unterstreichungsdicke",
    "$34 : Maske fuer helle Schrift",
    "$36 :   \"   fuer Kursiv",
    "$38 : Anzahl vert. gesp. Bits",
    "$3A : Gesamtfont-Breite in Bytes",
};
constexpr const char* kDwordLabels[] = {
    "$3C : Offset auf Pixeldaten (im File)",
    "$40 : Offset auf Positions-Array",
    "$44 : Offset auf Kerning/Zeichen",
    "$48 : Offset auf Zellbreite/Zeichen",
};

}  // namespace

std::uint16_t CVyFontHeader::Word(VyHeaderField field) const {
  if (field == kVyNumber) return m_number;
  if (field == kVyFlags) return m_flags;
  if (field >= kVyFirstCode && field < kVyBitmapOffset) return m_words[(field - kVyFirstCode) / 2];
  return 0;
}

void CVyFontHeader::SetWord(VyHeaderField field, std::uint16_t value) {
  if (field == kVyNumber) m_number = value;
  else if (field == kVyFlags) m_flags = value;
  else if (field >= kVyFirstCode && field < kVyBitmapOffset) m_words[(field - kVyFirstCode) / 2] = value;
}

std::uint32_t CVyFontHeader::Dword(VyHeaderField field) const {
  return field >= kVyBitmapOffset && field <= kVyCellOffset ? m_offsets[(field - kVyBitmapOffset) / 4] : 0;
}

void CVyFontHeader::SetDword(VyHeaderField field, std::uint32_t value) {
  if (field >= kVyBitmapOffset && field <= kVyCellOffset) m_offsets[(field - kVyBitmapOffset) / 4] = value;
}

void CVyFontHeader::Create(const std::u16string& name, const TextMetrics* metrics, bool longVectorPositions,
                           bool wordTables) {
  ClearStart();
  m_words.fill(0);
  m_offsets.fill(0);
  if (!metrics) return;
  SetName(name);
  std::uint16_t flags = 0;
  if (longVectorPositions) flags |= kVyFlagLongVectorPositions;
  if (wordTables) flags |= kVyFlagWordTables;
  m_flags = flags;
  const auto w = [](std::int32_t v) { return static_cast<std::uint16_t>(v); };
  SetWord(kVyFirstCode, 0xFFFF);
  SetWord(kVyCellHeight, w(metrics->height));
  SetWord(kVyTopToBase, w(metrics->height - metrics->descent));
  SetWord(kVyAscent, w(metrics->ascent));
  SetWord(kVyDescent, w(metrics->descent));
  SetWord(kVyLightMask, 0xFFFF);
  SetWord(kVyItalicMask, 0xFFFF);
  SetWord(kVyRows, w(metrics->height));
  SetDword(kVyBitmapOffset, kVyFontHeaderSize);
}

bool CVyFontHeader::Read(const std::uint8_t* image) {
  ReadStart(image);
  for (std::size_t i = 0; i < kWordCount; ++i) m_words[i] = fontbytes::Be16(image + kVyFirstCode + 2 * i);
  for (std::size_t i = 0; i < m_offsets.size(); ++i) m_offsets[i] = fontbytes::Be32(image + kVyBitmapOffset + 4 * i);
  return true;
}

void CVyFontHeader::Write(qel::CBasicIO& io) const {
  WriteStart(io);
  for (std::uint16_t v : m_words) io.PutWord(v);
  for (std::uint32_t v : m_offsets) io.PutDword(v);
}

void CVyFontHeader::Dump(qel::CBasicIO& io) const {
  DumpName(io);
  io.DumpWordLine(m_number, kWordLabels[0]);
  io.DumpWordLine(m_flags, kWordLabels[1]);
  for (std::size_t i = 0; i < kWordCount; ++i) io.DumpWordLine(m_words[i], kWordLabels[2 + i]);
  for (std::size_t i = 0; i < m_offsets.size(); ++i) io.DumpDwordLine(m_offsets[i], kDwordLabels[i]);
}
