#include "foundation/VersionInfo.h"

#include <link.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/ProgramVersion.h"
#include "foundation/TextConv.h"
#include "platform/File.h"
#include "support/ElfRecord.h"
#include "support/TempDir.h"

namespace {

using qel::CVersionInfo;
using qel::U16;
using qeltest::ElfWithRecord;

std::string OwnProgram() {
  std::string exe(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
  exe.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return exe;
}

const std::string kLibraryRecord =
    "QELVERSION 1\n"
    "FILEVERSION 5,24,5302,239\n"
    "PRODUCTVERSION 1,0,0,2\n"
    "TRANSLATION 0409 04b0\n"
    "TRANSLATION 0407 04b0\n"
    "STRING 040904b0\\FileDescription=English texts\n"
    "STRING 040904b0\\Comments=a=b\n";

TEST(VersionInfo, TheRunningProgramHasTheCompiledInVersion) {
  CVersionInfo own;
  EXPECT_EQ(own.fileVersion, U16(QEL_VERSION_TEXT));
  EXPECT_EQ(own.fileVersion, u"5,24,9147,239");
  EXPECT_EQ(own.productVersion, own.fileVersion);
  EXPECT_EQ(own.language, 0x0407);
  EXPECT_EQ(own.languageName, u"Deutsch (Deutschland)");
  EXPECT_EQ(own.stringValue, u"");

  CVersionInfo named(U16(OwnProgram()), u"040704b0", u"productname");  // keys ignore case
  EXPECT_EQ(named.fileVersion, own.fileVersion);
  EXPECT_EQ(named.stringValue, u"Qelstudio");
  CVersionInfo missingKey(U16(OwnProgram()), u"040704b0", u"CompanyName");
  EXPECT_EQ(missingKey.stringValue, u"");
  EXPECT_EQ(missingKey.fileVersion, own.fileVersion);
}

TEST(VersionInfo, AModuleIsReadFromTheFileThatHoldsIt) {
  CVersionInfo v(u"", u"", u"");
  v.LoadFromModule(nullptr, u"", u"");  // no module: nothing changes
  EXPECT_EQ(v.fileVersion, u"");
  v.LoadFromModule(reinterpret_cast<const void*>(&OwnProgram), u"", u"");
  EXPECT_EQ(v.fileVersion, u"5,24,9147,239");
  // The C library carries no record of ours.
  v.LoadFromModule(reinterpret_cast<const void*>(&dl_iterate_phdr), u"", u"");
  EXPECT_EQ(v.fileVersion, u"");
  EXPECT_EQ(v.language, 0);
}

TEST(VersionInfo, ALibraryRecordReadsBackInBothElfClasses) {
  qeltest::TempDir dir;
  for (bool is64 : {true, false}) {
    const std::string path = dir.file(is64 ? "qel_enu64.so" : "qel_enu32.so");
    ASSERT_TRUE(plat::WriteFileAtomic(path, ElfWithRecord(kLibraryRecord, is64)));
    CVersionInfo v(U16(path), u"040904b0", u"FileDescription");
    EXPECT_EQ(v.fileVersion, u"5,24,5302,239") << is64;
    EXPECT_EQ(v.productVersion, u"1,0,0,2") << is64;
    EXPECT_EQ(v.language, 0x0409) << is64;  // the first translation counts
    EXPECT_EQ(v.languageName, u"Englisch (Vereinigte Staaten)") << is64;
    EXPECT_EQ(v.stringValue, u"English texts") << is64;
    v.LoadFromFile(U16(path), u"040904b0", u"Comments");
    EXPECT_EQ(v.stringValue, u"a=b");
  }
}

TEST(VersionInfo, FilesWithoutAGoodRecordLeaveEverythingEmpty) {
  qeltest::TempDir dir;
  std::string exe;
  ASSERT_TRUE(plat::ReadWholeFile(OwnProgram(), exe));
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"text file", "FILEVERSION 1,2,3,4\n"},
      {"empty file", ""},
      {"cut-off program", exe.substr(0, 4096)},
      {"program without its section table", exe.substr(0, exe.size() - 100)},
      {"another magic", ElfWithRecord("QELVERSION 2\nFILEVERSION 1,2,3,4\nTRANSLATION 0407 04b0\n", true)},
      {"big-endian ELF", [] {
         std::string f = ElfWithRecord(kLibraryRecord, true);
         f[5] = 2;
         return f;
       }()},
      {"section table beyond the end", [] {
         std::string f = ElfWithRecord(kLibraryRecord, true);
         f[40 + 6] = 0x7f;
         return f;
       }()},
  };
  for (const auto& c : cases) {
    const std::string path = dir.file("probe");
    ASSERT_TRUE(plat::WriteFileAtomic(path, c.content));
    CVersionInfo v;  // starts with the program's version: every member must be emptied
    v.LoadFromFile(U16(path), u"040704b0", u"ProductName");
    EXPECT_EQ(v.fileVersion, u"") << c.what;
    EXPECT_EQ(v.productVersion, u"") << c.what;
    EXPECT_EQ(v.language, 0) << c.what;
    EXPECT_EQ(v.languageName, u"") << c.what;
    EXPECT_EQ(v.stringValue, u"") << c.what;
  }
  CVersionInfo missing(U16(dir.file("none.so")), u"", u"");
  EXPECT_EQ(missing.fileVersion, u"");
}

TEST(VersionInfo, BadVersionLinesLeaveOnlyThoseTextsEmpty) {
  qeltest::TempDir dir;
  struct Case {
    const char* line;
    std::u16string_view version;
  } cases[] = {
      {"FILEVERSION 5,24,9147,239", u"5,24,9147,239"},
      {"FILEVERSION 05,0,0,65535", u"5,0,0,65535"},
      {"FILEVERSION 5,24,65536,1", u""},
      {"FILEVERSION 5,24,9147", u""},
      {"FILEVERSION 5,24,9147,239,1", u""},
      {"FILEVERSION 5.24.9147.239", u""},
      {"FILEVERSION ", u""},
      {"FILEVERSION 5,24,9147,239\r", u"5,24,9147,239"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.file("lib.so");
    ASSERT_TRUE(plat::WriteFileAtomic(
        path, ElfWithRecord(std::string("QELVERSION 1\n") + c.line + "\nTRANSLATION 0407 04b0\n", true)));
    CVersionInfo v(U16(path), u"", u"");
    EXPECT_EQ(v.fileVersion, c.version) << c.line;
    EXPECT_EQ(v.language, 0x0407) << c.line;
  }
}

}  // namespace
