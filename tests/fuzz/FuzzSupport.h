#pragma once
// Helpers of the fuzz harnesses: inputs as files for the parsers that read paths, and a
// temporary folder per process that is removed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fuzz {

// The process's own folder, under /dev/shm where it exists (no disk traffic per input),
// removed when the process ends.
struct OwnFolder {
  std::string path;
  OwnFolder() {
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    path = base + "/qelfuzz-XXXXXX";
    if (!::mkdtemp(path.data())) std::abort();
  }
  ~OwnFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

inline const std::string& Folder() {
  static const OwnFolder dir;
  return dir.path;
}

inline std::string PathOf(const std::string& name) { return Folder() + "/" + name; }

// Writes bytes as the file name in the folder (replacing it); its path.
inline std::string WriteFile(const std::string& name, const void* data, std::size_t size) {
  std::string path = PathOf(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}
inline std::string WriteFile(const std::string& name, std::string_view text) {
  return WriteFile(name, text.data(), text.size());
}

// Empties the folder between inputs, so that no file of one input is seen by the next.
inline void ClearFolder() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(Folder(), ec)) std::filesystem::remove_all(e.path(), ec);
}

// An input made of at most `most` parts: each part is a 16-bit little-endian length and that many bytes; a
// short last part takes what is left. Seeds are written the same way (tests/fuzz/seeds).
inline std::vector<std::string_view> Parts(const std::uint8_t* data, std::size_t size, std::size_t most) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (parts.size() < most && pos + 2 <= size) {
    std::size_t n = data[pos] | static_cast<std::size_t>(data[pos + 1]) << 8;
    pos += 2;
    if (n > size - pos) n = size - pos;
    parts.emplace_back(reinterpret_cast<const char*>(data + pos), n);
    pos += n;
  }
  return parts;
}

}  // namespace fuzz
