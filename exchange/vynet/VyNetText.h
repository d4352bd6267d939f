#pragma once
// The bytes in which texts (label names, field and variable contents) travel in VyNet
// records, before escaping: UTF-8 for the Tza scales, the device character codes of the
// label's family and font page for every other type, and the ANSI code page when no
// label is known.
#include <string>
#include <string_view>

namespace qel {

class CLayoutAttrs;

// allMapped, when given, tells whether every character had a byte form ('?' stands in).
std::string VyNetTextToBytes(std::u16string_view text, const CLayoutAttrs* label,
                             bool* allMapped = nullptr);
// The text of the bytes up to the first zero byte.
std::u16string VyNetBytesToText(std::string_view bytes, const CLayoutAttrs* label);

}  // namespace qel
