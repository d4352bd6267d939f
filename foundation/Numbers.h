#pragma once
// Number conversions that the system takes from the Windows C library.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qel {

// Reads "an unsigned decimal number into 32 bits" as wcstoul(text, &end, 10) does with the
// 32-bit unsigned long of Windows: leading white space (space, TAB, LF, VT, FF, CR) is
// skipped, then an optional '+' or '-', then decimal digits up to the first other character.
// No digits give 0 (and *consumed 0). A value above 4294967295 saturates at 4294967295,
// whatever the sign; otherwise a '-' negates the value modulo 2^32, so "-1" gives 4294967295.
// consumed, when given, receives the number of code units read.
std::uint32_t ParseUnsigned32(std::u16string_view text, std::size_t* consumed = nullptr);
std::uint32_t ParseUnsigned32(std::string_view text, std::size_t* consumed = nullptr);

// Reads "a signed decimal number" as strtol(text, &end, 10) does with the 32-bit long of
// Windows: the same white space, sign and digits as above; no digits give 0. A value beyond
// the 32-bit range saturates at -2147483648 or 2147483647.
std::int32_t ParseSigned32(std::string_view text, std::size_t* consumed = nullptr);
std::int32_t ParseSigned32(std::u16string_view text, std::size_t* consumed = nullptr);

// The number of a dialog's field as the dialogs scan it: a text whose first two characters are
// "0x" or "0X" is read as hexadecimal from the third on (as "%x": white space, a sign, hex
// digits, taken modulo 2^32), any other text as a signed decimal number (ParseSigned32).
// Nullopt when no digit can be read.
std::optional<std::int32_t> ParseHexOrDecimal(std::u16string_view text);

}  // namespace qel
