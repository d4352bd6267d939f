#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "DwuFixture.h"
#include "transfer/DwuConsole.h"
#include "transfer/DwuLog.h"

namespace {

using dwutest::slurp;
using dwutest::spit;

class Logs : public dwutest::DwuTest {
 protected:
  void SetUp() override {
    DwuTest::SetUp();
    ::setenv("DWU_LOG", dir.str().c_str(), 1);
    dwu_run.banner_start = dwu_run.banner_end = false;
  }
  std::string bat() { return slurp(dir.file("dwu_bat.log")); }
  static std::string line(const std::string& f, size_t k) { return f.substr((k - 1) * 80, 80); }
  void entry(const std::string& text) {
    elog_clear();
    elog.kind = 1;
    elog_settext(text.c_str());
    elog_write();
  }
};

TEST_F(Logs, BatchLogIsARingOfLogzLines) {
  dwu_run.logz = 6;
  ASSERT_EQ(dwu_log_open(), 0);  // two blank lines: 2 and 3
  entry("first");                 // 4
  entry("second");                // 5
  dwu_log_close();
  std::string f = bat();
  ASSERT_EQ(f.size(), 5u * 80);
  EXPECT_EQ(line(f, 1), std::string("     5") + std::string(72, ' ') + "\r\n");
  EXPECT_NE(line(f, 4).find("| first"), std::string::npos);
  EXPECT_EQ(line(f, 4).substr(78), "\r\n") << "every line takes 80 bytes";

  ASSERT_EQ(dwu_log_open(), 0);  // 6 (blank), then the ring is full
  entry("third");                 // wraps: counter line 1, written to line 2
  entry("fourth");                // line 3
  dwu_log_close();
  f = bat();
  ASSERT_EQ(f.size(), 6u * 80) << "never beyond LOGZ lines";
  EXPECT_EQ(line(f, 1).substr(0, 6), "     4");
  EXPECT_NE(line(f, 3).find("| third"), std::string::npos);
  EXPECT_NE(line(f, 4).find("| fourth"), std::string::npos);
  EXPECT_NE(line(f, 5).find("| second"), std::string::npos) << "older lines stay until overwritten";

  // A full ring continues after the line that its counter names.
  ASSERT_EQ(dwu_log_open(), 0);
  entry("fifth");
  dwu_log_close();
  f = bat();
  EXPECT_NE(line(f, 2).find("| fifth"), std::string::npos) << "after the two blank lines of the start";
  EXPECT_EQ(line(f, 1).substr(0, 6), "     2");
}

TEST_F(Logs, EntriesAreCutTo58AndGoWhereTheirKindSays) {
  std::string err = dir.file("err.log");
  ASSERT_EQ(dwu_err_open(err.c_str()), 0);
  ASSERT_EQ(dwu_log_open(), 0);
  std::string hundred(100, 'x');
  elog_clear();
  elog.letter = 'S';
  std::strcpy(elog.table, "ETST");
  elog.total = 12;
  elog.done = 3;
  elog_final(hundred.c_str(), 3, 25212, 4);
  elog_final("only in the error file", 2, 0, 0);
  elog_final("only in the logs", 1, 0, 0);
  dwu_log_close();
  std::string e = slurp(err), b = bat(), c = slurp(dir.file("dwu_cmd.log"));
  EXPECT_EQ(e.rfind("Fehlerdatei DeDoz\r\n\r\nDeDoz    : Version      08.51.08.00\r\n", 0), 0u);
  EXPECT_NE(e.find("| " + std::string(58, 'x') + "\r\n"), std::string::npos);
  EXPECT_EQ(e.find(std::string(59, 'x')), std::string::npos);
  EXPECT_NE(e.find("| S   ETST @  0 #M       12 #B        3 Q25212 L4\r\n"), std::string::npos)
      << "field line of the error file is not padded";
  EXPECT_NE(e.find("only in the error file"), std::string::npos);
  EXPECT_EQ(e.find("only in the logs"), std::string::npos);
  EXPECT_NE(b.find(std::string(58, 'x') + "\r\n"), std::string::npos);
  EXPECT_EQ(b.find("only in the error file"), std::string::npos);
  EXPECT_NE(c.find("Q25212 L4"), std::string::npos) << "the command log has the field lines";
  EXPECT_EQ(c.find("xxx"), std::string::npos);
}

TEST_F(Logs, EmptyFilesAreRemovedAtTheEnd) {
  std::string err = dir.file("DWU_ERR.LOG");
  ASSERT_EQ(dwu_err_open(err.c_str()), 0);
  dwu_run.banner_start = false;
  ASSERT_EQ(dwu_log_open(), 0);
  dwu_log_close();
  EXPECT_FALSE(std::filesystem::exists(err));
  EXPECT_FALSE(std::filesystem::exists(dir.file("dwu_cmd.log")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("dwu_bat.log")));
}

TEST_F(Logs, ErrorFileNameOrderAndCaseInsensitiveMatch) {
  spit(dir.file("Dwu_Err.Log"), "old\r\n");
  DeviceRecord r{};
  dwu_ilog(&r);  // neither /err nor ELOG nor DWU_ERR: dwu_err.log in DWU_LOG, as every other way
  EXPECT_EQ(std::string(dwu_conf._errlog), dir.str() + "/dwu_err.log");
  elog_final("appended", 2, 0, 0);
  dwu_err_close();
  EXPECT_NE(slurp(dir.file("Dwu_Err.Log")).find("old\r\n"), std::string::npos) << "found ignoring case";
  EXPECT_NE(slurp(dir.file("Dwu_Err.Log")).find("appended"), std::string::npos);
  std::strcpy(r.ELOG, dir.file("elog.log").c_str());
  dwu_ilog(&r);
  EXPECT_EQ(std::string(dwu_conf._errlog), dir.file("elog.log"));
  std::strcpy(g_cmdpar.err, dir.file("cmdl.log").c_str());
  dwu_ilog(&r);
  EXPECT_EQ(std::string(dwu_conf._errlog), dir.file("cmdl.log"));
  dwu_err_close();
}

TEST_F(Logs, DevdumpNeverCarriesThePassword) {
  ASSERT_EQ(dwu_log_open(), 0);
  DeviceRecord r;
  dwu_devdefaults(&r);
  std::strcpy(r.PTXT, "Geheim123");
  r.PASS = 1;
  dwu_devdump(&r);
  dwu_log_close();
  std::string b = bat();
  EXPECT_NE(b.find("| PTXT: "), std::string::npos);
  EXPECT_EQ(b.find("Geheim123"), std::string::npos);
  EXPECT_NE(b.find("| BLCK: 0"), std::string::npos);
}

TEST(StatusLine, UpdateCodes) {
  dwu_reset();
  g_tel.letter = 'S';
  std::strcpy(g_tel.table, "PLST");
  g_tel.scale = 7;
  g_tel._arec = 42;
  g_tel._maxrec = 1000;
  g_tel._waits = 3;
  g_tel._Q_Nummer = 25212;
  ASSERT_EQ(dwu_status('P'), 0);
  const std::string& l = dwu_statbuf();
  ASSERT_EQ(l.size(), 80u);
  EXPECT_EQ(l.substr(0, 25), "DeDoz WIN   Vers. 8.51   ");
  EXPECT_EQ(l.substr(25, 13), "S   PLST @  7");
  ASSERT_EQ(dwu_status('T'), 0);
  EXPECT_EQ(l.substr(65, 5), "    3");
  EXPECT_EQ(l.substr(72, 5), "25212");
  EXPECT_EQ(l.substr(53, 9), "         ") << "T leaves records done alone";
  ASSERT_EQ(dwu_status('A'), 0);
  EXPECT_EQ(l.substr(53, 9), "       42");
  ASSERT_EQ(dwu_status('M'), 0);
  EXPECT_EQ(l.substr(41, 9), "     1000");
  EXPECT_EQ(dwu_status('Q'), DWU_E_STATUS);
  ASSERT_EQ(dwu_status('C'), 0);
  EXPECT_EQ(l, std::string(80, ' '));
  dwu_reset();
}

}  // namespace
