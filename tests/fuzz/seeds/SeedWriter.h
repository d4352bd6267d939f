#pragma once
// Writing seed inputs: one folder per harness under the folder given, one file per seed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace seeds {

class Writer {
 public:
  explicit Writer(std::string root) : root_(std::move(root)) {}
  void Put(const std::string& harness, const std::string& name, std::string_view bytes) {
    const std::filesystem::path dir = std::filesystem::path(root_) / harness;
    std::filesystem::create_directories(dir);
    std::FILE* f = std::fopen((dir / name).c_str(), "wb");
    if (!f || (bytes.size() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())) std::abort();
    std::fclose(f);
  }
  void Put(const std::string& harness, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    Put(harness, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }

 private:
  std::string root_;
};

// The parted form of FuzzSupport.h: a 16-bit little-endian length before each part.
inline std::string Parts(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    out += static_cast<char>(p.size() & 0xFF);
    out += static_cast<char>(p.size() >> 8);
    out += p;
  }
  return out;
}

inline std::string Bytes(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

}  // namespace seeds
