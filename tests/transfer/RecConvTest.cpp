// Header kinds by device version, symbol renaming, and the value conversions of the record
// packing: '@' escapes, ECO1 part order, VARSTRUCT kinds, block lengths.
#include <cstring>

#include "DwuFixture.h"
#include "transfer/FieldWidth.h"
#include "transfer/RecConv.h"
#include "transfer/TransHead.h"
#include "transfer/L64.h"
#include "transfer/TabFormat.h"

namespace {

class RecConv : public dwutest::DwuTest {
 protected:
  void version(uint16_t v, uint16_t r, char styp = 'S') {
    g_devident.version = v;
    g_devident.revision = r;
    dwu_run.styp = styp;
  }
};

TEST_F(RecConv, HeaderKindsAndSymbolsByVersion) {
  struct Case {
    uint16_t v, r;
    char styp;
    uint16_t head;
    const char* lonu;  // PLST field LONU as sent
  };
  for (Case c : {Case{2, 49, 'S', 1346, "LONU"}, Case{2, 50, 'S', 2946, "LOGN"}, Case{1, 49, 'S', 0, "LONU"},
                 Case{2, 80, 'A', 1346, "LONU"}, Case{2, 81, 'A', 2946, "LONU"}, Case{2, 6, 'A', 0, "LONU"}}) {
    version(c.v, c.r, c.styp);
    EXPECT_EQ(dwu_headsize(), c.head) << c.v << "." << c.r << c.styp;
    char out[4];
    uint16_t err;
    PCsymmap("LONU", out, "PLST", &err);
    EXPECT_EQ(std::string(out, 4), c.lonu) << c.v << "." << c.r << c.styp;
  }
  version(2, 49);
  char out[4];
  uint16_t err;
  PCsymmap("LOGN", out, "PLST  ", &err);
  EXPECT_EQ(std::string(out, 4), "LONU") << "new names go back for an older device";
}

TEST_F(RecConv, TelegramWidths) {
  g_tel._Q_Feldanz = 3;
  g_tel._Q_Feld[0].typ = TF_STRING, g_tel._Q_Feld[0].len = 7;
  g_tel._Q_Feld[1].typ = TF_INTEGER, g_tel._Q_Feld[1].len = 12;
  g_tel._Q_Feld[2].typ = TF_INTBFEX, g_tel._Q_Feld[2].len = 9;
  uint32_t sum = 0;
  EXPECT_EQ(PCgetlen(&sum, 1), 0);
  EXPECT_EQ(sum, 8u + 8u + 2u);
  g_tel._Q_Feld[2].typ = TF_GEWICHT;
  EXPECT_EQ(PCgetlen(&sum, 1), 4);
  EXPECT_EQ(g_tel._Q_Nummer, 25099);
}

TEST_F(RecConv, AtEscapes) {
  const uint8_t text[] = {'a', 0x0A, '@', 'z', 0x00};
  uint8_t out[32];
  uint16_t n = 0;
  ASSERT_TRUE(PCtxtconv(text, sizeof text, out, sizeof out, &n, 1));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), "a@0A@40z@00");
  uint8_t back[32];
  uint16_t m = 0;
  ASSERT_TRUE(PCtxtconv(out, n, back, sizeof back, &m, 2));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), m), std::string(reinterpret_cast<const char*>(text), sizeof text));
  EXPECT_FALSE(PCtxtconv(text, sizeof text, out, 4, &n, 1)) << "no write beyond the target";
  EXPECT_LE(n, 4);
}

TEST_F(RecConv, Eco1PartsFollowTheDevice) {
  version(2, 50);
  const char abc[] = "0AAAABBBBBBCC";
  uint8_t out[13];
  PCeco1(200, reinterpret_cast<const uint8_t*>(abc), out, 13, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 13), "0CCAAAABBBBBB");
  PCeco1(250, reinterpret_cast<const uint8_t*>(abc), out, 13, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 13), abc) << "same order: unchanged";
  version(2, 49);
  const char cab[] = "0CCAAAABBBBBB";
  PCeco1(250, reinterpret_cast<const uint8_t*>(cab), out, 13, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 13), "0AAAABBBBBBCC");
}

TEST_F(RecConv, VarstructKinds) {
  dwu_run.inmo = 1;
  uint8_t file[12] = {6, 0, 1, 0, 0x34, 0x12, 0x78, 0x56, 0, 0, 0, 0};  // 2 16-bit numbers
  uint8_t tel[12] = {};
  ASSERT_EQ(PCvarconv(file, tel, 12, 1), 0);
  const uint8_t want[12] = {0, 6, 0, 1, 0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(tel, want, 12), 0);
  uint8_t again[12] = {};
  ASSERT_EQ(PCvarconv(tel, again, 12, 2), 0);
  EXPECT_EQ(std::memcmp(again, file, 8), 0);
  file[2] = 6;
  EXPECT_EQ(PCvarconv(file, tel, 12, 1), 25102);
}

TEST_F(RecConv, BlockNotAMultipleOfTheRecord) {
  g_tel._Q_Feldanz = 1;
  g_tel._Q_Feld[0].typ = TF_STRING;
  g_tel._Q_Feld[0].len = 100;
  g_tel._Q_Feld[0].opt = 1;
  uint32_t sum;
  PCgetlen(&sum, 1);
  std::vector<uint8_t> block(250, 'x');
  FILE* f = std::tmpfile();
  FieldBlockList fbl{};
  EXPECT_EQ(PCwrite(f, 100, block.data(), 250, &fbl, false, 250), 4);
  EXPECT_EQ(g_tel._Q_Nummer, 25101);
  EXPECT_EQ(PCwrite(f, 100, block.data(), 200, &fbl, false, 250), 0);
  EXPECT_EQ(g_tel._arec, 2u);
  std::fclose(f);
}

}  // namespace

namespace {

// The device's field list against a data file's: a device of the 26-byte form compares the
// limits too, and a file of 10-byte fields has none (they count as 0).
TEST_F(RecConv, FieldListsComparedInTheDevicesForm) {
  struct Case {
    uint16_t v, r, head;
    int64_t devMin, devMax, fileMin, fileMax;
    bool differs;
  };
  const Case cases[] = {
      {2, 50, TAB_HEAD_HE922, 1, 99, 0, 0, true},    // limits of the device, none in the file
      {2, 50, TAB_HEAD_HE922, 0, 0, 0, 0, false},
      {2, 50, TAB_HEAD_HE93, 1, 99, 1, 99, false},
      {2, 50, TAB_HEAD_HE93, 1, 99, 1, 98, true},
      {2, 10, TAB_HEAD_HE922, 1, 99, 0, 0, false},   // the 10-byte form has no limits to compare
  };
  for (const Case& c : cases) {
    version(c.v, c.r);
    TabHead h;
    h.size = c.head;
    tab_setname(h, "ARTI");
    TabField f{};
    std::memcpy(f.sym, "ARNU", 4);
    f.len = 6;
    f.typ = TF_INTEGER;
    f.key = 1;
    f.min = l64_make(c.fileMin);
    f.max = l64_make(c.fileMax);
    h.fields.push_back(f);
    h.blklen = static_cast<uint16_t>(tab_reclen(h.fields));
    std::vector<uint8_t> head;
    ASSERT_TRUE(tab_head_write(h, head));
    g_tel = TelState{};
    std::memcpy(g_tel.table, "ARTI  ", 6);
    g_tel._Q_Feldanz = 1;
    g_tel._Q_Feld[0] = f;
    g_tel._Q_Feld[0].min = l64_make(c.devMin);
    g_tel._Q_Feld[0].max = l64_make(c.devMax);
    TransferJob job{};
    FieldBlockList list{};
    bool differs = false;
    PCchkfbl(c.head == TAB_HEAD_HE93 ? 250 : 200, &differs, head, &job, &list);
    EXPECT_EQ(differs, c.differs) << c.v << "." << c.r << " head " << c.head << " device " << c.devMin << ".." << c.devMax;
  }
}

}  // namespace
