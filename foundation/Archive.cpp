#include "foundation/Archive.h"

#include <utility>

#include "foundation/TextConv.h"

namespace qel {

namespace {
constexpr std::uint16_t kUnicodeMarker = 0xFFFE;
}

CArchive::CArchive() : storing_(true) {}

CArchive::CArchive(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)), storing_(false) {}

void CArchive::WriteByte(std::uint8_t value) { bytes_.push_back(value); }

void CArchive::WriteUInt16(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value));
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void CArchive::WriteUInt32(std::uint32_t value) {
  WriteUInt16(static_cast<std::uint16_t>(value));
  WriteUInt16(static_cast<std::uint16_t>(value >> 16));
}

void CArchive::WriteString(std::u16string_view text) {
  WriteByte(0xFF);
  WriteUInt16(kUnicodeMarker);
  const std::size_t n = text.size();
  if (n < 0xFF) {
    WriteByte(static_cast<std::uint8_t>(n));
  } else if (n < 0xFFFE) {
    WriteByte(0xFF);
    WriteUInt16(static_cast<std::uint16_t>(n));
  } else {
    WriteByte(0xFF);
    WriteUInt16(0xFFFF);
    WriteUInt32(static_cast<std::uint32_t>(n));
  }
  for (char16_t c : text) WriteUInt16(c);
}

bool CArchive::Take(std::size_t count, const std::uint8_t*& at) {
  if (failed_ || storing_ || bytes_.size() - pos_ < count) {
    failed_ = true;
    return false;
  }
  at = bytes_.data() + pos_;
  pos_ += count;
  return true;
}

bool CArchive::ReadByte(std::uint8_t& value) {
  const std::uint8_t* at = nullptr;
  if (!Take(1, at)) return false;
  value = at[0];
  return true;
}

bool CArchive::ReadUInt16(std::uint16_t& value) {
  const std::uint8_t* at = nullptr;
  if (!Take(2, at)) return false;
  value = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
  return true;
}

bool CArchive::ReadUInt32(std::uint32_t& value) {
  const std::uint8_t* at = nullptr;
  if (!Take(4, at)) return false;
  value = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
          (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
  return true;
}

bool CArchive::ReadInt32(std::int32_t& value) {
  std::uint32_t u = 0;
  if (!ReadUInt32(u)) return false;
  value = static_cast<std::int32_t>(u);
  return true;
}

// Byte; 0xFF then a word; 0xFFFF then a double word. One Unicode marker may come first.
bool CArchive::ReadLength(std::uint32_t& length, bool& unicode) {
  unicode = false;
  for (;;) {
    std::uint8_t b = 0;
    if (!ReadByte(b)) return false;
    if (b < 0xFF) {
      length = b;
      return true;
    }
    std::uint16_t w = 0;
    if (!ReadUInt16(w)) return false;
    if (w == kUnicodeMarker) {
      if (unicode) {  // a second marker: no writer produces that
        failed_ = true;
        return false;
      }
      unicode = true;
      continue;
    }
    if (w < 0xFFFF) {
      length = w;
      return true;
    }
    return ReadUInt32(length);
  }
}

bool CArchive::ReadString(std::u16string& text) {
  std::uint32_t length = 0;
  bool unicode = false;
  if (!ReadLength(length, unicode)) return false;
  // Checked against what is left before anything is allocated: a damaged length must not
  // ask for gigabytes.
  const std::uint64_t bytes = static_cast<std::uint64_t>(length) * (unicode ? 2 : 1);
  if (bytes > bytes_.size() - pos_) {
    failed_ = true;
    return false;
  }
  const std::uint8_t* at = nullptr;
  if (!Take(static_cast<std::size_t>(bytes), at)) return false;
  if (unicode) {
    std::u16string out(length, u'\0');
    for (std::uint32_t i = 0; i < length; ++i)
      out[i] = static_cast<char16_t>(at[2 * i] | (at[2 * i + 1] << 8));
    text = std::move(out);
  } else {
    text = Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(at), length));
  }
  return true;
}

}  // namespace qel
