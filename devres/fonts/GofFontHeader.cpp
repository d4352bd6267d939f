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

std::u16string CGofFontHeader::GetName() const {
  const auto end = std::find(m_name.begin(), m_name.end(), 0);
  return qel::Utf8ToUtf16(std::string(m_name.begin(), end));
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
