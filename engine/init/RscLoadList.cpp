// Loading the files that "resource.inf" names. The list and the files are outside input:
// a line is taken only when it is a known prefix and its decimal number, which names a file
// inside the folder; anything else is skipped and the rest of the list still loads.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/init/Rsc.h"
#include "engine/mem/Mem.h"
#include "platform/File.h"

namespace {

constexpr std::size_t kMaxLine = 79;

struct ListedName {
  GofResourceTag tag;
  std::uint16_t id;
};

GofResourceTag PrefixTag(const std::string& prefix) {
  if (prefix == "zgr") return kTagZgra;
  if (prefix == "icn") return kTagIcon;
  if (prefix == "fnt") return kTagFont;
  if (prefix == "rgn") return kTagRgn;
  return 0;
}

// Letters then digits (none: id 0), nothing else; the number must fit 16 bits.
bool ParseName(const std::string& line, ListedName* out) {
  std::size_t i = 0;
  while (i < line.size() && ((line[i] >= 'a' && line[i] <= 'z') || (line[i] >= 'A' && line[i] <= 'Z')))
    ++i;
  GofResourceTag tag = PrefixTag(line.substr(0, i));
  if (tag == 0) return false;
  std::uint32_t id = 0;
  for (; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    id = id * 10 + static_cast<std::uint32_t>(line[i] - '0');
    if (id > 0xFFFF) return false;
  }
  *out = ListedName{tag, static_cast<std::uint16_t>(id)};
  return true;
}

std::string InFolder(const char* folder, const std::string& name) {
  if (!folder || !*folder) return name;
  std::string p = folder;
  if (p.back() != '/') p += '/';
  return p + name;
}

// Reads a regular file whole into one engine block; false when it cannot be had.
bool LoadFile(const std::string& path, void** block, std::size_t* size) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::size_t len = static_cast<std::size_t>(st.st_size);
  // Size 0 means "length unknown" to the readers (the built-in resources); an empty file
  // holds nothing they could use, so it is not taken.
  if (len == 0) {
    ::close(fd);
    return false;
  }
  void* p = nullptr;
  if (MemAlloc(0, len, &p) != kGofOk) {
    ::close(fd);
    return false;
  }
  std::size_t got = 0;
  while (got < len) {
    ssize_t n = ::read(fd, static_cast<char*>(p) + got, len - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got != len) {  // the file changed under us: take nothing
    MemFree(0, p);
    return false;
  }
  *block = p;
  *size = len;
  return true;
}

// One name of the list: its file replaces the resource of that tag and id, or becomes a
// new entry of the newest table. False when that table is full.
bool LoadListed(const char* folder, const std::string& line, GofError* result) {
  ListedName name;
  if (line.empty() || !ParseName(line, &name)) return true;
  void* block = nullptr;
  std::size_t size = 0;
  if (!LoadFile(InFolder(folder, line), &block, &size)) return true;
  GofResourceEntry* old = nullptr;
  if (RscFindEntryAny(name.tag, name.id, &old) == kGofOk) {
    if (old->flags & kRscOwned) MemFree(0, old->data);
    old->data = block;
    old->size = size;
    old->flags |= kRscOwned;
    old->name = nullptr;
    return true;
  }
  *result = RscInsert(RscManager()->head, GofResourceEntry{name.tag, name.id, 0, kRscOwned, nullptr, block, size});
  if (*result == kGofOk) return true;
  MemFree(0, block);
  return false;
}

}  // namespace

GofError RscLoadList(const char* folder) {
  std::string list;
  if (!plat::ReadWholeFile(InFolder(folder, "resource.inf"), list)) return kGofOk;
  GofError result = kGofOk;
  std::size_t pos = 0;
  while (pos < list.size()) {
    std::size_t nl = list.find('\n', pos);
    std::string line = list.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? list.size() : nl + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The list is read in lines of at most 79 characters: a longer line gives several.
    for (std::size_t at = 0; at < line.size(); at += kMaxLine)
      if (!LoadListed(folder, line.substr(at, kMaxLine), &result)) return result;
  }
  return result;
}
