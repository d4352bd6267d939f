#include "codes/fielddb/ProfileFile.h"

#include "foundation/TextConv.h"
#include "platform/File.h"

namespace qel {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::u16string Decode(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // A lone last byte of a damaged file is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                    (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
  }
  return Cp1252ToUtf16(bytes);
}

}  // namespace

bool CProfileFile::EqualNoCase(std::u16string_view a, std::u16string_view b) { return EqualsNoCase(a, b); }

bool CProfileFile::Read(const std::u16string& path) {
  std::string bytes;
  if (!plat::ReadWholeFile(Utf16ToUtf8(path), bytes)) return false;
  Parse(bytes);
  return true;
}

void CProfileFile::Parse(std::string_view bytes) {
  m_sections.clear();
  const std::u16string text = Decode(bytes);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", pos);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string_view line = Trim(std::u16string_view(text).substr(pos, end - pos));
    pos = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      std::u16string_view name = line.substr(1);
      name = name.substr(0, name.find(u']'));
      m_sections.push_back({std::u16string(Trim(name)), {}});
      continue;
    }
    const std::size_t eq = line.find(u'=');
    // Lines before the first section and lines without a value belong to no key.
    if (eq == std::u16string_view::npos || m_sections.empty()) continue;
    m_sections.back().entries.push_back(
        {std::u16string(Trim(line.substr(0, eq))), std::u16string(Trim(line.substr(eq + 1)))});
  }
}

const CProfileFile::Section* CProfileFile::FindSection(std::u16string_view name) const {
  for (const Section& s : m_sections)
    if (EqualNoCase(s.name, name)) return &s;
  return nullptr;
}

bool CProfileFile::GetValue(const Section& section, std::u16string_view key, std::u16string& value) {
  for (const Entry& e : section.entries) {
    if (!EqualNoCase(e.key, key)) continue;
    std::u16string_view v = e.value;
    if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"') v = v.substr(1, v.size() - 2);
    value.assign(v);
    return true;
  }
  return false;
}

void CProfileFile::SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
  Section* target = const_cast<Section*>(FindSection(section));
  if (!target) {
    m_sections.push_back({std::u16string(section), {}});
    target = &m_sections.back();
  }
  for (Entry& e : target->entries) {
    if (EqualNoCase(e.key, key)) {
      e.value.assign(value);
      return;
    }
  }
  target->entries.push_back({std::u16string(key), std::u16string(value)});
}

std::string CProfileFile::Serialize() const {
  std::u16string text;
  for (const Section& s : m_sections) {
    text += u'[' + s.name + u"]\r\n";
    for (const Entry& e : s.entries) text += e.key + u'=' + e.value + u"\r\n";
  }
  const std::string ansi = Utf16ToCp1252(text);
  if (Cp1252ToUtf16(ansi) == text) return ansi;
  std::string wide("\xFF\xFE", 2);
  wide.reserve(2 + text.size() * 2);
  for (char16_t c : text) {
    wide += static_cast<char>(c & 0xFF);
    wide += static_cast<char>(c >> 8);
  }
  return wide;
}

bool CProfileFile::Write(const std::u16string& path) const {
  return plat::WriteFileAtomic(Utf16ToUtf8(path), Serialize());
}

}  // namespace qel
