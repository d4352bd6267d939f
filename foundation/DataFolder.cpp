#include "foundation/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"

// The build gives these: the installed data folder relative to the installed programs, and,
// for programs run where they were built, the build tree and the source data folder.
#ifndef QEL_INSTALL_DATA_RELATIVE
#define QEL_INSTALL_DATA_RELATIVE "../share/qelstudio"
#endif

namespace qel {

namespace {

namespace fs = std::filesystem;

bool Inside(const fs::path& file, const fs::path& folder) {
  auto f = file.begin();
  for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
    if (d->empty()) continue;  // a trailing separator
    if (f == file.end() || *f != *d) return false;
  }
  return true;
}

std::u16string Folder(const fs::path& path) {
  return CUtilsSystemOps::RemoveTrailingSlash(Utf8ToUtf16(path.lexically_normal().string()));
}

}  // namespace

std::string GetProgramPath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::u16string GetDataFolder(std::u16string_view configured) {
  if (const char* moved = std::getenv(kDataFolderVariable); moved && *moved) return Folder(moved);
  if (!configured.empty()) return CUtilsSystemOps::RemoveTrailingSlash(std::u16string(configured));
  const fs::path exe = GetProgramPath();
  const fs::path installed = exe.parent_path() / QEL_INSTALL_DATA_RELATIVE;
  std::error_code ec;
  if (fs::is_directory(installed, ec)) return Folder(installed);
#if defined(QEL_BUILD_TREE) && defined(QEL_SOURCE_DATA)
  if (!exe.empty() && Inside(exe, fs::path(QEL_BUILD_TREE))) return Folder(QEL_SOURCE_DATA);
#endif
  return Folder(installed);
}

}  // namespace qel
