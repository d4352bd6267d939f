#pragma once
// fontconfig keeps its configuration for the whole process in a way that the leak checker
// cannot follow; freeing it once after the last test keeps the sanitizer runs clean.
// Inline, so that every file of a test program may include it and it still runs once.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace qeltest {

class FontconfigAtExit : public ::testing::Environment {
 public:
  void TearDown() override { FcFini(); }
};

inline ::testing::Environment* const kFontconfigAtExit =
    ::testing::AddGlobalTestEnvironment(new FontconfigAtExit);

}  // namespace qeltest
