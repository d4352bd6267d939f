#include "tools/labeltool/PbmWriter.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"

namespace {

volatile std::sig_atomic_t g_ending = 0;

void NoteEnding(int signal) { g_ending = signal; }

// The whole of bytes at the start of the open file; false on an error or a short write.
bool WriteAt(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

enum class InPlace { kNotTried, kWritten, kTorn };

// Only a plain file of one name and of the picture's size is written over: a link would be
// followed, and another name of the file would change with it.
InPlace WriteInPlace(const std::string& path, const std::string& bytes) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
      st.st_size != static_cast<off_t>(bytes.size()))
    return InPlace::kNotTried;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return InPlace::kNotTried;
  struct stat opened {};
  // Replaced between the look and the open: the other way decides.
  if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino ||
      opened.st_size != st.st_size) {
    ::close(fd);
    return InPlace::kNotTried;
  }
  const bool written = WriteAt(fd, bytes);
  return ::close(fd) == 0 && written ? InPlace::kWritten : InPlace::kTorn;
}

}  // namespace

void CatchEndingSignals() {
  struct sigaction note {};
  note.sa_handler = NoteEnding;
  sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::sigaction(s, &note, nullptr);
}

int EndingSignal() { return g_ending; }

bool WritePicture(const std::string& path, const std::string& bytes) {
  const InPlace inPlace = WriteInPlace(path, bytes);
  if (inPlace == InPlace::kWritten) return true;
  // Written beside the target and renamed, so a reader never sees half a picture; not
  // flushed to disk, as the picture is drawn again from its description.
  if (plat::WriteRebuildableFile(path, bytes)) return true;
  if (inPlace == InPlace::kTorn) ::unlink(path.c_str());
  return false;
}

bool PbmBatch::Add(const std::string& path, int width, int height, int stride, const std::uint8_t* bits) {
  if (!m_path.empty() && m_path != path && !Finish()) return false;
  char head[32];
  const int n = std::snprintf(head, sizeof head, "P4\n%d %d\n", width, height);
  const std::size_t row = static_cast<std::size_t>((width + 7) / 8);
  m_pbm.assign(head, static_cast<std::size_t>(n));
  if (static_cast<std::size_t>(stride) == row) {
    m_pbm.append(reinterpret_cast<const char*>(bits), row * static_cast<std::size_t>(height));
  } else {
    for (int y = 0; y < height; ++y)
      m_pbm.append(reinterpret_cast<const char*>(bits) + static_cast<std::size_t>(y) * stride, row);
  }
  m_path = path;
  return true;
}

bool PbmBatch::Finish() {
  if (m_path.empty()) return true;
  const bool ok = WritePicture(m_path, m_pbm);
  if (!ok) m_failed = m_path;
  m_path.clear();
  return ok;
}
