// qelelevation's command line: every argument is the project path, so the last one wins.
#include <gtest/gtest.h>

#include "elevation/LineCommand.h"
#include "foundation/TextConv.h"

namespace {

TEST(LineCommand, TheLastArgumentIsTheProject) {
  struct Case {
    std::vector<std::string> args;
    std::u16string path;
  };
  const Case cases[] = {
      {{}, u""},
      {{"/home/anna/Standard.qel"}, u"/home/anna/Standard.qel"},  // '/' begins a path
      {{"a.qel", "b.qel"}, u"b.qel"},
      {{"a.qel", "-p"}, u"p"},      // a switch, without its '-'
      {{"-a.qel"}, u"a.qel"},
      {{"--x"}, u"-x"},
      {{"a.qel", ""}, u""},
      {{"/tmp/Grüße Ä.qel"}, u"/tmp/Grüße Ä.qel"},
  };
  for (const Case& c : cases) {
    elev::CLineCommand command;
    command.ParseCommandLine(c.args);
    EXPECT_EQ(command.m_projectPath, c.path) << qel::Utf16ToUtf8(c.path);
  }
}

// ParseParam sees each argument with its switch flag and whether it is the last.
TEST(LineCommand, ParseParamSeesEveryArgument) {
  struct Recorder : elev::CLineCommand {
    void ParseParam(std::u16string_view param, bool flag, bool last) override {
      seen.push_back({std::u16string(param), flag, last});
      CLineCommand::ParseParam(param, flag, last);
    }
    struct Seen {
      std::u16string param;
      bool flag, last;
    };
    std::vector<Seen> seen;
  } command;
  command.ParseCommandLine({"-s", "/p.qel"});
  ASSERT_EQ(command.seen.size(), 2u);
  EXPECT_EQ(command.seen[0].param, u"s");
  EXPECT_TRUE(command.seen[0].flag);
  EXPECT_FALSE(command.seen[0].last);
  EXPECT_EQ(command.seen[1].param, u"/p.qel");
  EXPECT_FALSE(command.seen[1].flag);
  EXPECT_TRUE(command.seen[1].last);
  EXPECT_EQ(command.m_projectPath, u"/p.qel");
}

}  // namespace
