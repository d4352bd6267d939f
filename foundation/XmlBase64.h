#pragma once
// Base64 as the MSXML data type "bin.base64" holds it: the standard alphabet with '='
// padding, written without line breaks; read back with line breaks and other white space
// allowed anywhere, as the DOM's own encoder may have broken the lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

std::string Base64Encode(const std::uint8_t* bytes, std::size_t length);

// False for a character outside the alphabet, misplaced padding or a dangling last
// character; out is then unspecified. Missing padding is accepted.
bool Base64Decode(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace qel
