#include "devfield/text/GofUtils.h"

namespace {

// The loop both string conversions share: one unit at a time until the input ends, a zero
// unit, or the capacity is used up.
template <typename In, typename Out, typename Convert>
std::uint16_t ConvertString(In in, Out& out, std::size_t* capacity, Convert convert) {
  out.clear();
  const std::size_t limit = capacity ? *capacity : in.size();
  std::uint16_t result = 0;
  for (std::size_t i = 0; i < in.size() && in[i] != 0 && out.size() < limit; ++i) {
    const std::uint16_t err = convert(in[i], out);
    if (err == ErrNoCodeTable) {
      result = err;
      break;
    }
    if (err) result = err;
  }
  if (capacity) *capacity = out.size();
  return result;
}

// The first of the 256 codes whose entry is `ch`; false when none is.
bool FirstCodeOf(const std::uint16_t* entries, char16_t ch, std::uint8_t* code) {
  for (int b = 0; b < 256; ++b) {
    if (entries[b] == ch) {
      if (code) *code = static_cast<std::uint8_t>(b);
      return true;
    }
  }
  return false;
}

}  // namespace

const FontTypeTable* CGofUtils::GetFontTypeTable(FontType type) const { return FindFontTypeTable(type); }

const std::uint16_t* CGofUtils::GetCodePageTable(int number) const { return FindCodePageTable(number); }

std::uint16_t CGofUtils::CharToUnicode(std::uint16_t code, FontType type, FontPage page, char16_t* ch) const {
  if (code < 0x80) {
    if (ch) *ch = static_cast<char16_t>(code);
    return 0;
  }
  const FontTypeTable* table = GetFontTypeTable(type);
  const std::uint16_t* entries = table ? table->Page(page) : nullptr;
  if (!entries) return ErrNoCodeTable;
  if (code > 0xFF) return ErrNoMapping;  // a page has 256 codes; never read beyond it
  const char16_t value = entries[code];
  if (ch) *ch = value;
  return value ? 0 : ErrNoMapping;
}

std::uint16_t CGofUtils::UnicodeToChar(char16_t ch, FontType type, FontPage page, std::uint8_t* code) const {
  const FontTypeTable* table = GetFontTypeTable(type);
  if (!table) return ErrNoCodeTable;
  if (ch < 0x80) {
    const std::uint16_t* first = table->Page(0);
    if (!first) return ErrNoCodeTable;
    // A character the set has no code for must not turn into a zero byte, which would end
    // the device text.
    if (ch != 0 && first[ch] == 0) return ErrNoMapping;
    if (code) *code = static_cast<std::uint8_t>(first[ch] & 0xFF);
    return 0;
  }
  const std::uint16_t* entries = table->Page(page);
  if (!entries) return ErrNoCodeTable;
  return FirstCodeOf(entries, ch, code) ? 0 : ErrNoMapping;
}

std::uint16_t CGofUtils::StringToUnicode(std::string_view bytes, FontType type, FontPage page,
                                         std::u16string& out, std::size_t* capacity,
                                         char16_t substitute) const {
  const char16_t stand = substitute ? substitute : u' ';
  return ConvertString(bytes, out, capacity, [&](char b, std::u16string& o) {
    char16_t ch = 0;
    const std::uint16_t err = CharToUnicode(static_cast<std::uint8_t>(b), type, page, &ch);
    if (err == ErrNoCodeTable) return err;
    o += err ? stand : ch;
    return err;
  });
}

std::uint16_t CGofUtils::UnicodeToString(std::u16string_view text, FontType type, FontPage page,
                                         std::string& out, std::size_t* capacity, char substitute) const {
  const char stand = substitute ? substitute : ' ';
  return ConvertString(text, out, capacity, [&](char16_t ch, std::string& o) {
    std::uint8_t code = 0;
    const std::uint16_t err = UnicodeToChar(ch, type, page, &code);
    if (err == ErrNoCodeTable) return err;
    o += err ? stand : static_cast<char>(code);
    return err;
  });
}

std::uint16_t CGofUtils::CharToCodePage(std::uint16_t code, FontType type, FontPage page, int table,
                                        std::uint8_t* byte) const {
  char16_t ch = 0;
  if (std::uint16_t err = CharToUnicode(code, type, page, &ch)) return err;
  const std::uint16_t* entries = GetCodePageTable(table);
  if (!entries) return ErrNoCodeTable;
  return FirstCodeOf(entries, ch, byte) ? 0 : ErrNoMapping;
}

std::uint16_t CGofUtils::CodePageToChar(std::uint8_t byte, int table, FontType type, FontPage page,
                                        std::uint8_t* code) const {
  const std::uint16_t* entries = GetCodePageTable(table);
  if (!entries) return ErrNoCodeTable;
  // A byte the code page leaves open has no character to convert (not the zero byte).
  if (byte != 0 && entries[byte] == 0) return ErrNoMapping;
  return UnicodeToChar(static_cast<char16_t>(entries[byte]), type, page, code);
}
