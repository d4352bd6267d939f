// Outside input of any size, as the shell gives it: each reader at 16 MB of the shape that
// costs it most (attributes, fields, nesting, line length, records) answers, whether it reads
// the input or refuses it. The deadline is one against a hang, generous enough for a sanitizer
// build on a loaded machine; speed is measured in the benchmarks.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "QelToolRun.h"

extern char** environ;

namespace {

constexpr std::size_t kSize = 16u << 20;
constexpr auto kDeadline = std::chrono::seconds(60);

// The program's exit code, or -1 when it had to be stopped at the deadline (or did not end
// normally).
int RunWithin(const std::vector<std::string>& args, const std::string& err) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  if (rc != 0) return -1;
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    const timespec pause{0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Repeats piece until the text reaches the size.
std::string Fill(const std::string& head, const std::string& piece, const std::string& tail) {
  std::string out = head;
  out.reserve(kSize + piece.size() + tail.size());
  while (out.size() < kSize) out += piece;
  return out + tail;
}

std::string Attributes(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += " a" + std::to_string(i) + "=\"1\"";
  return out;
}

std::string Project(const std::string& inside) {
  return "<?xml version=\"1.0\"?>\n<dataroot><VERBUND NAME=\"p\" DEVICE_TYPE=\"2\">" + inside +
         "</VERBUND></dataroot>\n";
}

// A label XML of fields field after field; count fields of one text each, in rows.
std::string LabelOfFields(int count) {
  std::string out =
      "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"200000\" "
      "LABEL_Y=\"200000\" SIZE_X=\"200000\" SIZE_Y=\"200000\" ID=\"32\" NAME=\"Viele\">";
  for (int i = 0; i < count; ++i) {
    const int x = (i % 250) * 800, y = (i / 250) % 250 * 800;
    out += "<FIELD ID=\"901\" POS_X=\"" + std::to_string(x) + "\" POS_Y=\"" + std::to_string(y) +
           "\" WIDTH=\"700\" HEIGHT=\"700\"><ATTRS/></FIELD>";
  }
  return out + "</LAYOUT></dataroot>\n";
}

TEST(SizeTable, EveryReaderAnswersSixteenMegabytesOfItsWorstShape) {
  qeltest::TempDir dir;
  const std::string project = dir.file("p.qel");
  ASSERT_EQ(qeltest::RunQelTool(dir, "new", {project, "2"}).code, 0);
  const std::string etst = std::string(QEL_SOURCE_DIR) + "/data/qoascii/etst_d.if";
  const std::string record = "0|03|03|00001|00004|00000|00000|00480|00336|0016777218|16|00003|00480|00000|" +
                             std::string("Preis\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20) + "\r\n";
  struct Row {
    const char* shape;
    std::function<std::string()> input;
    std::function<std::vector<std::string>(const std::string& file)> command;
    int code;  // what the reader answers: 0 read, 2 refused with its message
  };
  const auto info = [](const std::string& file) { return std::vector<std::string>{QELTOOL_PATH, "info", file}; };
  const auto add = [&](const std::string& file) { return std::vector<std::string>{QELTOOL_PATH, "add", project, file}; };
  const Row rows[] = {
      {"a project of elements of 250 attributes each",
       [] { return Project(Fill("", "<X" + Attributes(250) + "/>", "")); }, info, 2},
      {"a project of one element of all attributes", [] { return Project("<X" + Fill("", " a=\"1\"", "") + "/>"); },
       info, 2},
      {"a project nested to the end", [] { return Project(Fill("", "<X>", "")); }, info, 2},
      {"a project of one long attribute", [] { return Project("<X A=\"" + Fill("", "x", "") + "\"/>"); }, info, 2},
      {"a project of labels", [] { return Project(Fill("", "<LABEL NAME=\"L\" ID=\"40\"/>", "")); }, info, 0},
      {"a label of 64 000 fields", [] { return LabelOfFields(64000); },
       [&](const std::string& file) { return std::vector<std::string>{QELTOOL_PATH, "render", file, dir.file("o.pbm")}; },
       0},
      {"a label file of one long text", [] {
         return "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"2\" ID=\"32\" NAME=\"" + Fill("", "x", "") +
                "\"/></dataroot>\n";
       }, add, 2},
      {"a VyNet file of one line", [] { return Fill("", "A", "\r\n"); },
       [&](const std::string& file) { return std::vector<std::string>{QELTOOL_PATH, "import-vynet", file, project}; },
       2},
      {"a Qo table text of one line", [] { return Fill("", "0", "\r\n"); },
       [&](const std::string& file) {
         return std::vector<std::string>{QOASCII_PATH, "/i" + file, "/o" + dir.file("etst"), etst};
       },
       0},
      {"a Qo table text of records", [&] { return Fill("", record, ""); },
       [&](const std::string& file) {
         return std::vector<std::string>{QOASCII_PATH, "/i" + file, "/o" + dir.file("etst"), etst};
       },
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shape);
    const std::string file = qeltest::Write(dir, "input", row.input());
    const std::string before = qeltest::Read(project);
    const auto start = std::chrono::steady_clock::now();
    const int code = RunWithin(row.command(file), dir.file("err"));
    std::printf("%s: %.1f s\n", row.shape,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    ASSERT_NE(code, -1) << "no answer within the deadline";
    EXPECT_EQ(code, row.code) << qeltest::Read(dir.file("err")).substr(0, 400);
    std::filesystem::remove(dir.file("etst"));
    // A project that was only read or refused is as it was.
    if (row.command(file)[1] != "add") {
      EXPECT_EQ(qeltest::Read(project), before);
    }
  }
}

}  // namespace
