// The generated transfer batches byte for byte, and our batch runner: each command it carries
// out, the lines it refuses (anything a command interpreter would be needed for), programs
// other than the transfer programs asked for, and the error log it shows afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "QoDevice.h"
#include "exchange/qo/BatchRunner.h"
#include "exchange/qo/TransferBatch.h"
#include "exchange/qo/TransferPrograms.h"
#include "foundation/Message.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using namespace qel;
namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  // The batches are compared byte for byte, so the line ends must come through untranslated.
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Ends every line with CR LF, the last one too, because the generated batches are compared as a
// whole.
std::string Join(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

TEST(QoBatch, UploadAndDownloadBatchesByteForByte) {
  qeltest::TempDir dir;
  // The first octet sits in the top byte. The u suffixes matter: 192 shifted by 24 does not fit a
  // signed 32 bit int.
  const std::uint32_t address = (192u << 24) | (168u << 16) | (10u << 8) | 5u;
  EXPECT_EQ(FormatIpv4(address), "192.168.10.5");
  // Old tables and logs are deleted before the transfer, so what qoascii converts at the end
  // cannot be left over from an earlier run. REST is fetched but gets no qoascii line.
  const std::string upload = Join({
      "@echo off", "cls", "if Exist etst del etst", "if Exist fost del fost", "if Exist lost del lost",
      "if Exist rest del rest", "if Exist dwu_err.log del dwu_err.log", "if Exist dwu_cmd.log del dwu_cmd.log", "cls",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdI",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdH /tabETST /tid0 /datfetst",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdH /tabFOST /tid0 /datffost",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdH /tabLOST /tid0 /datflost",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdH /tabREST /tid0 /datfrest",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdT", "qoascii /ietst /oetst.txt etst_u.if",
      "qoascii /ifost /ofost.txt fost_u.if", "qoascii /ilost /olost.txt lost_u.if"});
  // The copies of the .zap files must come before the qoascii lines: the other way round they
  // would replace the tables just converted. rest has no text form here and is copied only where
  // none exists yet.
  const std::string download = Join({
      "@echo off", "cls", "copy etst.zap etst", "copy fost.zap fost", "copy lost.zap lost",
      "if Not Exist rest copy rest.zap rest", "qoascii /ietst.txt /oetst etst_d.if",
      "qoascii /ifost.txt /ofost fost_d.if", "qoascii /ilost.txt /olost lost_d.if",
      "if Exist dwu_err.log del dwu_err.log", "if Exist dwu_cmd.log del dwu_cmd.log", "cls",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdI", "dwuwin /devfdevtcp /host192.168.10.5 /cmdI",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdS /tabETST /tid0 /datfetst",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdS /tabFOST /tid0 /datffost",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdS /tabLOST /tid0 /datflost",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdS /tabREST /tid0 /datfrest",
      "dwuwin /devfdevtcp /host192.168.10.5 /cmdT"});
  // The older content shows that the file is truncated on writing; otherwise its tail would stay
  // behind a shorter batch and the comparison would fail.
  std::ofstream(dir.file("qel.bat")) << "an older batch, longer than the new one ...........................";
  WriteImportBatch(U16(dir.file("qel.bat")), address);
  EXPECT_EQ(Slurp(dir.file("qel.bat")), upload);
  WriteExportBatch(U16(dir.file("down.bat")), address);
  EXPECT_EQ(Slurp(dir.file("down.bat")), download);
  // Both run through our runner as they stand.
  EXPECT_TRUE(ParseBatch(upload).refused.empty());
  // refused collects the lines the parser cannot take, so an empty list means that every generated
  // line is within what the runner understands.
  EXPECT_TRUE(ParseBatch(download).refused.empty());
  qotest::UseBuiltPrograms();
  BatchPlan plan = ParseBatch(download);
  // Resolving works on the plan in place and needs the batch's folder, because a program named
  // with a path is looked up from there. OtherPrograms then lists those that would need the user's
  // consent.
  ResolveBatchPrograms(plan, dir.str());
  EXPECT_TRUE(plan.OtherPrograms().empty()) << "the installed transfer programs only";
  WriteExportBatch(U16(dir.file("no/such/folder/qel.bat")), address);  // skipped silently
  // The writer does not create missing folders on the way to its target.
  EXPECT_FALSE(fs::exists(dir.file("no")));
}

// Gives each test a folder of its own holding a.txt with the single letter A and the qoascii
// control file, and captures the messages so that questions can be answered in advance and counted
// afterwards.
class BatchRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    qotest::UseBuiltPrograms();
    std::ofstream(dir.file("a.txt")) << "A";
    fs::copy_file(qotest::DataDir() + "/qoascii/etst_d.if", dir.file("etst_d.if"));
  }
  // Writes the text as run.bat into the test's folder and runs it there. The result is 1 for a
  // batch carried through and 0 for one that was refused, declined or failed. Tests that call it
  // repeatedly overwrite the same batch, while other files in the folder stay.
  int Run(const std::string& text) {
    std::ofstream(dir.file("run.bat"), std::ios::binary) << text;
    return RunTransferBatch(u"run.bat", U16(dir.str()));
  }
  bool Exists(const char* name) const { return fs::exists(dir.file(name)); }

  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
};

TEST_F(BatchRunner, CarriesOutEveryCommandOfTheTransferBatches) {
  // Followed through: b.txt is made, copied to c.txt and deleted. c.txt survives because a.txt
  // exists, and a.txt survives because x.txt does not. The copy of a missing file is passed over
  // and the lines after it still run.
  EXPECT_EQ(Run(Join({"@echo off", "cls", "rem copies and deletes", "copy a.txt b.txt",
                      "if Exist b.txt copy b.txt c.txt", "if Not Exist d.txt copy a.txt d.txt",
                      "if Not Exist a.txt del c.txt", "if Exist x.txt del a.txt", "del b.txt",
                      "copy missing.txt e.txt", "qoascii /seed etst_d.if etst", "echo off"})),
            1)
      << (messages.empty() ? "" : messages.text(0));
  // The failed copy of missing.txt counts neither as an error of the run nor as something to
  // report.
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Exists("a.txt"));
  EXPECT_FALSE(Exists("b.txt"));
  EXPECT_EQ(Slurp(dir.file("c.txt")), "A");
  EXPECT_EQ(Slurp(dir.file("d.txt")), "A");
  EXPECT_FALSE(Exists("e.txt"));
  EXPECT_TRUE(Exists("etst")) << "qoascii ran in the batch's folder";
  // The runner leaves the process in the batch's folder, so relative paths resolve there after the
  // run too.
  EXPECT_EQ(fs::current_path(), dir.path());
}

TEST_F(BatchRunner, RefusesWhatOnlyAShellCouldDo) {
  // Each of these needs something a plain list of copies, deletes and program starts lacks:
  // redirection, pipes, variables, wildcards, jumps, chaining or grouping.
  for (const char* line : {"echo hello > x.txt", "set A=1", "dwuwin /cmdI | more", "del *.txt", "goto end",
                           "if errorlevel 1 del a.txt", "call other.bat", "qoascii %1", "cd ..",
                           "if Exist a.txt echo yes", "dwuwin /cmdI && del a.txt", "(del a.txt)",
                           // a batch copies and deletes in its own folder only
                           "del ../a.txt", "del /tmp/a.txt", "del C:\\a.txt", "copy a.txt ..\\b.txt",
                           "if Exist a.txt del sub/../../a.txt", "copy /y /etc/passwd a.txt"}) {
    SCOPED_TRACE(line);
    // The lines share one fixture, so the messages must be emptied for the count of one to hold
    // for each line.
    messages.clear();
    // The harmless copy stands before the refused line on purpose. If lines were checked one at a
    // time while running, marker.txt would exist by the time the bad line was met.
    EXPECT_EQ(Run(Join({"copy a.txt marker.txt", line})), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.text(0).find(line), std::string::npos) << messages.text(0);
    EXPECT_FALSE(Exists("marker.txt")) << "nothing runs of a refused batch";
    // Many of the lines try to delete a.txt, and the next round needs it again.
    EXPECT_TRUE(Exists("a.txt"));
  }
}

// A subfolder that is a link to elsewhere: a copy into it and a delete in it do nothing there.
TEST_F(BatchRunner, LinkedSubfoldersDoNotLeadOutOfTheFolder) {
  fs::create_directories(dir.file("outside"));
  std::ofstream(dir.file("outside/keep.txt")) << "K";
  fs::create_directories(dir.file("batch/real"));
  // The paths through this link contain no .. and are not absolute, so their text gives no ground
  // for refusal. Where they really lead can only be found by resolving them when the command runs.
  fs::create_directory_symlink(dir.file("outside"), dir.file("batch/out"));
  std::ofstream(dir.file("batch/a.txt")) << "A";
  std::ofstream(dir.file("batch/real/gone.txt")) << "G";
  std::ofstream(dir.file("batch/run.bat"), std::ios::binary)
      << Join({"del out/keep.txt", "copy a.txt out/new.txt", "del real/gone.txt", "copy a.txt real/b.txt"});
  // Called directly because the batch's folder is a subfolder here, with outside next to it. The
  // result is still 1: the two commands through the link are skipped and do not stop the rest.
  EXPECT_EQ(RunTransferBatch(u"run.bat", U16(dir.file("batch"))), 1) << (messages.empty() ? "" : messages.text(0));
  EXPECT_EQ(Slurp(dir.file("outside/keep.txt")), "K");
  EXPECT_FALSE(fs::exists(dir.file("outside/new.txt")));
  EXPECT_FALSE(Exists("batch/real/gone.txt")) << "a real subfolder is the batch's";
  EXPECT_EQ(Slurp(dir.file("batch/real/b.txt")), "A");
}

TEST_F(BatchRunner, OtherProgramsRunOnlyWhenTheUserAgrees) {
  // The copy comes before the foreign program, so a missing marker.txt after the answer No shows
  // that the question is put before the first command.
  const std::string batch = Join({"copy a.txt marker.txt", "touch made.txt", "qoascii /seed etst_d.if etst"});
  // The answer has to be set before the run, since the question comes up inside it.
  messages.Answer(IDNO);
  EXPECT_EQ(Run(batch), 0);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("touch made.txt"), std::string::npos);
  // The mask leaves only the button set, whatever icon or default button flags are combined with
  // it.
  EXPECT_EQ(messages.messages()[0].flags & MB_TYPEMASK, MB_YESNO);
  EXPECT_FALSE(Exists("marker.txt"));
  EXPECT_FALSE(Exists("made.txt"));

  messages.clear();
  messages.Answer(IDYES);
  EXPECT_EQ(Run(batch), 1);
  EXPECT_TRUE(Exists("made.txt"));
  EXPECT_TRUE(Exists("etst"));
}

// A batch from a device's folder names its programs; only the installed transfer programs,
// by their real paths, run unasked.
TEST_F(BatchRunner, OnlyTheInstalledTransferProgramsRunUnasked) {
  // An impostor of each name in the batch's folder and below it.
  fs::create_directories(dir.file("sub"));
  for (const char* name : {"qoascii", "dwuwin", "sub/dwuwin", "qoascii.exe"}) {
    // The script writes its trace to an absolute path, so it is found whichever folder the
    // impostor was started from.
    std::ofstream(dir.file(name)) << "#!/bin/sh\ntouch " << dir.file("impostor.txt") << "\n";
    // Without the execute permission the impostor could not start at all, and its missing trace
    // would prove nothing.
    fs::permissions(dir.file(name), fs::perms::owner_all);
  }
  // The installed program under another name in the folder is still the installed one.
  fs::create_symlink(qotest::InstalledFolder() / "qoascii", dir.file("converter"));
  struct Case {
    const char* line;
    bool asked;
  };
  // A bare name, in any case and with or without .exe, means the installed program even though a
  // file of that name lies in the folder. A name with a path means that very file and leads to the
  // question, unless it resolves to the installed program as the converter link does.
  const Case cases[] = {{"qoascii /seed etst_d.if etst", false},  {"QOASCII.EXE /seed etst_d.if etst", false},
                        {"./qoascii /seed etst_d.if etst", true}, {"sub\\dwuwin /cmdI", true},
                        {"qoascii.exe /seed etst_d.if etst", false}, {"./converter /seed etst_d.if etst", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    messages.clear();
    // etst left from the round before would make the check for it succeed without the converter
    // having run.
    fs::remove(dir.file("etst"));
    if (c.asked) messages.Answer(IDNO);
    const int ran = Run(Join({c.line}));
    EXPECT_FALSE(Exists("impostor.txt")) << "nothing of the folder ran";
    if (c.asked) {
      EXPECT_EQ(ran, 0);
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.messages()[0].flags & MB_TYPEMASK, MB_YESNO);
      EXPECT_NE(messages.text(0).find(c.line), std::string::npos) << messages.text(0);
    } else {
      EXPECT_EQ(ran, 1) << (messages.empty() ? "" : messages.text(0));
      EXPECT_TRUE(messages.empty()) << messages.text(0);
      EXPECT_TRUE(Exists("etst")) << "the installed converter ran";
    }
  }
  // Agreed to, the folder's program runs: the question was about it.
  messages.clear();
  messages.Answer(IDYES);
  EXPECT_EQ(Run(Join({"./qoascii"})), 1);
  ASSERT_EQ(messages.count(), 1u);
  // The question shows the resolved path and not just the name in the batch, so the user can tell
  // this qoascii from the installed one.
  EXPECT_NE(messages.text(0).find(fs::canonical(dir.file("qoascii")).string()), std::string::npos) << messages.text(0);
  EXPECT_TRUE(Exists("impostor.txt"));
}

class CaptureLog : public CTransferLogView {
 public:
  // Keeps each path in UTF-8 so that it can be compared with the folder's own strings.
  void ShowLog(const std::u16string& path) override { shown.push_back(Utf16ToUtf8(path)); }
  std::vector<std::string> shown;
};

TEST_F(BatchRunner, ErrorLogShownAndRunFails) {
  CaptureLog log;
  SetTransferLogView(&log);
  // The copy itself succeeds. What makes the result 0 is that a dwu_err.log exists when the
  // commands are done.
  EXPECT_EQ(Run(Join({"copy a.txt dwu_err.log"})), 0);
  // The runner holds a bare pointer to the local log, so it must be withdrawn before the test
  // ends, also for the tests that follow.
  SetTransferLogView(nullptr);
  ASSERT_EQ(log.shown.size(), 1u);
  EXPECT_EQ(log.shown[0], dir.file("dwu_err.log"));
  // Without a log view the log's text is shown.
  EXPECT_EQ(Run(Join({"cls"})), 0);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("dwu_err.log:\n\nA"), std::string::npos) << messages.text(0);
}

TEST_F(BatchRunner, MissingBatchOrProgram) {
  EXPECT_EQ(RunTransferBatch(u"none.bat", U16(dir.str())), 0);
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("none.bat"), std::string::npos);
  messages.clear();
  messages.Answer(IDYES);
  EXPECT_EQ(Run(Join({"no-such-program-here /x"})), 0);
  // The first message is the question about the unknown program, answered with Yes; the second
  // reports that it could not be started.
  ASSERT_EQ(messages.count(), 2u);
  EXPECT_NE(messages.text(1).find("no-such-program-here"), std::string::npos);
}

}  // namespace
