#pragma once
// What a folder holds: found files with their attributes, size and times, kept in an array
// that can insert in sorted order. Names are matched against masks ignoring case, as
// Windows does; folders reached through a symbolic link are listed but not searched.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {

// Attribute bits of a found entry, with Windows' values.
inline constexpr std::uint32_t kFileAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;
inline constexpr std::uint32_t kFileAttributeNormal = 0x80;

// One entry of a folder as the search finds it; times are seconds since 1970.
struct FindRecord {
  std::u16string name;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::int64_t creationTime = 0;
  std::int64_t lastAccessTime = 0;
  std::int64_t lastWriteTime = 0;
  bool throughLink = false;  // a symbolic link: a folder behind it is not searched
};

class CFileInfo {
 public:
  CFileInfo() = default;

  // folder as passed (with its trailing separator) followed by the entry's name.
  void SetFromFindData(const FindRecord& record, const std::u16string& folder, std::uint32_t callerValue);

  // ".txt" of "a\b.c\name.txt", "" without an extension.
  std::u16string GetExtension() const;
  // "name"
  std::u16string GetTitle() const;
  // "name.txt"
  std::u16string GetFileName() const;

  const std::u16string& GetPath() const { return path_; }
  std::uint32_t GetCallerValue() const { return callerValue_; }
  std::uint32_t GetAttributes() const { return attributes_; }
  bool IsDirectory() const { return attributes_ != 0xFFFFFFFFu && (attributes_ & kFileAttributeDirectory); }
  std::uint64_t GetSize() const { return size_; }
  std::int64_t GetCreationTime() const { return creationTime_; }
  std::int64_t GetLastAccessTime() const { return lastAccessTime_; }
  std::int64_t GetLastWriteTime() const { return lastWriteTime_; }

 private:
  std::uint32_t callerValue_ = 0;
  std::u16string path_;
  std::uint32_t attributes_ = 0xFFFFFFFFu;
  std::uint64_t size_ = 0;
  std::int64_t creationTime_ = 0;
  std::int64_t lastAccessTime_ = 0;
  std::int64_t lastWriteTime_ = 0;
};

class CFileInfoArray {
 public:
  // Sort modes of InsertSorted and AddFolder; any other mode appends.
  enum : int { kSortNone = 0, kSortSizeAscending = 2, kSortSizeDescending = 3, kSortPathAscending = 4,
               kSortPathDescending = 5 };

  CFileInfoArray() = default;
  virtual ~CFileInfoArray() = default;

  // Adds the entries of folder (ending in a slash or backslash) that match mask, sub-folders'
  // entries first; recursive searches the sub-folders too, includeFolders adds them as
  // entries. abortFlag, read after every entry, ends the search; counter counts every entry
  // added, for another thread to show progress. Returns the number added.
  int AddFolder(const std::u16string& folder, const std::u16string& mask, bool recursive, int sortMode,
                bool includeFolders, const std::atomic<bool>* abortFlag = nullptr,
                std::atomic<std::int32_t>* counter = nullptr);

  // Inserts a copy before the first entry that is not smaller (ascending) or not larger
  // (descending) by the mode's key, so that among equal keys the newest comes first.
  virtual int InsertSorted(const CFileInfo& entry, int sortMode);

  int GetSize() const { return static_cast<int>(entries_.size()); }
  // The entry at index; an index out of range gives an empty entry.
  const CFileInfo& GetAt(int index) const;
  void RemoveAll() { entries_.clear(); }

 private:
  std::vector<CFileInfo> entries_;
};

}  // namespace qel
