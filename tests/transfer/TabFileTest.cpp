#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "DwuFixture.h"
#include "platform/ByteOrder.h"
#include "transfer/RecConv.h"
#include "transfer/TabFile.h"
#include "transfer/TabFormat.h"

namespace {

using dwutest::slurp;
using dwutest::spit;

TabField F(const char* sym, uint8_t typ, int16_t len, uint8_t opt = 1, uint8_t key = 0) {
  TabField f;
  std::memcpy(f.sym, sym, 4);
  f.typ = typ;
  f.len = len;
  f.opt = opt;
  f.key = key;
  return f;
}

// Every field type, in widths of each class.
std::vector<TabField> all_types() {
  return {F("STRG", TF_STRING, 8, 1, 1), F("VSTR", TF_VARSTR, 6), F("DATE", TF_DATUM, 0),
          F("GEW1", TF_GEWICHT, 3),      F("GEW2", TF_GEWICHT, 6), F("GEW3", TF_GEWICHT, 12),
          F("GELD", TF_GELD, 7),         F("INT1", TF_INTEGER, 4), F("INT2", TF_INTEGER, 9),
          F("INT3", TF_INTEGER, 10),     F("IBDB", TF_INTBFDB, 10), F("IBEX", TF_INTBFEX, 4),
          F("VDAT", TF_VARDATA, 10),     F("IBHX", TF_INTBFHX, 6), F("VSTC", TF_VARSTRUCT, 8)};
}

std::string make_table(const std::string& path, uint16_t size, const std::vector<TabField>& fields) {
  TabHead h;
  h.size = size;
  tab_setname(h, "ETST");
  h.dev.version = 2;
  h.dev.revision = 51;
  std::memcpy(h.dev.progno, "PROGNUMBER12", 12);
  std::memcpy(h.creator.text, "TAG1rest", 8);
  h.scale = 7;
  h.fields = fields;
  h.blklen = static_cast<uint16_t>(tab_reclen(fields));
  h.blkanz = 0;
  std::vector<uint8_t> out;
  EXPECT_TRUE(tab_head_write(h, out));
  spit(path, std::string(out.begin(), out.end()));
  return path;
}

void fill_record(TabHandle* h, int k) {
  ASSERT_EQ(tf_puttext(h, "STRG", ("rec" + std::to_string(k)).c_str()), 0);
  ASSERT_EQ(tf_puttext(h, "VSTR", "ab  "), 0);
  ASSERT_EQ(tf_putlong(h, "DATE", 1700000000 + k), 0);
  ASSERT_EQ(tf_putint(h, "GEW1", static_cast<int16_t>(-k)), 0);
  ASSERT_EQ(tf_putlong(h, "GEW2", 100000 * k), 0);
  l64 big = l64_make(-5000000000LL * k);
  ASSERT_EQ(tf_put64(h, "GEW3", &big), 0);
  ASSERT_EQ(tf_putlong(h, "GELD", -1234567), 0);
  ASSERT_EQ(tf_putint(h, "INT1", 9999), 0);
  ASSERT_EQ(tf_putlong(h, "INT2", 123456789), 0);
  l64 v = l64_make(0x0000000100000002LL + k);
  ASSERT_EQ(tf_put64(h, "INT3", &v), 0);
  ASSERT_EQ(tf_putint(h, "IBEX", 0x7ABC), 0);
  const uint8_t bytes[] = {1, 2, 3, static_cast<uint8_t>(k)};
  ASSERT_EQ(tf_putvar(h, "VDAT", 4, bytes), 0);
  ASSERT_EQ(tf_putint(h, "IBHX", -2), 0);
  ASSERT_EQ(tf_putvar(h, "VSTC", 3, bytes), 0);
}

void check_record(TabHandle* h, int k) {
  char t[32];
  ASSERT_EQ(tf_gettext(h, "STRG", t, sizeof t), 0);
  EXPECT_STREQ(t, ("rec" + std::to_string(k)).c_str());
  ASSERT_EQ(tf_getraw(h, "VSTR", t, sizeof t), 0);
  EXPECT_STREQ(t, "ab") << "trailing blanks are dropped when put";
  int32_t l = 0;
  ASSERT_EQ(tf_getlong(h, "DATE", &l), 0);
  EXPECT_EQ(l, 1700000000 + k);
  int16_t s = 0;
  ASSERT_EQ(tf_getshort(h, "GEW1", &s), 0);
  EXPECT_EQ(s, -k);
  ASSERT_EQ(tf_getlong(h, "GEW2", &l), 0);
  EXPECT_EQ(l, 100000 * k);
  l64 v;
  ASSERT_EQ(tf_get64(h, "GEW3", &v), 0);
  EXPECT_EQ(l64_value(v), -5000000000LL * k);
  ASSERT_EQ(tf_getlong(h, "GELD", &l), 0);
  EXPECT_EQ(l, -1234567);
  ASSERT_EQ(tf_getshort(h, "INT1", &s), 0);
  EXPECT_EQ(s, 9999);
  ASSERT_EQ(tf_get64(h, "INT2", &v), 0);
  EXPECT_EQ(l64_value(v), 123456789);
  ASSERT_EQ(tf_get64(h, "INT3", &v), 0);
  EXPECT_EQ(l64_value(v), 0x0000000100000002LL + k);
  ASSERT_EQ(tf_getshort(h, "IBEX", &s), 0);
  EXPECT_EQ(s, 0x7ABC);
  uint8_t buf[16] = {};
  TabVar var{0, buf, sizeof buf};
  ASSERT_EQ(tf_getvar(h, "VDAT", &var), 0);
  EXPECT_EQ(var.count, 4);
  EXPECT_EQ(buf[3], k);
  ASSERT_EQ(tf_get64(h, "IBHX", &v), 0);
  EXPECT_EQ(l64_value(v), -2);
  ASSERT_EQ(tf_getvar(h, "VSTC", &var), 0);
  EXPECT_EQ(var.count, 3);
}

class TabFileTest : public dwutest::DwuTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(TabFileTest, WritesAndReadsBackEveryFieldType) {
  std::string path = make_table(dir.file("etst.dat"), GetParam(), all_types());
  TabHandle* h = tf_open(path.c_str());
  ASSERT_NE(h, nullptr) << tf_error;
  EXPECT_EQ(tf_isbof(h), 1);
  EXPECT_EQ(tf_iseof(h), 1);
  EXPECT_EQ(tf_puttext(h, "STRG", "x"), -1) << "no record to change past the last";
  for (int k = 1; k <= 5; ++k) {
    ASSERT_EQ(tf_append(h), 0);
    fill_record(h, k);
  }
  EXPECT_TRUE(std::filesystem::exists(dir.file("etst.###")));
  ASSERT_EQ(tf_close(h), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("etst.###"))) << "index deleted at close";

  std::string bytes = slurp(path);
  uint16_t reclen = static_cast<uint16_t>(tab_reclen(all_types()));
  ASSERT_EQ(bytes.size(), GetParam() + 5u * (reclen + 2u));
  const uint8_t* b = reinterpret_cast<const uint8_t*>(bytes.data());
  EXPECT_EQ(plat::GetLe32(b + GetParam() - 4), 5u) << "record count";
  EXPECT_EQ(plat::GetLe16(b + GetParam()), reclen + 2) << "record length word";

  h = tf_open(path.c_str());
  ASSERT_NE(h, nullptr) << tf_error;
  EXPECT_EQ(tf_reccount(h), 5);
  EXPECT_EQ(tf_scale(h), 7);
  EXPECT_EQ(tf_devversion(h), 251);
  EXPECT_STREQ(tf_progno(h), "PROGNUMBER1") << "twelfth byte forced to NUL";
  EXPECT_EQ(tf_creatorversion(h), 851);
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(tf_goto(h, k), 0);
    check_record(h, k);
  }
  tf_close(h);
}

INSTANTIATE_TEST_SUITE_P(HeaderSizes, TabFileTest, ::testing::Values(TAB_HEAD_OLD, TAB_HEAD_HE922, TAB_HEAD_HE93));

class TabLib : public dwutest::DwuTest {
 protected:
  // A table of n records with INT1 = k and STRG = "rec<k>".
  std::string table(int n, uint16_t size = TAB_HEAD_HE93) {
    std::string path = make_table(dir.file("data.W12"), size, all_types());
    TabHandle* h = tf_open(path.c_str());
    EXPECT_NE(h, nullptr);
    for (int k = 1; k <= n; ++k) {
      tf_append(h);
      fill_record(h, k);
      tf_putint(h, "INT1", static_cast<int16_t>(k));
    }
    tf_close(h);
    return path;
  }
  int16_t int1(TabHandle* h) {
    int16_t v = -1;
    tf_getshort(h, "INT1", &v);
    return v;
  }
};

TEST_F(TabLib, NavigationThroughTheIndex) {
  std::string path = table(5);
  TabHandle* h = tf_open(path.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir.file("data.I12")));
  EXPECT_EQ(int1(h), 1);
  ASSERT_EQ(tf_goto(h, -2), 0);
  EXPECT_EQ(tf_recno(h), 5);
  EXPECT_EQ(int1(h), 5);
  ASSERT_EQ(tf_goto(h, 6), 0);
  EXPECT_EQ(tf_iseof(h), 1);
  EXPECT_EQ(int1(h), 0) << "empty image past the last";
  ASSERT_EQ(tf_skip(h, -1), 0);
  EXPECT_EQ(tf_recno(h), 5);
  EXPECT_EQ(tf_iseof(h), 0);
  ASSERT_EQ(tf_skip(h, -2), 0);
  EXPECT_EQ(int1(h), 3);
  ASSERT_EQ(tf_goto(h, 0), 0);
  EXPECT_EQ(tf_isbof(h), 1);
  EXPECT_EQ(int1(h), 1);
  ASSERT_EQ(tf_goto(h, -1), 0);
  EXPECT_EQ(int1(h), 1);
  // The index file holds the record offsets, little-endian.
  ASSERT_EQ(tf_goto(h, 5), 0);
  tf_sync(h);
  std::string idx = slurp(dir.file("data.I12"));
  ASSERT_GE(idx.size(), 20u);
  uint16_t rec = static_cast<uint16_t>(tab_reclen(all_types()) + 2);
  for (uint32_t k = 0; k < 5; ++k)
    EXPECT_EQ(plat::GetLe32(reinterpret_cast<const uint8_t*>(idx.data()) + 4 * k), TAB_HEAD_HE93 + k * rec);
  ASSERT_EQ(tf_goto(h, 3), 0);
  ASSERT_EQ(tf_reindex(h), 0);
  EXPECT_EQ(tf_recno(h), 3);
  EXPECT_EQ(int1(h), 3);
  tf_close(h);
}

TEST_F(TabLib, ChangesAreWrittenBackOnMoveAndDiscardForgetsThem) {
  std::string path = table(3);
  TabHandle* h = tf_open(path.c_str());
  ASSERT_EQ(tf_goto(h, 2), 0);
  tf_putint(h, "INT1", 222);
  ASSERT_EQ(tf_goto(h, 3), 0);
  tf_putint(h, "INT1", 333);
  ASSERT_EQ(tf_discard(h, 1), 0);
  EXPECT_EQ(int1(h), 3);
  ASSERT_EQ(tf_goto(h, 2), 0);
  EXPECT_EQ(int1(h), 222);
  tf_close(h);
  h = tf_open(path.c_str());
  tf_goto(h, 2);
  EXPECT_EQ(int1(h), 222);
  tf_goto(h, 3);
  EXPECT_EQ(int1(h), 3);
  tf_close(h);
}

TEST_F(TabLib, AppendToAnEmptyTableWritesRecordAndCount) {
  std::string path = make_table(dir.file("etst"), TAB_HEAD_HE922, {F("STYP", TF_INTEGER, 4), F("NAME", TF_STRING, 6)});
  EXPECT_EQ(slurp(path).size(), TAB_HEAD_HE922) << "a header alone is a valid empty table";
  TabHandle* h = tf_open(path.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir.file("etst.idx")));
  EXPECT_EQ(tf_reccount(h), 0);
  ASSERT_EQ(tf_append(h), 0);
  EXPECT_EQ(tf_recno(h), 1);
  ASSERT_EQ(tf_putint(h, "STYP", 9999), 0);
  ASSERT_EQ(tf_puttext(h, "NAME", "ab  "), 0);
  tf_close(h);
  std::string b = slurp(path);
  ASSERT_EQ(b.size(), TAB_HEAD_HE922 + 2u + 2u + 6u);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(b.data());
  EXPECT_EQ(plat::GetLe32(p + 1342), 1u);
  EXPECT_EQ(plat::GetLe16(p + 1346), 10);
  EXPECT_EQ(plat::GetLe16(p + 1348), 9999);
  EXPECT_EQ(std::memcmp(p + 1350, "ab\0\0\0\0", 6), 0) << "two letters, four NULs";
}

TEST_F(TabLib, PutWidthsAndTypeChecks) {
  std::string path = make_table(dir.file("w.dat"), TAB_HEAD_HE93,
                                {F("STYP", TF_INTEGER, 4), F("WIDE", TF_INTEGER, 6), F("NAME", TF_STRING, 6),
                                 F("NOPT", TF_INTEGER, 2, 0), F("LAST", TF_STRING, 6)});
  TabHandle* h = tf_open(path.c_str());
  ASSERT_EQ(tf_append(h), 0);
  int16_t s;
  EXPECT_EQ(tf_getshort(h, "WIDE", &s), -1);
  EXPECT_EQ(tf_error, TF_E_WIDTH);
  EXPECT_EQ(tf_getshort(h, "NAME", &s), -1);
  EXPECT_EQ(tf_error, TF_E_TYPEMISMATCH);
  EXPECT_EQ(tf_getshort(h, "NOPT", &s), -1);
  EXPECT_EQ(tf_error, TF_E_SYMBOL);
  EXPECT_EQ(tf_getshort(h, "XXXX", &s), -1);
  EXPECT_EQ(tf_error, TF_E_SYMBOL);
  EXPECT_EQ(tf_putlong(h, "STYP", 5), -1);
  EXPECT_EQ(tf_error, TF_E_WIDTH);
  ASSERT_EQ(tf_putint(h, "STYP", 9999), 0);
  ASSERT_EQ(tf_putint(h, "WIDE", -2), 0);
  ASSERT_EQ(tf_puttext(h, "NAME", "123456789"), 0);
  ASSERT_EQ(tf_puttext(h, "LAST", "abcdefgh"), 0);
  const uint8_t* rec = h->image.data() + 2;
  EXPECT_EQ(plat::GetLe16(rec), 9999);
  EXPECT_EQ(plat::GetLe32(rec + 2), 0xFFFFFFFEu) << "sign-extended into 4 bytes";
  EXPECT_EQ(std::memcmp(rec + 6, "12345\0", 6), 0) << "at most length - 1 characters";
  EXPECT_EQ(std::memcmp(rec + 14, "abcdef", 6), 0) << "the last field may use its full length";
  char t[8];
  EXPECT_EQ(tf_gettext(h, "LAST", t, sizeof t), 0);
  EXPECT_STREQ(t, "abcdef");
  EXPECT_EQ(tf_capacity(h, "NAME"), 5);
  EXPECT_EQ(tf_capacity(h, "LAST"), 6);
  EXPECT_EQ(tf_hasfield(h, "NOPT"), 0);
  EXPECT_EQ(tf_countfields(h), 4);
  EXPECT_STREQ(tf_fieldname(h, 3), "NAME");
  EXPECT_EQ(tf_fieldname(h, 5), nullptr);
  tf_close(h);
}

TEST_F(TabLib, FieldCopiesStayInsideFieldAndCallerBuffer) {
  std::string path = make_table(dir.file("b.dat"), TAB_HEAD_HE93,
                                {F("TEXT", TF_STRING, 6), F("NEXT", TF_STRING, 6), F("VDAT", TF_VARDATA, 6),
                                 F("VSTC", TF_VARSTRUCT, 6)});
  TabHandle* h = tf_open(path.c_str());
  tf_append(h);
  uint8_t* rec = h->image.data() + 2;
  std::memcpy(rec, "ABCDEF", 6);  // a full-length text has no NUL
  std::memcpy(rec + 6, "GHIJK", 5);
  char small[4];
  EXPECT_EQ(tf_gettext(h, "TEXT", small, sizeof small), -1) << "does not fit the caller's buffer";
  EXPECT_EQ(tf_error, TF_E_WIDTH);
  EXPECT_STREQ(small, "ABC");
  char big[32];
  ASSERT_EQ(tf_getraw(h, "TEXT", big, sizeof big), 0);
  EXPECT_STREQ(big, "ABCDEF") << "never runs on into the next field";

  // A damaged count larger than the field is refused, not copied.
  plat::PutBe16(rec + 12, 200);
  uint8_t out[300];
  TabVar v{0, out, sizeof out};
  EXPECT_EQ(tf_getvar(h, "VDAT", &v), -1);
  EXPECT_EQ(tf_error, TF_E_WIDTH);
  plat::PutBe16(rec + 12, 4);
  uint8_t two[2];
  TabVar tiny{0, two, sizeof two};
  EXPECT_EQ(tf_getvar(h, "VDAT", &tiny), -1) << "count above the caller's capacity";
  EXPECT_EQ(tiny.count, 4);
  // A put of more than the field holds keeps to the field, also as the last field.
  const uint8_t data[20] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  ASSERT_EQ(tf_putvar(h, "VSTC", 20, data), 0);
  EXPECT_EQ(plat::GetLe16(rec + 18), 4) << "VARSTRUCT count little-endian, cut to length - 2";
  EXPECT_EQ(h->image.back(), 0) << "spare byte untouched";
  ASSERT_EQ(tf_putvar(h, "VDAT", 3, data), 0);
  EXPECT_EQ(rec[12], 0);
  EXPECT_EQ(rec[13], 3) << "VARDATA count most significant byte first";
  tf_close(h);
}

TEST_F(TabLib, WriteBackNeverPassesTheRecordImage) {
  std::string path = table(2);
  TabHandle* h = tf_open(path.c_str());
  ASSERT_EQ(tf_goto(h, 1), 0);
  plat::PutLe16(h->image.data(), 60000);  // a length word far beyond the image
  tf_putint(h, "INT1", 77);
  EXPECT_EQ(tf_sync(h), 0);
  tf_close(h);
  uint16_t rec = static_cast<uint16_t>(tab_reclen(all_types()) + 2);
  EXPECT_EQ(slurp(path).size(), TAB_HEAD_HE93 + 2u * rec) << "nothing beyond the image was written";
}

TEST_F(TabLib, Wide64BitValuesInNarrowerCalls) {
  std::string path = table(1);
  TabHandle* h = tf_open(path.c_str());
  int32_t l;
  l64 huge = l64_make(5000000000LL);
  ASSERT_EQ(tf_put64(h, "INT3", &huge), 0);
  EXPECT_EQ(tf_getlong(h, "INT3", &l), -1) << "no high word passed off as the value";
  l64 small = l64_make(-42);
  ASSERT_EQ(tf_put64(h, "INT3", &small), 0);
  ASSERT_EQ(tf_getlong(h, "INT3", &l), 0);
  EXPECT_EQ(l, -42);
  EXPECT_EQ(tf_put64(h, "INT2", &huge), -1) << "a 4-byte field takes only what fits";
  EXPECT_EQ(tf_error, TF_E_WIDTH);
  EXPECT_EQ(tf_put64(h, "INT1", &small), -1);
  ASSERT_EQ(tf_putint(h, "INT3", -3), 0);
  l64 back;
  tf_get64(h, "INT3", &back);
  EXPECT_EQ(l64_value(back), -3);
  tf_close(h);
}

TEST_F(TabLib, ManyAtOnce) {
  std::string path = make_table(dir.file("m.dat"), TAB_HEAD_HE93,
                                {F("NAME", TF_STRING, 8), F("NUM1", TF_INTEGER, 3), F("NUM2", TF_INTEGER, 7),
                                 F("VDAT", TF_VARDATA, 6), F("IBDB", TF_INTBFDB, 3)});
  TabHandle* h = tf_open(path.c_str());
  tf_append(h);
  const uint8_t d[] = {5, 6};
  TabPutItem puts[4] = {{"NAME", "hello"}, {"NUM1"}, {"NUM2"}, {"VDAT"}};
  puts[1].number = -7;
  puts[2].number = 7654321;
  puts[3].count = 2;
  puts[3].data = d;
  ASSERT_EQ(tf_putmany(h, puts, 4), 0);
  char name[9];
  int16_t n1 = 0;
  int32_t n2 = 0;
  uint8_t buf[8];
  TabVar v{0, buf, sizeof buf};
  TabGetItem gets[4] = {{"NAME", name, sizeof name}, {"NUM1", &n1, 0}, {"NUM2", &n2, 0}, {"VDAT", &v, 0}};
  ASSERT_EQ(tf_getmany(h, gets, 4), 0);
  EXPECT_STREQ(name, "hello");
  EXPECT_EQ(n1, -7);
  EXPECT_EQ(n2, 7654321);
  EXPECT_EQ(v.count, 2);
  TabGetItem bad[1] = {{"IBDB", &n1, 0}};
  EXPECT_EQ(tf_getmany(h, bad, 1), -1);
  EXPECT_EQ(tf_error, TF_E_TYPE);
  tf_close(h);
}

TEST_F(TabLib, DescriptorInformationAndDerivedLimits) {
  std::string path = make_table(dir.file("i.dat"), TAB_HEAD_HE93,
                                {F("SHRT", TF_INTEGER, 4, 1, 1), F("LONG", TF_INTEGER, 10), F("NAME", TF_STRING, 8),
                                 F("DATE", TF_DATUM, 0), F("HEX0", TF_INTBFHX, 0), F("VDAT", TF_VARDATA, 12)});
  TabHandle* h = tf_open(path.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(tf_minimum(h, "SHRT"), -32768);
  EXPECT_DOUBLE_EQ(tf_maximum(h, "SHRT"), 32767.0);
  EXPECT_DOUBLE_EQ(tf_maximum(h, "LONG"), 9223372036854775807.0);
  EXPECT_EQ(tf_fielddesc(h, "LONG")->min.high, INT32_MIN) << "64-bit minimum";
  EXPECT_DOUBLE_EQ(tf_maximum(h, "NAME"), 7.0);
  EXPECT_DOUBLE_EQ(tf_maximum(h, "DATE"), 4294967295.0);
  EXPECT_EQ(tf_fielddesc(h, "HEX0")->len, 4) << "INTBFHX of length 0 and maximum 0 gets 4 digits";
  EXPECT_EQ(tf_offset(h, "NAME"), 2 + 8);
  EXPECT_EQ(tf_iskey(h, "SHRT"), 1);
  EXPECT_EQ(tf_valueclass(h, "VDAT"), 2);
  EXPECT_EQ(tf_valueclass(h, "DATE"), 4);
  EXPECT_EQ(tf_maxchars(h, "DATE"), 10);
  int count = 0;
  EXPECT_EQ(tf_storekind(h, "LONG", &count), 5);
  EXPECT_EQ(tf_storekind(h, "VDAT", &count), 4);
  EXPECT_EQ(count, 10);
  int16_t ok = 32767;
  l64 big = l64_make(INT64_MIN);
  EXPECT_EQ(tf_checkvalue(h, "SHRT", &ok), 0);
  EXPECT_EQ(tf_checkvalue(h, "LONG", &big), 0) << "all 64 bits compared";
  EXPECT_EQ(tf_checkvalue(h, "LONG", nullptr), -1);
  int16_t cnt = 11;
  EXPECT_EQ(tf_checkvalue(h, "VDAT", &cnt), -1);
  char buf[64];
  size_t n = 0;
  l64 v = l64_make(-12345678901LL);
  tf_formatfield(h, "LONG", buf, sizeof buf, &n, &v);
  EXPECT_STREQ(buf, "         -12345678901");
  EXPECT_EQ(n, 21u);
  int16_t sv = -5;
  tf_formatfield(h, "SHRT", buf, sizeof buf, &n, &sv);
  EXPECT_STREQ(buf, "-5");
  ASSERT_EQ(tf_setoptional(h, "NAME", 0), 0);
  EXPECT_EQ(tf_hasfield(h, "NAME"), 0);
  tf_close(h);
  h = tf_open(path.c_str());
  EXPECT_EQ(tf_hasfield(h, "NAME"), 0) << "descriptor flags written back";
  char info[512];
  ASSERT_EQ(tf_fieldinfo(tf_fielddesc(h, "LONG"), info, sizeof info, &n), 0);
  EXPECT_NE(std::string(info).find("Maximalwert: 9223372036854775807\n"), std::string::npos);
  EXPECT_NE(std::string(info).find("Attributtyp: INTEGER\n"), std::string::npos);
  char list[2048];
  ASSERT_EQ(tf_listfields(h, list, sizeof list, &n), 0);
  EXPECT_EQ(std::string(list).substr(0, 12), "Bezeichnung\t");
  EXPECT_EQ(std::count(list, list + n, '\n'), 7);
  tf_close(h);
}

TEST_F(TabLib, DamagedAndTruncatedFiles) {
  // Not there at all.
  EXPECT_EQ(tf_open(dir.file("none.dat").c_str()), nullptr);
  EXPECT_EQ(tf_error, TF_E_OPEN);
  // Unknown header size.
  std::string p = dir.file("bad.dat");
  spit(p, std::string("\x10\x05", 2) + std::string(2000, '\0'));
  EXPECT_EQ(tf_open(p.c_str()), nullptr);
  EXPECT_EQ(tf_error, TF_E_HEADSIZE);
  // Header cut short.
  std::string good = table(3);
  std::string bytes = slurp(good);
  spit(p, bytes.substr(0, 1000));
  EXPECT_EQ(tf_open(p.c_str()), nullptr);
  EXPECT_EQ(tf_error, TF_E_READ);
  // Descriptor count that does not fit 100 fields.
  std::string many = bytes;
  plat::PutLe16(reinterpret_cast<uint8_t*>(many.data()) + 338, 26 * 101);
  spit(p, many);
  EXPECT_EQ(tf_open(p.c_str()), nullptr);
  EXPECT_EQ(tf_error, TF_E_READ);
  // Record length too small for its fields.
  std::string shortrec = bytes;
  plat::PutLe16(reinterpret_cast<uint8_t*>(shortrec.data()) + 2940, 3);
  spit(p, shortrec);
  EXPECT_EQ(tf_open(p.c_str()), nullptr);
  EXPECT_EQ(tf_error, TF_E_READ);
  // Records missing behind the count: the handle stays usable.
  uint16_t rec = static_cast<uint16_t>(tab_reclen(all_types()) + 2);
  spit(p, bytes.substr(0, TAB_HEAD_HE93 + 2u * rec + 10u));
  TabHandle* h = tf_open(p.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(tf_goto(h, 3), -1);
  EXPECT_EQ(tf_error, TF_E_READ);
  EXPECT_EQ(tf_goto(h, 2), 0);
  EXPECT_EQ(int1(h), 2);
  tf_close(h);
  // A length word of 0 would never move on.
  std::string zero = bytes;
  plat::PutLe16(reinterpret_cast<uint8_t*>(zero.data()) + TAB_HEAD_HE93 + rec, 0);
  spit(p, zero);
  h = tf_open(p.c_str());
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(tf_goto(h, 3), -1);
  tf_close(h);
  // Bad handles.
  EXPECT_EQ(tf_reccount(nullptr), -1);
  EXPECT_EQ(tf_error, TF_E_HANDLE);
  TabHandle fake;
  EXPECT_EQ(tf_goto(&fake, 1), -1);
  EXPECT_EQ(tf_error, TF_E_HANDLE);
}

TEST_F(TabLib, TruncateKeepsTheHeaderOnly) {
  std::string path = table(4, TAB_HEAD_HE922);
  spit(path + ".tf~", "a file of the user's");  // the name it once wrote beside
  ASSERT_EQ(tf_truncate(path.c_str()), 0);
  EXPECT_EQ(slurp(path + ".tf~"), "a file of the user's");
  std::string b = slurp(path);
  ASSERT_EQ(b.size(), TAB_HEAD_HE922);
  EXPECT_EQ(plat::GetLe32(reinterpret_cast<const uint8_t*>(b.data()) + 1342), 0u);
  EXPECT_EQ(tf_truncate(dir.file("none").c_str()), -1);
  EXPECT_EQ(tf_error, TF_E_OPEN);
}

TEST_F(TabLib, OpenxKeepsTheIndexAndGivesTheTextTag) {
  std::string path = table(2);
  TabHandle* h = tf_openx(path.c_str(), 1, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(tf_texttag(h), "TAG1");
  tf_goto(h, 2);
  tf_close(h);
  EXPECT_TRUE(std::filesystem::exists(dir.file("data.I12")));
}

TEST(TabFormat, IndexNames) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"data.W12", "data.I12"},     {"table.w01", "table.i01"}, {"data.w1x", "data.###"},
               {"etst.dat", "etst.###"},     {"etst", "etst.idx"},       {"C:\\my.dir\\data", "C:\\my.dir\\data.idx"},
               {"/tmp/my.dir/data", "/tmp/my.dir/data.idx"}, {"x.w123", "x.###"}};
  for (const Case& c : cases) EXPECT_EQ(tab_indexname(c.in), c.out) << c.in;
}

TEST(TabFormat, WidthsAndDescriptorSizes) {
  EXPECT_EQ(tab_width(TF_INTEGER, 10), 8);
  EXPECT_EQ(tab_width(TF_INTEGER, 9), 4);
  EXPECT_EQ(tab_width(TF_INTBFDB, 10), 4);
  EXPECT_EQ(tab_width(TF_INTBFEX, 4), 2);
  EXPECT_EQ(tab_width(TF_DATUM, 0), 4);
  EXPECT_EQ(tab_width(12, 5), 0);
  EXPECT_EQ(tab_width(0, 5), 0);
  TabHead h;
  for (int i = 0; i < 41; ++i) h.fields.push_back(F("ABCD", TF_INTEGER, 2));
  std::vector<uint8_t> out;
  h.size = TAB_HEAD_HE922;
  ASSERT_TRUE(tab_head_write(h, out));
  EXPECT_EQ(plat::GetLe16(out.data() + 338), 410);
  h.size = TAB_HEAD_HE93;
  ASSERT_TRUE(tab_head_write(h, out));
  EXPECT_EQ(plat::GetLe16(out.data() + 338), 1066);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()) + 258, 78), std::string(78, ' '));
  h.size = 1000;
  EXPECT_FALSE(tab_head_write(h, out));
}

// Every field type: whether it is a number, and how the table-file library and the transfer's
// record conversion treat it. Each side refuses one number type of its own.
enum class Conv { Number, Text, Refused, Skip };
struct TypeRow {
  uint8_t typ;
  int16_t len;
  bool number;
  int getlong;  // tf_error of tf_getlong, 0 when it reads the field
  Conv tel;     // what a received block of one such field becomes in the data file
};
const TypeRow kTypes[] = {
    {TF_STRING, 2, false, TF_E_TYPEMISMATCH, Conv::Text},  {TF_VARSTR, 2, false, TF_E_TYPEMISMATCH, Conv::Text},
    {TF_DATUM, 0, true, 0, Conv::Number},                   {TF_GEWICHT, 3, true, 0, Conv::Refused},
    {TF_GELD, 3, true, 0, Conv::Number},                    {TF_INTEGER, 3, true, 0, Conv::Number},
    {TF_INTBFDB, 3, true, TF_E_TYPEMISMATCH, Conv::Number}, {TF_INTBFEX, 3, true, 0, Conv::Number},
    {TF_VARDATA, 4, false, TF_E_TYPEMISMATCH, Conv::Skip},  {TF_INTBFHX, 3, true, 0, Conv::Number},
    {TF_VARSTRUCT, 4, false, TF_E_TYPEMISMATCH, Conv::Skip},
};

TEST(FieldTypes, NumbersAreTheTypesOfNumberWidths) {
  for (const TypeRow& r : kTypes) {
    SCOPED_TRACE(tf_typename(r.typ));
    EXPECT_EQ(tf_isnumber(r.typ), r.number);
    // A number's width follows its digits (or is fixed); a text or variable field is as wide as its length.
    for (int16_t len : {3, 11}) EXPECT_EQ(tab_width(r.typ, len) != static_cast<uint16_t>(len), r.number) << len;
  }
  for (uint8_t t : {0, 12, 13, 15, 255}) EXPECT_FALSE(tf_isnumber(t)) << int(t);
}

TEST_F(TabLib, EachSideRefusesItsOwnNumberType) {
  std::vector<TabField> fields;
  for (const TypeRow& r : kTypes) fields.push_back(F(("F" + std::to_string(r.typ) + "___").c_str(), r.typ, r.len));
  TabHandle* h = tf_open(make_table(dir.file("types.dat"), TAB_HEAD_HE93, fields).c_str());
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(tf_append(h), 0);
  dwu_run.inmo = 1;  // telegram numbers most significant byte first
  for (size_t i = 0; i < std::size(kTypes); ++i) {
    const TypeRow& r = kTypes[i];
    SCOPED_TRACE(tf_typename(r.typ));
    tf_error = 0;
    int32_t v = -1;
    EXPECT_EQ(tf_getlong(h, fields[i].sym, &v), r.getlong ? -1 : 0);
    EXPECT_EQ(tf_error, r.getlong);
    if (r.tel == Conv::Skip) continue;
    // One received field, 01 02 (01 02 03 04 for DATUM), into a record of the data file.
    uint16_t w = r.typ == TF_DATUM ? 4 : 2;
    const uint8_t block[4] = {1, 2, 3, 4};
    g_tel._Q_Feldanz = 1;
    g_tel._Q_Feld[0] = fields[i];
    g_tel._Q_Width[0] = w;
    FieldBlockList fbl{};
    fbl.count = 1;
    fbl.fb[0] = FieldBlock{true, 0, {}, 0, w, 0, 1, r.typ, {}, {}};
    std::memcpy(fbl.fb[0].sym, fields[i].sym, 4);
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    uint16_t lv = PCwrite(f, w, block, w, &fbl, true, 250);
    std::string rec(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    ASSERT_EQ(std::fread(rec.data(), 1, rec.size(), f), rec.size());
    std::fclose(f);
    if (r.tel == Conv::Refused) {
      EXPECT_EQ(lv, 4);
      EXPECT_EQ(g_tel._Q_Nummer, 25099);
      EXPECT_TRUE(rec.empty());
      continue;
    }
    ASSERT_EQ(lv, 0);
    ASSERT_EQ(rec.size(), w + 2u);
    std::string want = w == 4 ? "\x04\x03\x02\x01" : "\x02\x01";  // a number turns to the file's order
    if (r.tel == Conv::Text) want = "\x01\x02";                       // a text keeps its bytes
    EXPECT_EQ(rec.substr(2), want);
  }
  tf_close(h);
}

}  // namespace

namespace {

// Field offsets are the running sum of the record widths of the fields before each.
TEST_F(TabLib, FieldOffsetsAreTheWidthsBefore) {
  std::string path = table(0);
  TabHandle* h = tf_open(path.c_str());
  ASSERT_NE(h, nullptr);
  const std::vector<TabField> fields = all_types();
  uint16_t sum = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(tf_fieldofs(h, i), sum) << i;
    EXPECT_EQ(tf_offset(h, std::string(fields[i].sym, 4).c_str()), sum) << i;
    sum = static_cast<uint16_t>(sum + tab_width(fields[i].typ, fields[i].len));
  }
  EXPECT_EQ(tf_fieldofs(h, fields.size()), tab_reclen(fields)) << "all fields: the record data";
  tf_close(h);
}

// Loading a record by number and the empty image, whose length word leaves out a last text
// without the optional flag but its terminating zero.
TEST_F(TabLib, RecordLoadAndEmptyImage) {
  std::string path = table(3);
  TabHandle* h = tf_open(path.c_str());
  ASSERT_EQ(tf_readrec(h, 2), 0);
  EXPECT_EQ(tf_recno(h), 2);
  EXPECT_EQ(int1(h), 2);
  ASSERT_EQ(tf_readrec(h, 0), 0);
  EXPECT_EQ(int1(h), 1);
  EXPECT_EQ(tf_isbof(h), 1);
  ASSERT_EQ(tf_readrec(h, 9), 0);
  EXPECT_EQ(tf_iseof(h), 1);
  EXPECT_EQ(tf_recno(h), 4);
  EXPECT_EQ(plat::GetLe16(h->image.data()), h->imagesize) << "all fields optional: the whole image";
  EXPECT_EQ(h->recofs, std::filesystem::file_size(path)) << "written at the end of the file";
  tf_close(h);

  std::string p2 = make_table(dir.file("last.dat"), TAB_HEAD_HE93,
                              {F("STYP", TF_INTEGER, 4), F("LAST", TF_STRING, 9, 0)});
  h = tf_open(p2.c_str());
  ASSERT_NE(h, nullptr);
  h->image[5] = 'x';
  tf_newrec(h);
  EXPECT_EQ(plat::GetLe16(h->image.data()), h->imagesize - 8) << "the text keeps its one zero byte";
  EXPECT_EQ(h->image[5], 0);
  tf_close(h);
}

}  // namespace
