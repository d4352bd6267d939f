#pragma once
// The one place where texts change their encoding. qel keeps UTF-16 (std::u16string),
// the engine takes UTF-8, stored 8-bit texts are code page 1252 (the "ANSI" code page)
// or 850 (the "OEM" code page).
#include <string>
#include <string_view>

namespace qel {

// Malformed UTF-8 sequences become U+FFFD; nothing is dropped silently.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

std::u16string Cp1252ToUtf16(std::string_view bytes);
// Characters without a code in 1252 become '?'.
std::string Utf16ToCp1252(std::u16string_view text);

std::u16string Cp850ToUtf16(std::string_view bytes);
std::string Utf16ToCp850(std::u16string_view text);

// Each byte becomes the code unit of the same value and back (barcode code bytes: 0x80 stays 0x80).
std::u16string BytesToUnits(std::string_view bytes);
// Units above 0xFF are cut to their low byte, as a byte string of codes holds them.
std::string UnitsToBytes(std::u16string_view units);

// Names compared ignoring the case of ASCII and Latin-1 letters, as the names of stored
// files (XML elements and attributes, profile sections and keys) are compared.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);

// Convenience for literals and tests.
inline std::u16string U16(std::string_view utf8) { return Utf8ToUtf16(utf8); }

}  // namespace qel
