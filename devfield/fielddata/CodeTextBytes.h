#pragma once
// The bytes of a barcode's content text. A barcode holds one byte per character: characters
// up to U+00FF are the byte of their value (0x80 stays 0x80); any other character has a byte
// only where the device's character set places it, and is never cut to its low byte.
#include <string>
#include <string_view>

#include "devfield/text/DeviceCodePages.h"
#include "foundation/DeviceType.h"

// True when every character is at most U+00FF.
bool IsByteText(std::u16string_view text);

// `text` as barcode bytes; a character above U+00FF takes its code in font page `page` of
// `type`'s device set. False, and `bytes` untouched, when one has no code there.
bool CodeTextToBytes(std::u16string_view text, DeviceType type, FontPage page, std::string* bytes);
