#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "engine/fmt/FmtCompact.h"
#include "engine/init/Trace.h"
#include "engine/mem/Mem.h"

// The out-of-memory test needs the heap to answer null under AddressSanitizer as well.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

std::string g_out;
void Collect(GofTraceContext*, char c) { g_out += c; }

class Traced : public ::testing::Test {
 protected:
  void SetUp() override {
    g_out.clear();
    TrcReset(nullptr);
    TrcEngine()->output = Collect;
    TrcEngine()->level = 1;
  }
  void TearDown() override { TrcReset(nullptr); }
};

TEST_F(Traced, HeapCallsAreTraced) {
  void* p = nullptr;
  ASSERT_EQ(MemAlloc(0, 16, &p), kGofOk);
  char addr[32];
  std::snprintf(addr, sizeof addr, "addr=%08lx ", reinterpret_cast<unsigned long>(p));
  EXPECT_EQ(g_out, std::string("[0A]MemAlloc  : len=00000016 (0x00000010) ") + addr + "err=0000 ");
  g_out.clear();
  MemFree(0, p);
  EXPECT_EQ(g_out, std::string("[0A]MemFree    :") + addr);
}

TEST_F(Traced, NewLineAndEscapes) {
  TrcSetEngineFlags(1, 2);
  TrcEngine()->flags = 2;
  GofTrace("\nA\xC3\xA4%s", "\t");
  TrcSetEngineFlags(0, 0);
  EXPECT_EQ(g_out, "\n  A[C3 A4][09]");
  char buf[40];
  EXPECT_EQ(std::string(buf, TrcEscape(buf, 0x20, '\n')), "\\n");
  EXPECT_EQ(std::string(buf, TrcEscape(buf, 8, 0xE4)), "&#x00e4");
  EXPECT_EQ(std::string(buf, TrcEscape(buf, 2, 0xE4)), "\\303\\244");
  EXPECT_EQ(std::string(buf, TrcEscape(buf, 1, 0xE4)), "\xC3\xA4");
  EXPECT_EQ(std::string(buf, TrcEscape(buf, 4, 0x20AC)), "[E2 82 AC]");
}

TEST_F(Traced, TraceBufferIsBounded) {
  std::string big(2000, 'x');
  GofTrace("%s", big.c_str());
  EXPECT_EQ(g_out, std::string(451, 'x'));
}

TEST(Trace, LevelZeroWritesNothing) {
  g_out.clear();
  TrcReset(nullptr);
  TrcEngine()->output = Collect;
  GofTrace("\nanything %d", 1);
  GofTraceError(5);
  void* p = nullptr;
  MemAlloc(0, 4, &p);
  MemFree(0, p);
  EXPECT_EQ(g_out, "");
  TrcReset(nullptr);
}

TEST(Trace, LogLines) {
  char line[96];
  GofLogLine(line, sizeof line, "InitMgr", 4700, 0);
  EXPECT_STREQ(line, "InitMgr         : mgr=04700 00000 CODE \n");
  GofLogLine(line, sizeof line, "InitMgr", 1234, -1);
  EXPECT_STREQ(line, "InitMgr         : mgr=01234 -0001 ??? \n");
  GofLogLine(line, 10, "InitMgr", 0, 0);
  EXPECT_STREQ(line, "InitMgr  ");
  EXPECT_STREQ(GofManagerName(5700), "DIALOG");
}

TEST(Trace, InitStatusKeepsFirstError) {
  *InitStatus() = GofInitStatus{};
  EXPECT_EQ(InitMgr(5000, 0), 0);
  EXPECT_EQ(InitMgr(4800, 12), 12);
  EXPECT_EQ(InitMgr(3300, 18), 18);
  InitSetProgress(19);
  EXPECT_EQ(InitStatus()->manager, 3300);
  EXPECT_EQ(InitStatus()->error, 12);
  EXPECT_EQ(InitStatus()->progress, 19);
}

TEST(FmtCompact, Conversions) {
  struct Case { const char* fmt; int a; const char* s; const char* want; };
  const Case cases[] = {
      {"%5d|%-5d|%05d", 42, nullptr, "   42|42   |00042"},
      {"%#x", 255, nullptr, "0XFF"},
      {"%x", 0, nullptr, "0"},
      {"%.3s", 0, "abcdef", "abc"},
      {"%+d % d", 7, nullptr, "+7  7"},
      {"%.4d|%d", -5, nullptr, "-0005|-5"},
      {"100%%", 0, nullptr, "100%"},
      {"a%qb", 0, nullptr, "ab"},
      {"LockTimeMax=%d", 51, nullptr, "LockTimeMax=51"},
  };
  for (const Case& c : cases) {
    char out[64];
    char* end = c.s ? FmtCompact(out, sizeof out, c.fmt, c.s) : FmtCompact(out, sizeof out, c.fmt, c.a, c.a, c.a);
    EXPECT_STREQ(out, c.want) << c.fmt;
    EXPECT_EQ(end, out + std::strlen(c.want));
  }
}

TEST(FmtCompact, NeverWritesPastItsBuffer) {
  char out[12];
  std::memset(out, '#', sizeof out);
  char* end = FmtCompact(out, 8, "LockTimeMax=%d", 123456);
  EXPECT_STREQ(out, "LockTim");
  EXPECT_EQ(end, out + 7);
  EXPECT_EQ(out[8], '#');
  EXPECT_EQ(FmtCompact(out, 0, "x"), nullptr);
}

TEST(Mem, HelpersAndResults) {
  char buf[120];
  for (int i = 0; i < 100; ++i) buf[i] = static_cast<char>(i);
  EXPECT_EQ(MemMove(100, buf, buf + 10), kGofOk);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(buf[10 + i], static_cast<char>(i));
  EXPECT_EQ(MemMove(0, buf, buf + 1), kGofNothingToMove);
  EXPECT_EQ(MemMove(5, buf, buf), kGofNothingToMove);
  EXPECT_EQ(MemFill(0, 1, buf), kGofNothingToMove);
  EXPECT_EQ(MemFillChecked(0, 1, buf), kGofFillNothing);
  EXPECT_EQ(MemFill(20, 0xAB, buf), kGofOk);
  EXPECT_EQ(static_cast<unsigned char>(buf[19]), 0xAB);
  EXPECT_EQ(MemFill(20, 0, buf), kGofOk);
  EXPECT_EQ(buf[19], 0);
  const char a[] = {1, 2, 3}, b[] = {1, 2, 4}, c[] = {1, 2, static_cast<char>(0x80)};
  EXPECT_EQ(MemCompare(3, a, a), kGofOk);
  EXPECT_EQ(MemCompare(3, a, b), kGofMemLower);
  EXPECT_EQ(MemCompare(3, a, c), kGofMemHigher);  // bytes compare signed
  char s[8];
  EXPECT_EQ(StrCopyEnd(s, "abc"), s + 4);
  std::uint16_t n = 0;
  EXPECT_EQ(StrLength(s, &n), kGofOk);
  EXPECT_EQ(n, 3);
}

TEST(Mem, HeapCountsLiveBlocks) {
  std::size_t before = MemLiveBlocks();
  void *a = nullptr, *b = nullptr, *c = nullptr;
  EXPECT_EQ(MemFree(0, nullptr), kGofOk);
  EXPECT_EQ(MemCalloc(0, 64, &a), kGofOk);
  EXPECT_EQ(static_cast<char*>(a)[63], 0);
  EXPECT_EQ(MemRealloc(0, 32, nullptr, &b), kGofOk);
  EXPECT_EQ(MemRealloc(0, 4096, b, &b), kGofOk);
  EXPECT_EQ(LayMemAlloc(0, &c), kGofZeroOrNull);
  EXPECT_EQ(LayMemFree(nullptr), kGofZeroOrNull);
  EXPECT_EQ(LayMemAlloc(8, &c), kGofOk);
  EXPECT_EQ(MemLiveBlocks(), before + 3);
  void* huge = &a;
  EXPECT_EQ(MemAlloc(0, ~std::size_t{0} / 2, &huge), kGofOutOfMemory);
  EXPECT_EQ(huge, nullptr);
  EXPECT_EQ(MemRealloc(0, ~std::size_t{0} / 2, b, &huge), kGofOutOfMemory);
  MemFree(0, a);
  MemFree(0, b);
  LayMemFree(c);
  EXPECT_EQ(MemLiveBlocks(), before);
}

}  // namespace
