// Records in the TCP text form: packed into a data telegram, carried over 127.0.0.1 by the
// simulated device and unpacked again, field by field, with '@' escapes on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DwuFixture.h"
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

}  // namespace
