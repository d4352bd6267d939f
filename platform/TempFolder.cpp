#include "platform/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileOps.h"
#include "platform/Path.h"

namespace plat {

namespace {
std::string PrivateName(const std::string& parent) {
  return PathJoin(parent, "qel-" + std::to_string(::getuid()));
}
}  // namespace

std::string UserTempFolder(std::string* refused) {
  const char* env = std::getenv("TMPDIR");
  if (env && *env) {
    std::string dir = env;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  std::string dir = PrivateTempFolder("/tmp");
  if (dir.empty() && refused) {
    int e = errno;
    *refused = PrivateName("/tmp");
    errno = e;
  }
  return dir;
}

std::string PrivateTempFolder(const std::string& parent) {
  std::string dir = PrivateName(parent);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return "";
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    errno = EPERM;
    return "";
  }
  return dir;
}

namespace {

// Marks this process holds, by folder path; the descriptors stay open (and locked) until the
// folder is deleted or the process ends.
std::mutex g_mutex;
std::map<std::string, int>& HeldMarks() {
  static std::map<std::string, int> marks;
  return marks;
}

std::string MarkPath(const std::string& folder) { return folder + ".lock"; }

// A mark is ours when it is a plain file of this user with no other name: anything else of
// that name (a link, a folder, a pipe, someone else's file) was put there by another.
bool IsOwnMark(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && st.st_nlink == 1;
}

// Opens and locks the mark file without waiting; -1 (EWOULDBLOCK) when another holds it,
// (ENOTEMPTY) when what has that name is not a mark of ours, which is never followed or
// changed. The lock is only good while the file we locked is still the one under that name:
// a deleter may have unlinked it between our open and our lock.
int LockMark(const std::string& mark) {
  for (int tries = 0; tries < 10; ++tries) {
    int fd = ::open(mark.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int e = errno;
      struct stat st {};
      errno = e != ENOENT && ::lstat(mark.c_str(), &st) == 0 ? ENOTEMPTY : e;
      return -1;
    }
    if (!IsOwnMark(fd)) {
      ::close(fd);
      errno = ENOTEMPTY;
      return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int e = errno;
      ::close(fd);
      errno = e;
      return -1;
    }
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::lstat(mark.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

void ReleaseHeld(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = HeldMarks().find(path);
  if (it == HeldMarks().end()) return;
  ::close(it->second);
  HeldMarks().erase(it);
}

bool HeldByUs(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return HeldMarks().count(path) != 0;
}

}  // namespace

bool CreateOwnedFolder(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  int fd = LockMark(MarkPath(path));
  if (fd < 0) {
    if (errno == EWOULDBLOCK || errno == ENOTEMPTY) errno = EEXIST;
    return false;
  }
  // Holding the mark, nobody deletes what we now create; mkdir fails if someone got here first.
  if (::mkdir(path.c_str(), 0700) != 0) {
    int e = errno;
    ::unlink(MarkPath(path).c_str());
    ::close(fd);
    errno = e;
    return false;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  HeldMarks()[path] = fd;
  return true;
}

bool IsOwnFolder(const std::string& path) { return HeldByUs(path); }

bool IsFolderInUseByOther(const std::string& path) {
  if (HeldByUs(path)) return false;
  int fd = ::open(MarkPath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return busy;
}

OwnedDeleteResult DeleteOwnedFolder(const std::string& path) {
  ReleaseHeld(path);
  std::string mark = MarkPath(path);
  int fd = LockMark(mark);
  // A folder whose mark another holds, or whose mark is not ours, is not ours to delete.
  if (fd < 0) return errno == EWOULDBLOCK || errno == ENOTEMPTY ? OwnedDeleteResult::InUse : OwnedDeleteResult::Failed;
  bool ok = DeletePath(path);
  // Unlink the mark while still holding it; LockMark's name check keeps a racing creator safe.
  ::unlink(mark.c_str());
  ::close(fd);
  return ok ? OwnedDeleteResult::Deleted : OwnedDeleteResult::Failed;
}

}  // namespace plat
