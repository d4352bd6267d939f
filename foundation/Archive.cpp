#include "foundation/Archive.h"

#include <bit>
#include <cstring>

#include "foundation/TextConv.h"

namespace qel {

namespace {
constexpr uint8_t kLongLength8 = 0xFF;
constexpr uint16_t kUtf16Marker = 0xFFFE;
constexpr uint16_t kLongLength16 = 0xFFFF;
constexpr uint32_t kLongLength32 = 0xFFFFFFFF;
}  // namespace

CArchive::CArchive() : m_storing(true) {}

CArchive::CArchive(std::span<const uint8_t> bytes) : m_storing(false), m_bytes(bytes) {}

std::vector<uint8_t> CArchive::TakeBuffer() {
  std::vector<uint8_t> out;
  out.swap(m_buffer);
  return out;
}

void CArchive::Fail(ArchiveError error) {
  if (m_error == ArchiveError::kNone) m_error = error;
}

bool CArchive::CanWrite() {
  if (!m_storing) Fail(ArchiveError::kWrongDirection);
  return m_storing;
}

bool CArchive::CanRead(size_t n) {
  if (m_storing) Fail(ArchiveError::kWrongDirection);
  if (!IsOk()) return false;
  if (n > m_bytes.size() - m_position) {
    Fail(ArchiveError::kEndOfFile);
    return false;
  }
  return true;
}

void CArchive::WriteLittle(uint64_t v, size_t n) {
  if (!CanWrite()) return;
  for (size_t i = 0; i < n; ++i) m_buffer.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool CArchive::ReadLittle(uint64_t& v, size_t n) {
  if (!CanRead(n)) return false;
  uint64_t r = 0;
  for (size_t i = 0; i < n; ++i) r |= uint64_t(m_bytes[m_position + i]) << (8 * i);
  m_position += n;
  v = r;
  return true;
}

void CArchive::WriteUInt8(uint8_t v) { WriteLittle(v, 1); }
void CArchive::WriteUInt16(uint16_t v) { WriteLittle(v, 2); }
void CArchive::WriteUInt32(uint32_t v) { WriteLittle(v, 4); }
void CArchive::WriteUInt64(uint64_t v) { WriteLittle(v, 8); }
void CArchive::WriteFloat(float v) { WriteUInt32(std::bit_cast<uint32_t>(v)); }
void CArchive::WriteDouble(double v) { WriteUInt64(std::bit_cast<uint64_t>(v)); }

void CArchive::WriteBytes(std::span<const uint8_t> bytes) {
  if (CanWrite()) m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

void CArchive::WriteWidening(uint64_t v, uint16_t wordLimit) {
  if (v < wordLimit) {
    WriteUInt16(static_cast<uint16_t>(v));
    return;
  }
  WriteUInt16(kLongLength16);
  if (v < kLongLength32) {
    WriteUInt32(static_cast<uint32_t>(v));
    return;
  }
  WriteUInt32(kLongLength32);
  WriteUInt64(v);
}

void CArchive::WriteStringLength(uint64_t length) {
  if (length < kLongLength8) {
    WriteUInt8(static_cast<uint8_t>(length));
    return;
  }
  WriteUInt8(kLongLength8);
  // 0xFFFE is the marker, so a word length stops below it.
  WriteWidening(length, kUtf16Marker);
}

void CArchive::WriteString(std::u16string_view text) {
  if (!CanWrite()) return;
  WriteUInt8(kLongLength8);
  WriteUInt16(kUtf16Marker);
  WriteStringLength(text.size());
  m_buffer.reserve(m_buffer.size() + 2 * text.size());
  for (char16_t c : text) WriteUInt16(static_cast<uint16_t>(c));
}

void CArchive::WriteAnsiString(std::u16string_view text) {
  if (!CanWrite()) return;
  const std::string bytes = Utf16ToCp1252(text);
  WriteStringLength(bytes.size());
  WriteBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

void CArchive::WriteCount(uint64_t count) { WriteWidening(count, kLongLength16); }

bool CArchive::ReadWideTail(uint64_t& v) {
  uint32_t d;
  if (!ReadUInt32(d)) return false;
  if (d < kLongLength32) {
    v = d;
    return true;
  }
  return ReadUInt64(v);
}

bool CArchive::ReadUInt8(uint8_t& v) { return ReadValue(v); }
bool CArchive::ReadUInt16(uint16_t& v) { return ReadValue(v); }
bool CArchive::ReadUInt32(uint32_t& v) { return ReadValue(v); }
bool CArchive::ReadUInt64(uint64_t& v) { return ReadValue(v); }
bool CArchive::ReadInt8(int8_t& v) { return ReadValue(v); }
bool CArchive::ReadInt16(int16_t& v) { return ReadValue(v); }
bool CArchive::ReadInt32(int32_t& v) { return ReadValue(v); }
bool CArchive::ReadInt64(int64_t& v) { return ReadValue(v); }

bool CArchive::ReadFloat(float& v) {
  uint32_t r;
  if (!ReadUInt32(r)) return false;
  v = std::bit_cast<float>(r);
  return true;
}

bool CArchive::ReadDouble(double& v) {
  uint64_t r;
  if (!ReadUInt64(r)) return false;
  v = std::bit_cast<double>(r);
  return true;
}

bool CArchive::ReadBytes(std::span<uint8_t> out) {
  if (!CanRead(out.size())) return false;
  if (!out.empty()) std::memcpy(out.data(), m_bytes.data() + m_position, out.size());
  m_position += out.size();
  return true;
}

bool CArchive::ReadBytes(std::vector<uint8_t>& out, size_t count) {
  if (!CanRead(count)) return false;
  out.assign(m_bytes.begin() + m_position, m_bytes.begin() + m_position + count);
  m_position += count;
  return true;
}

bool CArchive::ReadStringLength(uint64_t& length, bool& utf16) {
  utf16 = false;
  for (;;) {
    uint8_t b;
    if (!ReadUInt8(b)) return false;
    if (b < kLongLength8) {
      length = b;
      return true;
    }
    uint16_t w;
    if (!ReadUInt16(w)) return false;
    if (w == kUtf16Marker) {
      // The marker stands once, in front of the length.
      if (utf16) {
        Fail(ArchiveError::kBadFormat);
        return false;
      }
      utf16 = true;
      continue;
    }
    if (w < kLongLength16) {
      length = w;
      return true;
    }
    return ReadWideTail(length);
  }
}

bool CArchive::ReadString(std::u16string& text) {
  uint64_t length;
  bool utf16;
  if (!ReadStringLength(length, utf16)) return false;
  // Check against what is left before allocating, so a damaged length costs no memory.
  const size_t unit = utf16 ? 2 : 1;
  if (!CanRead(0) || length > GetRemaining() / unit) {
    Fail(ArchiveError::kEndOfFile);
    return false;
  }
  const uint8_t* p = m_bytes.data() + m_position;
  const size_t n = static_cast<size_t>(length);
  if (utf16) {
    std::u16string units(n, u'\0');
    for (size_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    text = std::move(units);
  } else {
    text = Cp1252ToUtf16({reinterpret_cast<const char*>(p), n});
  }
  m_position += n * unit;
  return true;
}

bool CArchive::ReadCount(uint64_t& count) {
  uint16_t w;
  if (!ReadUInt16(w)) return false;
  if (w < kLongLength16) {
    count = w;
    return true;
  }
  return ReadWideTail(count);
}

bool CArchive::Io(std::u16string& text) {
  if (m_storing) {
    WriteString(text);
    return IsOk();
  }
  return ReadString(text);
}

}  // namespace qel
