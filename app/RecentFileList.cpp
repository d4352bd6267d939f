/*
 * Holds the recent paths in memory and exchanges them with numbered registry values: Load rebuilds
 * the list, Add and Remove change it in memory, and nothing is stored until Save writes the whole
 * list.
 */
#include "app/RecentFileList.h"

#include "foundation/Registry.h"
#include "foundation/TextConv.h"

namespace qel {

namespace {
constexpr char16_t kKey[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Recent File List";

std::u16string ValueName(size_t i) { return u"File" + Utf8ToUtf16(std::to_string(i + 1)); }
}  // namespace

void CRecentFileList::Load() {
  CRegistry reg(HKEY_CURRENT_USER);
  m_entries.clear();
  for (size_t i = 0; i < kSize; ++i) {
    std::u16string path;
    // A missing or empty value is skipped, so File1 and File3 alone become entries 0 and 1.
    if (reg.ReadString(kKey, ValueName(i), path) && !path.empty()) m_entries.push_back(path);
  }
}

void CRecentFileList::Save() const {
  std::vector<std::pair<std::u16string, std::u16string>> values;
  for (size_t i = 0; i < m_entries.size(); ++i) values.emplace_back(ValueName(i), m_entries[i]);
  CRegistry(HKEY_CURRENT_USER).ReplaceKeyStrings(kKey, values);
}

void CRecentFileList::Add(const std::u16string& path) {
  if (path.empty()) return;
  // Goes before the insert, or the new entry would be erased too.
  std::erase_if(m_entries, [&](const std::u16string& e) { return EqualsNoCase(e, path); });
  m_entries.insert(m_entries.begin(), path);
  if (m_entries.size() > kSize) m_entries.resize(kSize);
}

void CRecentFileList::Remove(size_t index) {
  if (index < m_entries.size()) m_entries.erase(m_entries.begin() + static_cast<long>(index));
}

}  // namespace qel
