#include "foundation/BasicIO.h"

#include <cstdio>
#include <cstring>

namespace qel {

CBasicIO::CBasicIO(uint8_t* buffer, uint32_t capacity) : m_capacity(capacity), m_buffer(buffer) {}

CBasicIO::~CBasicIO() {
  m_buffer = nullptr;
  m_capacity = 0;
}

void CBasicIO::SetBuffer(uint8_t* buffer, uint32_t capacity) {
  m_buffer = buffer;
  m_capacity = capacity;
  m_position = 0;
}

void CBasicIO::PutText(const char* text, uint32_t length) {
  // Strictly smaller: the byte after the text stays for its terminating zero.
  if (m_buffer && uint64_t(m_position) + length < m_capacity) {
    std::memcpy(m_buffer + m_position, text, length);
    m_buffer[m_position + length] = 0;
  }
  m_position += length;
}

void CBasicIO::PutText(const char* text) { PutText(text, static_cast<uint32_t>(std::strlen(text))); }

uint32_t CBasicIO::TextLength() const {
  if (!m_buffer) return 0;
  const void* end = std::memchr(m_buffer, 0, m_capacity);
  return end ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - m_buffer) : m_capacity;
}

void CBasicIO::PutByte(uint8_t value) {
  if (m_buffer && m_position < m_capacity) m_buffer[m_position] = value;
  ++m_position;
}

void CBasicIO::PutBytes(const uint8_t* bytes, uint32_t count) {
  if (m_buffer && bytes && m_position < m_capacity) {
    const uint32_t fitting = count < m_capacity - m_position ? count : m_capacity - m_position;
    std::memcpy(m_buffer + m_position, bytes, fitting);
  }
  m_position += count;
}

void CBasicIO::PutWord(uint16_t value) {
  PutByte(static_cast<uint8_t>(value >> 8));
  PutByte(static_cast<uint8_t>(value));
}

void CBasicIO::PutDword(uint32_t value) {
  PutWord(static_cast<uint16_t>(value >> 16));
  PutWord(static_cast<uint16_t>(value));
}

void CBasicIO::NewLine() {
  if (!m_buffer) return;
  PutText("\n", 1);
  m_column = 0;
}

void CBasicIO::DumpByte(uint8_t value, uint32_t perLine) {
  if (!m_buffer) return;
  if (m_column >= perLine) NewLine();
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x, ", value);
  PutText(text, 6);
  ++m_total;
  ++m_column;
}

void CBasicIO::DumpWord(uint16_t value, uint32_t perLine) {
  DumpByte(static_cast<uint8_t>(value >> 8), perLine);
  DumpByte(static_cast<uint8_t>(value), perLine);
}

void CBasicIO::DumpDword(uint32_t value, uint32_t perLine) {
  DumpWord(static_cast<uint16_t>(value >> 16), perLine);
  DumpWord(static_cast<uint16_t>(value), perLine);
}

void CBasicIO::DumpWordLine(uint16_t value, const char* comment) {
  DumpByte(static_cast<uint8_t>(value >> 8), 8);
  DumpByte(static_cast<uint8_t>(value), 8);
  CommentLine(comment);
}

void CBasicIO::DumpDwordLine(uint32_t value, const char* comment) {
  DumpWord(static_cast<uint16_t>(value >> 16), 8);
  DumpWord(static_cast<uint16_t>(value), 8);
  CommentLine(comment);
}

void CBasicIO::Comment(const char* text) {
  if (!m_buffer || !text) return;
  PutText("/* ", 3);
  PutText(text);
  PutText(" */", 3);
}

void CBasicIO::CommentLine(const char* text) {
  Comment(text);
  NewLine();
}

void CBasicIO::DumpBitmap(const uint8_t* bytes, uint32_t count, uint32_t bytesPerRow) {
  NewLine();
  if (!bytes || bytesPerRow == 0) return;
  const uint32_t rows = count / bytesPerRow;
  for (uint32_t r = 0; r < rows; ++r) {
    char number[16];
    int n = std::snprintf(number, sizeof number, "%02u: ", r);
    PutText(number, static_cast<uint32_t>(n));
    for (uint32_t i = 0; i < bytesPerRow; ++i) {
      uint8_t b = bytes[r * bytesPerRow + i];
      char bits[8];
      for (int bit = 0; bit < 8; ++bit) bits[bit] = (b & (0x80 >> bit)) ? '*' : ' ';
      PutText(bits, 8);
      ++m_total;
    }
    NewLine();
  }
}

void CBasicIO::Finish(const char* text, bool asComment) {
  if (!m_buffer || !text) return;
  uint32_t n = TextLength();
  NewLine();
  if (n >= 3 && m_buffer[n - 3] == ',') {
    m_buffer[n - 3] = '\n';
    m_buffer[n - 2] = 0;
  }
  m_position = TextLength();
  if (asComment)
    Comment(text);
  else
    PutText(text);
  NewLine();
}

}  // namespace qel
