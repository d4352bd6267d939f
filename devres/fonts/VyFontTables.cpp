#include "devres/fonts/VyFontTables.h"

#include <vector>

#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "devres/fonts/BigEndian.h"
#include "devres/fonts/FontConverterException.h"

namespace {

constexpr std::uint32_t kOnePerLine = 1;
constexpr std::uint32_t kWordPerLine = 2;   // one 16-bit value
constexpr std::uint32_t kDwordPerLine = 4;  // one 32-bit value

// The entries as big-endian numbers of `bytes` bytes each, put in one go.
template <int bytes>
void PutEntries(qel::CBasicIO& io, const std::vector<std::int32_t>& entries) {
  std::vector<std::uint8_t> out(entries.size() * bytes);
  std::uint8_t* at = out.data();
  for (std::int32_t v : entries)
    for (int b = bytes - 1; b >= 0; --b) *at++ = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * b));
  io.PutBytes(out.data(), static_cast<std::uint32_t>(out.size()));
}

}  // namespace

void CVyFontPixelSubTables::AddChecked(std::int32_t value) {
  if (value < m_lower || value > m_upper) {
    const std::u16string text =
        FormatMessageInserts(qel::LoadQelString(kIdsFontPositionRange), {static_cast<std::int64_t>(value)});
    throw CVyFontconverterException(text, FontConvErrRange);
  }
  m_entries.push_back(value);
}

bool CVyFontPixelSubTables::Add(std::int32_t value, bool force) {
  if (force && (value < m_lower || value > m_upper)) value = 0;
  AddChecked(value);
  return true;
}

void CVyFontPixelSubTables::Dump(qel::CBasicIO& io) const {
  for (std::int32_t v : m_entries) io.DumpByte(static_cast<std::uint8_t>(v), kOnePerLine);
}

void CVyFontPixelSubTables::Write(qel::CBasicIO& io) const { PutEntries<1>(io, m_entries); }

bool CVyFontPixelSubTables::Read(const std::uint8_t* bytes, std::uint32_t length) {
  if (!bytes) return false;
  for (std::uint32_t i = 0; i < length; ++i) AddChecked(bytes[i]);
  return true;
}

void CVyFontPositionTable::Dump(qel::CBasicIO& io) const {
  for (std::int32_t v : m_entries) io.DumpWord(static_cast<std::uint16_t>(v), kWordPerLine);
}

void CVyFontPositionTable::Write(qel::CBasicIO& io) const { PutEntries<2>(io, m_entries); }

bool CVyFontPositionTable::Read(const std::uint8_t* bytes, std::uint32_t length) {
  if (!bytes) return false;
  for (std::uint32_t i = 0; i + 1 < length; i += 2) {
    const std::uint16_t raw = fontbytes::Be16(bytes + i);
    AddChecked(m_lower < 0 ? static_cast<std::int16_t>(raw) : static_cast<std::int32_t>(raw));
  }
  return true;
}

bool CVyFontPositionTable::AddRelative(std::int32_t delta) {
  AddChecked(static_cast<std::int32_t>(static_cast<std::int64_t>(GetLast()) + delta));
  return true;
}

void CVyFontPositionTable::RemoveLast() {
  if (!m_entries.empty()) m_entries.pop_back();
}

void CVyFontVectorPositionTable::DumpAs(qel::CBasicIO& io, bool wide) const {
  if (!wide) return CVyFontPositionTable::Dump(io);
  for (std::int32_t v : m_entries) io.DumpDword(static_cast<std::uint32_t>(v), kDwordPerLine);
}

void CVyFontVectorPositionTable::WriteAs(qel::CBasicIO& io, bool wide) const {
  if (!wide) return CVyFontPositionTable::Write(io);
  PutEntries<4>(io, m_entries);
}

bool CVyFontVectorPositionTable::ReadAs(const std::uint8_t* bytes, std::uint32_t length, bool wide) {
  if (!wide) return CVyFontPositionTable::Read(bytes, length);
  if (!bytes) return false;
  for (std::uint32_t i = 0; i + 3 < length; i += 4) {
    const std::uint32_t raw = fontbytes::Be32(bytes + i);
    // An offset beyond the table's bounds is refused as any other.
    AddChecked(raw > 0x7FFFFFFFu ? -1 : static_cast<std::int32_t>(raw));
  }
  return true;
}
