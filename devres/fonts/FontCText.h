#pragma once
// The C-array text of device fonts, made with the text operations of CBasicIO into a buffer
// that is sized for what it holds: a pass that does not fit is made again with a larger one,
// so the text is never cut short, and nothing is ever written past a buffer.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/BasicIO.h"

// The text that dump writes. firstCapacity is the first buffer's size (a guess; the buffer
// grows until the whole text fits). Empty when the text would pass 4 GiB.
std::string BuildFontCText(const std::function<void(qel::CBasicIO&)>& dump, std::uint64_t firstCapacity);

// A name as the part of a C identifier: letters, digits and '_' stay, every other character
// (each UTF-16 unit) becomes '_'. The caller puts a prefix before it, so a leading digit is fine.
std::string CIdentifierPart(const std::u16string& name);
