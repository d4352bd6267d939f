// One table step against the simulated device: fetch and send of every field kind with the
// records compared field by field, special tables, failures and the data file they leave.
#include "TelFixture.h"

namespace {

using dwutest::read_table;
using dwutest::slurp;
using dwutest::spit;

class Transfer : public dwutest::TelTest {};

void expect_same(const std::vector<sim::SimRecord>& got, const std::vector<sim::SimRecord>& want,
                 const std::vector<sim::SimField>& fields) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    for (size_t k = 0; k < fields.size(); ++k)
      EXPECT_EQ(got[i][k], want[i][k]) << "record " << i << " field " << fields[k].sym;
}


TEST_F(Transfer, FetchTableFieldByField) {
  device();
  sim::SimTable t = sim::sim_sample_table(25);
  dev->setTable("ARTI", t);
  connect();
  TransferJob j = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_trans(&j), 0) << j._E_Status;
  EXPECT_EQ(j.done, 25u);
  auto got = read_table(dir.file("arti"), t.fields);
  expect_same(got, t.records, t.fields);
}

TEST_F(Transfer, SendTableFieldByField) {
  device();
  sim::SimTable t = sim::sim_sample_table(40, 11);
  dev->setTable("ARTI", t);
  sim::SimTable empty;
  empty.fields = t.fields;
  dev->setTable("COPY", empty);
  connect();
  TransferJob f = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&f), 0);
  TransferJob s = job('S', "COPY", "arti");
  s.resume = true;
  EXPECT_EQ(dwu_trans(&s), 0) << s._E_Status;
  EXPECT_EQ(s.blocks, 40);
  sim::SimTable got = dev->table("COPY");
  expect_same(got.records, t.records, t.fields);
}

// Records from a memory buffer go out as they stand; a send that claims more records than
// its buffer holds stops at the buffer's end instead of reading past it.
TEST_F(Transfer, MemoryBufferSendStaysInsideTheBuffer) {
  device();
  sim::SimTable t = sim::sim_sample_table(6);
  sim::SimTable empty;
  empty.fields = t.fields;
  dev->setTable("COPY", empty);
  connect();
  std::vector<uint8_t> mem;
  for (const sim::SimRecord& r : t.records) {
    std::vector<uint8_t> b = sim::sim_pack(t.fields, r, true);
    mem.insert(mem.end(), b.begin(), b.end());
  }
  TransferJob s = job('S', "COPY", "");
  s.dataletter = 'S';
  s.membuf = mem.data();
  s.memcap = static_cast<uint32_t>(mem.size());
  s.reclen = sim::sim_reclen(t.fields);
  s.done = 6;
  ASSERT_EQ(dwu_trans(&s), 0) << s._E_Status;
  expect_same(dev->table("COPY").records, t.records, t.fields);

  dev->setTable("COPY", empty);
  TransferJob o = s;
  o.done = 7;
  EXPECT_EQ(dwu_trans(&o), 3);
  EXPECT_EQ(o._E_Status, 25150);
}

TEST_F(Transfer, SingleAnswersWriteTheirFiles) {
  sim::SimDeviceConfig cfg;
  cfg.version = 2;
  cfg.revision = 60;
  device(cfg);
  dev->setTable("ARTI", sim::sim_sample_table(1));
  connect();
  TransferJob p = job('N', "PROG", "prog");
  ASSERT_EQ(dwu_trans(&p), 0);
  TabHandle* h = tf_open(dir.file("prog").c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(tf_devversion(h), 260);
  EXPECT_STREQ(tf_progno(h), "SIM-0001");
  tf_close(h);

  TransferJob w = job('N', "WARE", "ware");
  ASSERT_EQ(dwu_trans(&w), 0);
  std::string ware = slurp(dir.file("ware"));
  ASSERT_EQ(ware.size(), 2946u + 10u);
  EXPECT_EQ(static_cast<uint8_t>(ware[2946]), 10);
  EXPECT_EQ(l64_value(l64_get_file(reinterpret_cast<const uint8_t*>(ware.data()) + 2948)), 4711);

  TransferJob a = job('N', "PARA", "para");
  std::memcpy(a.P_Feld, "ARTI  ", 6);
  a.P_len = 6;
  ASSERT_EQ(dwu_trans(&a), 0);
  std::string para = slurp(dir.file("para"));
  TabHead ph;
  ASSERT_TRUE(tab_head_read(reinterpret_cast<const uint8_t*>(para.data()), para.size(), ph));
  ASSERT_EQ(ph.fields.size(), 10u);
  EXPECT_EQ(std::string(ph.fields[9].sym, 4), "DATA");
  EXPECT_EQ(para.size(), 2946u) << "the attribute list alone, no records";

  TransferJob u = job('N', "UHR", "");
  u.dataletter = 'S';
  ASSERT_EQ(dwu_trans(&u), 0);
  std::time_t now = std::time(nullptr);
  struct tm lt {};
  localtime_r(&now, &lt);
  EXPECT_NEAR(static_cast<double>(dev->clock()), static_cast<double>(dwu_mktime(&lt)), 5.0);

  // A device of 2.60 takes the six-byte TIME field: SOUT, MENU, AUSW.
  TransferJob t = job('N', "TIME", "");
  t.dataletter = 'S';
  g_device.SOUT = 300;
  g_device.MENU = 7;
  g_device.AUSW = 100;
  dwu_timerec(&t, &g_device, -1);
  ASSERT_EQ(t.P_len, 6u);
  ASSERT_EQ(dwu_trans(&t), 0);
  EXPECT_EQ(dev->timeField(), (std::vector<uint8_t>{1, 44, 0, 7, 0, 100}));
}

TEST_F(Transfer, TimeFieldByDeviceVersion) {
  struct Case {
    uint16_t version, revision;
    char styp;
    uint32_t len;
  };
  for (Case c : {Case{2, 10, 'S', 14}, Case{1, 20, 'S', 8}, Case{2, 50, 'S', 6}, Case{2, 80, 'A', 14},
                 Case{2, 81, 'A', 6}}) {
    g_devident.version = c.version;
    g_devident.revision = c.revision;
    dwu_run.styp = c.styp;
    dwu_run.inmo = 1;
    TransferJob t = job('N', "TIME", "");
    DeviceRecord rec{};
    rec.MENU = 5;
    rec.SOUT = 9;
    rec.AUSW = 3;
    dwu_timerec(&t, &rec, -1);
    EXPECT_EQ(t.P_len, c.len) << c.version << "." << c.revision;
    if (c.len == 8) {
      EXPECT_EQ(std::string(t.P_Feld, 8), std::string("\0\5\0\11\0\0\0\3", 8));
    }
  }
}

TEST_F(Transfer, FailedFetchKeepsThePreviousFile) {
  device();
  dev->setTable("ARTI", sim::sim_sample_table(30));
  connect();
  TransferJob f = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&f), 0);
  std::string before = slurp(dir.file("arti"));
  dev->setTable("ARTI", sim::sim_sample_table(30, 99));
  dev->breakAfterBlocks(10, 2500);
  TransferJob g = job('H', "ARTI", "arti");
  EXPECT_GE(dwu_trans(&g), 2);
  EXPECT_EQ(slurp(dir.file("arti")), before);
  // What came is kept beside it, header and records, the header's count matching them.
  const sim::SimTable want = sim::sim_sample_table(30, 99);
  const auto part = dwutest::read_table(dir.file("arti.partial"), want.fields);
  ASSERT_EQ(part.size(), 10u);
  for (size_t i = 0; i < part.size(); ++i) EXPECT_TRUE(part[i] == want.records[i]) << i;
  TabHandle* h = tf_open(dir.file("arti.partial").c_str());
  ASSERT_TRUE(h);
  EXPECT_EQ(tf_reccount(h), 10);
  tf_close(h);
  EXPECT_NE(g_partial.find("arti.partial"), std::string::npos) << g_partial;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string n = e.path().filename().string();
    EXPECT_TRUE(n.find("arti.") == std::string::npos || n == "arti.partial") << e.path();
  }
  // A whole fetch afterwards makes the part stale.
  TransferJob k = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&k), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("arti.partial")));
  EXPECT_TRUE(g_partial.empty());
}

TEST_F(Transfer, DeviceErrorReports) {
  device();
  dev->setTable("ARTI", sim::sim_sample_table(3));
  connect();
  dev->setError("ARTI", sim::SimErrorAnswer{52077, 9, "Tabelle gesperrt"});
  TransferJob f = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_trans(&f), 9);
  EXPECT_EQ(f._E_Status, 52077);
  EXPECT_STREQ(f.errtext, "Tabelle gesperrt");
  EXPECT_FALSE(std::filesystem::exists(dir.file("arti")));
  dev->setError("ARTI", sim::SimErrorAnswer{52078, 10, "schwer"});
  TransferJob g = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_trans(&g), 3);
  EXPECT_EQ(g._E_Status, 25098);
}

TEST_F(Transfer, LoginRefused) {
  sim::SimDeviceConfig cfg;
  cfg.password = "geheim";
  device(cfg);
  dwu_settext(dwu_run.ptxt, sizeof dwu_run.ptxt, "falsch");
  ASSERT_EQ(dwu_open(), 0);
  TransferJob cj{};
  uint16_t st = 0;
  EXPECT_EQ(dwu_batch_con(&cj, &st), 6);
  EXPECT_EQ(st, 52001);
  EXPECT_EQ(dev->refusedLogins(), 1);
  dwu_settext(dwu_run.ptxt, sizeof dwu_run.ptxt, "geheim");
  EXPECT_EQ(dwu_batch_con(&cj, &st), 0);
  EXPECT_EQ(dev->logins(), 1);
}

TEST_F(Transfer, SendWithoutRecordsAndDelall) {
  device();
  sim::SimTable t = sim::sim_sample_table(4);
  dev->setTable("ARTI", t);
  connect();
  TransferJob f = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&f), 0);
  std::string whole = slurp(dir.file("arti"));
  spit(dir.file("head"), whole.substr(0, 2946));
  // The header says 4 records: a header-only copy must say none.
  std::string h = whole.substr(0, 2946);
  h[2942] = h[2943] = h[2944] = h[2945] = 0;
  spit(dir.file("head"), h);
  TransferJob s = job('S', "ARTI", "head");
  EXPECT_EQ(dwu_trans(&s), 0);
  EXPECT_EQ(s._E_Status, 25149);
  std::memcpy(s.P_Feld, "DELALL", 6);
  s.P_len = 6;
  EXPECT_EQ(dwu_trans(&s), 0) << s._E_Status;
  EXPECT_TRUE(dev->table("ARTI").records.empty());
}

}  // namespace

namespace {

class Restricted : public dwutest::TelTest {};

// R names the key fields in its request and sends the records; a key above its maximum goes
// as the maximum and the step reports it.
TEST_F(Restricted, SendsKeysAndClampsKeyValues) {
  device();
  sim::SimTable t = sim::sim_sample_table(6, 3);
  t.records[2][0].num = 5000000;  // ARNU: maximum 999999
  dev->setTable("ARTI", t);
  sim::SimTable e;
  e.fields = t.fields;
  dev->setTable("COPY", e);
  connect();
  TransferJob f = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&f), 0);
  TransferJob r = job('R', "COPY", "arti");
  r.resume = true;
  EXPECT_EQ(dwu_trans(&r), 3);
  EXPECT_EQ(r._E_Status, 25112);
  EXPECT_EQ(std::string(r.P_Feld, r.P_len), "ARNU;");
  sim::SimTable got = dev->table("COPY");
  ASSERT_EQ(got.records.size(), 6u);
  EXPECT_EQ(got.records[2][0].num, 999999);
  EXPECT_TRUE(got.records[5] == t.records[5]);
}

}  // namespace
