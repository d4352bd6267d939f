// The transfer driver against the simulated device: the restricted send with a parameter
// file, the listing of parameter records, the link statistics after a pass, the tables
// "BOKS  " and "BOKA  " and the fetch simulation.
#include <filesystem>

#include "TelFixture.h"
#include "transfer/DwuLine.h"
#include "transfer/TransHead.h"

namespace {

using dwutest::read_table;
using dwutest::slurp;
using dwutest::spit;
namespace fs = std::filesystem;

class Driver : public dwutest::TelTest {
 protected:
  sim::SimTable table = sim::sim_sample_table(10, 7);

  // The device with ARTI and an empty COPY, connected, and ARTI fetched into "arti".
  void fetched(sim::SimDeviceConfig cfg = {}) {
    device(cfg);
    dev->setTable("ARTI", table);
    dev->setTable("COPY", sim::SimTable{table.fields, {}});
    connect();
    TransferJob f = job('H', "ARTI", "arti");
    ASSERT_EQ(dwu_trans(&f), 0) << f._E_Status;
  }

  // A parameter file in the FILTER layout for the device's list of the last answer: every
  // field chosen, ARNU a key with the range from..to.
  void parameters(const std::string& name, int32_t from, int32_t to) {
    std::string path = dir.file(name);
    g_datafile = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(g_datafile, nullptr);
    std::snprintf(g_datapath, sizeof g_datapath, "%s", path.c_str());
    std::snprintf(g_tel.table, sizeof g_tel.table, "FILTER");
    TransferJob fj{};
    fj.letter = 'N';
    dwu_settext(fj.table, sizeof fj.table, "FILTER");
    std::vector<uint8_t> h;
    ASSERT_EQ(dwu_mkhead(h, &fj, 1), 0);
    TabHandle* t = tf_open(path.c_str());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(tf_reccount(t), static_cast<int32_t>(table.fields.size()));
    ASSERT_EQ(tf_goto(t, 1), 0);
    char sym[8] = {};
    tf_gettext(t, "SYMB", sym, sizeof sym);
    ASSERT_STREQ(sym, "ARNU");
    tf_putint(t, "KEYF", 1);
    tf_putlong(t, "MINI", from);
    tf_putlong(t, "MAXI", to);
    tf_close(t);
  }

  std::string batlog() { return slurp(dir.file("dwu_bat.log")); }

  // R of "arti" into COPY with the parameter file "param" for ARNU from..to.
  TransferJob restricted(int32_t from, int32_t to) {
    fetched();
    parameters("param", from, to);
    TransferJob r = job('R', "COPY", "arti");
    dwu_settext(r.parf, sizeof r.parf, "param");
    r.resume = true;
    return r;
  }
};

// The count before a restricted send leaves out the records outside the key range; the send
// carries exactly the others, and the request names every chosen field once.
TEST_F(Driver, RestrictedSendWithParameterFileSendsTheKeyRange) {
  TransferJob r = restricted(3, 7);
  EXPECT_EQ(dwu_trans(&r), 0) << r._E_Status;
  EXPECT_EQ(std::string(r.P_Feld, r.P_len), "ARNU,NAME,TEXT,DATU,PREI,KLEI,GROS,FLAG,HEXW,DATA;");
  EXPECT_EQ(r.total, 5u);
  EXPECT_EQ(r.done, 5u);
  sim::SimTable got = dev->table("COPY");
  ASSERT_EQ(got.records.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(got.records[i][0].num, static_cast<int64_t>(i + 3));
}

// No record in the range: a warning 25116 and nothing sent.
TEST_F(Driver, RestrictedSendWithoutABlockWarns) {
  TransferJob r = restricted(100, 200);
  EXPECT_EQ(dwu_trans(&r), 1);
  EXPECT_EQ(r._E_Status, 25116);
  EXPECT_EQ(r.total, 0u);
  EXPECT_TRUE(dev->table("COPY").records.empty());
}

// A fetch with a parameter file lists the non-zero numbers of each parameter record in the
// logs, in entries of at most 58 characters.
TEST_F(Driver, ParameterRecordsOfAFetchAreListed) {
  fetched();
  // One record of ARTI stands as the parameter file.
  std::string whole = slurp(dir.file("arti"));
  uint16_t first = static_cast<uint16_t>(static_cast<uint8_t>(whole[2946]) | static_cast<uint8_t>(whole[2947]) << 8);
  std::string one = whole.substr(0, 2946) + whole.substr(2946, first);
  one[2942] = 1, one[2943] = one[2944] = one[2945] = 0;
  spit(dir.file("param"), one);
  dwu_settext(g_cmdpar.parf, sizeof g_cmdpar.parf, "param");
  ASSERT_EQ(dwu_log_open(), 0);
  TransferJob h = job('H', "ARTI", "again");
  dwu_settext(h.parf, sizeof h.parf, "param");
  EXPECT_EQ(dwu_trans(&h), 0) << h._E_Status;
  dwu_log_close();
  std::string log = batlog();
  // The text lines of the listing, joined again.
  std::string text;
  for (size_t at = log.find("param( "); at != std::string::npos && at < log.size(); at += 80) {
    std::string line = log.substr(at, 58);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += log.substr(at, 58);
    if (line.find(" )") != std::string::npos) break;
  }
  const sim::SimRecord& r = table.records[0];
  char want[200];
  std::snprintf(want, sizeof want, "param( ARNU: %ld DATU: %ld PREI: %ld KLEI: %d ", static_cast<long>(r[0].num),
                static_cast<long>(r[3].num), static_cast<long>(r[4].num), static_cast<int>(r[5].num));
  EXPECT_EQ(text.rfind(want, 0), 0u) << text;
  EXPECT_NE(text.find(" )"), std::string::npos) << text;
}

// With DWU_HDST 1 every pass of an HDLC/A transfer is followed by the link's statistics.
TEST_F(Driver, LinkStatisticsFollowEachPass) {
  ::setenv("DWU_HDST", "1", 1);
  device();
  dev->setTable("ARTI", table);
  TransferJob j = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_tcm(&j, &g_device), 0) << j._E_Status;
  std::string log = batlog();
  EXPECT_NE(log.find("DeDoz    : HDLC/A transmission statistics"), std::string::npos);
  size_t at = log.find("         : iFramesSent   = ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(std::atoi(log.c_str() + at + 27), 0);
  for (const char* k : {"iFramesRecvd  = ", "uiFramesSent  = ", "uiFramesRecvd = ", "retries       = ",
                        "rejectsSent   = ", "rejectsRecvd  = ", "overflows     = "})
    EXPECT_NE(log.find(std::string("         : ") + k), std::string::npos) << k;
}

TEST_F(Driver, LinkStatisticsNeedTheBatchLogAndHdlc) {
  DwuResult st = 0;
  dwu_run.prot = 2;
  EXPECT_EQ(dwu_hdlcstat(&st), 3);
  EXPECT_EQ(st, 25136);
  dwu_run.prot = 1;
  EXPECT_EQ(dwu_hdlcstat(&st), 0);
  EXPECT_EQ(st, 0);
}

class Boka : public Driver {
 protected:
  sim::SimTable boka;
  void SetUp() override {
    Driver::SetUp();
    boka.fields = {{"BONU", 6, 6, 0, 999999, 1, 1}, {"STYP", 6, 5, 0, 99999, 0, 1}};
    for (int i = 0; i < 4; ++i) {
      sim::SimRecord r(2);
      r[0].num = i + 1;
      r[1].num = i == 1 ? 4 : 7;  // a complete booking ends with STYP 4 on this device
      boka.records.push_back(r);
    }
  }
  std::vector<int64_t> styps(const std::string& file) {
    std::vector<int64_t> out;
    for (const sim::SimRecord& r : read_table(dir.file(file), boka.fields)) out.push_back(r[1].num);
    return out;
  }
};

// A resumed fetch appending to BOKA marks the records after the last complete one first.
TEST_F(Boka, ResumedFetchMarksTheIncompleteTail) {
  device();
  dev->setTable("BOKA", boka);
  connect();
  TransferJob f = job('H', "BOKA", "boka");
  ASSERT_EQ(dwu_trans(&f), 0) << f._E_Status;
  EXPECT_EQ(styps("boka"), (std::vector<int64_t>{7, 4, 7, 7}));
  TransferJob a = job('H', "BOKA", "boka");
  a.append = a.resume = true;
  ASSERT_EQ(dwu_trans(&a), 0) << a._E_Status;
  EXPECT_EQ(styps("boka"), (std::vector<int64_t>{7, 4, 9999, 9999, 7, 4, 7, 7}));
}

// BOKS is fetched as BOKA into its data file and leaves the marker "BOKS" with a fresh
// header; a data file of another device version drops the marker first.
TEST_F(Boka, BoksFetchesBokaAndKeepsAMarker) {
  device();
  dev->setTable("BOKA", boka);
  connect();
  TransferJob f = job('H', "BOKS", "boka");
  ASSERT_EQ(dwu_trans(&f), 0) << f._E_Status;
  EXPECT_EQ(dev->requests().back(), "H BOKA  ");
  EXPECT_EQ(read_table(dir.file("boka"), boka.fields).size(), 4u);
  ASSERT_TRUE(fs::exists(dir.file("BOKS")));
  EXPECT_EQ(fs::file_size(dir.file("BOKS")), 2946u);

  // The device now refuses BOKA: a marker of the same version stays.
  dev->setError("BOKA", sim::SimErrorAnswer{52010, 3, "gesperrt"});
  TransferJob g = job('H', "BOKS", "boka");
  EXPECT_GE(dwu_trans(&g), 2);
  EXPECT_TRUE(fs::exists(dir.file("BOKS")));
  // The data file says another device version: the marker goes.
  std::string d = slurp(dir.file("boka"));
  TabHead th;
  ASSERT_TRUE(tab_head_read(reinterpret_cast<const uint8_t*>(d.data()), d.size(), th));
  ++d[16];  // block A: the device version
  spit(dir.file("boka"), d);
  TransferJob v = job('H', "BOKS", "boka");
  EXPECT_GE(dwu_trans(&v), 2);
  EXPECT_FALSE(fs::exists(dir.file("BOKS")));
}

// DWU_IMP names a prepared file (in DWU_DATA) that stands for the device's answer.
TEST_F(Driver, FetchSimulationCopiesThePreparedFile) {
  fetched();
  fs::create_directory(dir.file("imp"));
  fs::copy_file(dir.file("arti"), dir.file("imp/x_copy"));
  ::setenv("DWU_DATA", dir.file("imp").c_str(), 1);
  ::setenv("DWU_IMP", "x_", 1);
  size_t asked = dev->requests().size();
  TransferJob s = job('H', "ARTI", "copy");
  EXPECT_EQ(dwu_trans(&s), 0) << s._E_Status;
  EXPECT_EQ(s.done, 10u);
  EXPECT_EQ(s.total, 10u);
  EXPECT_EQ(slurp(dir.file("copy")), slurp(dir.file("arti")));
  EXPECT_EQ(dev->requests().size(), asked) << "no telegram";

  // A prepared file that is no table: the device is asked, and the old file stays until
  // its answer replaces it.
  spit(dir.file("imp/x_copy"), "no table");
  spit(dir.file("copy"), "old");
  dev->setError("ARTI", sim::SimErrorAnswer{52010, 3, "gesperrt"});
  TransferJob b = job('H', "ARTI", "copy");
  EXPECT_GE(dwu_trans(&b), 2);
  EXPECT_EQ(slurp(dir.file("copy")), "old");
  dev->clearError("ARTI");
  TransferJob c = job('H', "ARTI", "copy");
  EXPECT_EQ(dwu_trans(&c), 0) << c._E_Status;
  EXPECT_EQ(read_table(dir.file("copy"), table.fields).size(), 10u);
  ::unsetenv("DWU_DATA");
  ::unsetenv("DWU_IMP");
}

}  // namespace

namespace {

class DriverLists : public Driver {};

// A parameter file that chooses more fields than one telegram holds: the list keeps whole
// symbols up to the telegram's size and ends in ';', and P_len is what P_Feld holds.
TEST_F(DriverLists, ChosenFieldListIsCutToWholeSymbolsOfOneTelegram) {
  TransferJob r = restricted(1, 10);
  TabHandle* t = tf_open(dir.file("param").c_str());
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < 400; ++i) {
    ASSERT_EQ(tf_append(t), 0);
    char sym[8];
    std::snprintf(sym, sizeof sym, "Z%03d", i);
    tf_puttext(t, "SYMB", sym);
    tf_putint(t, "CONF", 1);
  }
  tf_close(t);
  ASSERT_EQ(dwu_chkhead(&r), 0) << r._E_Status;
  ASSERT_LE(r.P_len, TEL_MAXDATA);
  ASSERT_GT(r.P_len, TEL_MAXDATA - 5u);
  const std::string list(r.P_Feld, r.P_len);
  EXPECT_EQ(list.size() % 5, 0u) << "whole entries";
  EXPECT_EQ(list.back(), ';');
  EXPECT_EQ(list.substr(0, 5), "ARNU,");
  EXPECT_EQ(list.substr(list.size() - 10), "Z365,Z366;");
}

}  // namespace

namespace {

// Counting the records of a data file by their length words.
TEST(DriverCount, RecordsAreCountedByTheirLengthWords) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t count;
    uint16_t err;
  };
  const Case cases[] = {
      {{}, 0, 0},
      {{4, 0, 'a', 'b', 2, 0, 3, 0, 'c'}, 3, 0},
      {{0x69, 0x07}, -1, 25101},            // 1896 + 1 bytes
      {{4, 0, 'a', 'b', 1, 0}, -1, 25101},  // a length word below 2 never moves on
      {{4, 0, 'a', 'b', 9, 0, 'c'}, -1, 25135},  // the last record cut short
  };
  for (const Case& c : cases) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    const uint8_t head[3] = {'H', 'D', 'R'};
    std::fwrite(head, 1, 3, f);
    if (!c.bytes.empty()) std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    uint16_t err = 0;
    EXPECT_EQ(dwu_chkblk(f, 3, &err), c.count) << c.bytes.size();
    EXPECT_EQ(err, c.err) << c.bytes.size();
    if (c.count >= 0) {
      EXPECT_EQ(std::ftell(f), 3) << "left at the start";
    }
    std::fclose(f);
  }
}

}  // namespace
