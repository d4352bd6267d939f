#include "platform/UserDirs.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "platform/Path.h"

namespace plat {

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buf[4096];
  if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && pw.pw_dir) return pw.pw_dir;
  return {};
}

std::string UserConfigDirectory() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') return config;
  std::string home = HomeDirectory();
  return home.empty() ? std::string() : PathJoin(home, ".config");
}

}  // namespace plat
