#pragma once
// A font folder of the test's own that fontconfig takes as every installed font: in this
// process (Activate) and in a child process (the configuration file, FONTCONFIG_FILE).
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FontconfigAtExit.h"
#include "TtfFixtureFont.h"
#include "support/TempDir.h"

namespace qeltest {

class InstalledFixtureFonts {
 public:
  explicit InstalledFixtureFonts(const TempDir& tmp) : dir_(tmp.file("fonts")) {
    std::filesystem::create_directories(dir_);
    conf_ = tmp.file("fonts.conf");
    std::ofstream(conf_) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << dir_
                         << "</dir><cachedir>" << tmp.file("fccache") << "</cachedir></fontconfig>\n";
  }
  ~InstalledFixtureFonts() {
    if (previous_) {
      FcConfigSetCurrent(previous_);
      FcConfigDestroy(previous_);
    }
  }
  InstalledFixtureFonts(const InstalledFixtureFonts&) = delete;
  InstalledFixtureFonts& operator=(const InstalledFixtureFonts&) = delete;

  void Add(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(dir_ + "/" + file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Add(const std::string& file, const TtfFixtureSpec& spec) { Add(file, BuildTtfFixture(spec)); }

  // Makes the folder fontconfig's current configuration in this process.
  bool Activate() {
    FcConfig* config = FcConfigCreate();
    if (!config) return false;
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(conf_.c_str()), FcTrue) ||
        !FcConfigBuildFonts(config)) {
      FcConfigDestroy(config);
      return false;
    }
    if (!previous_) previous_ = FcConfigReference(nullptr);
    const bool ok = FcConfigSetCurrent(config);
    FcConfigDestroy(config);
    return ok;
  }

  // The configuration file, for FONTCONFIG_FILE.
  const std::string& conf() const { return conf_; }

 private:
  std::string dir_;
  std::string conf_;
  FcConfig* previous_ = nullptr;
};

}  // namespace qeltest
