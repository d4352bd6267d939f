#pragma once
// Small helpers for the table-text tests: expected lines are spelt out, these only pad them.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qotest {

// text followed by zero bytes up to width.
inline std::string Padded(const std::string& text, size_t width) {
  std::string s = text;
  s.resize(width, '\0');
  return s;
}

inline std::string Blanks(size_t n) { return std::string(n, ' '); }

template <size_t N>
void Fill(std::array<uint8_t, N>& buffer, const std::string& bytes) {
  buffer.fill(0);
  std::memcpy(buffer.data(), bytes.data(), bytes.size() < N ? bytes.size() : N);
}

template <size_t N>
std::string Bytes(const std::array<uint8_t, N>& buffer, size_t count) {
  return std::string(reinterpret_cast<const char*>(buffer.data()), count);
}

// Lines as a reader sees them: up to each line feed, a carriage return before it dropped.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string::npos ? text.size() : lf;
    size_t len = end - start;
    if (len && text[end - 1] == '\r') --len;
    lines.push_back(text.substr(start, len));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  return lines;
}

}  // namespace qotest
