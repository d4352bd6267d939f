#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DwuFixture.h"
#include "transfer/DwuCmdl.h"
#include "transfer/DwuConsole.h"
#include "transfer/DwuRun.h"
#include "transfer/DwuSettings.h"

namespace {

using dwutest::spit;

class Cmdl : public dwutest::DwuTest {
 protected:
  DwuResult parse(std::vector<std::string> args, std::string* out = nullptr) {
    dwu_reset();
    args.insert(args.begin(), "dwuwin");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    testing::internal::CaptureStdout();
    DwuResult r = dwu_cmdl(argv.data(), static_cast<int>(argv.size()), &g_cmdpar);
    std::string o = testing::internal::GetCapturedStdout();
    if (out) *out = o;
    return r;
  }
};

TEST_F(Cmdl, ArgumentVectors) {
  struct Case {
    std::vector<std::string> args;
    DwuResult result;
    const char* devf;
    const char* cmd;
    const char* tab;
    const char* tid;
    int32_t test, ment;
  } cases[] = {
      {{"/devfdevtcp", "/cmdS", "/tabETST", "/tid0"}, 0, "devtcp", "S", "ETST", "0", -1, -1},
      {{"devtcp", "H", "PLST", "12", "plst.dat"}, 0, "devtcp", "H", "PLST", "12", -1, -1},
      {{"/devfd", "/cmdI", "/test5x", "/ment2"}, 0, "d", "I", "", "", 5, 2},
      {{"/devfd", "/cmdI", "/hostqo1"}, 0, "d", "I", "", "", -1, -1},
      {{"/cmdS"}, DWU_E_MISSING, "", "S", "", "", -1, -1},
      {{"/devfd"}, DWU_E_MISSING, "d", "", "", "", -1, -1},
      {{"/devfd", "/cmdS", "/xyz"}, DWU_E_OPTION, "d", "S", "", "", -1, -1},
      {{"/devfd", "/CMDS"}, DWU_E_OPTION, "d", "", "", "", -1, -1},
      {{"a", "b", "c", "d", "e", "f", "g"}, DWU_E_POSITION, "a", "b", "c", "d", -1, -1},
      {{"/devfd", "/cmd" + std::string(129, 'x')}, DWU_E_OPTION, "d", "", "", "", -1, -1},
      {{"/devf" + std::string(128, 'd'), "/cmdS"}, 0, nullptr, "S", "", "", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() ? c.args[0] + " ... " + c.args.back() : "");
    EXPECT_EQ(parse(c.args), c.result);
    if (c.devf) {
      EXPECT_STREQ(g_cmdpar.devf, c.devf);
    }
    EXPECT_STREQ(g_cmdpar.cmd, c.cmd);
    EXPECT_STREQ(g_cmdpar.tab, c.tab);
    EXPECT_STREQ(g_cmdpar.tid, c.tid);
    EXPECT_EQ(g_cmdpar.test, c.test);
    EXPECT_EQ(g_cmdpar.ment, c.ment);
  }
  EXPECT_EQ(std::strlen(g_cmdpar.devf), 128u);
}

TEST_F(Cmdl, MessagesAndUsage) {
  std::string out;
  parse({"/devfd", "/cmdS", "/nope"}, &out);
  EXPECT_EQ(out.rfind("\npassed parameter nr 3 is unknown\n", 0), 0u);
  EXPECT_NE(out.find("usage: dedoz /devf /cmd  /tab  /tid  /datf "), std::string::npos);
  EXPECT_NE(out.find("\n        /cmd : transmission command\n"), std::string::npos);
  EXPECT_NE(out.find("DeDoz WIN   Vers. 8.51   (DEU) \n"), std::string::npos);
  parse({"a", "b", "c", "d", "e", "f", "g"}, &out);
  EXPECT_EQ(out.rfind("\nparameter nr 7 without parameter prefix /\n", 0), 0u);
  parse({"/devfd", "/tab" + std::string(129, 't')}, &out);
  EXPECT_EQ(out.rfind("\npassed parameter nr 2 is too long\n", 0), 0u);
}

TEST_F(Cmdl, OverlongValuesAreCutAndMarked) {
  EXPECT_EQ(parse({"/devfd", "/cmdSxyz", "/tabTOOLONGNAME", "/tid0001", "/host" + std::string(40, 'h'),
                   "/ptabABCDEFGH"}),
            0);
  EXPECT_STREQ(g_cmdpar.cmd, "Sxyz");
  EXPECT_STREQ(g_cmdpar.tab, "TOOLON");
  EXPECT_STREQ(g_cmdpar.tid, "000");
  EXPECT_EQ(std::strlen(g_cmdpar.host), 21u);
  EXPECT_STREQ(g_cmdpar.ptab, "ABCDEF");
  EXPECT_EQ(g_cmdpar.cut, CMD_CUT_TAB | CMD_CUT_TID);
  EXPECT_EQ(g_cmdpar.test, -1) << "neighbouring fields untouched";
}

TEST_F(Cmdl, PositionalDelall) {
  EXPECT_EQ(parse({"dev", "S", "ETST", "x/DELALL", "skip1", "skip2", "skip3"}), 0);
  EXPECT_STREQ(g_cmdpar.ptab, "x/DELA") << "cut to its field";
  EXPECT_STREQ(g_cmdpar.tid, "");
  EXPECT_EQ(parse({"dev", "S", "ETST", "0", "etst.dat", "/DELALL"}), 0);
  EXPECT_STREQ(g_cmdpar.pext, "/DELALL");
}

TEST(CmdCheck, CommandTableAndScale) {
  struct Case {
    const char* cmd;
    const char* tab;
    const char* tid;
    DwuResult r;
    bool append;
    uint16_t option;
  } cases[] = {
      {"", "ETST", "0", DWU_E_ACTION, false, 0},
      {"S", "ETST", "-1", DWU_E_SCALE, false, 0},
      {"S", "ETST", "65", DWU_E_SCALE, false, 0},
      {"S", "ETST", "1000", DWU_E_SCALE, false, 0},
      {"S", "ETST", "064", 0, false, 0},
      {"S", "ETSTXYZ", "0", DWU_E_TABNAME, false, 0},
      {"C", "ETSTXYZ", "", 0, false, 0},
      {"Hx", "PLST", "1", 0, true, 0},
      {"SO", "PLST", "1", 0, false, 1},
      {"Nx", "PLST", "1", 0, false, 0},
  };
  for (const Case& c : cases) {
    TransferJob job{};
    EXPECT_EQ(dwu_cpar(&job, c.cmd, c.tab, c.tid), c.r) << c.cmd << " " << c.tab << " " << c.tid;
    EXPECT_EQ(job.append, c.append) << c.cmd;
    EXPECT_EQ(job.option, c.option) << c.cmd;
  }
}

TEST(CmdCheck, ParameterField) {
  CmdPar p{};
  TransferJob job{};
  std::strcpy(p.ptab, "AB");
  std::strcpy(p.ptyp, "XY");
  dwu_tpar(&job, &p);
  EXPECT_EQ(job.P_len, 12);
  EXPECT_STREQ(job.P_Feld, "AB    XY    ");
  CmdPar q{};
  std::strcpy(q.pext, "DELALL");
  dwu_tpar(&job, &q);
  EXPECT_STREQ(job.P_Feld, "DELALL");
  EXPECT_EQ(job.P_len, 6);
  CmdPar none{};
  dwu_tpar(&job, &none);
  EXPECT_EQ(job.P_len, 0);
}

class Settings : public dwutest::DwuTest {
 protected:
  void conf(const std::string& text) {
    spit(dir.file("dwu.cfg"), text);
    std::strcpy(g_cmdpar.conf, dir.file("dwu.cfg").c_str());
    dwu_conf_reset();
  }
  std::string get(const char* name) {
    testing::internal::CaptureStdout();
    const char* v = dwu_getenv(name);
    last_out = testing::internal::GetCapturedStdout();
    return v ? v : "<none>";
  }
  std::string last_out;
};

TEST_F(Settings, ConfigurationFileForms) {
  conf("DWU_BAUD=9600\r\n  DWU_RCMD 4\nDWU_DEVICE=\"COM 3 port\"\nLOGZ=  25 trailing\nNAME X=7\n");
  EXPECT_EQ(get("DWU_BAUD"), "9600");
  EXPECT_EQ(get("DWU_RCMD"), "4");
  EXPECT_EQ(get("DWU_DEVICE"), "COM 3 port") << "quotes keep blanks";
  EXPECT_EQ(get("LOGZ"), "25") << "without quotes the value ends at a blank";
  EXPECT_EQ(get("NAME"), "7") << "the name is cut at its first blank";
  EXPECT_EQ(get("dwu_baud"), "<none>") << "names are case sensitive";
  ::setenv("DWU_BAUD", "4800", 1);
  EXPECT_EQ(get("DWU_BAUD"), "4800") << "the environment wins";
}

TEST_F(Settings, FaultyFileGivesNothingAndIsReadAgain) {
  conf("DWU_BAUD=9600\n\nDWU_RCMD=2\n");
  EXPECT_EQ(get("DWU_BAUD"), "<none>");
  EXPECT_NE(last_out.find("fehlerhaft"), std::string::npos);
  spit(dir.file("dwu.cfg"), "DWU_BAUD=9600\n");
  EXPECT_EQ(get("DWU_BAUD"), "9600") << "read again while nothing was taken";
  spit(dir.file("dwu.cfg"), "DWU_BAUD=1200\n");
  EXPECT_EQ(get("DWU_BAUD"), "9600") << "kept in memory once read";
  g_cmdpar.conf[0] = '\0';
  dwu_conf_reset();
  EXPECT_EQ(get("DWU_BAUD"), "<none>");
}

TEST_F(Settings, SwitchesOfTheRun) {
  conf("DWU_LOCK=1\nDWU_WRNE=7\nLOGZ=1000000\nDWU_TCO=0\n");
  ::setenv("DWU_BREAK", "abc", 1);
  ::setenv("DWU_HDST", "2", 1);
  ::setenv("DWU_INIT", "/srv/dwu", 1);
  dwu_init();
  EXPECT_EQ(dwu_run.lock, 1);
  EXPECT_EQ(dwu_run.wrne, 0) << "outside 0..3 ignored";
  EXPECT_EQ(dwu_run.logz, 10000u);
  EXPECT_FALSE(dwu_run.tco);
  EXPECT_EQ(dwu_run.brk, 0) << "a text without digits reads as 0";
  EXPECT_EQ(dwu_run.hdst, 2);
  EXPECT_STREQ(dwu_run.initdir, "/srv/dwu");
  EXPECT_EQ(edv_conf.baud, 9600);
  EXPECT_EQ(edv_conf.window, 4);
  ::setenv("LOGZ", "0", 1);
  dwu_init();
  EXPECT_EQ(dwu_run.logz, 10000u);
  ::setenv("LOGZ", "999999", 1);
  dwu_init();
  EXPECT_EQ(dwu_run.logz, 999999u);
}

TEST(Timers, Defaults) {
  struct Case {
    uint32_t baud, pack;
    uint32_t k[5];
  } cases[] = {{19200, 0, {1252, 418, 209, 1364, 682}},
               {9600, 0, {2505, 836, 418, 2730, 1365}},
               {115200, 0, {1252, 68, 34, 226, 113}},
               {9600, 500, {1252, 418, 209, 1364, 682}},
               {2400, 0, {10023, 3344, 1672, 10920, 5460}},
               {0, 0, {0, 0, 0, 0, 0}}};
  dwu_reset();
  for (const Case& c : cases)
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(dwu_deftimer(k, c.baud, c.pack), c.k[k - 1]) << c.baud << " kind " << k;
  EXPECT_EQ(dwu_deftimer(6, 9600, 0), 0u);
  dwu_run.prot = 1;
  EXPECT_EQ(dwu_deftimer(1, 9600, 0), 1250u);
  EXPECT_EQ(dwu_deftimer(2, 9600, 0), 0u);
  dwu_reset();
}

TEST(Timers, RunValuesFromTheDeviceRecord) {
  dwu_reset();
  DeviceRecord r;
  dwu_devdefaults(&r);
  r.LOZE = 0;
  r.FRTI = 55;
  std::strcpy(r.PARI, "e");
  r.DDID = 2;
  dwu_ipar(&r);
  EXPECT_EQ(dwu_conf._tmo_exec, 1252u);
  EXPECT_EQ(edv_conf.pfTimer, 418u);
  EXPECT_EQ(edv_conf.frameTimer, 55u);
  EXPECT_EQ(edv_conf.parity, 'e');
  EXPECT_EQ(dwu_run.devno, 2);
  EXPECT_STREQ(edv_chan.ddId, "COM1");
  EXPECT_EQ(dwu_statline(0), -1);
  EXPECT_EQ(dwu_statline(24), 23);
  EXPECT_EQ(dwu_statline(26), -1);
  dwu_reset();
  dwu_run.hdst = 1;
  dwu_ipar(&r);
  EXPECT_EQ(dwu_run.pass, 1) << "DWU_HDST logs in with the date as password";
  EXPECT_EQ(std::strlen(dwu_run.ptxt), 17u);
  dwu_reset();
}

}  // namespace
