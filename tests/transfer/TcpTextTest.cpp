// TCP text telegrams against the simulated device over 127.0.0.1.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "DwuFixture.h"
#include "platform/File.h"
#include "tools/simdevice/SimTcpText.h"
#include "transfer/DwuLineIo.h"
#include "transfer/TcpText.h"

namespace {

using Fields = SimTcpText::Fields;
const std::string E(1, '\x1B');

std::string many_fields(int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += "x" + E;
  return t;
}

class TcpText : public dwutest::DwuTest {
 protected:
  void SetUp() override {
    DwuTest::SetUp();
    connect();
  }
  void connect() {
    g_tcptel = TcpTel{};
    tcp_reset(m.get());
    std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "127.0.0.1");
    edv_chan.PortAddr = dev->port();
    dwu_conf._modart = 4;
    edv_conf.retry = 3;
    ASSERT_EQ(TCPInit(&edv_chan, &edv_conf, &dwu_conf), RET_OK);
  }
  void TearDown() override {
    TCPExit();
    dev.reset();
    DwuTest::TearDown();
  }

  // A new device that answers with these pieces and hangs up.
  void SetUpAgain(const SimTcpText::Pieces& pieces) {
    TCPExit();
    dev = std::make_unique<SimTcpText>();
    dev->responder = [pieces](const Fields&) { return pieces; };
    dev->hangUp = true;
    connect();
  }
  uint16_t request(char letter, const char* table, uint16_t scale, uint16_t kind, const std::string& par = "") {
    g_tel.letter = letter;
    std::snprintf(g_tel.table, sizeof g_tel.table, "%s", table);
    g_tel.scale = scale;
    param = par;
    g_tcptel.par = reinterpret_cast<const uint8_t*>(param.data());
    g_tcptel.parlen = static_cast<uint16_t>(param.size());
    m->t_kind = kind;
    return TCPPut(m.get());
  }
  // Waits for the answer as the telegram layer does: buffers emptied first.
  uint16_t answer(uint16_t kind) {
    m->t_kind = kind;
    m->r_bstat = m->r_tstat = TCP_BUF_EMPTY;
    std::memset(m->r_buff, 0, sizeof m->r_buff);
    return TCPCheckGet(m.get());
  }
  // The value of one field of the current block ("-" when it is absent).
  std::string value(const char* sym) {
    TcpDataField f{};
    std::memcpy(f.sym, sym, 4);
    TCPReadData(m.get(), &f, 1);
    if (!f.present) return "-";
    return std::string(reinterpret_cast<const char*>(m->r_buff + f.ofs), f.len);
  }
  std::string name() const { return std::string(m->r_D_Name, 6); }

  std::unique_ptr<SimTcpText> dev = std::make_unique<SimTcpText>();
  std::unique_ptr<TCPMSG> m = std::make_unique<TCPMSG>();
  std::string param;
};

TEST_F(TcpText, ProgramRequestAndAnswer) {
  g_creator.date = 1234567890;
  ASSERT_EQ(request('N', "PROG", 1, TCP_K_REQUEST), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(m->s_buff), m->s_widx),
            "PROG  " + E + "N01" + E + "HOVE8" + E + "HORE51" + E + "HODA1234567890" + E + "BLKI1" + E + "BLK " + E);
  ASSERT_EQ(answer(TCP_K_REQUEST), 0);
  EXPECT_EQ(g_tel._E_level, 0);
  EXPECT_EQ(name(), "PROG  ");
  EXPECT_EQ(m->r_AktIdent, 'n');
  EXPECT_EQ(g_tcptel._scale, 1);
  m->recsidx = m->dsidx;
  m->receidx = m->deidx;
  EXPECT_EQ(value("VERS"), "4") << "the device's identity";
  EXPECT_EQ(value("REV "), "44");
  EXPECT_EQ(value("XXXX"), "-");
  EXPECT_EQ(g_tel._Q_Nummer, TCP_E_NOFIELD);
  EXPECT_EQ(g_tel._E_level, 1);
  ASSERT_EQ(dev->requests().size(), 1u);
  EXPECT_EQ(dev->requests()[0], (Fields{"PROG  ", "N01", "HOVE8", "HORE51", "HODA1234567890", "BLKI1", "BLK "}));
}

TEST_F(TcpText, RawTraceOfRequestAndAnswer) {
  std::string trc = dir.file("trace.log");
  std::snprintf(g_cmdpar.trcf, sizeof g_cmdpar.trcf, "%s", trc.c_str());
  dwu_trace_open();
  dwu_run.tracemode = 3;
  ASSERT_EQ(request('N', "PROG", 1, TCP_K_REQUEST), 0);
  std::string sent(reinterpret_cast<char*>(m->s_buff), m->s_widx);
  ASSERT_EQ(answer(TCP_K_REQUEST), 0);
  std::string got(reinterpret_cast<char*>(m->r_buff), m->r_widx);
  dwu_log_reset();  // closes the trace file
  std::string text;
  ASSERT_TRUE(plat::ReadWholeFile(trc, text));
  EXPECT_EQ(text, sent + "\r\n" + got + "\r\n");
}

TEST_F(TcpText, RawTraceThatCannotBeWrittenStopsTheSend) {
  dwu_run.tracemode = 2;  // no trace file open
  EXPECT_EQ(request('N', "PROG", 1, TCP_K_REQUEST), DWU_E_FILEWRITE);
  EXPECT_EQ(g_tel._E_level, 2);
  dwu_run.tracemode = 0;
  EXPECT_EQ(request('N', "PROG", 1, TCP_K_REQUEST), 0);
  ASSERT_EQ(answer(TCP_K_REQUEST), 0);
  EXPECT_EQ(dev->requests().size(), 1u);
}

TEST_F(TcpText, RequestFieldsByTable) {
  struct Case {
    char letter;
    const char* table;
    std::string par;
    int inmo;
    uint16_t flags;
    Fields want;
  } cases[] = {
      {'R', "ARTI", "", 1, 0, {"ARTI  ", "R07"}},
      {'R', "ARTI", "", 1, 0x40, {"ARTI  ", "R07", "BLK "}},
      {'R', "PARA", "KONFIG1234", 1, 0, {"KONFIG", "R07", "PARA"}},
      {'R', "PARA", "KONFIGANTW", 1, 0, {"KONFIG", "R07"}},
      {'R', "PARA", "AB", 1, 0, {"AB    ", "R07", "PARA"}},
      {'R', "FILTER", "F1    x", 1, 0, {"F1    ", "R07"}},
      {'S', "TIME", std::string("\xFF\xFE\x00\x3C\x01\x00", 6), 1, 0, {"TIME  ", "S07", "TIOU-2", "MEZE60", "WDOG256"}},
      {'S', "TIME", std::string("\xFE\xFF\x3C\x00\x00\x01", 6), 0, 0, {"TIME  ", "S07", "TIOU-2", "MEZE60", "WDOG256"}},
      {'S', "UHR", std::string("\x65\x00\x00\x01", 4), 1, 0, {"UHR   ", "S07", "UUHR1694498817"}},
  };
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want[0] + " " + c.par);
    dwu_run.inmo = static_cast<int16_t>(c.inmo);
    g_devident.flags = c.flags;
    ASSERT_EQ(request(c.letter, c.table, 7, TCP_K_REQUEST, c.par), 0);
    EXPECT_EQ(answer(TCP_K_REQUEST), 0);
    ASSERT_EQ(dev->requests().size(), ++n);
    EXPECT_EQ(dev->requests().back(), c.want);
  }
}

TEST_F(TcpText, ResultFieldsOfTheAnswer) {
  struct Case {
    uint32_t quit, elev;
    std::string elevText, etext;
    uint16_t number, level;
    std::string text;
  } cases[] = {
      {0, 0, "", "", 0, 0, ""},
      {4711, 35, " Tabelle voll", "Satz 3", 4711, 3, " Tabelle voll Satz 3"},
      {12, 0, "", "", 12, 0, ""},
      {12, 256 + 40, "", "", 12, 4, ""},  // the low byte counts
      {13, 256, "x", "", 13, 0, "x"},     // a low byte of 0 leaves the level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quit);
    dev->quit = c.quit;
    dev->elev = c.elev;
    dev->elevText = c.elevText;
    dev->etext = c.etext;
    g_tcptel.errtext[0] = 0;
    ASSERT_EQ(request('S', "ARTI", 1, TCP_K_REQUEST), 0);
    EXPECT_EQ(answer(TCP_K_DATA), c.number);
    EXPECT_EQ(g_tel._E_level, c.level);
    EXPECT_EQ(g_tcptel._FolgKenn, 0);
    EXPECT_EQ(std::string(g_tcptel.errtext), c.text);
  }
}

TEST_F(TcpText, AttributeList) {
  dev->attributes["ARTI  "] = {"ARNU=6;0;999999;6;1;0", "NAME=30;0;0;1;0;1", "PREI=8;-99999999999;99999999999;5;0;0",
                               "BITS=2;0;0;7;0;1", "EXBI=2;0;0;8;0;0", "KURZ"};
  ASSERT_EQ(request('K', "ARTI", 1, TCP_K_ATTLIST), 0);
  ASSERT_EQ(answer(TCP_K_ATTLIST), 0);
  EXPECT_EQ(m->r_AktIdent, 'k');
  TCPReadAtt(m.get());
  EXPECT_EQ(g_tel._Q_Nummer, 0);
  ASSERT_EQ(g_tel._Q_Feldanz, 6);
  EXPECT_EQ(g_tcptel._datlen, 6);
  const TabField* f = g_tel._Q_Feld;
  EXPECT_EQ(std::string(f[0].sym, 4), "ARNU");
  EXPECT_EQ(f[0].len, 6);
  EXPECT_EQ(l64_value(f[0].max), 999999);
  EXPECT_EQ(f[0].typ, TF_INTEGER);
  EXPECT_EQ(f[0].key, 1);
  EXPECT_EQ(f[1].opt, 1);
  EXPECT_EQ(l64_value(f[2].min), -99999999999LL);
  EXPECT_EQ(l64_value(f[2].max), 99999999999LL);
  EXPECT_EQ(f[3].opt, 0) << "INTBFDB is never optional";
  EXPECT_EQ(f[4].opt, 1) << "INTBFEX always is";
  EXPECT_EQ(std::string(f[5].sym, 4), "KURZ");  // a short entry leaves zeros
  EXPECT_EQ(f[5].len, 0);
}

TEST_F(TcpText, AttributeListLongerThanTheFieldList) {
  for (int i = 0; i < 101; ++i) {
    char a[32];
    std::snprintf(a, sizeof a, "F%03d;4;0;9999;6;0;0", i);
    dev->attributes["ARTI  "].push_back(a);
  }
  ASSERT_EQ(request('K', "ARTI", 1, TCP_K_ATTLIST), 0);
  ASSERT_EQ(answer(TCP_K_ATTLIST), 0);
  g_tel._Q_Feld[99] = TabField{};
  TCPReadAtt(m.get());
  EXPECT_EQ(g_tel._Q_Nummer, TCP_E_LISTLIMIT);
  EXPECT_EQ(g_tel._E_level, 4);
  EXPECT_EQ(g_tel._Q_Feldanz, 100);
  EXPECT_EQ(std::string(g_tel._Q_Feld[99].sym, 4), "F099");
}

TEST_F(TcpText, FetchOfBlocksWithEscapedValues) {
  // Values carry their '@' escapes through the fields unchanged: ESC as @1B, '@' as @40.
  std::vector<Fields> recs;
  for (int i = 1; i <= 9; ++i)
    recs.push_back({"ARNU" + std::to_string(i), "NAMEName @40 " + std::to_string(i) + "@1B@0A", "PREI-" +
                    std::to_string(i * 100)});
  dev->records["ARTI  "] = recs;
  ASSERT_EQ(request('H', "ARTI", 2, TCP_K_FETCH), 0);
  g_tcptel._FolgKenn = 1;
  answer(TCP_K_FETCH);
  std::vector<std::string> got;
  for (int guard = 0; guard < 50 && got.size() < 9; ++guard) {
    if (m->r_bstat == TCP_BUF_COMPL) {
      ASSERT_EQ(name(), "ARTI  ");
      EXPECT_EQ(m->r_AktIdent, 'h');
      got.push_back(value("ARNU") + "|" + value("NAME") + "|" + value("PREI"));
      if (TCPReadBlock(m.get())) continue;
    }
    m->t_kind = TCP_K_FETCH;
    ASSERT_EQ(TCPCheckGet(m.get()), 0);  // the rest of the stream
  }
  ASSERT_EQ(got.size(), 9u);
  for (int i = 1; i <= 9; ++i)
    EXPECT_EQ(got[i - 1], std::to_string(i) + "|Name @40 " + std::to_string(i) + "@1B@0A|-" + std::to_string(i * 100));
  EXPECT_EQ(g_tcptel._scale, 2);
}

TEST_F(TcpText, KeepAliveFramesAreSkipped) {
  dev->dummies = 2;
  dev->records["ARTI  "] = {{"ARNU5"}};
  ASSERT_EQ(request('H', "ARTI", 1, TCP_K_FETCH), 0);
  answer(TCP_K_FETCH);
  for (int guard = 0; guard < 10 && m->r_bstat != TCP_BUF_COMPL; ++guard) TCPCheckGet(m.get());
  for (int guard = 0; guard < 5 && std::string(m->r_D_Name, 5) == "DUMMY"; ++guard) {
    TPCReadDummy(m.get());
    ASSERT_EQ(m->r_bstat, TCP_BUF_DATMI);
    TCPCheckGet(m.get());
    for (int g2 = 0; g2 < 10 && m->r_bstat != TCP_BUF_COMPL; ++g2) TCPCheckGet(m.get());
  }
  EXPECT_EQ(g_tcptel._dummies, 2);
  EXPECT_EQ(g_tel._waits, 2);
  EXPECT_EQ(name(), "ARTI  ");
  EXPECT_EQ(value("ARNU"), "5");
}

TEST_F(TcpText, ChunksWithNulBytes) {
  dev->responder = [](const Fields&) {
    return SimTcpText::Pieces{std::string("\0ARTI  ", 7) + E + "s01" + E + std::string("\0junk", 5),
                              std::string("QUIT7") + E + "BLK " + E + std::string("\0\0", 2)};
  };
  dev->hangUp = true;  // should the pieces run together, the read ends at once
  ASSERT_EQ(request('S', "ARTI", 1, TCP_K_REQUEST), 0);
  EXPECT_EQ(answer(TCP_K_DATA), 7);
  EXPECT_EQ(name(), "ARTI  ");
  EXPECT_EQ(m->r_AktIdent, 's');
}

TEST_F(TcpText, DamagedAnswers) {
  struct Case {
    const char* what;
    SimTcpText::Pieces pieces;
    uint16_t number, level;
  } cases[] = {
      {"the device hangs up", {}, TCP_E_READ, 4},
      {"no end marker before the device hangs up", {"ARTI  " + E + "s01" + E + "QUIT0" + E, ""}, TCP_E_READ, 4},
      {"BLK without its blank is no marker", {"ARTI  " + E + "s01" + E + "BLK" + E}, TCP_E_READ, 4},
      {"a telegram without its head", {"ARTI  " + E + "BLK " + E}, TCP_E_READ, 3},
      {"more fields than the index holds", {many_fields(1300)}, TCP_E_LISTLIMIT, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpAgain(c.pieces);
    ASSERT_EQ(request('S', "ARTI", 1, TCP_K_REQUEST), 0);
    EXPECT_EQ(answer(TCP_K_DATA), c.number);
    EXPECT_EQ(g_tel._E_level, c.level);
  }
}

TEST_F(TcpText, WriteOnAClosedLine) {
  TCPExit();
  EXPECT_EQ(request('S', "ARTI", 1, TCP_K_REQUEST), TCP_E_WRITE);
  EXPECT_EQ(g_tel._E_level, 2);
}

TEST(TcpBlk, Markers) {
  struct Case {
    std::string field;
    DwuResult result;
    int32_t block;
    uint16_t len;
  } cases[] = {
      {"BLK 12" + E + "next", RET_OK, 12, 7},
      {"BLK " + E, RET_OK, 0, 5},
      {"BLK" + E, TCP_E_BLK, 0, 0},
      {"BLK 12", TCP_E_BLK, 0, 0},
      {"BLKI1" + E, TCP_E_BLK, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    int32_t b = -1;
    uint16_t l = 99;
    EXPECT_EQ(TCPCheckBLK(reinterpret_cast<const uint8_t*>(c.field.data()), static_cast<uint16_t>(c.field.size()),
                          &b, &l),
              c.result);
    EXPECT_EQ(b, c.block);
    EXPECT_EQ(l, c.len);
  }
}

TEST(TcpSelect, FieldsOfTheParameterText) {
  TransferJob job{};
  std::snprintf(job.P_Feld, sizeof job.P_Feld, "ARNU,PREI");
  job.P_len = 9;
  TcpDataField f[3] = {{{'A', 'R', 'N', 'U'}, true, 0, 0}, {{'N', 'A', 'M', 'E'}, true, 0, 0},
                       {{'P', 'R', 'E', 'I'}, true, 0, 0}};
  dwu_selfields(&job, f, 3);
  EXPECT_TRUE(f[0].present);
  EXPECT_FALSE(f[1].present);
  EXPECT_TRUE(f[2].present);
}

}  // namespace
