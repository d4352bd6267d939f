// Records in the TCP text form: packed into a data telegram, carried over 127.0.0.1 by the
// simulated device and unpacked again, field by field, with '@' escapes on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "DwuFixture.h"
#include "TelFixture.h"
#include "platform/File.h"
#include "tools/simdevice/SimTcpText.h"
#include "platform/ByteOrder.h"
#include "transfer/EdvTel.h"
#include "transfer/FieldWidth.h"
#include "transfer/RecConv.h"
#include "transfer/TcpText.h"
#include "transfer/TransHead.h"

namespace {

using Fields = SimTcpText::Fields;
const std::string E(1, '\x1B');

struct Def {
  const char* sym;
  uint8_t typ;
  int16_t len;
  uint8_t opt;
};
const Def kDefs[] = {{"NUMM", TF_INTEGER, 6, 1},  {"NAME", TF_STRING, 21, 1},   {"KURZ", TF_INTEGER, 3, 1},
                     {"GROS", TF_INTEGER, 12, 1}, {"DATA", TF_VARDATA, 12, 1},  {"HEXW", TF_INTBFHX, 8, 1},
                     {"FEHL", TF_INTEGER, 6, 0}};
constexpr int kN = sizeof kDefs / sizeof kDefs[0];

class TcpRecords : public dwutest::DwuTest {
 protected:
  void SetUp() override {
    DwuTest::SetUp();
    g_tcptel = TcpTel{};
    tcp_reset(m.get());
    dwu_run.tco = true;
    g_tel._Q_Feldanz = kN;
    uint16_t ofs = 0;
    for (int i = 0; i < kN; ++i) {
      TabField& f = g_tel._Q_Feld[i];
      std::memcpy(f.sym, kDefs[i].sym, 4);
      f.typ = kDefs[i].typ;
      f.len = kDefs[i].len;
      f.opt = kDefs[i].opt;
      f.key = i == 0;
      uint16_t e = 0;
      width[i] = dwu_filewidth(f.typ, f.len, TAB_HEAD_HE93, &e);
      offset[i] = ofs;
      ofs = static_cast<uint16_t>(ofs + width[i]);
    }
    reclen = ofs;
    uint32_t sum = 0;
    ASSERT_EQ(PCgetlen(&sum, 1), 0);
    std::snprintf(g_tel.table, sizeof g_tel.table, "ARTI  ");
    g_tel.letter = 'S';
    g_tel.scale = 1;
  }
  void TearDown() override {
    TCPExit();
    DwuTest::TearDown();
  }
  void connect(SimTcpText* dev) {
    std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "127.0.0.1");
    edv_chan.PortAddr = dev->port();
    dwu_conf._modart = 4;
    edv_conf.retry = 3;
    ASSERT_EQ(TCPInit(&edv_chan, &edv_conf, &dwu_conf), RET_OK);
  }
  std::vector<uint8_t> record(int32_t numm, const std::string& name, int16_t kurz, int64_t gros,
                              const std::string& data, uint32_t hexw) {
    std::vector<uint8_t> r(reclen, 0);
    plat::PutLe32(&r[offset[0]], static_cast<uint32_t>(numm));
    std::memcpy(&r[offset[1]], name.data(), name.size());
    plat::PutLe16(&r[offset[2]], static_cast<uint16_t>(kurz));
    l64_put_file(&r[offset[3]], l64_make(gros));
    inmo_put16(&r[offset[4]], static_cast<uint16_t>(data.size()), dwu_run.inmo);
    std::memcpy(&r[offset[4] + 2], data.data(), data.size());
    plat::PutLe32(&r[offset[5]], hexw);
    plat::PutLe32(&r[offset[6]], 99);
    return r;
  }
  FILE* file_with(const std::vector<std::vector<uint8_t>>& recs) {
    FILE* f = std::tmpfile();
    for (const auto& r : recs) {
      uint8_t lw[2];
      plat::PutLe16(lw, static_cast<uint16_t>(r.size() + 2));
      std::fwrite(lw, 1, 2, f);
      std::fwrite(r.data(), 1, r.size(), f);
    }
    std::rewind(f);
    return f;
  }
  std::vector<uint8_t> read_back(FILE* f) {
    std::rewind(f);
    uint8_t lw[2];
    if (std::fread(lw, 1, 2, f) != 2) return {};
    std::vector<uint8_t> r(plat::GetLe16(lw) - 2u, 0);
    if (std::fread(r.data(), 1, r.size(), f) != r.size()) return {};
    return r;
  }
  std::string sent() const { return std::string(reinterpret_cast<const char*>(m->s_buff), m->s_widx); }

  std::unique_ptr<TCPMSG> m = std::make_unique<TCPMSG>();
  FieldBlockList fbl{};
  uint16_t width[kN] = {}, offset[kN] = {}, reclen = 0;
};

// The device sends the data telegram back as a fetch block.
SimTcpText::Pieces echo_as_block(const Fields& req) {
  Fields f = req;
  if (f.size() < 3) return {};
  f[1] = "h" + f[1].substr(1);
  f.back() = "BLK 1";
  return {SimTcpText::telegram(f) + SimTcpText::telegram({"QUIT0", "BLK "})};
}

TEST_F(TcpRecords, RecordGoesOutAsSymbolAndEscapedText) {
  FILE* f = file_with({record(123, std::string("a\nb@c"), -7, 1234567890123LL, std::string("\0\1@x", 4),
                              4000000000u)});
  ASSERT_EQ(PCread(f, reclen, m.get(), &fbl, false, 250, 4, 1), 0);
  EXPECT_EQ(sent(), "ARTI  " + E + "S01" + E + "NUMM123" + E + "NAMEa@0Ab@40c" + E + "KURZ-7" + E +
                        "GROS1234567890123" + E + "DATA@00@01@40x" + E + "HEXW4000000000" + E + "BLK 1" + E)
      << "a field without the optional flag stays home";
  EXPECT_EQ(g_tel._datlen, m->s_widx);
  EXPECT_EQ(g_tel._arec, 1u);
  EXPECT_EQ(PCread(f, reclen, m.get(), &fbl, false, 250, 4, 1), 3) << "no record left";
  EXPECT_EQ(g_tel._Q_Nummer, 25149);
}

TEST_F(TcpRecords, RoundTripOverLoopbackFieldByField) {
  SimTcpText dev;
  dev.responder = echo_as_block;
  connect(&dev);
  const std::string name = std::string("x@y\x1B") + "z\x7f";
  const std::string data("@@\0\x1B", 4);
  std::vector<uint8_t> orig = record(-5, name, 32000, -9000000000LL, data, 0xFFFFFFFFu);
  FILE* in = file_with({orig});
  ASSERT_EQ(PCread(in, reclen, m.get(), &fbl, false, 250, 4, 1), 0);
  std::fclose(in);
  m->t_kind = TCP_K_DATA;
  ASSERT_EQ(TCPPut(m.get()), 0);

  m->t_kind = TCP_K_FETCH;
  m->r_bstat = m->r_tstat = TCP_BUF_EMPTY;
  ASSERT_EQ(TCPCheckGet(m.get()), 0);
  ASSERT_EQ(m->r_bstat, TCP_BUF_COMPL);
  EXPECT_EQ(m->r_AktIdent, 'h');
  FILE* out = std::tmpfile();
  g_tel._arec = 0;
  ASSERT_EQ(PCwrite(out, reclen, m.get(), &fbl, false, 250), 0);
  EXPECT_EQ(g_tel._arec, 1u);
  std::vector<uint8_t> got = read_back(out);
  std::fclose(out);
  ASSERT_EQ(got.size(), orig.size());
  EXPECT_EQ(static_cast<int32_t>(plat::GetLe32(&got[offset[0]])), -5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&got[offset[1]])), name);
  EXPECT_EQ(static_cast<int16_t>(plat::GetLe16(&got[offset[2]])), 32000);
  EXPECT_EQ(l64_value(l64_get_file(&got[offset[3]])), -9000000000LL);
  EXPECT_EQ(inmo_get16(&got[offset[4]], dwu_run.inmo), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&got[offset[4] + 2]), 4), data);
  EXPECT_EQ(plat::GetLe32(&got[offset[5]]), 0xFFFFFFFFu);
  EXPECT_EQ(plat::GetLe32(&got[offset[6]]), 0u) << "not sent, not filled";
}

TEST_F(TcpRecords, BlockWithoutListFieldsIsAWaitingFrame) {
  SimTcpText dev;
  dev.responder = [](const Fields&) {
    return SimTcpText::Pieces{SimTcpText::telegram({"ARTI  ", "h01", "WAIT", "BLK 1", "QUIT0", "BLK "})};
  };
  connect(&dev);
  m->t_kind = TCP_K_FETCH;
  g_tel.letter = 'H';
  ASSERT_EQ(TCPPut(m.get()), 0);
  m->r_bstat = m->r_tstat = TCP_BUF_EMPTY;
  ASSERT_EQ(TCPCheckGet(m.get()), 0);
  FILE* out = std::tmpfile();
  EXPECT_EQ(PCwrite(out, reclen, m.get(), &fbl, false, 250), 1);
  EXPECT_EQ(g_tel._Q_Nummer, 25100);
  EXPECT_EQ(std::ftell(out), 0L) << "nothing written";
  std::fclose(out);
}

TEST_F(TcpRecords, VarstructTextForm) {
  uint8_t vs[12] = {};
  plat::PutLe16(vs, 6);  // kind word and two 16-bit numbers
  plat::PutLe16(vs + 2, 1);
  plat::PutLe16(vs + 4, 0x0140);
  plat::PutLe16(vs + 6, 0x1B00);
  uint8_t text[64];
  uint16_t n = 0;
  ASSERT_EQ(dwu_lsvvst(vs, sizeof vs, text, sizeof text, &n, 1), RET_OK);
  uint8_t back[12] = {};
  uint16_t w = 0;
  ASSERT_EQ(dwu_lsvvst(text, n, back, sizeof back, &w, 2), RET_OK);
  EXPECT_EQ(std::memcmp(vs, back, 8), 0);
  for (uint16_t i = 0; i < n; ++i) EXPECT_GE(text[i], 32) << "no control byte in the text";
  plat::PutLe16(vs + 2, 6);
  EXPECT_EQ(dwu_lsvvst(vs, sizeof vs, text, sizeof text, &n, 1), DWU_E_VARTYP);
  EXPECT_EQ(dwu_lsvvst(vs, sizeof vs, text, 3, &n, 1), DWU_E_VARTYP);
}

// Table steps of dwu_trans over a TCP connection to the simulated device.
class TcpTransfer : public dwutest::DwuTest {
 protected:
  std::string cwd;
  std::unique_ptr<SimTcpText> dev = std::make_unique<SimTcpText>();

  void SetUp() override {
    DwuTest::SetUp();
    char b[4096];
    cwd = ::getcwd(b, sizeof b) ? b : ".";
    ASSERT_EQ(::chdir(dir.str().c_str()), 0);
    std::filesystem::create_directory(dir.file("init"));
    ::setenv("DWU_INIT", dir.file("init").c_str(), 1);
    ::setenv("DWU_LOG", dir.str().c_str(), 1);
    dwu_init();
    dwu_devdefaults(&g_device);
    g_device.RCMD = 0;
    g_device.MTMO = 0;
    dwu_ipar(&g_device);
    dwu_run.prot = 1;
    g_devident.version = 4;  // as the identity fetch leaves it
    g_devident.revision = 44;
    connect();
  }
  void connect() {
    std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "127.0.0.1");
    edv_chan.PortAddr = dev->port();
    dwu_conf._modart = 4;
    edv_conf.retry = 3;
    ASSERT_EQ(TCPInit(&edv_chan, &edv_conf, &dwu_conf), RET_OK);
  }
  void TearDown() override {
    TCPExit();
    dev.reset();
    ::unsetenv("DWU_INIT");
    ::unsetenv("DWU_LOG");
    if (::chdir(cwd.c_str()) != 0) {}
    DwuTest::TearDown();
  }
  TransferJob job(char letter, const char* table, const char* file) {
    TransferJob j{};
    j.letter = letter;
    j.dataletter = 'D';
    dwu_settext(j.table, sizeof j.table, table);
    dwu_settext(j._D_Name, sizeof j._D_Name, file);
    return j;
  }
  static sim::SimTable sample(int n) {
    sim::SimTable t;
    t.fields = {{"NUMM", TF_INTEGER, 6, -100000, 100000, 1, 1}, {"NAME", TF_STRING, 21, 0, 0, 0, 1},
                {"KURZ", TF_INTEGER, 3, -999, 999, 0, 1},       {"GROS", TF_INTEGER, 12, 0, 0, 0, 1},
                {"HEXW", TF_INTBFHX, 8, 0, 0, 0, 1},            {"DATU", TF_DATUM, 8, 0, 0, 0, 1}};
    for (int i = 1; i <= n; ++i) {
      sim::SimRecord r(t.fields.size());
      r[0].num = i * 7 - 20;
      r[1].text = "Name " + std::to_string(i) + (i % 3 == 0 ? "\n@x\x1b" : "");
      r[2].num = -i;
      r[3].num = 5000000000LL * i;
      r[4].num = static_cast<int32_t>(0x80000000u + static_cast<uint32_t>(i));
      r[5].num = 20260101 + i;
      t.records.push_back(r);
    }
    return t;
  }
};

void expect_same(const std::vector<sim::SimRecord>& got, const std::vector<sim::SimRecord>& want,
                 const std::vector<sim::SimField>& fields) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    for (size_t k = 0; k < fields.size(); ++k)
      EXPECT_EQ(got[i][k], want[i][k]) << "record " << i << " field " << fields[k].sym;
}

TEST_F(TcpTransfer, FetchTableFieldByField) {
  sim::SimTable t = sample(12);
  dev->setTable("ARTI", t);
  TransferJob j = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_trans(&j), 0) << j._E_Status;
  EXPECT_EQ(j.done, 12u);
  EXPECT_EQ(j.blocks, 12);
  expect_same(dwutest::read_table(dir.file("arti"), t.fields), t.records, t.fields);
  auto reqs = dev->requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0][1], "K00") << "no header yet: the attribute list first";
  EXPECT_EQ(reqs[1][1], "H00");

  // Again with the file's header: no K, the fields of the header.
  TransferJob again = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_trans(&again), 0) << again._E_Status;
  reqs = dev->requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[2][1], "H00");
  expect_same(dwutest::read_table(dir.file("arti"), t.fields), t.records, t.fields);
}

TEST_F(TcpTransfer, DeviceErrorAnswerKeepsThePreviousFile) {
  sim::SimTable t = sample(3);
  dev->setTable("ARTI", t);
  TransferJob j = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&j), 0);
  std::string before = dwutest::slurp(dir.file("arti"));
  dev->failTable("ARTI", 52001, 35, "table locked");
  TransferJob f = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_trans(&f), 3);
  EXPECT_EQ(f._E_Status, 52001);
  EXPECT_STREQ(f.errtext, "table locked");
  EXPECT_EQ(dwutest::slurp(dir.file("arti")), before) << "the old data stay";
}

TEST_F(TcpTransfer, UnknownTableAnswerIsRefused) {
  TransferJob j = job('H', "NOPE", "nope");
  EXPECT_GE(dwu_trans(&j), 2);
  EXPECT_FALSE(std::filesystem::exists(dir.file("nope")));
}

TEST_F(TcpTransfer, SendTableFieldByField) {
  sim::SimTable t = sample(9);
  dev->setTable("ARTI", t);
  sim::SimTable empty;
  empty.fields = t.fields;
  dev->setTable("COPY", empty);
  TransferJob f = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&f), 0) << f._E_Status;
  TransferJob s = job('S', "COPY", "arti");
  EXPECT_EQ(dwu_trans(&s), 0) << s._E_Status;
  EXPECT_EQ(s.blocks, 9);
  EXPECT_EQ(s.done, 9u);
  sim::SimTable got = dev->table("COPY");
  expect_same(got.records, t.records, t.fields);
  auto reqs = dev->requests();
  ASSERT_GE(reqs.size(), 4u);
  EXPECT_EQ(reqs[2][1], "K00");
  EXPECT_EQ(reqs[3][1], "S00");
  EXPECT_EQ(reqs[3].back(), "BLK 1");
}

TEST_F(TcpTransfer, DeviceErrorAnswerToASentBlock) {
  sim::SimTable t = sample(4);
  dev->setTable("ARTI", t);
  sim::SimTable empty;
  empty.fields = t.fields;
  dev->setTable("COPY", empty);
  TransferJob f = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&f), 0) << f._E_Status;
  dev->failTable("COPY", 52033, 40, "no room");
  TransferJob s = job('S', "COPY", "arti");
  EXPECT_EQ(dwu_trans(&s), 4);
  EXPECT_EQ(s._E_Status, 52033);
  EXPECT_EQ(s.blocks, 1) << "the send stops at the refused block";
}

TEST_F(TcpTransfer, FilterIsFiledUnderPara) {
  sim::SimTable t;
  t.fields = {{"SYMB", TF_STRING, 4, 0, 0, 0, 1}, {"MINI", TF_INTEGER, 6, 0, 0, 0, 1}};
  dev->setTable("FILTER", t);
  TransferJob j = job('N', "FILTER", "");
  std::memcpy(j.P_Feld, "FILTER", 6);
  j.P_len = 6;
  EXPECT_EQ(dwu_trans(&j), 0) << j._E_Status;
  auto reqs = dev->requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0][0], "FILTER");
  EXPECT_EQ(reqs[0][1], "K00") << "asked for its attribute list";
  EXPECT_TRUE(std::filesystem::exists(dir.file("PARA")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("FILTER")));
  TabHandle* h = tf_open(dir.file("PARA").c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_NE(tf_fielddesc(h, "MINI"), nullptr);
  tf_close(h);
}

TEST_F(TcpTransfer, WrongAnswerLetterIsRefused) {
  dev->responder = [](const Fields& req) {
    return SimTcpText::Pieces{SimTcpText::telegram({req[0], "x00", "QUIT0", "BLK "})};
  };
  TransferJob j = job('H', "ARTI", "arti");
  EXPECT_EQ(dwu_trans(&j), 5);
  EXPECT_EQ(j._E_Status, 25093);
  EXPECT_FALSE(std::filesystem::exists(dir.file("arti")));
}

TEST_F(TcpTransfer, RestrictedSendCarriesTheKeyFieldsOnly) {
  sim::SimTable t = sample(3);
  dev->setTable("ARTI", t);
  TransferJob f = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&f), 0) << f._E_Status;
  TransferJob r = job('R', "ARTI", "arti");
  EXPECT_EQ(dwu_trans(&r), 0) << r._E_Status;
  EXPECT_EQ(r.blocks, 3);
  auto reqs = dev->requests();
  ASSERT_EQ(reqs.size(), 2u + 1u + 3u);
  for (size_t i = 3; i < reqs.size(); ++i) {
    EXPECT_EQ(reqs[i][1], "S00") << "the blocks of R go as S";
    ASSERT_EQ(reqs[i].size(), 4u) << "name, letter, the key field, marker";
    EXPECT_EQ(reqs[i][2], "NUMM" + std::to_string(t.records[i - 3][0].num));
  }
}

TEST_F(TcpTransfer, BrokenStreamKeepsThePreviousFile) {
  sim::SimTable t = sample(2);
  dev->setTable("ARTI", t);
  TransferJob j = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&j), 0);
  std::string before = dwutest::slurp(dir.file("arti"));
  // One block, then the device goes without its QUIT.
  dev->responder = [](const Fields& req) {
    return SimTcpText::Pieces{SimTcpText::telegram({req[0], "h00", "NUMM5", "NAMEcut", "BLK 1"})};
  };
  dev->hangUp = true;
  TransferJob f = job('H', "ARTI", "arti");
  EXPECT_GE(dwu_trans(&f), 2);
  EXPECT_EQ(f._E_Status, 25069);
  EXPECT_EQ(dwutest::slurp(dir.file("arti")), before) << "the old data stay";
}

TEST_F(TcpTransfer, FetchWithParameterFileSendsItsRecord) {
  sim::SimTable t = sample(2);
  dev->setTable("ARTI", t);
  TransferJob f = job('H', "ARTI", "par");
  ASSERT_EQ(dwu_trans(&f), 0) << f._E_Status;
  TransferJob j = job('H', "ARTI", "arti");
  dwu_settext(j.parf, sizeof j.parf, "par");
  dwu_settext(g_cmdpar.parf, sizeof g_cmdpar.parf, "par");
  ASSERT_EQ(dwu_log_open(), 0);
  EXPECT_EQ(dwu_trans(&j), 0) << j._E_Status;
  dwu_log_close();
  // The parameter record's numbers are listed in the logs, as on the other line.
  std::string log = dwutest::slurp(dir.file("dwu_bat.log"));
  EXPECT_NE(log.find("par( NUMM: -13 KURZ: -1 "), std::string::npos) << log;
  auto reqs = dev->requests();
  ASSERT_EQ(reqs.size(), 4u);
  const Fields& h = reqs[3];
  ASSERT_GE(h.size(), 4u);
  EXPECT_EQ(h[0], "ARTI  ");
  EXPECT_EQ(h[1], "H00");
  EXPECT_EQ(h[2], "NUMM-13") << "the first parameter record";
  EXPECT_EQ(h.back(), "BLK 1");
  expect_same(dwutest::read_table(dir.file("arti"), t.fields), t.records, t.fields);
}

// A VARSTRUCT of the device's form (most significant byte first) in the file's form: the
// count and kind words and every element little-endian.
std::string file_form(const std::string& dev) {
  std::string f = dev;
  auto swap = [&](size_t at, size_t w) {
    for (size_t i = 0; i < w / 2 && at + w <= f.size(); ++i) std::swap(f[at + i], f[at + w - 1 - i]);
  };
  swap(0, 2);
  swap(2, 2);
  uint16_t count = static_cast<uint16_t>(static_cast<uint8_t>(dev[0]) << 8 | static_cast<uint8_t>(dev[1]));
  uint16_t kind = static_cast<uint16_t>(static_cast<uint8_t>(dev[2]) << 8 | static_cast<uint8_t>(dev[3]));
  size_t w = kind == 1 ? 2 : kind == 2 ? 4 : 1;
  for (size_t at = 4; w > 1 && at + w <= 2u + count && at + w <= f.size(); at += w) swap(at, w);
  return f;
}

TEST_F(TcpTransfer, VariableFieldsFetchedAndSentFieldByField) {
  sim::SimTable t = sim::sim_var_table(12);
  dev->setTable("VARS", t);
  dev->setTable("COPY", sim::SimTable{t.fields, {}});
  TransferJob f = job('H', "VARS", "vars");
  ASSERT_EQ(dwu_trans(&f), 0) << f._E_Status;
  EXPECT_EQ(f.done, 12u);
  auto got = dwutest::read_table(dir.file("vars"), t.fields);
  ASSERT_EQ(got.size(), t.records.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(got[i][0].num, t.records[i][0].num);
    EXPECT_EQ(got[i][1].text, t.records[i][1].text);
    EXPECT_EQ(got[i][2].text, t.records[i][2].text) << "VARDATA: count in the device's order, then its bytes";
    EXPECT_EQ(got[i][3].text, file_form(t.records[i][3].text)) << "VARSTRUCT of 16-bit numbers";
    EXPECT_EQ(got[i][4].text, file_form(t.records[i][4].text)) << "VARSTRUCT of 32-bit numbers";
  }
  TransferJob s = job('S', "COPY", "vars");
  ASSERT_EQ(dwu_trans(&s), 0) << s._E_Status;
  EXPECT_EQ(s.blocks, 12);
  expect_same(dev->table("COPY").records, t.records, t.fields);
  // No control byte travels unescaped: each data field holds only its own text.
  for (const Fields& r : dev->requests())
    for (const std::string& v : r) EXPECT_EQ(v.find_first_of(std::string("\0\n\x01", 3)), std::string::npos) << v;
}

TEST_F(TcpTransfer, VarstructOfAnUnknownKindIsRefused) {
  sim::SimTable t = sim::sim_var_table(1);
  t.records[0][3].text[3] = 9;  // kind 9
  dev->setTable("VARS", t);
  TransferJob f = job('H', "VARS", "vars");
  EXPECT_EQ(dwu_trans(&f), 4);
  EXPECT_EQ(f._E_Status, 25102);
  EXPECT_FALSE(std::filesystem::exists(dir.file("vars"))) << "nothing half written";
}

// A command to the device ("DELALL") goes with the request L; the device works, sending
// keep-alive frames, and ends with its QUIT. No data block goes out.
TEST_F(TcpTransfer, DelallWithKeepAliveFrames) {
  struct Case {
    const char* what;
    char dataletter;
    bool onePiece;  // the frames and the answer in one write
    uint32_t quit, elev;
    uint16_t level;
  } cases[] = {{"frames apart", 'S', false, 0, 0, 0},
               {"frames together", 'S', true, 0, 0, 0},
               {"empty data file", 'D', false, 0, 0, 0},
               {"device refuses", 'S', false, 52020, 40, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCPExit();
    dev = std::make_unique<SimTcpText>();
    connect();
    sim::SimTable t = sample(5);
    dev->setTable("ARTI", t);
    dev->dummies = 3;
    dev->quit = c.quit;
    dev->elev = c.elev;
    if (c.onePiece)
      dev->responder = [](const Fields& req) {
        std::string d = SimTcpText::telegram({"DUMMY", "d00", "WAIT", "BLK "});
        return SimTcpText::Pieces{d + d + d + SimTcpText::telegram({req[0], "l00", "QUIT0", "BLK "})};
      };
    if (c.dataletter == 'D') {
      TransferJob f = job('H', "ARTI", "arti");
      ASSERT_EQ(dwu_trans(&f), 0) << f._E_Status;
      dev->setTable("ARTI", t);
      // The file keeps its header and loses its records.
      std::string b = dwutest::slurp(dir.file("arti"));
      uint16_t hs = plat::GetLe16(reinterpret_cast<const uint8_t*>(b.data()));
      b.resize(hs);
      plat::PutLe32(reinterpret_cast<uint8_t*>(b.data()) + tab_countofs(hs), 0);
      dwutest::spit(dir.file("arti"), b);
    }
    size_t before = dev->requests().size();
    TransferJob j = job('S', "ARTI", c.dataletter == 'D' ? "arti" : "");
    j.dataletter = c.dataletter;
    std::memcpy(j.P_Feld, "DELALL", 6);
    j.P_len = 6;
    EXPECT_EQ(dwu_trans(&j), c.level) << j._E_Status;
    EXPECT_EQ(j._E_Status, c.quit);
    auto reqs = dev->requests();
    ASSERT_EQ(reqs.size(), before + 1) << "one request, no attribute list, no data block";
    EXPECT_EQ(reqs.back(), (Fields{"ARTI  ", "L00", "DELALL"}));
    if (c.level == 0) {
      // Frames that come with the QUIT need no skipping: the QUIT ends the answer.
      if (!c.onePiece) { EXPECT_EQ(g_tcptel._dummies, 3) << "every keep-alive frame skipped"; }
      if (!c.onePiece) { EXPECT_TRUE(dev->table("ARTI").records.empty()) << "the device took the command"; }
    } else {
      EXPECT_STREQ(j.errtext, "");
    }
  }
}

// Records of a memory buffer (telegram form, as on the other line) go out field by field,
// and a fetch into a memory buffer gives the same bytes back.
TEST_F(TcpTransfer, MemoryBufferSendAndFetch) {
  sim::SimTable t = sample(7);
  dev->setTable("COPY", sim::SimTable{t.fields, {}});
  dev->setTable("ARTI", t);
  std::vector<uint8_t> mem;
  for (const sim::SimRecord& r : t.records) {
    std::vector<uint8_t> b = sim::sim_pack(t.fields, r, true);
    mem.insert(mem.end(), b.begin(), b.end());
  }
  uint16_t reclen = sim::sim_reclen(t.fields);
  TransferJob s = job('S', "COPY", "");
  s.dataletter = 'S';
  s.membuf = mem.data();
  s.memcap = static_cast<uint32_t>(mem.size());
  s.reclen = reclen;
  s.done = 7;
  ASSERT_EQ(dwu_trans(&s), 0) << s._E_Status;
  EXPECT_EQ(s.done, 7u);
  expect_same(dev->table("COPY").records, t.records, t.fields);

  std::vector<uint8_t> back(mem.size() + 10, 0xEE);
  TransferJob f = job('H', "ARTI", "");
  f.dataletter = 'S';
  f.membuf = back.data();
  f.memcap = static_cast<uint32_t>(mem.size());
  ASSERT_EQ(dwu_trans(&f), 0) << f._E_Status;
  EXPECT_EQ(f.memused, mem.size());
  back.resize(f.memused);
  for (size_t i = 0; i < t.records.size(); ++i) {
    sim::SimRecord r = sim::sim_unpack(t.fields, back.data() + i * reclen, reclen, true);
    for (size_t k = 0; k < t.fields.size(); ++k) EXPECT_EQ(r[k], t.records[i][k]) << i << " " << t.fields[k].sym;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("ARTI"))) << "no data file";

  // A send that claims more records than its buffer holds stops at the buffer's end.
  TransferJob o = s;
  o.done = 8;
  EXPECT_EQ(dwu_trans(&o), 3);
  EXPECT_EQ(o._E_Status, 25150);
  // A buffer too small for the records: refused, nothing written past it.
  std::vector<uint8_t> small(reclen * 2 + 4, 0xEE);
  TransferJob g = job('H', "ARTI", "");
  g.dataletter = 'S';
  g.membuf = small.data();
  g.memcap = reclen * 2;
  EXPECT_EQ(dwu_trans(&g), 3);
  EXPECT_EQ(g._E_Status, 25150);
  EXPECT_EQ(g.memused, reclen * 2u);
  for (size_t i = reclen * 2; i < small.size(); ++i) EXPECT_EQ(small[i], 0xEE);
  // The rest of the refused stream does not become the answer of the next step.
  TransferJob n = job('H', "ARTI", "arti");
  ASSERT_EQ(dwu_trans(&n), 0) << n._E_Status;
  expect_same(dwutest::read_table(dir.file("arti"), t.fields), t.records, t.fields);
}

TEST_F(TcpTransfer, LoginAcceptedAndRefused) {
  dev->password = "geheim";
  dev->progno = "PRG-0815";
  dev->kund = "Markt @ Ost";
  std::string trc = dir.file("trace.log");
  std::snprintf(g_cmdpar.trcf, sizeof g_cmdpar.trcf, "%s", trc.c_str());
  dwu_trace_open();
  dwu_run.tracemode = 2;
  struct Case {
    const char* password;
    uint16_t level, status;
  } cases[] = {{"geheim", 0, 0}, {"falsch", 3, 52011}, {"", 3, 52011}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    g_devident = DeviceIdentity{};
    TransferJob j = job('P', "PASSW", "");
    j.dataletter = 'S';
    std::memcpy(j.P_Feld + 8, c.password, std::strlen(c.password));
    j.P_len = c.password[0] ? 29 : 8;
    EXPECT_EQ(dwu_trans(&j), c.level);
    EXPECT_EQ(j._E_Status, c.status);
    if (c.level == 0) {
      EXPECT_EQ(g_devident.version, 4);
      EXPECT_EQ(g_devident.revision, 44);
      EXPECT_EQ(std::string(g_devident.progno, 8), "PRG-0815");
      EXPECT_STREQ(g_devident.kund, "Markt @ Ost");
    } else {
      EXPECT_STREQ(j.errtext, "Passwort falsch");
    }
  }
  auto reqs = dev->requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[0], (Fields{"PASSW ", "P00", "PTXTgeheim"}));
  EXPECT_EQ(reqs[2], (Fields{"PASSW ", "P00"}));
  dwu_log_reset();
  std::string text;
  ASSERT_TRUE(plat::ReadWholeFile(trc, text));
  EXPECT_EQ(text.find("geheim"), std::string::npos) << "the password stays out of the trace";
  EXPECT_NE(text.find("PTXT******"), std::string::npos);
}

TEST_F(TcpTransfer, WareAndProgAnswers) {
  struct Case {
    const char* what;
    const char* table;
    std::function<void(SimTcpText&)> set;
    std::function<void(const TransferJob&)> check;
  } cases[] = {
      {"ware value", "WARE", [](SimTcpText& d) { d.wareHigh = 3, d.wareLow = 4000000000u; },
       [](const TransferJob& j) {
         EXPECT_EQ(j._E_level, 0);
         EXPECT_EQ(g_tel.wareval, (uint64_t{3} << 32) | 4000000000u);
         EXPECT_EQ(g_tel._datlen, 8);
       }},
      {"ware list", "WARE", [](SimTcpText& d) { d.wareList = std::string("\x01\x1b@A\0z", 6); },
       [](const TransferJob& j) {
         EXPECT_EQ(j._E_level, 0);
         EXPECT_EQ(g_tel._datlen, 138);
         EXPECT_EQ(g_tel.warecount, 6);
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_tel.warelist), 6), std::string("\x01\x1b@A\0z", 6));
       }},
      {"identity of 4.44", "PROG", [](SimTcpText& d) { d.ldbv = 7, d.ldbr = 8, d.ibdt = 9, d.flags = 0x40; },
       [](const TransferJob& j) {
         EXPECT_EQ(j._E_level, 0) << "no packet flag check on TCP";
         EXPECT_EQ(g_devident.flags, 0x40);
         EXPECT_EQ(g_devident.date, 1700000000u);
         EXPECT_STREQ(g_devident.sond, "Ausgabe 3");
         EXPECT_EQ(g_devident.ldbv, 0) << "the newer values only from 7.20 on";
       }},
      {"identity of 7.20", "PROG",
       [](SimTcpText& d) { d.version = 7, d.revision = 20, d.ldbv = 7, d.ldbr = 8, d.ibdt = 9; },
       [](const TransferJob& j) {
         EXPECT_EQ(j._E_level, 0);
         EXPECT_EQ(g_devident.ldbv, 7);
         EXPECT_EQ(g_devident.ldbr, 8);
         EXPECT_EQ(g_devident.ibdt, 9u);
       }},
      {"identity too short", "PROG",
       [](SimTcpText& d) {
         d.responder = [](const Fields& req) {
           return SimTcpText::Pieces{SimTcpText::telegram({req[0], "n00", "VERS5", "REV 1", "QUIT0", "BLK "})};
         };
       },
       [](const TransferJob& j) {
         EXPECT_EQ(g_devident.version, 0) << "three bytes worth: version 0";
         EXPECT_EQ(j._E_level, 6);
         EXPECT_EQ(j._E_Status, 25129);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCPExit();
    dev = std::make_unique<SimTcpText>();
    c.set(*dev);
    connect();
    g_devident = DeviceIdentity{};
    g_devident.version = 4;
    g_devident.revision = 44;
    TransferJob j = job('N', c.table, std::string(c.table) == "PROG" ? "prog" : "ware");
    dwu_trans(&j);
    c.check(j);
    if (j._E_level == 0 && std::string(c.table) == "PROG") {
      std::string b = dwutest::slurp(dir.file("prog"));
      ASSERT_GE(b.size(), 2u);
      TabHead h;
      ASSERT_TRUE(tab_head_read(reinterpret_cast<const uint8_t*>(b.data()),
                                plat::GetLe16(reinterpret_cast<const uint8_t*>(b.data())), h));
      EXPECT_EQ(std::string(h.dev.progno, 8), "SIM-4711") << "the identity as block A";
      EXPECT_EQ(h.dev.version, g_devident.version);
    }
    if (j._E_level == 0 && std::string(c.table) == "WARE") { EXPECT_TRUE(std::filesystem::exists(dir.file("ware"))); }
  }
}

// A device error 52050 names a block to send again: the next fetch of the run (with 'x')
// steps back over it, so that the file ends with each record once and the right count.
TEST_F(TcpTransfer, RepeatedBlockOfAResumedFetch) {
  struct Case {
    const char* table;
    uint32_t quit;
    size_t records;  // in the file after the second fetch
  } cases[] = {{"ARTI", 52050, 8}, {"ARTI", 52079, 8}, {"ARTI", 52001, 9}, {"BOKA", 52050, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.quit));
    TCPExit();
    dev = std::make_unique<SimTcpText>();
    connect();
    g_repblk = RepeatBlock{};
    std::filesystem::remove(dir.file("data"));
    sim::SimTable t = sample(8);
    if (std::string(c.table) == "BOKA") t.fields[0].sym = "STYP";
    dev->setTable(c.table, t);
    dev->repeatBlock(c.table, 5, c.quit);
    TransferJob first = job('H', c.table, "data");
    first.append = first.resume = true;
    EXPECT_EQ(dwu_trans(&first), 3);
    EXPECT_EQ(first._E_Status, c.quit);
    EXPECT_STREQ(first.errtext, "Block wiederholen");
    ASSERT_EQ(dwutest::read_table(dir.file("data"), t.fields).size(), 5u) << "blocks 1 to 5 kept";
    EXPECT_EQ(g_repblk.set, c.quit != 52001);
    TransferJob again = job('H', c.table, "data");
    again.append = again.resume = true;
    EXPECT_EQ(dwu_trans(&again), 0) << again._E_Status;
    auto got = dwutest::read_table(dir.file("data"), t.fields);
    ASSERT_EQ(got.size(), c.records);
    TabHandle* h = tf_open(dir.file("data").c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(tf_reccount(h), static_cast<int32_t>(c.records)) << "the header's count";
    tf_close(h);
    std::string b = dwutest::slurp(dir.file("data"));
    uint16_t hs = plat::GetLe16(reinterpret_cast<const uint8_t*>(b.data()));
    EXPECT_EQ(plat::GetLe32(reinterpret_cast<const uint8_t*>(b.data()) + tab_countofs(hs)), c.records);
    if (c.records == 8) expect_same(got, t.records, t.fields);
    EXPECT_FALSE(g_repblk.set) << "used once";
  }
}

}  // namespace
