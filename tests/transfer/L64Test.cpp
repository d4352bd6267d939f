#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "transfer/DwuResult.h"
#include "transfer/L64.h"

namespace {

l64 L(int64_t v) { return l64_make(v); }

struct BinCase {
  const char* op;
  int64_t a, b;
  uint16_t status;
  int64_t result;  // checked when status is 0 (or the stored wrap for add/sub)
};

TEST(L64, ArithmeticTable) {
  const BinCase cases[] = {
      {"add", INT64_MAX, 1, L64_OVERFLOW, INT64_MIN},
      {"add", -5, 3, 0, -2},
      {"sub", INT64_MIN, 1, L64_OVERFLOW, INT64_MAX},
      {"sub", 4294967296LL, 1, 0, 4294967295LL},
      {"mul", 4294967296LL, 4294967296LL, L64_OVERFLOW, 0},
      {"mul", -3, 7, 0, -21},
      {"mul", 65536LL * 65536 + 3, 1000, 0, (65536LL * 65536 + 3) * 1000},
      {"mul", INT64_MIN, 1, L64_OVERFLOW, 0},
      {"div", -7, 2, 0, -3},
      {"div", 7, -2, 0, -3},
      {"div", 1, 0, L64_DIVZERO, 0},
      {"div", INT64_MIN, 1, L64_OVERFLOW, 0},
      {"mod", -7, 2, 0, -1},
      {"mod", 7, -2, 0, 1},
      {"mod", 5, 0, L64_DIVZERO, 0},
  };
  for (const BinCase& c : cases) {
    l64 a = L(c.a), b = L(c.b), out = L(12345);
    uint16_t s = 0;
    if (!std::strcmp(c.op, "add")) s = l64_add(&a, &b, &out);
    if (!std::strcmp(c.op, "sub")) s = l64_sub(&a, &b, &out);
    if (!std::strcmp(c.op, "mul")) s = l64_mul(&a, &b, &out);
    if (!std::strcmp(c.op, "div")) s = l64_div(&a, &b, &out);
    if (!std::strcmp(c.op, "mod")) s = l64_mod(&a, &b, &out);
    SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
    EXPECT_EQ(s, c.status);
    if (c.status == 0 || !std::strcmp(c.op, "add") || !std::strcmp(c.op, "sub")) {
      EXPECT_EQ(l64_value(out), c.result);
    } else {
      EXPECT_EQ(l64_value(out), 12345) << "nothing stored on failure";
    }
  }
}

TEST(L64, ComparisonsUseSignedHighAndUnsignedLowWords) {
  l64 neg = L(-1), pos = L(1), big = L(0xFFFFFFFFLL), small = L(0x7FFFFFFFLL);
  EXPECT_EQ(l64_cmp(&neg, &pos), L64_LESS);
  EXPECT_EQ(l64_cmp(&big, &small), L64_GREATER);  // low word compared unsigned
  EXPECT_EQ(l64_cmp(&pos, &pos), L64_EQUAL);
  EXPECT_EQ(l64_lt(&neg, &pos), 0);
  EXPECT_EQ(l64_gt(&neg, &pos), L64_FALSE);
  EXPECT_EQ(l64_le(&pos, &pos), 0);
  EXPECT_EQ(l64_ge(&neg, &pos), L64_FALSE);
  EXPECT_EQ(l64_eq(&big, &big), 0);
  EXPECT_EQ(l64_ne(&big, &big), L64_FALSE);
}

TEST(L64, NegAbsRoundOddAndToLong) {
  l64 mn = L(INT64_MIN), out = L(9);
  EXPECT_EQ(l64_neg(&mn, &out), L64_OVERFLOW);
  EXPECT_EQ(l64_value(out), 9);
  EXPECT_EQ(l64_abs(&mn, &out), L64_OVERFLOW);
  l64 m5 = L(-5);
  EXPECT_EQ(l64_abs(&m5, &out), 0);
  EXPECT_EQ(l64_value(out), 5);
  l64 odd = L(7), even = L(8), mx = L(INT64_MAX);
  out = L(0);
  EXPECT_EQ(l64_roundodd(&odd, &out), 0);
  EXPECT_EQ(l64_value(out), 8);
  out = L(1);
  EXPECT_EQ(l64_roundodd(&even, &out), 0);
  EXPECT_EQ(l64_value(out), 1) << "an even value leaves out untouched";
  EXPECT_EQ(l64_roundodd(&mx, &out), L64_OVERFLOW);

  int32_t v = 0;
  l64 fits = L(-2147483648LL), over = L(2147483648LL);
  EXPECT_EQ(l64_tolong(&fits, &v), 0);
  EXPECT_EQ(v, INT32_MIN);
  EXPECT_EQ(l64_tolong(&over, &v), DWU_E_L64TEXT);
  EXPECT_EQ(v, INT32_MIN) << "low word in both cases";
  l64 ext;
  l64_fromlong(-2, &ext);
  EXPECT_EQ(ext.high, -1);
  EXPECT_EQ(ext.low, 0xFFFFFFFEu);
}

TEST(L64, AtolTable) {
  struct Case {
    const char* text;
    uint16_t status;
    int64_t value;
  } cases[] = {
      {"  -12", 0, -12},
      {"12x", DWU_E_L64TEXT, 0},
      {"+", DWU_E_L64TEXT, 0},
      {"12 34", 0, 12},
      {"\t+ 7", 0, 7},
      {"", DWU_E_L64TEXT, 0},
      {"9223372036854775807", 0, INT64_MAX},
      {"-9223372036854775808", 0, INT64_MIN},
      // the old reader wrapped these around into wrong values
      {"9223372036854775808", DWU_E_L64TEXT, 0},
      {"-9223372036854775809", DWU_E_L64TEXT, 0},
      {"99999999999999999999", DWU_E_L64TEXT, 0},
  };
  for (const Case& c : cases) {
    l64 out = L(77);
    EXPECT_EQ(l64_atol(c.text, &out), c.status) << '"' << c.text << '"';
    if (c.status == 0 || std::strchr(c.text, 'x') || std::strlen(c.text) > 15) {
      EXPECT_EQ(l64_value(out), c.value) << c.text;
    }
  }
}

TEST(L64, LtoaRoundTripsExtremes) {
  struct Case {
    int64_t v;
    const char* text;
  } cases[] = {{0, "0"}, {-1, "-1"}, {1000000000000000000LL, "1000000000000000000"},
               {INT64_MIN, "-9223372036854775808"}, {INT64_MAX, "9223372036854775807"}, {4294967296LL, "4294967296"}};
  for (const Case& c : cases) {
    char t[24];
    l64 v = L(c.v);
    l64_ltoa(&v, t);
    EXPECT_STREQ(t, c.text);
    l64 back;
    ASSERT_EQ(l64_atol(t, &back), 0);
    EXPECT_EQ(l64_value(back), c.v);
  }
}

TEST(L64, DoubleConversionKeepsTheSign) {
  EXPECT_DOUBLE_EQ(l64_todouble(0, 5), 5.0);
  EXPECT_DOUBLE_EQ(l64_todouble(1, 0), 4294967296.0);
  EXPECT_DOUBLE_EQ(l64_todouble(-1, 0xFFFFFFFFu), -1.0);
  l64 m = L(-4294967296LL * 3 - 7);
  EXPECT_DOUBLE_EQ(l64_todouble(m.high, m.low), -12884901895.0);
  EXPECT_EQ(l64_value(l64_fromdouble(-12884901895.0)), -12884901895LL);
  EXPECT_EQ(l64_value(l64_fromdouble(1e30)), INT64_MAX);
}

TEST(L64, TelegramByteOrder) {
  uint8_t b[8];
  inmo_put16(b, 0x1234, 1);
  EXPECT_EQ(b[0], 0x12);
  EXPECT_EQ(b[1], 0x34);
  inmo_put16(b, 0x1234, 0);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(inmo_get16(b, 0), 0x1234);
  inmo_put32(b, 0x01020304u, 1);
  EXPECT_EQ(std::memcmp(b, "\x01\x02\x03\x04", 4), 0);
  EXPECT_EQ(inmo_get32(b, 1), 0x01020304u);
  l64 v = L(0x0102030405060708LL);
  inmo_put64(b, v, 1);
  EXPECT_EQ(std::memcmp(b, "\x01\x02\x03\x04\x05\x06\x07\x08", 8), 0) << "Motorola: most significant first";
  inmo_put64(b, v, 0);
  EXPECT_EQ(std::memcmp(b, "\x04\x03\x02\x01\x08\x07\x06\x05", 8), 0) << "Intel: high word first, each LSB first";
  EXPECT_EQ(l64_value(inmo_get64(b, 0)), 0x0102030405060708LL);
  l64_put_file(b, v);
  EXPECT_EQ(std::memcmp(b, "\x04\x03\x02\x01\x08\x07\x06\x05", 8), 0) << "table files store the Intel form";
}

TEST(L64, MkTime) {
  struct tm t {};
  t.tm_year = 70;
  t.tm_mday = 1;
  EXPECT_EQ(dwu_mktime(&t), 0u);
  t.tm_mday = 2;
  EXPECT_EQ(dwu_mktime(&t), 86400u);
  t = {};
  t.tm_year = 69;
  t.tm_mon = 11;
  t.tm_mday = 31;
  EXPECT_EQ(dwu_mktime(&t), 0u);
  t = {};
  t.tm_year = 100;  // 2000-03-01 12:30:15, a leap year
  t.tm_mon = 2;
  t.tm_mday = 1;
  t.tm_hour = 12;
  t.tm_min = 30;
  t.tm_sec = 15;
  EXPECT_EQ(dwu_mktime(&t), 951913815u);
  // and the C library agrees over the years the devices live in
  for (int y = 70; y < 200; y += 3)
    for (int m = 0; m < 12; m += 5) {
      struct tm u {};
      u.tm_year = y;
      u.tm_mon = m;
      u.tm_mday = 28;
      u.tm_hour = 23;
      u.tm_min = 59;
      u.tm_sec = 58;
      struct tm copy = u;
      EXPECT_EQ(dwu_mktime(&u), static_cast<uint32_t>(timegm(&copy))) << y << "/" << m;
    }
}

TEST(DwuResult, ExitCodeMapping) {
  struct Case {
    DwuResult r;
    int code;
  } cases[] = {{0, 0},         {25004, 8},  {25059, 9},  {25070, 14}, {25071, 14}, {25072, 15}, {25073, 14},
               {25077, 14},    {25079, 14}, {25093, 10}, {25156, 8},  {25158, 5},  {25084, 99}, {52050, 99},
               {25080, 99},    {25213, 99}};
  for (const Case& c : cases) EXPECT_EQ(dwu_exitcode(c.r), c.code) << c.r;
  const char* t = nullptr;
  EXPECT_EQ(dwu_devexit(25155, &t), 2);
  EXPECT_STREQ(t, "header of devicefile could not be created.");
  EXPECT_EQ(dwu_devexit(25051, &t), 3);
  EXPECT_STREQ(t, "error in devicefile structure.");
  EXPECT_EQ(dwu_devexit(25163, &t), 4);
  EXPECT_STREQ(t, "default devicefile created.");
  EXPECT_EQ(dwu_devexit(25158, &t), 5);
  EXPECT_EQ(dwu_devexit(25160, &t), 6);
  EXPECT_STREQ(t, "devicefile empty.");
  EXPECT_EQ(dwu_devexit(25162, &t), 7);
  EXPECT_STREQ(t, "devicefile incomplete.");
  EXPECT_STREQ(dwu_exittext(9), "error during line connection.");
  EXPECT_STREQ(dwu_exittext(14), "modem dial error.");
  EXPECT_STREQ(dwu_exittext(15), "modem device error.");
  EXPECT_EQ(dwu_exittext(8), nullptr);
  EXPECT_EQ(dwu_exittext(99), nullptr);
}

}  // namespace
