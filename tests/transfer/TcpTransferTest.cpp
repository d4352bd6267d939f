// Records in the TCP text form: packed into a data telegram, carried over 127.0.0.1 by the
// simulated device and unpacked again, field by field, with '@' escapes on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "DwuFixture.h"
#include "TelFixture.h"
#include "tools/simdevice/SimTcpText.h"
#include "transfer/ByteOrder.h"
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
    dwu::put_le32(&r[offset[0]], static_cast<uint32_t>(numm));
    std::memcpy(&r[offset[1]], name.data(), name.size());
    dwu::put_le16(&r[offset[2]], static_cast<uint16_t>(kurz));
    l64_put_file(&r[offset[3]], l64_make(gros));
    inmo_put16(&r[offset[4]], static_cast<uint16_t>(data.size()), dwu_run.inmo);
    std::memcpy(&r[offset[4] + 2], data.data(), data.size());
    dwu::put_le32(&r[offset[5]], hexw);
    dwu::put_le32(&r[offset[6]], 99);
    return r;
  }
  FILE* file_with(const std::vector<std::vector<uint8_t>>& recs) {
    FILE* f = std::tmpfile();
    for (const auto& r : recs) {
      uint8_t lw[2];
      dwu::put_le16(lw, static_cast<uint16_t>(r.size() + 2));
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
    std::vector<uint8_t> r(dwu::get_le16(lw) - 2u, 0);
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
  EXPECT_EQ(static_cast<int32_t>(dwu::get_le32(&got[offset[0]])), -5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&got[offset[1]])), name);
  EXPECT_EQ(static_cast<int16_t>(dwu::get_le16(&got[offset[2]])), 32000);
  EXPECT_EQ(l64_value(l64_get_file(&got[offset[3]])), -9000000000LL);
  EXPECT_EQ(inmo_get16(&got[offset[4]], dwu_run.inmo), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&got[offset[4] + 2]), 4), data);
  EXPECT_EQ(dwu::get_le32(&got[offset[5]]), 0xFFFFFFFFu);
  EXPECT_EQ(dwu::get_le32(&got[offset[6]]), 0u) << "not sent, not filled";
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
  dwu::put_le16(vs, 6);  // kind word and two 16-bit numbers
  dwu::put_le16(vs + 2, 1);
  dwu::put_le16(vs + 4, 0x0140);
  dwu::put_le16(vs + 6, 0x1B00);
  uint8_t text[64];
  uint16_t n = 0;
  ASSERT_EQ(dwu_lsvvst(vs, sizeof vs, text, sizeof text, &n, 1), RET_OK);
  uint8_t back[12] = {};
  uint16_t w = 0;
  ASSERT_EQ(dwu_lsvvst(text, n, back, sizeof back, &w, 2), RET_OK);
  EXPECT_EQ(std::memcmp(vs, back, 8), 0);
  for (uint16_t i = 0; i < n; ++i) EXPECT_GE(text[i], 32) << "no control byte in the text";
  dwu::put_le16(vs + 2, 6);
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
    EXPECT_EQ(reqs[i][1], "R00");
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
  EXPECT_EQ(dwu_trans(&j), 0) << j._E_Status;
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

}  // namespace
