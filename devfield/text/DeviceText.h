#pragma once
// Text between the designer (UTF-16, CR LF), the device (8-bit codes of a font page) and the
// 8-bit code pages of files and the engine (UTF-8 is code page 65001).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "devfield/text/DeviceCodePages.h"
#include "foundation/DeviceType.h"

inline constexpr std::uint32_t kCodePageAnsi = 0;  // the system's ANSI code page, 1252 here
inline constexpr std::uint32_t kCodePageOem = 1;   // the system's OEM code page, 850 here
inline constexpr std::uint32_t kCodePageUtf8 = 65001;

// The character set a device type's texts are coded in.
FontType GetFontType(DeviceType type);

// Device bytes of `text` without its CRs; a character without device code becomes '?'.
// `length`, when asked for, counts the bytes and the terminating zero. False when a character
// had no code (or the type's set lacks the page; then `bytes` holds what was converted).
bool UnicodeToDeviceText(std::u16string_view text, DeviceType type, FontPage page, std::string* bytes,
                         std::size_t* length = nullptr);

// The text of device bytes (up to the first zero byte); codes without character become blanks,
// LF becomes CR LF.
std::u16string DeviceTextToUnicode(DeviceType type, FontPage page, std::string_view bytes);

// Ry device bytes of Ry font-page code `ryPage` (0 "Standard" ... 5 "Griechisch") re-coded
// into the set of `DeviceType` 256. False when a character has no code there ('?' stands in).
bool ConvertDeviceTextBank(std::string_view ryBytes, int ryPage, std::string* bytes);

// A zero-terminated text of `codePage` (0, 1, 850, 1252 or 65001) as UTF-16. Returns the
// units written with the terminating zero, 0 for a null text or a code page not known here
// (`out` then empty).
std::size_t MultiByteToWideAlloc(const char* text, std::u16string* out, std::uint32_t codePage);

// A zero-terminated UTF-16 text, its CR LFs turned into LFs, in `codePage`; a character the
// code page lacks becomes `defaultChar` (when given) or '?'. Returns the bytes written with the
// terminating zero, 0 for a null text or a code page not known here.
std::size_t WideToMultiByteAlloc(const char16_t* text, std::string* out, std::uint32_t codePage,
                                 const char* defaultChar = nullptr);
