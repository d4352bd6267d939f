#include "platform/Process.h"

#include <cerrno>
#include <gtest/gtest.h>

#include "platform/File.h"
#include "support/TempDir.h"

namespace {

using Args = std::vector<std::string>;

TEST(Process, SplitsParametersByWindowsRules) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {R"(a b  c)", {"a", "b", "c"}},
      {"\ta\t b ", {"a", "b"}},
      {"", {}},
      {"   ", {}},
      {R"("a b" c)", {"a b", "c"}},
      {R"(a"b c"d)", {"ab cd"}},
      {R"("")", {""}},
      {R"(a "" b)", {"a", "", "b"}},
      {R"("unterminated group)", {"unterminated group"}},
      {R"(C:\dir\file.txt)", {R"(C:\dir\file.txt)"}},    // backslashes not before a quote stay
      {R"(a\\b)", {R"(a\\b)"}},
      {R"(a\"b)", {R"(a"b)"}},                          // 1 backslash: literal quote
      {R"(a\\"b c")", {R"(a\b c)"}},                    // 2: one backslash, quote groups
      {R"(a\\\"b)", {R"(a\"b)"}},                       // 3: one backslash and a literal quote
      {R"("C:\path with blanks\\")", {R"(C:\path with blanks\)"}},
      {R"("a""b")", {R"(a"b)"}},                        // doubled quote inside a group
      {R"("""a""")", {R"("a")"}},
      {R"("say ""hi"" now" x)", {R"(say "hi" now)", "x"}},
      {R"(;|&$(x) `y`)", {";|&$(x)", "`y`"}},            // nothing is special but blanks and quotes
  };
  for (const auto& c : cases) EXPECT_EQ(plat::SplitCommandLine(c.line), c.args) << c.line;
}

TEST(Process, WaitGivesExitCodeAndSignal) {
  pid_t pid = plat::StartProcess("/bin/sh", {"-c", "exit 7"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(plat::WaitProcess(pid), 7);

  pid = plat::StartProcess("sh", {"-c", "exit 0"});  // looked up in PATH
  ASSERT_GT(pid, 0);
  EXPECT_EQ(plat::WaitProcess(pid), 0);

  pid = plat::StartProcess("/bin/sh", {"-c", "kill -TERM $$"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(plat::WaitProcess(pid), 128 + 15);
}

TEST(Process, ArgumentsArriveIntactWithoutAShell) {
  qeltest::TempDir dir;
  const std::string out = dir.file("out.txt");
  const std::string trap = dir.file("PWNED");
  const std::string nasty = "a b \"q\" 'x' ; touch " + trap + " && $(touch " + trap + ") `touch " +
                            trap + "` | > * \\ \n end";
  // The script only copies its first argument into the file named by its second.
  pid_t pid = plat::StartProcess("/bin/sh", {"-c", "printf %s \"$1\" > \"$2\"", "sh", nasty, out});
  ASSERT_GT(pid, 0);
  ASSERT_EQ(plat::WaitProcess(pid), 0);
  std::string got;
  ASSERT_TRUE(plat::ReadWholeFile(out, got));
  EXPECT_EQ(got, nasty);
  EXPECT_FALSE(plat::FileExists(trap));
}

TEST(Process, MissingProgramFailsToStart) {
  errno = 0;
  EXPECT_EQ(plat::StartProcess("/nonexistent/program", {}), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(plat::StartProcess("no-such-program-in-path-qel", {}), -1);
  EXPECT_EQ(plat::StartProcess("", {}), -1);
  qeltest::TempDir dir;
  ASSERT_TRUE(plat::WriteFileAtomic(dir.file("plain.txt"), "not a program"));
  EXPECT_EQ(plat::StartProcess(dir.file("plain.txt"), {}), -1);  // not executable
  EXPECT_EQ(plat::WaitProcess(999999999), -1);
}

}  // namespace
