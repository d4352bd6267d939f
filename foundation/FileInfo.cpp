#include "foundation/FileInfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "foundation/TextConv.h"
#include "platform/Path.h"

namespace qel {

namespace {

bool IsSlash(char16_t c) { return c == u'/' || c == u'\\'; }

std::size_t NameStart(const std::u16string& path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsSlash(path[i - 1])) return i;
  return 0;
}

// Where the extension of the path's last part starts (its dot), or the path's end.
std::size_t ExtensionStart(const std::u16string& path) {
  const std::size_t dot = path.rfind(u'.');
  return dot != std::u16string::npos && dot >= NameStart(path) ? dot : path.size();
}

// What Windows' find records hold, from the entry's own status and, for a link, its target's.
bool Describe(const std::string& path, const std::string& name, FindRecord& record) {
  struct statx st {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return false;
  record.name = Utf8ToUtf16(name);
  record.throughLink = S_ISLNK(st.stx_mode);
  if (record.throughLink) {
    struct statx target {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &target) == 0) st = target;
  }
  record.attributes = S_ISDIR(st.stx_mode) ? kFileAttributeDirectory : 0;
  if (!(st.stx_mode & S_IWUSR)) record.attributes |= kFileAttributeReadOnly;
  if (record.attributes == 0) record.attributes = kFileAttributeNormal;
  record.size = S_ISDIR(st.stx_mode) ? 0 : st.stx_size;
  record.lastWriteTime = st.stx_mtime.tv_sec;
  record.lastAccessTime = st.stx_atime.tv_sec;
  // File systems that keep no birth time give the last write instead.
  record.creationTime = (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
  return true;
}

std::u16string LowerAscii(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return s;
}

bool NameBefore(const FindRecord& a, const FindRecord& b) {
  auto rank = [](const std::u16string& n) { return n == u"." ? 0 : n == u".." ? 1 : 2; };
  if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
  const std::u16string la = LowerAscii(a.name), lb = LowerAscii(b.name);
  return la != lb ? la < lb : a.name < b.name;
}

// The entries of a folder, "." and ".." first, then by name as a user would list them;
// empty when it cannot be read.
std::vector<FindRecord> ListFolder(const std::string& dir) {
  std::vector<FindRecord> records;
  DIR* d = opendir(dir.c_str());
  if (!d) return records;
  while (const dirent* e = readdir(d)) {
    FindRecord r;
    if (Describe(plat::PathJoin(dir, e->d_name), e->d_name, r)) records.push_back(std::move(r));
  }
  closedir(d);
  std::sort(records.begin(), records.end(), NameBefore);
  return records;
}

bool Aborted(const std::atomic<bool>* flag) { return flag && flag->load(); }

bool Before(const CFileInfo& a, const CFileInfo& b, int sortMode) {
  switch (sortMode) {
    case CFileInfoArray::kSortSizeAscending: return a.GetSize() < b.GetSize();
    case CFileInfoArray::kSortSizeDescending: return a.GetSize() > b.GetSize();
    case CFileInfoArray::kSortPathAscending: return a.GetPath() < b.GetPath();
    case CFileInfoArray::kSortPathDescending: return a.GetPath() > b.GetPath();
    default: return false;
  }
}

bool IsSortMode(int sortMode) {
  return sortMode >= CFileInfoArray::kSortSizeAscending && sortMode <= CFileInfoArray::kSortPathDescending;
}

}  // namespace

void CFileInfo::SetFromFindData(const FindRecord& record, const std::u16string& folder, std::uint32_t callerValue) {
  callerValue_ = callerValue;
  path_ = folder + record.name;
  attributes_ = record.attributes;
  size_ = record.size;
  creationTime_ = record.creationTime;
  lastAccessTime_ = record.lastAccessTime;
  lastWriteTime_ = record.lastWriteTime;
}

std::u16string CFileInfo::GetExtension() const { return path_.substr(ExtensionStart(path_)); }

std::u16string CFileInfo::GetTitle() const {
  const std::size_t start = NameStart(path_);
  return path_.substr(start, ExtensionStart(path_) - start);
}

std::u16string CFileInfo::GetFileName() const { return path_.substr(NameStart(path_)); }

int CFileInfoArray::InsertSorted(const CFileInfo& entry, int sortMode) {
  auto at = entries_.end();
  if (IsSortMode(sortMode))
    at = std::find_if(entries_.begin(), entries_.end(),
                      [&](const CFileInfo& e) { return !Before(e, entry, sortMode); });
  const auto inserted = entries_.insert(at, entry);  // may move the array: begin() only afterwards
  return static_cast<int>(inserted - entries_.begin());
}

const CFileInfo& CFileInfoArray::GetAt(int index) const {
  static const CFileInfo kNone;
  if (index < 0 || index >= GetSize()) return kNone;
  return entries_[static_cast<std::size_t>(index)];
}

int CFileInfoArray::AddFolder(const std::u16string& folder, const std::u16string& mask, bool recursive,
                              int sortMode, bool includeFolders, const std::atomic<bool>* abortFlag,
                              std::atomic<std::int32_t>* counter) {
  // Sub-folders keep the separator the caller used.
  const char16_t separator = !folder.empty() && IsSlash(folder.back()) ? folder.back() : u'/';
  // An empty folder is the current one, its entries named without a folder, as on Windows.
  const std::u16string base = folder.empty() || IsSlash(folder.back()) ? folder : folder + separator;
  const std::vector<FindRecord> records = ListFolder(base.empty() ? "." : plat::ToPosixPath(Utf16ToUtf8(base)));
  const std::string maskText = Utf16ToUtf8(mask);

  int added = 0;
  auto add = [&](const FindRecord& r) {
    CFileInfo info;
    info.SetFromFindData(r, base, 0);
    InsertSorted(info, sortMode);
    ++added;
    if (counter) counter->fetch_add(1);
  };

  // First the sub-folders, then the files that match the mask.
  bool aborted = false;
  for (const FindRecord& r : records) {
    if ((r.attributes & kFileAttributeDirectory) && r.name != u"." && r.name != u"..") {
      if (includeFolders) add(r);
      if (recursive && !r.throughLink)
        added += AddFolder(base + r.name + separator, mask, recursive, sortMode, includeFolders, abortFlag, counter);
    }
    if (Aborted(abortFlag)) {
      aborted = true;
      break;
    }
  }
  if (aborted) return added;
  for (const FindRecord& r : records) {
    if (!(r.attributes & kFileAttributeDirectory) && plat::MatchesMask(Utf16ToUtf8(r.name), maskText)) add(r);
    if (Aborted(abortFlag)) break;
  }
  return added;
}

}  // namespace qel
