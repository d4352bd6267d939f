#pragma once
// Copying, moving, renaming and deleting files and whole folder trees. Symbolic links are
// handled as links: never followed out of a tree, copied as links, deleted as links.
#include <cstdint>
#include <string>

namespace plat {

enum class FileKind { File, Directory, Link, Other };

struct FileStatus {
  FileKind kind = FileKind::Other;
  uint64_t size = 0;
  int64_t modified = 0;  // seconds since 1970
  uint32_t mode = 0;     // permission bits
};

// Status of the path itself (a link is reported as a link); false with errno when nothing
// of that name can be read.
bool GetFileStatus(const std::string& path, FileStatus& status);

// Copies a file or a folder tree. When to is an existing folder, from is copied into it under
// its own name; otherwise to is the name of the copy. Existing files are replaced whole.
bool CopyPath(const std::string& from, const std::string& to);

// Moves a file or a folder tree, with the same target rule as CopyPath; across file systems
// it copies and then deletes the source.
bool MovePath(const std::string& from, const std::string& to);

// Gives from the new name to; refuses (EEXIST) when something of that name exists.
bool RenamePath(const std::string& from, const std::string& to);

// Deletes a file, a link or a whole folder tree. Links inside the tree are removed, what they
// point to is left alone. Goes on after a failure and returns false with the first errno.
bool DeletePath(const std::string& path);

}  // namespace plat
