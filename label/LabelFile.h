#pragma once
// The file under a label archive: opened for reading (others may read, nobody may write
// meanwhile) or for writing (nobody else may have it open; the content goes beside the file
// and replaces it whole when closed). Failures come back as a LabelFileError, which the
// label turns into the user's message.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qel {

enum class LabelFileCause {
  kNone,
  kGeneric,
  kFileNotFound,
  kBadPath,
  kAccessDenied,  // also a file another user holds open
  kDiskFull,
  kEndOfFile,     // an archive that ends inside a value
  kBadFormat,     // an archive with a value no writer produces
  kUser,          // already told to the user
};

struct LabelFileError {
  LabelFileCause cause = LabelFileCause::kNone;
  bool archive = false;    // the archive's failure, not the file's
  std::u16string fileName;  // the file concerned; empty when not known
  std::u16string text;      // the failure's own text, when it brings one
};

// The cause of a failed system call of the file layer.
LabelFileCause LabelFileCauseFromErrno(int err);

// Open flags.
inline constexpr std::uint32_t kLabelFileRead = 0;
inline constexpr std::uint32_t kLabelFileWrite = 1;  // create, read-write, exclusive

class CLabelFile {
 public:
  // None, and error set, when it cannot be opened.
  static std::unique_ptr<CLabelFile> Open(const std::u16string& path, std::uint32_t flags, LabelFileError* error);
  ~CLabelFile();
  CLabelFile(const CLabelFile&) = delete;
  CLabelFile& operator=(const CLabelFile&) = delete;

  bool IsWriting() const { return m_writing; }
  // The whole content of a file opened for reading.
  bool ReadAll(std::vector<std::uint8_t>& out, LabelFileError* error);
  // Collected and written on Close.
  void Write(std::span<const std::uint8_t> bytes);
  // Writing: replaces the file whole with what was written. False, file untouched, on failure.
  bool Close(LabelFileError* error);
  // Closes ignoring errors; a file being written keeps its old content.
  void Abort();

 private:
  CLabelFile(std::string path, int fd, bool writing) : m_path(std::move(path)), m_fd(fd), m_writing(writing) {}
  void Release();

  std::string m_path;
  int m_fd;  // holds the lock; -1 when there was no file to lock
  bool m_writing;
  std::vector<std::uint8_t> m_pending;
};

}  // namespace qel
