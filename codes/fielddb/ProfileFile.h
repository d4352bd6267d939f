#pragma once
// A profile ("INI") text file held in memory: sections in brackets, "key=value" lines. Names
// of sections and keys compare ignoring case. Read in code page 1252, or UTF-16LE when the
// file starts with its byte-order mark; written with CR LF, in 1252 when every text has a
// code there, else UTF-16LE with the mark, so that no character is lost.
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class CProfileFile {
 public:
  struct Entry {
    std::u16string key;
    std::u16string value;  // as it stands after the equals sign, blanks around it dropped
  };
  struct Section {
    std::u16string name;
    std::vector<Entry> entries;  // file order
  };

  // Replaces the content with the file's; false when it cannot be read.
  bool Read(const std::u16string& path);
  void Parse(std::string_view bytes);
  // The whole file, written beside it and renamed over it; the old file stays on failure.
  bool Write(const std::u16string& path) const;
  std::string Serialize() const;

  const std::vector<Section>& GetSections() const { return m_sections; }
  // The first section of that name, or none.
  const Section* FindSection(std::u16string_view name) const;
  // The value of the section's first key of that name without one pair of enclosing double
  // quotes; false when there is no such key.
  static bool GetValue(const Section& section, std::u16string_view key, std::u16string& value);
  // Sets the key's value as it stands (creating section and key at their ends).
  void SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);

  static bool EqualNoCase(std::u16string_view a, std::u16string_view b);

 private:
  std::vector<Section> m_sections;
};

}  // namespace qel
