#pragma once
// Reads one named section of an ELF file (32 or 64 bits, little-endian): where our programs
// and libraries carry their version record.
#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

// false when the file cannot be read, is no such ELF file, is damaged, has no section of
// that name or one larger than maxSize.
bool ReadElfSection(const std::string& path, std::string_view name, std::size_t maxSize, std::string& out);

}  // namespace qel
