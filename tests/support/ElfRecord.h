#pragma once
// Test files with a version record: the smallest ELF file that holds a ".qelversion" section.
#include <cstdint>
#include <string>

namespace qeltest {

// A minimal relocatable ELF file that holds one ".qelversion" section with record in it.
inline std::string ElfWithRecord(const std::string& record, bool is64) {
  const std::string names = std::string("\0.shstrtab\0.qelversion\0", 23);
  const std::size_t headerSize = is64 ? 64 : 52, entrySize = is64 ? 64 : 40;
  const std::size_t namesAt = headerSize, recordAt = namesAt + names.size(), tableAt = recordAt + record.size();
  std::string f(tableAt + 3 * entrySize, '\0');
  auto put = [&f](std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
  };
  const int word = is64 ? 8 : 4;
  f.replace(0, 4, "\x7f" "ELF");
  f[4] = is64 ? 2 : 1;  // class
  f[5] = 1;             // little-endian
  f[6] = 1;
  put(16, 1, 2);                        // relocatable
  put(18, is64 ? 62 : 3, 2);            // machine
  put(20, 1, 4);
  put(is64 ? 40 : 32, tableAt, word);   // section table
  put(is64 ? 52 : 40, headerSize, 2);
  put(is64 ? 58 : 46, entrySize, 2);
  put(is64 ? 60 : 48, 3, 2);            // sections
  put(is64 ? 62 : 50, 1, 2);            // the name table is section 1
  f.replace(namesAt, names.size(), names);
  f.replace(recordAt, record.size(), record);
  auto section = [&](int i, std::uint32_t name, std::uint64_t offset, std::uint64_t size) {
    const std::size_t at = tableAt + i * entrySize;
    put(at, name, 4);
    put(at + 4, i == 1 ? 3 : 1, 4);  // string table, program bits
    put(at + (is64 ? 24 : 16), offset, word);
    put(at + (is64 ? 32 : 20), size, word);
  };
  section(1, 1, namesAt, names.size());
  section(2, 11, recordAt, record.size());
  return f;
}

}  // namespace qeltest
