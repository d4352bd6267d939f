#pragma once
// Where the table-text writers put their lines. A disk file collects everything in memory and
// replaces the file on disk only when committed, so a failed write leaves the old file as it was.
#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

class CTableTextFile {
 public:
  virtual ~CTableTextFile() = default;
  // Appends count bytes; false when they could not be taken.
  virtual bool Write(const void* bytes, std::size_t count) = 0;
};

class CTableTextMemFile : public CTableTextFile {
 public:
  bool Write(const void* bytes, std::size_t count) override;

  const std::string& GetData() const { return m_data; }
  void Clear() { m_data.clear(); }

 private:
  std::string m_data;
};

class CTableTextDiskFile : public CTableTextMemFile {
 public:
  explicit CTableTextDiskFile(std::u16string path) : m_path(std::move(path)) {}

  const std::u16string& GetPath() const { return m_path; }
  // Replaces the file whole with what was written (beside it, then renamed over it); a
  // failure is shown with the standard file message. Without a commit the file is untouched.
  bool Commit();

 private:
  std::u16string m_path;
};

}  // namespace qel
