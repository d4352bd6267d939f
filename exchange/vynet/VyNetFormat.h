#pragma once
// The rules of the VyNet text format that both the command list and the record codec keep:
// record prefixes, elements and their parameter counts, and the byte escapes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/DeviceType.h"

namespace qel {

// What a command line is: no record (queries "?", anything else), a record without device
// address ("!") or a record for a device ("A!" Vy and label printer, "I!" Ry terminal).
using VyNetCommandKind = int;
inline constexpr VyNetCommandKind kVyNetNoRecord = 0;
inline constexpr VyNetCommandKind kVyNetPlainRecord = 1;
inline constexpr VyNetCommandKind kVyNetDeviceRecord = 2;

// The kind of a command line by its first characters.
VyNetCommandKind VyNetKindOf(std::u16string_view command);

// The record prefix for a device type: "A!" for 2 and 6, "I!" for 8, "!" for any other.
std::u16string_view VyNetDevicePrefix(DeviceType type);
inline constexpr std::u16string_view kVyNetPlainPrefix = u"!";

// An element (`VyNetSubcommand`): two letters and two hexadecimal digits.
inline constexpr std::size_t kVyNetSubcommandLength = 4;
inline constexpr char16_t kVyNetSeparator = u'|';
// Ends the first parameter of a "D" element in a device record.
inline constexpr char16_t kVyNetDeviceSeparator = u';';

// `VyNetParamCount` by an element's second letter: 0, 1, or kVyNetUnitForm for "D"/"d",
// which takes two parameters or three when the first is a unit.
inline constexpr int kVyNetUnitForm = 2;
int VyNetParamCount(char16_t letter);
// "KG", "LB", "OZ" or "%", exactly.
bool IsVyNetUnit(std::u16string_view field);

// Bytes written as "@" and two hexadecimal digits in parameters.
inline constexpr char16_t kVyNetEscape = u'@';
bool IsVyNetEscapedByte(std::uint8_t byte);

// Up to two hexadecimal digits (either case) from the start of text, as a scan reads them: it
// stops at the first other character, and no digit at all gives 0.
std::uint8_t ScanVyNetHexByte(std::u16string_view text);

}  // namespace qel
