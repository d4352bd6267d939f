#include "engine/util/Utf8.h"

namespace {
// Sequence length announced by a lead byte, as Utf8Next counts it.
int LeadLength(unsigned char b) {
  if (b < 0xC0) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  if (b < 0xF8) return 4;
  if (b < 0xFC) return 5;
  if (b < 0xFE) return 6;
  return 1;
}
}  // namespace

int Utf8Length(std::int32_t cp) {
  std::uint32_t u = static_cast<std::uint32_t>(cp);
  if (u < 0x80) return 1;
  if (u < 0x800) return 2;
  if (u < 0x10000) return 3;
  if (u <= 0x1FFFFF) return 4;
  if (u < 0x4000000) return 5;
  return 6;
}

std::int32_t Utf8Decode(const char* text) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  unsigned char b = s[0];
  int n;
  std::int32_t cp;
  if (b < 0x80) return b;
  if ((b & 0xE0) == 0xC0) { n = 2; cp = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { n = 3; cp = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { n = 4; cp = b & 0x07; }
  else if ((b & 0xFC) == 0xF8) { n = 5; cp = b & 0x03; }
  else if ((b & 0xFE) == 0xFC) { n = 6; cp = b & 0x01; }
  else return -1;
  for (int i = 1; i < n; ++i) {
    if ((s[i] & 0xC0) != 0x80) return -1;  // also stops at the terminator
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  return cp;
}

int Utf8Encode(char* buffer, std::int32_t cp) {
  if (cp < 0) return 0;
  int n = Utf8Length(cp);
  if (!buffer) return n;
  std::uint32_t u = static_cast<std::uint32_t>(cp);
  if (n == 1) {
    buffer[0] = static_cast<char>(u);
    return 1;
  }
  static const unsigned char kLead[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
  for (int i = n - 1; i > 0; --i) {
    buffer[i] = static_cast<char>(0x80 | (u & 0x3F));
    u >>= 6;
  }
  buffer[0] = static_cast<char>(kLead[n] | u);
  return n;
}

int Utf8PutChar(char* buffer, std::int32_t cp) {
  int n = Utf8Encode(buffer, cp);
  buffer[n] = '\0';
  return n;
}

const char* Utf8Next(const char* text) {
  int n = LeadLength(static_cast<unsigned char>(text[0]));
  if (text[0] == '\0') return text + 1;
  int i = 1;
  while (i < n && text[i] != '\0') ++i;
  return text + i;
}

int Utf8CharSize(const char* text) { return static_cast<int>(Utf8Next(text) - text); }

GofError Utf8Count(const char* text, std::size_t* count) {
  if (!text) return kGofNullText;
  std::size_t n = 0;
  for (const char* p = text; *p; p = Utf8Next(p)) ++n;
  if (count) *count = n;
  return kGofOk;
}
