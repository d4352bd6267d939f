#pragma once
// Single characters and strings between 8-bit device codes and UTF-16, through the built-in
// device character sets and code-page tables. Holds no data; make one where it is needed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devfield/text/DeviceCodePages.h"

class CGofUtils {
 public:
  virtual ~CGofUtils() = default;

  virtual const FontTypeTable* GetFontTypeTable(FontType type) const;

  // Codes below 0x80 are themselves, whatever the set. From 0x80 up the page's entry is
  // stored in `ch` (when given) even when it is 0, which gives ErrNoMapping.
  virtual std::uint16_t CharToUnicode(std::uint16_t code, FontType type, FontPage page,
                                      char16_t* ch = nullptr) const;

  // Byte by byte until the bytes end, a zero byte, or `capacity` characters (when given; the
  // count written is stored back). A byte without character becomes `substitute` (a blank for
  // 0) and the result ErrNoMapping; ErrNoCodeTable stops at once, `out` holding what was done.
  virtual std::uint16_t StringToUnicode(std::string_view bytes, FontType type, FontPage page,
                                        std::u16string& out, std::size_t* capacity = nullptr,
                                        char16_t substitute = 0) const;

  // A character below 0x80 goes through page 0, any other through `page`; the first code whose
  // entry equals it wins. `code` is left alone on error.
  virtual std::uint16_t UnicodeToChar(char16_t ch, FontType type, FontPage page,
                                      std::uint8_t* code) const;

  // The same loop as StringToUnicode the other way; the count stored back is in bytes.
  virtual std::uint16_t UnicodeToString(std::u16string_view text, FontType type, FontPage page,
                                        std::string& out, std::size_t* capacity = nullptr,
                                        char substitute = 0) const;

  virtual const std::uint16_t* GetCodePageTable(int number) const;

  // Device code -> character -> the first byte of code-page table `table` that holds it.
  virtual std::uint16_t CharToCodePage(std::uint16_t code, FontType type, FontPage page, int table,
                                       std::uint8_t* byte) const;

  // Byte of code-page table `table` -> character -> device code.
  virtual std::uint16_t CodePageToChar(std::uint8_t byte, int table, FontType type, FontPage page,
                                       std::uint8_t* code) const;
};
