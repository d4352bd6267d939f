#include "foundation/XmlAttributeCount.h"

#include <cstdint>

namespace qel {

namespace {

// The text as a row of code units: bytes (UTF-8 and the other byte encodings) or 16-bit
// units in the order the first bytes show. Markup is ASCII in all of them.
class Units {
 public:
  explicit Units(std::string_view bytes) : m_bytes(bytes) {
    const auto b = [&](std::size_t i) { return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0xFFu; };
    if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == '<' && b(1) == 0)) {
      m_width = 2;
    } else if ((b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0 && b(1) == '<')) {
      m_width = 2;
      m_bigEndian = true;
    }
  }
  std::size_t size() const { return m_bytes.size() / m_width; }
  bool Bytes() const { return m_width == 1; }
  std::uint32_t operator[](std::size_t i) const {
    if (m_width == 1) return static_cast<std::uint8_t>(m_bytes[i]);
    const auto lo = static_cast<std::uint8_t>(m_bytes[2 * i + (m_bigEndian ? 1 : 0)]);
    const auto hi = static_cast<std::uint8_t>(m_bytes[2 * i + (m_bigEndian ? 0 : 1)]);
    return static_cast<std::uint32_t>(hi << 8 | lo);
  }
  // A unit that starts a character (not a UTF-8 continuation byte nor a low surrogate).
  bool StartsCharacter(std::size_t i) const {
    const std::uint32_t u = (*this)[i];
    return m_width == 1 ? (u & 0xC0) != 0x80 : (u & 0xFC00) != 0xDC00;
  }

 private:
  std::string_view m_bytes;
  std::size_t m_width = 1;
  bool m_bigEndian = false;
};

bool IsSpace(std::uint32_t u) { return u == ' ' || u == '\t' || u == '\n' || u == '\r'; }

bool IsNameEnd(std::uint32_t u) { return IsSpace(u) || u == '>' || u == '/' || u == '=' || u == '<'; }

class Scan {
 public:
  explicit Scan(std::string_view bytes) : m_units(bytes), m_size(m_units.size()) {}

  std::optional<XmlCrowdedTag> Run(std::size_t limit) {
    std::size_t i = 0;
    while (i < m_size) {
      if (m_units[i] != '<') {
        ++i;
      } else if (StartsWith(i, "<!--")) {
        i = After(i + 4, "-->");
      } else if (StartsWith(i, "<![CDATA[")) {
        i = After(i + 9, "]]>");
      } else if (StartsWith(i, "<?")) {
        i = After(i + 2, "?>");
      } else if (StartsWith(i, "<!") || StartsWith(i, "</")) {
        i = After(i + 2, ">");
      } else {
        const std::size_t start = i;
        std::size_t count = 0;
        i = StartTag(i + 1, &count, limit);
        if (count > limit) return Crowded(start);
      }
    }
    return std::nullopt;
  }

 private:
  bool StartsWith(std::size_t i, std::string_view what) const {
    if (m_size - i < what.size()) return false;
    for (std::size_t k = 0; k < what.size(); ++k)
      if (m_units[i + k] != static_cast<std::uint8_t>(what[k])) return false;
    return true;
  }

  // The position after the next occurrence of the end text, or the end of the text.
  std::size_t After(std::size_t i, std::string_view end) const {
    for (; i < m_size; ++i)
      if (StartsWith(i, end)) return i + end.size();
    return m_size;
  }

  std::size_t SkipSpace(std::size_t i) const {
    while (i < m_size && IsSpace(m_units[i])) ++i;
    return i;
  }

  // Counts the attributes of the tag whose name starts at i, stopping once past the limit or
  // at anything that is no attribute (the parser reports that); the position to go on from.
  std::size_t StartTag(std::size_t i, std::size_t* count, std::size_t limit) const {
    while (i < m_size && !IsNameEnd(m_units[i])) ++i;
    for (;;) {
      i = SkipSpace(i);
      if (i >= m_size || IsNameEnd(m_units[i])) return i;
      while (i < m_size && !IsNameEnd(m_units[i])) ++i;
      i = SkipSpace(i);
      if (i >= m_size || m_units[i] != '=') return i;
      i = SkipSpace(i + 1);
      if (i >= m_size || (m_units[i] != '"' && m_units[i] != '\'')) return i;
      const std::uint32_t quote = m_units[i++];
      while (i < m_size && m_units[i] != quote && m_units[i] != '<') ++i;
      if (i >= m_size || m_units[i] != quote) return i;
      ++i;
      if (++*count > limit) return i;
    }
  }

  XmlCrowdedTag Crowded(std::size_t start) const {
    XmlCrowdedTag tag;
    tag.line = 1;
    std::size_t lineStart = 0;
    for (std::size_t k = 0; k < start; ++k)
      if (m_units[k] == '\n') ++tag.line, lineStart = k + 1;
    for (std::size_t k = lineStart; k <= start; ++k)
      if (m_units.StartsCharacter(k)) ++tag.column;
    for (std::size_t k = start + 1; k < m_size && !IsNameEnd(m_units[k]) && tag.name.size() < 64; ++k) {
      const std::uint32_t u = m_units[k];
      tag.name += u < 0x80 || m_units.Bytes() ? static_cast<char>(u) : '?';
    }
    return tag;
  }

  Units m_units;
  std::size_t m_size;
};

}  // namespace

std::optional<XmlCrowdedTag> FindCrowdedTag(std::string_view bytes, std::size_t limit) {
  return Scan(bytes).Run(limit);
}

}  // namespace qel
