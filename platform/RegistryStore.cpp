#include "platform/RegistryStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "platform/Path.h"
#include "platform/RegistryFormat.h"
#include "platform/UserDirs.h"

namespace plat {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string ErrnoText(int e) { return std::strerror(e); }

// Creates the folder and its missing parents.
bool MakeDirectories(const std::string& dir, mode_t mode) {
  if (dir.empty() || DirectoryExists(dir)) return !dir.empty();
  std::string parent = PathDirName(dir);
  if (!parent.empty() && parent != dir && !MakeDirectories(parent, mode)) return false;
  return ::mkdir(dir.c_str(), mode) == 0 || errno == EEXIST;
}

// Holds an exclusive flock on a lock file for its lifetime.
class HiveLock {
 public:
  explicit HiveLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        int e = errno;
        ::close(fd_);
        fd_ = -1;
        errno = e;
        return;
      }
    }
  }
  ~HiveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

const char* RootTitle(RegRoot root) {
  return root == RegRoot::kCurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

}  // namespace

std::string RegHiveDirectory(RegRoot root) {
  if (root == RegRoot::kCurrentUser) {
    std::string dir = EnvOrEmpty(kRegUserDirEnv);
    if (!dir.empty()) return dir;
    std::string config = UserConfigDirectory();
    if (config.empty()) return {};
    return PathJoin(config, "qelstudio");
  }
  std::string dir = EnvOrEmpty(kRegMachineDirEnv);
  return dir.empty() ? std::string("/var/lib/qelstudio") : dir;
}

std::string_view RegHiveFileName(RegRoot root) {
  return root == RegRoot::kCurrentUser ? "registry-user.hive" : "registry-machine.hive";
}

RegStore::RegStore(RegRoot root) : RegStore(root, RegHiveDirectory(root)) {}

RegStore::RegStore(RegRoot root, std::string directory)
    : root_(root), dir_(std::move(directory)) {
  if (!dir_.empty()) path_ = PathJoin(dir_, RegHiveFileName(root_));
}

RegStatus RegStore::Fail(RegStatus status, std::string what) {
  error_ = std::move(what);
  return status;
}

RegStatus RegStore::LoadLocked(RegHive& out, std::string& text, std::string& parseError) {
  text.clear();
  parseError.clear();
  if (path_.empty())
    return Fail(RegStatus::kIoError, std::string("no folder for the ") + RootTitle(root_) +
                                         " hive (HOME is not set)");
  if (!ReadWholeFile(path_, text)) {
    int e = errno;
    if (e == ENOENT) {
      out.Root() = RegKey();
      return RegStatus::kOk;
    }
    return Fail(RegStatus::kIoError, "cannot read the registry hive " + path_ + ": " + ErrnoText(e));
  }
  if (!ParseHive(text, out, parseError)) {
    return Fail(RegStatus::kDamaged, "the registry hive " + path_ + " is damaged (" + parseError +
                                         "); it is left as it is, and the next change keeps it "
                                         "beside the new hive as " +
                                         PathBaseName(path_) + ".damaged-<time>");
  }
  return RegStatus::kOk;
}

bool RegStore::MayModify() const {
  if (path_.empty()) return false;
  std::string dir = dir_;
  struct stat st {};
  while (::stat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    std::string parent = PathDirName(dir);
    if (parent.empty()) parent = ".";
    if (parent == dir) return false;
    dir = parent;
  }
  if (!S_ISDIR(st.st_mode)) return false;  // a file where a folder has to be made
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return false;
  if (dir != dir_) return true;  // hive and lock file will be made
  for (const std::string& file : {path_, path_ + ".lock"})
    if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), R_OK | W_OK) != 0) return false;
  return true;
}

RegStatus RegStore::Load(RegHive& out) {
  error_.clear();
  std::string text, parseError;
  return LoadLocked(out, text, parseError);
}

bool RegStore::EnsureDirectory() {
  return MakeDirectories(dir_, root_ == RegRoot::kCurrentUser ? 0700 : 0755);
}

bool RegStore::KeepDamaged(const std::string& text) {
  std::time_t now = std::time(nullptr);
  std::tm tm {};
  ::gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  for (int n = 0; n < 1000; ++n) {
    std::string kept = path_ + ".damaged-" + stamp + (n ? "-" + std::to_string(n) : "");
    if (::link(path_.c_str(), kept.c_str()) == 0) {
      kept_ = kept;
      return true;
    }
    if (errno == EEXIST) continue;
    // No hard links here: keep a copy of what we read (we hold the lock, so it is the file).
    struct stat st {};
    if (::lstat(kept.c_str(), &st) == 0) continue;
    if (WriteFileAtomic(kept, text)) {
      kept_ = kept;
      return true;
    }
    return false;
  }
  return false;
}

RegStatus RegStore::Modify(const std::function<RegStatus(RegHive&)>& change) {
  error_.clear();
  kept_.clear();
  if (path_.empty()) return Fail(RegStatus::kIoError, std::string("no folder for the ") +
                                                          RootTitle(root_) + " hive");
  if (!EnsureDirectory())
    return Fail(RegStatus::kIoError, "cannot create the registry folder " + dir_ + ": " +
                                         ErrnoText(errno));
  HiveLock lock(path_ + ".lock");
  if (!lock.Held())
    return Fail(RegStatus::kIoError, "cannot lock " + path_ + ".lock: " + ErrnoText(errno));

  RegHive hive;
  std::string text, parseError;
  RegStatus loaded = LoadLocked(hive, text, parseError);
  if (loaded != RegStatus::kOk && loaded != RegStatus::kDamaged) return loaded;
  bool damaged = loaded == RegStatus::kDamaged;
  if (damaged) hive.Root() = RegKey();

  RegStatus changed = change(hive);
  if (changed != RegStatus::kOk) {
    if (!damaged) error_.clear();
    return changed;
  }
  if (damaged && !KeepDamaged(text))
    return Fail(RegStatus::kIoError, "the registry hive " + path_ + " is damaged (" + parseError +
                                         ") and cannot be kept aside: " + ErrnoText(errno) +
                                         "; nothing was written");
  if (!WriteFileAtomic(path_, FormatHive(hive, RootTitle(root_))))
    return Fail(RegStatus::kIoError, "cannot write the registry hive " + path_ + ": " +
                                         ErrnoText(errno));
  if (damaged) {
    error_ = "the registry hive " + path_ + " was damaged (" + parseError + "); it is kept as " +
             kept_ + " and a new hive was started";
  } else {
    error_.clear();
  }
  return RegStatus::kOk;
}

RegStatus RegStore::GetValue(std::string_view keyPath, std::string_view name, RegValue& out) {
  RegHive hive;
  if (RegStatus s = Load(hive); s != RegStatus::kOk) return s;
  const RegKey* key = hive.Find(keyPath);
  const RegValue* v = key ? key->FindValue(name) : nullptr;
  if (!v) return RegStatus::kNotFound;
  out = *v;
  return RegStatus::kOk;
}

RegStatus RegStore::OpenKey(std::string_view keyPath) {
  RegHive hive;
  if (RegStatus s = Load(hive); s != RegStatus::kOk) return s;
  return hive.Find(keyPath) ? RegStatus::kOk : RegStatus::kNotFound;
}

RegStatus RegStore::SetValue(std::string_view keyPath, RegValue value) {
  return Modify([&](RegHive& hive) {
    RegKey* key = nullptr;
    RegStatus s = hive.Create(keyPath, key);
    if (s == RegStatus::kOk) key->SetValue(value);
    return s;
  });
}

RegStatus RegStore::CreateKey(std::string_view keyPath) {
  return Modify([&](RegHive& hive) {
    RegKey* key = nullptr;
    return hive.Create(keyPath, key);
  });
}

RegStatus RegStore::DeleteValue(std::string_view keyPath, std::string_view name) {
  return Modify([&](RegHive& hive) {
    RegKey* key = hive.Find(keyPath);
    return key && key->DeleteValue(name) ? RegStatus::kOk : RegStatus::kNotFound;
  });
}

RegStatus RegStore::DeleteKey(std::string_view keyPath) {
  return Modify([&](RegHive& hive) { return hive.DeleteKey(keyPath); });
}

RegStatus RegStore::EnumValue(std::string_view keyPath, std::size_t index, RegValue& out) {
  RegHive hive;
  if (RegStatus s = Load(hive); s != RegStatus::kOk) return s;
  const RegKey* key = hive.Find(keyPath);
  if (!key) return RegStatus::kNotFound;
  if (index >= key->ValueCount()) return RegStatus::kNoMoreItems;
  out = key->ValueAt(index);
  return RegStatus::kOk;
}

RegStatus RegStore::EnumKey(std::string_view keyPath, std::size_t index, std::string& name) {
  RegHive hive;
  if (RegStatus s = Load(hive); s != RegStatus::kOk) return s;
  const RegKey* key = hive.Find(keyPath);
  if (!key) return RegStatus::kNotFound;
  if (index >= key->SubKeyCount()) return RegStatus::kNoMoreItems;
  name = key->SubKeyAt(index).Name();
  return RegStatus::kOk;
}

}  // namespace plat
