#pragma once
// The recent-file list of the application: up to four paths, newest first, kept per user
// under "SOFTWARE\HALVORN\Qelstudio\Recent File List" as File1 .. File4.
#include <string>
#include <vector>

namespace qel {

class CRecentFileList {
 public:
  static constexpr size_t kSize = 4;

  void Load();
  void Save() const;
  // Moves path to the front (an entry of the same path, ignoring case, goes).
  void Add(const std::u16string& path);
  void Remove(size_t index);
  const std::vector<std::u16string>& Entries() const { return m_entries; }

 private:
  std::vector<std::u16string> m_entries;
};

}  // namespace qel
