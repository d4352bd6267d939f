#include "label/LabelFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/TextConv.h"
#include "platform/File.h"

namespace qel {

namespace {

void SetError(LabelFileError* error, LabelFileCause cause, const std::string& path) {
  if (!error) return;
  *error = LabelFileError{};
  error->cause = cause;
  error->fileName = Utf8ToUtf16(path);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

LabelFileCause LabelFileCauseFromErrno(int err) {
  switch (err) {
    case ENOENT: return LabelFileCause::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return LabelFileCause::kBadPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EWOULDBLOCK:
    case ETXTBSY: return LabelFileCause::kAccessDenied;
    case ENOSPC:
    case EDQUOT: return LabelFileCause::kDiskFull;
    default: return LabelFileCause::kGeneric;
  }
}

std::unique_ptr<CLabelFile> CLabelFile::Open(const std::u16string& path16, std::uint32_t flags, LabelFileError* error) {
  const std::string path = Utf16ToUtf8(path16);
  const bool writing = flags & kLabelFileWrite;
  if (path.empty() || path.back() == '/') {
    SetError(error, LabelFileCause::kBadPath, path);
    return nullptr;
  }
  auto fail = [&](int err) {
    SetError(error, LabelFileCauseFromErrno(err), path);
    return nullptr;
  };
  if (writing) {
    struct stat st {};
    if (::stat(FolderOf(path).c_str(), &st) != 0) return fail(errno == ENOENT ? ENOTDIR : errno);
    if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
    if (::access(FolderOf(path).c_str(), W_OK) != 0) return fail(errno);
  }
  // Writing locks an existing file exclusively; reading shares it with readers only.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (writing ? O_NONBLOCK : 0));
  if (fd < 0) {
    if (!writing || errno != ENOENT) return fail(errno);
    return std::unique_ptr<CLabelFile>(new CLabelFile(path, -1, true));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || (writing && !S_ISREG(st.st_mode)) ||
      ::flock(fd, (writing ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 || (writing && ::access(path.c_str(), W_OK) != 0)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : errno ? errno : EACCES;
    ::close(fd);
    return fail(err);
  }
  return std::unique_ptr<CLabelFile>(new CLabelFile(path, fd, writing));
}

CLabelFile::~CLabelFile() { Release(); }

void CLabelFile::Release() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_pending.clear();
}

bool CLabelFile::ReadAll(std::vector<std::uint8_t>& out, LabelFileError* error) {
  out.clear();
  if (m_writing || m_fd < 0) {
    SetError(error, LabelFileCause::kGeneric, m_path);
    return false;
  }
  std::uint8_t buffer[4096];
  for (;;) {
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, LabelFileCauseFromErrno(errno), m_path);
      return false;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
}

void CLabelFile::Write(std::span<const std::uint8_t> bytes) {
  if (m_writing) m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
}

bool CLabelFile::Close(LabelFileError* error) {
  bool ok = true;
  if (m_writing) {
    ok = plat::WriteFileAtomic(m_path, std::string_view(reinterpret_cast<const char*>(m_pending.data()), m_pending.size()));
    if (!ok) SetError(error, LabelFileCauseFromErrno(errno), m_path);
  }
  Release();
  return ok;
}

void CLabelFile::Abort() { Release(); }

}  // namespace qel
