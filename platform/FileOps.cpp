#include "platform/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "platform/Path.h"

namespace plat {

namespace {

// Keeps the first error of a walk that goes on after failures.
struct FirstError {
  int err = 0;
  void Note() {
    if (err == 0) err = errno ? errno : EIO;
  }
  bool Done() {
    if (err) errno = err;
    return err == 0;
  }
};

bool IsDotOrDotDot(const char* n) { return n[0] == '.' && (!n[1] || (n[1] == '.' && !n[2])); }

// Deletes everything inside the open folder dirfd (which it closes).
void RemoveContents(int dirfd, FirstError& fe) {
  DIR* dir = ::fdopendir(dirfd);
  if (!dir) {
    fe.Note();
    ::close(dirfd);
    return;
  }
  while (dirent* e = ::readdir(dir)) {
    if (IsDotOrDotDot(e->d_name)) continue;
    struct stat st {};
    if (::fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) fe.Note();
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW: should the folder be swapped for a link meanwhile, we do not enter it.
      int sub = ::openat(dirfd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        fe.Note();
        continue;
      }
      RemoveContents(sub, fe);
      if (::unlinkat(dirfd, e->d_name, AT_REMOVEDIR) != 0) fe.Note();
    } else if (::unlinkat(dirfd, e->d_name, 0) != 0 && errno != ENOENT) {
      fe.Note();
    }
  }
  ::closedir(dir);
}

std::string TargetFor(const std::string& from, const std::string& to) {
  return DirectoryExists(to) ? PathJoin(to, PathBaseName(from)) : to;
}

// True when path is base itself or lies below it (both made absolute, links resolved).
bool IsInside(const std::string& path, const std::string& base) {
  char b[PATH_MAX];
  if (!::realpath(base.c_str(), b)) return false;
  // The target may not exist yet: resolve its nearest existing ancestor.
  std::string probe = path;
  std::string tail;
  char p[PATH_MAX];
  while (!::realpath(probe.c_str(), p)) {
    std::string dir = PathDirName(probe);
    if (dir.empty() || dir == probe) return false;
    tail = "/" + PathBaseName(probe) + tail;
    probe = dir;
  }
  std::string full = std::string(p) + tail;
  std::string root = b;
  return full == root || (full.size() > root.size() && full.compare(0, root.size(), root) == 0 &&
                          (root == "/" || full[root.size()] == '/'));
}

bool CopyLink(const std::string& from, const std::string& to) {
  char buf[PATH_MAX];
  ssize_t n = ::readlink(from.c_str(), buf, sizeof buf);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return false;
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(to.c_str());
  return ::symlink(std::string(buf, static_cast<size_t>(n)).c_str(), to.c_str()) == 0;
}

void CopyTree(const std::string& from, const std::string& to, FirstError& fe) {
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) {
    fe.Note();
    return;
  }
  if (S_ISLNK(st.st_mode)) {
    if (!CopyLink(from, to)) fe.Note();
    return;
  }
  if (S_ISREG(st.st_mode)) {
    if (!CopyFileAtomic(from, to)) fe.Note();
    return;
  }
  if (!S_ISDIR(st.st_mode)) return;  // devices, pipes and sockets are not copied
  if (::mkdir(to.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0 && !(errno == EEXIST && DirectoryExists(to))) {
    fe.Note();
    return;
  }
  DIR* dir = ::opendir(from.c_str());
  if (!dir) {
    fe.Note();
    return;
  }
  while (dirent* e = ::readdir(dir)) {
    if (IsDotOrDotDot(e->d_name)) continue;
    CopyTree(PathJoin(from, e->d_name), PathJoin(to, e->d_name), fe);
  }
  ::closedir(dir);
}

}  // namespace

bool GetFileStatus(const std::string& path, FileStatus& status) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  status.kind = S_ISREG(st.st_mode)   ? FileKind::File
                : S_ISDIR(st.st_mode) ? FileKind::Directory
                : S_ISLNK(st.st_mode) ? FileKind::Link
                                      : FileKind::Other;
  status.size = static_cast<uint64_t>(st.st_size);
  status.modified = static_cast<int64_t>(st.st_mtime);
  status.mode = st.st_mode & 07777;
  return true;
}

bool CopyPath(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return false;
  std::string target = TargetFor(from, to);
  if (S_ISDIR(st.st_mode) && IsInside(target, from)) {
    errno = EINVAL;  // a tree copied into itself would never end
    return false;
  }
  FirstError fe;
  CopyTree(from, target, fe);
  return fe.Done();
}

bool MovePath(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return false;
  std::string target = TargetFor(from, to);
  if (S_ISDIR(st.st_mode) && IsInside(target, from)) {
    errno = EINVAL;
    return false;
  }
  if (::rename(from.c_str(), target.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  return CopyPath(from, target) && DeletePath(from);
}

bool RenamePath(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace flag: test, then rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool DeletePath(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  FirstError fe;
  RemoveContents(fd, fe);
  if (::rmdir(path.c_str()) != 0) fe.Note();
  return fe.Done();
}

}  // namespace plat
