#include "platform/File.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Path.h"

namespace plat {

namespace {

// Reads fd up to limit bytes (or its end) and hands each piece to sink; false with errno.
bool ReadChunks(int fd, size_t limit, const std::function<bool(std::string_view)>& sink) {
  char buf[65536];
  while (limit > 0) {
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    limit -= static_cast<size_t>(n);
    if (!sink(std::string_view(buf, static_cast<size_t>(n)))) return false;
  }
  return true;
}

bool ReadUpTo(const std::string& path, size_t limit, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string data;
  bool ok = ReadChunks(fd, limit, [&](std::string_view piece) {
    data.append(piece);
    return true;
  });
  int e = errno;
  ::close(fd);
  errno = e;
  if (ok) out.swap(data);
  return ok;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out) {
  return ReadUpTo(path, std::numeric_limits<size_t>::max(), out);
}

bool ReadFileHead(const std::string& path, size_t count, std::string& out) {
  return ReadUpTo(path, count, out);
}

namespace {
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes a new file beside path through fill, flushes it (when sync) and renames it over
// path. mode < 0 keeps the mode of the file replaced (else 0666 less umask).
bool WriteBeside(const std::string& path, int mode, bool sync, const std::function<bool(int)>& fill) {
  // Only a file (or a link) is replaced: a rename would put the new file in the place of a
  // device, a pipe or a socket (/dev/null for a root user).
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
    errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  std::string dir = PathDirName(path);
  std::string tmpl = PathJoin(dir.empty() ? "." : dir, "." + PathBaseName(path) + ".XXXXXX");
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (mode >= 0) {
    ::fchmod(fd, static_cast<mode_t>(mode) & 07777);
  } else if (::stat(path.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  errno = 0;
  bool ok = fill(fd) && (!sync || ::fsync(fd) == 0);
  int e = errno;
  ok = (::close(fd) == 0) && ok;
  struct stat target {};
  if (ok && !sync && ::lstat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode)) {
    // Swapped with the file it replaces, which then goes: a rename over an existing file
    // would make ext4 write the new one out at once (its guard for files never flushed).
    if (::renameat2(AT_FDCWD, tmpl.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
      ::unlink(tmpl.c_str());
      return true;
    }
  }
  if (ok && ::rename(tmpl.c_str(), path.c_str()) == 0) return true;
  e = errno ? errno : e;
  ::unlink(tmpl.c_str());
  errno = e ? e : EIO;
  return false;
}
}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view data) {
  return WriteBeside(path, -1, true, [&](int fd) { return WriteAll(fd, data); });
}

bool WriteFileAtomicPieces(const std::string& path, const std::function<bool(const PieceWriter&)>& produce) {
  return WriteBeside(path, -1, true, [&](int fd) {
    bool ok = true;
    const PieceWriter write = [&](std::string_view piece) { return ok = ok && WriteAll(fd, piece); };
    return produce(write) && ok;
  });
}

bool WriteRebuildableFile(const std::string& path, std::string_view data) {
  return WriteBeside(path, -1, false, [&](int fd) { return WriteAll(fd, data); });
}

namespace {
bool CopyFile(const std::string& from, const std::string& to, bool sync) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    int e = S_ISDIR(st.st_mode) ? EISDIR : errno ? errno : EINVAL;
    ::close(in);
    errno = e;
    return false;
  }
  bool ok = WriteBeside(to, static_cast<int>(st.st_mode & 07777), sync, [&](int out) {
    return ReadChunks(in, std::numeric_limits<size_t>::max(),
                      [&](std::string_view piece) { return WriteAll(out, piece); });
  });
  int e = errno;
  ::close(in);
  errno = e;
  return ok;
}
}  // namespace

bool CopyFileAtomic(const std::string& from, const std::string& to) { return CopyFile(from, to, true); }

bool CopyRebuildableFile(const std::string& from, const std::string& to) { return CopyFile(from, to, false); }

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat
