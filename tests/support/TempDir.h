#pragma once
// A temporary folder per test, removed afterwards. It also points both registry hives
// at itself, so that no test reads or writes the user's own settings.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qeltest {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qeltest-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    path_ = made ? made : "";
    if (!path_.empty()) {
      setenv("QEL_REGISTRY_USER_DIR", path_.c_str(), 1);
      setenv("QEL_REGISTRY_MACHINE_DIR", path_.c_str(), 1);
    }
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace qeltest
