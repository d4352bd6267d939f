#pragma once
// The error of a font conversion: a code and the German message for the user. Thrown while a
// font is built and caught by the conversion, which shows the message and returns the code.
#include <cstdint>
#include <exception>
#include <string>

#include "foundation/MessageInserts.h"

inline constexpr std::uint32_t FontConvErrRange = 0xA0000001;
inline constexpr std::uint32_t FontConvErrVector = 0xA0000002;
inline constexpr std::uint32_t FontConvErrGlyph = 0xA0000003;
inline constexpr std::uint32_t FontConvErrFailed = 0xA0000004;

// String ids of the conversion's messages.
inline constexpr std::uint32_t kIdsFontGlyphRead = 148;
inline constexpr std::uint32_t kIdsFontPositionRange = 1209;
inline constexpr std::uint32_t kIdsFontGlyphFailed = 1280;
inline constexpr std::uint32_t kIdsFontVectorTooBig = 1288;

class CVyFontconverterException : public std::exception {
 public:
  CVyFontconverterException(std::u16string text, std::uint32_t code) : m_text(std::move(text)), m_code(code) {}
  // The text is taken from the string table when it is first asked for.
  CVyFontconverterException(std::uint32_t stringId, std::uint32_t code) : m_stringId(stringId), m_code(code) {}

  std::uint32_t GetCode() const { return m_code; }
  // The string-table text when there is one, else the given text.
  const std::u16string& GetErrorMessage() const;
  const char* what() const noexcept override;

 private:
  mutable std::u16string m_text;
  mutable std::string m_what;
  mutable std::uint32_t m_stringId = 0;
  std::uint32_t m_code;
};
