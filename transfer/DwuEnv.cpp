#include "transfer/DwuEnv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "transfer/DwuGlobals.h"
#include "transfer/DwuPath.h"

namespace {

std::map<std::string, std::string> g_confvalues;
bool g_confloaded = false;
std::string g_lastvalue;

// Reads the configuration file; false when it is missing, empty or faulty.
bool load_conf(std::map<std::string, std::string>& out) {
  std::string path = dwu_openpath(g_cmdpar.conf);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char line[256];
  for (int n = 0; n < 50 && std::fgets(line, sizeof line, f); ++n) {
    char* p = line;
    while (*p == ' ') ++p;
    p[std::strcspn(p, "\r\n")] = '\0';
    char* sep = std::strchr(p, '=');
    if (!sep) sep = std::strchr(p, ' ');
    if (!sep) {
      std::printf("Datei %s fehlerhaft\n", g_cmdpar.conf);
      std::fclose(f);
      out.clear();
      return false;
    }
    std::string name(p, static_cast<size_t>(sep - p));
    name = name.substr(0, name.find(' '));
    char* v = sep + 1;
    while (*v == ' ') ++v;
    std::string value;
    if (*v == '"') {
      ++v;
      value.assign(v, std::strcspn(v, "\""));
    } else {
      value.assign(v, std::strcspn(v, " "));
    }
    out.emplace(name, value);
  }
  std::fclose(f);
  return !out.empty();
}

}  // namespace

void dwu_conf_reset() {
  g_confvalues.clear();
  g_confloaded = false;
}

const char* dwu_getconf(const char* name) {
  if (g_cmdpar.conf[0] == '\0') return nullptr;
  if (!g_confloaded) {
    std::map<std::string, std::string> m;
    if (!load_conf(m)) return nullptr;
    g_confvalues.swap(m);
    g_confloaded = true;
  }
  auto it = g_confvalues.find(name);
  if (it == g_confvalues.end()) return nullptr;
  g_lastvalue = it->second;
  return g_lastvalue.c_str();
}

const char* dwu_getenv(const char* name) {
  if (const char* v = std::getenv(name)) return v;
  return dwu_getconf(name);
}

std::string dwu_initpath(const char* name) {
  const char* init = dwu_getenv("DWU_INIT");
  if (init && *init) return dwu_openpath(dwu_joinpath(init, name).c_str());
  return dwu_openpath(name);
}
