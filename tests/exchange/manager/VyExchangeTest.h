#pragma once
// The fixture of the Vy exchange runs: the communication-server stand-in with the VyNet
// exchange installed, and qeltool run in the stand-in's folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/nux/NuxServerFixture.h"
#include "exchange/vynet/VyNetExchange.h"
#include "tools/QelToolRun.h"

namespace managertest {

class VyExchange : public qeltest::NuxTest {
 protected:
  void SetUp() override {
    NuxTest::SetUp();
    qel::InstallVyNetExchange();
  }
  void TearDown() override {
    qel::UninstallVyNetExchange();
    NuxTest::TearDown();
  }
  std::string File(const std::string& name) const { return dir_.file(name); }
  qeltest::ToolResult Tool(const std::string& sub, std::vector<std::string> args) {
    return qeltest::RunQelTool(dir_, sub, std::move(args));
  }
};

}  // namespace managertest
