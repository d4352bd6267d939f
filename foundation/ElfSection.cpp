#include "foundation/ElfSection.h"

#include <cstdint>
#include <fstream>

namespace qel {

namespace {

constexpr std::size_t kIdentSize = 16;
constexpr unsigned char kClass32 = 1, kClass64 = 2, kLittleEndian = 1;
constexpr std::uint64_t kMaxSectionTable = 4u << 20;
constexpr std::uint64_t kMaxNameTable = 1u << 20;

std::uint64_t Le(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

bool ReadAt(std::ifstream& f, std::uint64_t offset, std::uint64_t size, std::string& out) {
  out.assign(static_cast<std::size_t>(size), '\0');
  f.clear();
  f.seekg(static_cast<std::streamoff>(offset));
  f.read(out.data(), static_cast<std::streamsize>(size));
  return f && static_cast<std::uint64_t>(f.gcount()) == size;
}

// Where the fields of the file header and of a section header lie in either class.
struct Layout {
  int word;                 // bytes of an address or offset
  std::size_t headerSize;   // of the file header
  std::size_t shoff, shentsize, shnum, shstrndx;
  std::size_t secName, secOffset, secSize, secEntryMin;
};
constexpr Layout kElf32{4, 52, 0x20, 0x2E, 0x30, 0x32, 0, 16, 20, 40};
constexpr Layout kElf64{8, 64, 0x28, 0x3A, 0x3C, 0x3E, 0, 24, 32, 64};

struct Section {
  std::uint64_t name, offset, size;
};

}  // namespace

bool ReadElfSection(const std::string& path, std::string_view name, std::size_t maxSize, std::string& out) {
  out.clear();
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::string head;
  if (!ReadAt(f, 0, kIdentSize, head)) return false;
  const auto* id = reinterpret_cast<const unsigned char*>(head.data());
  if (id[0] != 0x7F || id[1] != 'E' || id[2] != 'L' || id[3] != 'F' || id[5] != kLittleEndian) return false;
  if (id[4] != kClass32 && id[4] != kClass64) return false;
  const Layout& L = id[4] == kClass64 ? kElf64 : kElf32;
  if (!ReadAt(f, 0, L.headerSize, head)) return false;
  const auto* h = reinterpret_cast<const unsigned char*>(head.data());
  const std::uint64_t shoff = Le(h + L.shoff, L.word);
  const std::uint64_t entSize = Le(h + L.shentsize, 2);
  const std::uint64_t count = Le(h + L.shnum, 2);
  const std::uint64_t strIndex = Le(h + L.shstrndx, 2);
  if (count == 0 || strIndex >= count || entSize < L.secEntryMin || entSize * count > kMaxSectionTable) return false;

  std::string table;
  if (!ReadAt(f, shoff, entSize * count, table)) return false;
  auto section = [&](std::uint64_t i) {
    const auto* s = reinterpret_cast<const unsigned char*>(table.data()) + i * entSize;
    return Section{Le(s + L.secName, 4), Le(s + L.secOffset, L.word), Le(s + L.secSize, L.word)};
  };
  const Section strings = section(strIndex);
  if (strings.size > kMaxNameTable) return false;
  std::string names;
  if (!ReadAt(f, strings.offset, strings.size, names)) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Section s = section(i);
    if (s.name >= names.size()) continue;
    const std::string_view sectionName(names.c_str() + s.name);  // a std::string ends in a zero even where the table does not
    if (sectionName != name) continue;
    if (s.size > maxSize) return false;
    return ReadAt(f, s.offset, s.size, out);
  }
  return false;
}

}  // namespace qel
