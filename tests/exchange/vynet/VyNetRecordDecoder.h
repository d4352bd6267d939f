#pragma once
// A reader of VyNet text written from the format's rules alone, to judge what the codecs
// write: lines end with CR LF and are 7-bit; a command line is a prefix and four-character
// elements joined by "|"; the element's second letter says how many parameters it takes from
// the data line; "@" and two hexadecimal digits stand for one byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vynettest {

struct Element {
  std::string name;                 // letters and digits, "EL01"
  std::vector<std::string> params;  // unescaped bytes
};

struct Record {
  std::string prefix;  // "!", "A!" or "I!"
  std::vector<Element> elements;
};

inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // writers use upper-case digits only
}

// The bytes of an escaped parameter; a malformed escape fails the test.
inline std::string Unescape(const std::string& p) {
  std::string out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '@') {
      EXPECT_TRUE(p[i] != '!' && p[i] != '?' && p[i] != '\\' && static_cast<unsigned char>(p[i]) >= 0x20)
          << "unescaped byte in " << p;
      out += p[i];
      continue;
    }
    const int hi = i + 1 < p.size() ? HexValue(p[i + 1]) : -1;
    const int lo = i + 2 < p.size() ? HexValue(p[i + 2]) : -1;
    EXPECT_TRUE(hi >= 0 && lo >= 0) << "bad escape in " << p;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Splits text at sep.
inline std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// The records of a file's bytes; blank lines between entries are skipped.
inline std::vector<Record> DecodeFile(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t lf = bytes.find('\n', start);
    EXPECT_NE(lf, std::string::npos) << "last line without line end";
    if (lf == std::string::npos) break;
    EXPECT_TRUE(lf > start && bytes[lf - 1] == '\r') << "line without CR LF at " << start;
    lines.push_back(bytes.substr(start, lf - start - 1));
    start = lf + 1;
  }
  for (unsigned char c : bytes) EXPECT_LT(c, 0x80) << "8-bit byte in the file";
  std::vector<Record> records;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::string& command = lines[i];
    const std::string data = i + 1 < lines.size() ? lines[i + 1] : std::string();
    ++i;
    Record r;
    const std::size_t bang = command.find('!');
    EXPECT_TRUE(bang == 0 || bang == 1) << command;
    r.prefix = command.substr(0, bang + 1);
    const bool device = r.prefix.size() == 2;
    std::vector<std::string> fields = Split(data, '|');
    std::size_t next = 0;
    auto take = [&](char sep) {
      EXPECT_LT(next, fields.size()) << "missing parameter in " << command << " / " << data;
      if (next >= fields.size()) return std::string();
      std::string f = fields[next];
      // The first parameter of a unit element in a device record ends at ';'.
      if (sep == ';') {
        const std::size_t semi = f.find(';');
        if (semi != std::string::npos) {
          fields[next] = f.substr(semi + 1);
          return f.substr(0, semi);
        }
      }
      ++next;
      return f;
    };
    for (const std::string& name : Split(command.substr(bang + 1), '|')) {
      EXPECT_EQ(name.size(), 4u) << command;
      Element e{name, {}};
      const char letter = name.size() > 1 ? name[1] : ' ';
      if (letter == 'L' || letter == 'T' || letter == 'W') e.params.push_back(Unescape(take('|')));
      if (letter == 'D') {
        const std::string first = take(device ? ';' : '|');
        e.params.push_back(first);
        const bool unit = first == "KG" || first == "LB" || first == "OZ" || first == "%";
        for (int k = 0; k < (unit ? 2 : 1); ++k) e.params.push_back(Unescape(take(device && unit && k == 0 ? ';' : '|')));
      }
      r.elements.push_back(std::move(e));
    }
    if (next == 0)
      EXPECT_TRUE(data.empty()) << "parameters without element in " << data;
    else
      EXPECT_EQ(next, fields.size()) << "parameters left over in " << data;
    records.push_back(std::move(r));
  }
  return records;
}

inline std::vector<std::string> Names(const Record& r) {
  std::vector<std::string> names;
  for (const Element& e : r.elements) names.push_back(e.name);
  return names;
}

}  // namespace vynettest
