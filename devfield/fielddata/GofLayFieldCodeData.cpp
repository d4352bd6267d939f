#include "devfield/fielddata/GofLayFieldCodeData.h"

#include <algorithm>
#include <cstring>

#include "devfield/fielddata/CodeTextBytes.h"
#include "foundation/TextConv.h"

namespace {

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

}  // namespace

CGofLayFieldCodeData::CGofLayFieldCodeData() : CGofLayFieldData(kLayCode) { Link(); }

CGofLayFieldCodeData::CGofLayFieldCodeData(const CGofLayFieldCodeData& other) : CGofLayFieldCodeData() {
  *this = other;
}

// The values, then the strings through the byte setters with the other's lengths: a length of
// 0 measures the string again, a shorter one takes only its bytes.
CGofLayFieldCodeData& CGofLayFieldCodeData::operator=(const CGofLayFieldCodeData& other) {
  if (this == &other) return *this;
  CGofLayFieldData::operator=(other);
  m_code = other.m_code;
  m_data.clear(), m_composite.clear(), m_code.dataLength = m_code.compositeLength = 0;
  SetCodeBytes(Bytes(other.m_data), other.m_code.dataLength);
  SetCompositeBytes(Bytes(other.m_composite), other.m_code.compositeLength);
  SetPlainBytes(other.m_plain.c_str());
  Link();
  return *this;
}

// The engine record points into this record's own strings, never into another's.
void CGofLayFieldCodeData::Link() {
  m_code.data = m_data.c_str();
  m_code.composite = m_composite.c_str();
  m_code.plain = m_plain.c_str();
  m_code.dataLength = static_cast<std::uint16_t>(std::min<std::size_t>(m_code.dataLength, m_data.size()));
  m_code.compositeLength = static_cast<std::uint16_t>(std::min<std::size_t>(m_code.compositeLength, m_composite.size()));
}

void CGofLayFieldCodeData::SetValue(Value v, std::uint32_t value) {
  const auto s16 = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  const auto u16 = static_cast<std::uint16_t>(value);
  switch (v) {
    case CODE_ID: m_code.type = s16; break;
    case CODE_ID_LINEAR: m_code.linearType = s16; break;
    case CODE_DOTS: m_code.moduleWidth = s16; break;
    case CODE_HEIGHT: m_code.barHeight = s16; break;
    case CODE_RATIO: m_code.ratio = s16; break;
    case CODE_FLAGS: m_code.flags = value; break;
    case CODE_COLS: m_code.columns = s16; break;
    case CODE_CORR_LEV: m_code.correction = s16; break;
    case CODE_UPC_SUPSC: m_code.upcSupplement = s16; break;
    case CODE_ROWS: m_code.rows = s16; break;
    case CODE_DP10MM: m_code.dotsPer10mm = s16; break;
    case CODE_SSIZE_LIN: m_code.dataLength = static_cast<std::uint16_t>(std::min<std::size_t>(u16, m_data.size())); break;
    case CODE_SSIZE_COMP:
      m_code.compositeLength = static_cast<std::uint16_t>(std::min<std::size_t>(u16, m_composite.size()));
      break;
    case CODE_PRINT_LIN: m_code.printLinear = static_cast<std::uint8_t>(value); break;
  }
}

std::int64_t CGofLayFieldCodeData::GetValue(Value v) const {
  switch (v) {
    case CODE_ID: return m_code.type;
    case CODE_ID_LINEAR: return m_code.linearType;
    case CODE_DOTS: return m_code.moduleWidth;
    case CODE_HEIGHT: return m_code.barHeight;
    case CODE_RATIO: return m_code.ratio;
    case CODE_FLAGS: return m_code.flags;
    case CODE_COLS: return m_code.columns;
    case CODE_CORR_LEV: return m_code.correction;
    case CODE_UPC_SUPSC: return m_code.upcSupplement;
    case CODE_ROWS: return m_code.rows;
    case CODE_DP10MM: return m_code.dotsPer10mm;
    case CODE_SSIZE_LIN: return m_code.dataLength;
    case CODE_SSIZE_COMP: return m_code.compositeLength;
    case CODE_PRINT_LIN: return m_code.printLinear;
  }
  return 0;
}

// Nothing for null bytes; length 0 measures up to the terminator.
bool CGofLayFieldCodeData::Store(std::string& to, const std::uint8_t* bytes, std::size_t length) {
  if (!bytes) return true;
  const char* p = reinterpret_cast<const char*>(bytes);
  if (length == 0) length = std::strlen(p);
  if (length > kMaxBytes) return false;
  to.assign(p, length);
  return true;
}

bool CGofLayFieldCodeData::SetCodeBytes(const std::uint8_t* bytes, std::size_t length) {
  if (!bytes) return true;
  if (!Store(m_data, bytes, length)) return false;
  m_code.dataLength = static_cast<std::uint16_t>(m_data.size());
  Link();
  return true;
}

bool CGofLayFieldCodeData::SetCodeString(std::u16string_view text) {
  if (!IsByteText(text)) return false;
  const std::string b = qel::UnitsToBytes(text);
  return SetCodeBytes(Bytes(b), b.size());
}

void CGofLayFieldCodeData::GetCodeBytes(const std::uint8_t** bytes, std::size_t* length) const {
  if (bytes) *bytes = Bytes(m_data);
  if (length) *length = m_code.dataLength;
}

bool CGofLayFieldCodeData::SetCompositeBytes(const std::uint8_t* bytes, std::size_t length) {
  if (!bytes) return true;
  if (!Store(m_composite, bytes, length)) return false;
  m_code.compositeLength = static_cast<std::uint16_t>(m_composite.size());
  Link();
  return true;
}

bool CGofLayFieldCodeData::SetCompositeString(std::u16string_view text) {
  if (!IsByteText(text)) return false;
  const std::string b = qel::UnitsToBytes(text);
  return SetCompositeBytes(Bytes(b), b.size());
}

void CGofLayFieldCodeData::GetCompositeBytes(const std::uint8_t** bytes, std::size_t* length) const {
  if (bytes) *bytes = Bytes(m_composite);
  if (length) *length = m_code.compositeLength;
}

bool CGofLayFieldCodeData::SetPlainBytes(const char* bytes) {
  if (!Store(m_plain, reinterpret_cast<const std::uint8_t*>(bytes), 0)) return false;
  Link();
  return true;
}

bool CGofLayFieldCodeData::SetPlainString(std::u16string_view text) {
  if (!IsByteText(text)) return false;
  const std::string b = qel::UnitsToBytes(text);
  // The plain text ends at its first zero, as the engine reads it.
  return SetPlainBytes(b.c_str());
}

void CGofLayFieldCodeData::GetPlainBytes(const std::uint8_t** bytes, std::size_t* length) const {
  if (bytes) *bytes = Bytes(m_plain);
  if (length) *length = m_plain.size();
}
