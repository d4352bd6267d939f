#include "devres/fonts/GofFontHeader.h"

#include <algorithm>

#include "devres/fonts/BigEndian.h"
#include "foundation/TextConv.h"

std::string Utf8Prefix(const std::u16string& text, std::size_t max) {
  std::string utf8 = qel::Utf16ToUtf8(text);
  if (utf8.size() <= max) return utf8;
  std::size_t end = max;
  // Back to the first byte of the character that would be split.
  while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  utf8.resize(end);
  return utf8;
}

void CGofFontHeader::SetName(const std::u16string& name) {
  m_name.fill(0);
  const std::string utf8 = Utf8Prefix(name, kGofFontNameMax);
  std::copy(utf8.begin(), utf8.end(), m_name.begin());
}

void CGofFontHeader::SetNameLowBytes(const std::u16string& name) {
  const std::size_t n = std::min<std::size_t>(name.size(), kGofFontNameBytes);
  for (std::size_t i = 0; i < n; ++i) m_name[i] = static_cast<std::uint8_t>(name[i] & 0xFF);
  // Without the zero a shorter name would run on into the old one's bytes.
  if (n < kGofFontNameBytes) m_name[n] = 0;
}

std::u16string CGofFontHeader::GetName() const {
  const auto end = std::find(m_name.begin(), m_name.end(), 0);
  const std::string bytes(m_name.begin(), end);
  const std::u16string utf16 = qel::Utf8ToUtf16(bytes);
  if (qel::Utf16ToUtf8(utf16) == bytes) return utf16;
  std::u16string latin;
  for (unsigned char c : bytes) latin.push_back(c);
  return latin;
}

void CGofFontHeader::ClearStart() {
  m_name.fill(0);
  m_number = 0;
  m_flags = 0;
}

void CGofFontHeader::ReadStart(const std::uint8_t* image) {
  std::copy(image, image + kGofFontNameBytes, m_name.begin());
  m_number = fontbytes::Be16(image + 16);
  m_flags = fontbytes::Be16(image + 18);
}

void CGofFontHeader::WriteStart(qel::CBasicIO& io) const {
  for (std::uint8_t b : m_name) io.PutByte(b);
  io.PutWord(m_number);
  io.PutWord(m_flags);
}

void CGofFontHeader::DumpName(qel::CBasicIO& io) const {
  for (std::uint8_t b : m_name) io.DumpByte(b, kGofFontNameBytes);
  io.CommentLine("$00 : Fontname");
}
