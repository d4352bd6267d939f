#pragma once
// The registry stand-in on disk: one hive file per root, in the text form of
// RegistryFormat.h.
//
// Readers take a snapshot of the whole file without a lock (files are only ever replaced
// whole, by rename). Every write takes an exclusive flock on "<hive file>.lock" beside the
// hive, reads the hive again, applies its change and writes the hive atomically
// (plat::WriteFileAtomic), so that processes writing at the same time keep each other's
// changes.
//
// A hive file that does not parse is never overwritten silently: a reader gets kDamaged and
// LastError says which file and line; the next write keeps the damaged file beside the new
// one as "<hive file>.damaged-<UTC time>" and says so in KeptDamagedFile.
#include <functional>
#include <string>
#include <string_view>

#include "platform/RegistryHive.h"

namespace plat {

enum class RegRoot { kCurrentUser, kLocalMachine };

inline constexpr const char* kRegUserDirEnv = "QEL_REGISTRY_USER_DIR";
inline constexpr const char* kRegMachineDirEnv = "QEL_REGISTRY_MACHINE_DIR";

// The folder of a root's hive: the environment variable (kRegUserDirEnv, kRegMachineDirEnv)
// when it is set and not empty; else $XDG_CONFIG_HOME/qelstudio (~/.config/qelstudio when
// XDG_CONFIG_HOME is unset or not absolute) for the current user, and /var/lib/qelstudio for
// the local machine.
std::string RegHiveDirectory(RegRoot root);
// "registry-user.hive" or "registry-machine.hive", so that both may share one folder.
std::string_view RegHiveFileName(RegRoot root);

class RegStore {
 public:
  // The folder is taken from RegHiveDirectory when the store is made.
  explicit RegStore(RegRoot root);
  RegStore(RegRoot root, std::string directory);

  const std::string& HivePath() const { return path_; }

  // Whether this process may write the hive: its folder (or, while that is missing, the
  // nearest folder above it, in which it would be made) lets it create and rename files, and
  // the hive and its lock file, where they exist, let it read and write them. A hint for
  // choosing how to write; the write itself can still fail.
  bool MayModify() const;

  // A snapshot of the whole hive; a missing file is an empty hive.
  RegStatus Load(RegHive& out);
  // Under the lock: reads the hive, calls change, and writes the hive when change returns
  // kOk; any other result of change is passed back and nothing is written.
  RegStatus Modify(const std::function<RegStatus(RegHive&)>& change);

  RegStatus GetValue(std::string_view keyPath, std::string_view name, RegValue& out);
  // kOk when the key exists.
  RegStatus OpenKey(std::string_view keyPath);
  // Creates every missing key along the path, then sets the value.
  RegStatus SetValue(std::string_view keyPath, RegValue value);
  RegStatus CreateKey(std::string_view keyPath);
  RegStatus DeleteValue(std::string_view keyPath, std::string_view name);
  // Deletes the key with everything below it, in one write.
  RegStatus DeleteKey(std::string_view keyPath);
  // Enumeration by index as the Windows calls do; kNoMoreItems past the end.
  RegStatus EnumValue(std::string_view keyPath, std::size_t index, RegValue& out);
  RegStatus EnumKey(std::string_view keyPath, std::size_t index, std::string& name);

  // What went wrong in the last call ("" when it succeeded), with the file's path.
  const std::string& LastError() const { return error_; }
  // Where the last write kept a damaged hive, "" when it found none.
  const std::string& KeptDamagedFile() const { return kept_; }

 private:
  RegStatus Fail(RegStatus status, std::string what);
  RegStatus LoadLocked(RegHive& out, std::string& text, std::string& parseError);
  bool KeepDamaged(const std::string& text);
  bool EnsureDirectory();

  RegRoot root_;
  std::string dir_;
  std::string path_;
  std::string error_;
  std::string kept_;
};

}  // namespace plat
