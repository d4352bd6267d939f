// qelelevation as a child process: the list it leaves in the machine hive, read back by our
// registry reader, and its exit code.
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "ElevationFixture.h"
#include "devres/fonts/FontRegistryUpdate.h"
#include "platform/Process.h"

namespace {

using qeltest::FontPairs;
using qeltest::RegisteredFonts;

class ElevationProgram : public qeltest::ElevationFixture {};

// One combination per family, with the names of the examples.
TEST_F(ElevationProgram, EveryFamilyNamesItsFonts) {
  struct Case {
    const char* deviceType;  // nullptr: no DEVICE_TYPE attribute
    const char* first;       // the names of fonts 61 and 62
    const char* second;
  };
  const Case cases[] = {
      {"1", "qo61 12 fn", "qo62 08 nk"},        {"2", "vy61 12 fn", "vy62 08 nk"},
      {"6", "vy61 12 fn", "vy62 08 nk"},        {"8", "unknown 12 fn", "unknown 08 nk"},
      {"16", "qo61 12 fn", "qo62 08 nk"},       {"32", "qo61 12 fn", "qo62 08 nk"},
      {"64", "qo61 12 fn", "qo62 08 nk"},       {"128", "qo61 12 fn", "qo62 08 nk"},
      {"256", "unknown 12 fn", "unknown 08 nk"}, {nullptr, "unknown 12 fn", "unknown 08 nk"},
  };
  for (const Case& c : cases) {
    const std::string type = c.deviceType ? std::string(" DEVICE_TYPE=\"") + c.deviceType + "\"" : "";
    const std::string project = Project("family.qel",
        "<VERBUND NAME=\"Kombination\"" + type + " VERSION=\"1\" BUILD=\"150\">"
        "<FONT ID=\"61\" NAME=\"Schrift\" FILENAME=\"fnt00061\" VEKT_TBL=\"0\" WNDFNT_NAME=\"Qel Alpha\""
        " WNDFNT_SIZE=\"120\" WNDFNT_FMT=\"0\" WNDFNT_WEIGHT=\"700\"><PARENTS/></FONT>"
        "<FONT ID=\"62\" WNDFNT_NAME=\"Qel Beta\" WNDFNT_SIZE=\"80\" WNDFNT_FMT=\"4\" WNDFNT_WEIGHT=\"400\"/>"
        "<VARLIST/></VERBUND>");
    ASSERT_EQ(Run({project}), kElevationRebuilt) << err_;
    EXPECT_EQ(RegisteredFonts(), (FontPairs{{c.first, "Qel Alpha"}, {c.second, "Qel Beta"}}))
        << (c.deviceType ? c.deviceType : "none");
    EXPECT_EQ(err_, "");
  }
}

// Each combination replaces what the one before it gave: the last one decides, and one
// without fonts leaves no key at all.
TEST_F(ElevationProgram, TheLastCombinationDecides) {
  const std::string twoWithFonts = Project("two.qel",
      "<VERBUND DEVICE_TYPE=\"1\"><FONT ID=\"60\" WNDFNT_NAME=\"Qel Alpha\" WNDFNT_SIZE=\"100\"/></VERBUND>"
      "<VERBUND DEVICE_TYPE=\"2\"><FONT ID=\"70\" WNDFNT_NAME=\"Qel Beta\" WNDFNT_SIZE=\"100\"/></VERBUND>");
  ASSERT_EQ(Run({twoWithFonts}), kElevationRebuilt) << err_;
  EXPECT_EQ(RegisteredFonts(), (FontPairs{{"vy70 10 nn", "Qel Beta"}}));

  const std::string lastWithout = Project("last-empty.qel",
      "<VERBUND DEVICE_TYPE=\"2\"><FONT ID=\"70\" WNDFNT_NAME=\"Qel Beta\"/></VERBUND>"
      "<VERBUND DEVICE_TYPE=\"1\"><LOGO ID=\"1\"/></VERBUND>");
  ASSERT_EQ(Run({lastWithout}), kElevationRebuilt) << err_;
  EXPECT_FALSE(qeltest::DeviceFontKeyExists());
}

// A project that is not read whole, or that holds no combination, leaves the old list and
// says so; the parse error is shown first.
TEST_F(ElevationProgram, ADamagedProjectKeepsTheOldList) {
  struct Case {
    const char* name;
    std::string text;
    const char* says;
    bool parseError;
  };
  const Case cases[] = {
      {"cut.qel", "<?xml version=\"1.0\"?>\n<dataroot><VERBUND DEVICE_TYPE=\"2\"><FONT ID=\"61\" WNDFNT_NAME=\"Qel Alpha\"/>",
       "konnte nicht vollständig gelesen werden", true},
      {"empty.qel", "", "konnte nicht vollständig gelesen werden", true},
      {"binary.qel", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "konnte nicht vollständig gelesen werden", true},
      {"none.qel", "<?xml version=\"1.0\"?>\n<dataroot><verbund DEVICE_TYPE=\"2\"><FONT ID=\"1\" WNDFNT_NAME=\"Qel Alpha\"/></verbund></dataroot>",
       "enthält keine Kombination", false},
  };
  for (const Case& c : cases) {
    const std::string path = tmp_.file(c.name);
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(Run({path}), kElevationKept) << c.name;
    EXPECT_EQ(RegisteredFonts(), kOld) << c.name;
    EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    EXPECT_NE(err_.find("Die Liste der Geräteschriften bleibt, wie sie war."), std::string::npos) << err_;
    EXPECT_EQ(err_.find("Parse Error: Error processing XML file: '" + path + "'") != std::string::npos,
              c.parseError) << err_;
  }
}

// Only an existing regular file is read: nothing else changes the list, and a pipe does not
// keep the program waiting.
TEST_F(ElevationProgram, RefusesWhatIsNoRegularFile) {
  ASSERT_EQ(::mkfifo(tmp_.file("pipe.qel").c_str(), 0600), 0);
  for (const std::string& path : {tmp_.file("missing.qel"), tmp_.str(), tmp_.file("pipe.qel"),
                                  std::string("/dev/null")}) {
    EXPECT_EQ(Run({path}), kElevationUsage) << path;
    EXPECT_NE(err_.find("keine vorhandene Projektdatei"), std::string::npos) << err_;
    EXPECT_EQ(RegisteredFonts(), kOld);
  }
  EXPECT_EQ(Run({}), kElevationUsage);
  EXPECT_NE(err_.find("Aufruf: qelelevation PROJEKTDATEI"), std::string::npos) << err_;
  EXPECT_EQ(RegisteredFonts(), kOld);
}

// Every argument is the project path, a switch without its '-': the last one wins. An
// absolute path keeps its '/'.
TEST_F(ElevationProgram, TheLastArgumentWins) {
  const std::string good = Project("good.qel", "<VERBUND DEVICE_TYPE=\"2\"><FONT ID=\"61\" WNDFNT_NAME=\"Qel Alpha\" WNDFNT_SIZE=\"120\" WNDFNT_WEIGHT=\"700\"/></VERBUND>");
  const std::string bad = tmp_.file("bad.qel");
  std::ofstream(bad) << "<dataroot>";
  ASSERT_EQ(Run({bad, "-x", good}), kElevationRebuilt) << err_;
  EXPECT_EQ(RegisteredFonts(), (FontPairs{{"vy61 12 fn", "Qel Alpha"}}));
  EXPECT_EQ(Run({good, bad}), kElevationKept);
  EXPECT_EQ(Run({good, "-" + good}), kElevationRebuilt) << err_;  // a switch without its '-'
  EXPECT_EQ(Run({good, "-n"}), kElevationUsage);                  // "n" is no file here
  EXPECT_EQ(RegisteredFonts(), (FontPairs{{"vy61 12 fn", "Qel Alpha"}}));
}

// The machine hive it makes can be read by every user, whatever mask its caller had.
TEST_F(ElevationProgram, TheHiveItMakesIsReadableByAll) {
  const std::string hive = tmp_.file("registry-machine.hive");
  std::filesystem::remove(hive);
  const std::string project = Project("one.qel", "<VERBUND DEVICE_TYPE=\"2\"><FONT ID=\"61\" WNDFNT_NAME=\"Qel Alpha\"/></VERBUND>");
  const mode_t mask = ::umask(077);
  const int code = Run({project});
  ::umask(mask);
  ASSERT_EQ(code, kElevationRebuilt) << err_;
  struct stat st {};
  ASSERT_EQ(::stat(hive.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// The list is replaced in one write: a reader never sees a part of the old or the new one.
TEST_F(ElevationProgram, ReadersSeeTheOldListOrTheNew) {
  std::string body = "<VERBUND DEVICE_TYPE=\"2\">";
  for (int id = 1; id <= 300; ++id)
    body += "<FONT ID=\"" + std::to_string(id) + "\" WNDFNT_NAME=\"Qel Alpha\" WNDFNT_SIZE=\"100\"/>";
  const std::string project = Project("many.qel", body + "</VERBUND>");
  const pid_t child = plat::StartProcess(QELELEVATION_PATH, {project});
  ASSERT_GT(child, 0);
  std::atomic<bool> done{false};
  std::set<std::size_t> seen;
  std::thread watcher([&] {
    while (!done) seen.insert(RegisteredFonts().size());
  });
  const int code = plat::WaitProcess(child);
  done = true;
  watcher.join();
  EXPECT_EQ(code, kElevationRebuilt);
  EXPECT_EQ(RegisteredFonts().size(), 300u);
  seen.insert(RegisteredFonts().size());
  for (std::size_t n : seen) EXPECT_TRUE(n == 1 || n == 300) << "a reader saw " << n << " entries";
}

}  // namespace
