#include "transfer/DwuPath.h"

#include <dirent.h>

#include "platform/File.h"
#include "platform/Path.h"

std::string dwu_openpath(const char* name) {
  std::string p = plat::ToPosixPath(name ? name : "");
  if (p.empty() || plat::FileExists(p)) return p;
  std::string dir = plat::PathDirName(p);
  std::string base = plat::PathBaseName(p);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return p;
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (plat::EqualsNoCase(e->d_name, base)) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  if (found.empty()) return p;
  return dir.empty() ? found : plat::PathJoin(dir, found);
}

std::string dwu_joinpath(const char* dir, const char* name) {
  return plat::PathJoin(plat::ToPosixPath(dir), name);
}
