#pragma once
// Every transfer test starts from clean global records and a clean environment: no DWU_
// variable of the real environment reaches a test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuSettings.h"

namespace dwutest {

inline const char* const kSettings[] = {"DWU_INIT", "DWU_LOG", "DWU_ERR", "DWU_PORT", "DWU_DEVICE", "DWU_BAUD",
                                        "DWU_RCMD", "DWU_INMO", "DWU_MOD1", "DWU_TCO", "DWU_HDST", "DWU_WRNE",
                                        "DWU_LOCK", "DWU_BREAK", "DWU_DBGL", "DWU_IMP", "DWU_DATA", "LOGZ",
                                        "TESTMODE", "testmode"};

inline void clear_settings() {
  for (const char* n : kSettings) ::unsetenv(n);
}

inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void spit(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary);
  f << data;
}

class DwuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_settings();
    dwu_log_reset();
    dwu_reset();
    dwu_conf_reset();
  }
  void TearDown() override {
    dwu_log_reset();
    dwu_reset();
    dwu_conf_reset();
    clear_settings();
  }
  qeltest::TempDir dir;
};

}  // namespace dwutest
