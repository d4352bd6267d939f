#pragma once
// The start that the headers of every device font file share: 16 name bytes, the font number
// word and the flag word, held as host numbers. The Vy header (76 bytes) and the Tza header
// (48 bytes) derive from it and add their own fields.
#include <array>
#include <cstdint>
#include <string>

#include "devres/fonts/GofFontBase.h"

inline constexpr std::uint32_t kGofFontNameBytes = 16;
// At most this many name bytes, so that a zero always ends the name.
inline constexpr std::uint32_t kGofFontNameMax = 15;

class CGofFontHeader : public CGofFontBase {
 public:
  // The 16 name bytes become zero, then the text's UTF-8 form goes in, cut to at most 15 bytes
  // at a character boundary (a character that does not fit whole is left out).
  virtual void SetName(const std::u16string& name);
  // The low 8 bits of each of the first 16 characters into the name byte of the same index; a
  // shorter name is ended by a zero byte, the bytes after it keep their value.
  void SetNameLowBytes(const std::u16string& name);
  // The name bytes up to the first zero, decoded as UTF-8 (as Latin-1 when they are no UTF-8).
  virtual std::u16string GetName() const;
  virtual void SetFlags(std::uint16_t mask) { m_flags = static_cast<std::uint16_t>(m_flags | mask); }
  virtual void ClearFlags(std::uint16_t mask) { m_flags = static_cast<std::uint16_t>(m_flags & ~mask); }

  std::uint16_t GetFlags() const { return m_flags; }
  std::uint16_t GetNumberWord() const { return m_number; }
  void SetNumberWord(std::uint16_t word) { m_number = word; }
  const std::array<std::uint8_t, kGofFontNameBytes>& GetNameBytes() const { return m_name; }

 protected:
  // All three back to zero.
  void ClearStart();
  // Takes the three from the first 20 bytes of a file image (big-endian numbers).
  void ReadStart(const std::uint8_t* image);
  void WriteStart(qel::CBasicIO& io) const;
  // The name bytes as C-array text, 16 on a line, with the label "$00 : Fontname".
  void DumpName(qel::CBasicIO& io) const;

  std::array<std::uint8_t, kGofFontNameBytes> m_name{};
  std::uint16_t m_number = 0;  // $10: ascent in the low 10 bits, the font index above
  std::uint16_t m_flags = 0;   // $12
};

// The UTF-8 form of text cut to at most max bytes without splitting a character.
std::string Utf8Prefix(const std::u16string& text, std::size_t max);
