#include "label/DecorativeLabel.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/TextConv.h"

namespace qel {

DecorativeLabelRead ReadDecorativeLabelFile(const std::u16string& path, std::string& bytes) {
  bytes.clear();
  if (path.empty()) return DecorativeLabelRead::kNoPath;
  // Non-blocking, so that opening a pipe never waits for a writer.
  const int fd = ::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? DecorativeLabelRead::kNotFound : DecorativeLabelRead::kUnreadable;
  struct stat st {};
  DecorativeLabelRead result = DecorativeLabelRead::kOk;
  if (::fstat(fd, &st) != 0) result = DecorativeLabelRead::kUnreadable;
  else if (!S_ISREG(st.st_mode)) result = DecorativeLabelRead::kNotRegularFile;
  else if (static_cast<std::uint64_t>(st.st_size) > kMaxDecorativeLabelBytes) result = DecorativeLabelRead::kTooLarge;
  std::string read;
  // The file may grow while it is read: never more than the limit.
  char buffer[65536];
  while (result == DecorativeLabelRead::kOk) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result = DecorativeLabelRead::kUnreadable;
      break;
    }
    read.append(buffer, static_cast<std::size_t>(n));
    if (read.size() > kMaxDecorativeLabelBytes) result = DecorativeLabelRead::kTooLarge;
  }
  ::close(fd);
  if (result == DecorativeLabelRead::kOk) bytes = std::move(read);
  return result;
}

}  // namespace qel
