#include "foundation/Md5.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string Hex(const uint8_t digest[16]) {
  std::string s;
  char b[3];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(b, sizeof b, "%02x", digest[i]);
    s += b;
  }
  return s;
}

std::string Md5(const std::string& text, uint32_t seed = 0) {
  qel::MD5Context ctx;
  qel::MD5Init(ctx, seed);
  qel::MD5Update(ctx, text.data(), text.size());
  qel::MD5Final(ctx);
  return Hex(ctx.digest);
}

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, Rfc1321Suite) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5(c.text), c.digest) << '"' << c.text << '"';
}

TEST(Md5, PiecesGiveTheSameDigestAsOneUpdate) {
  std::string data;
  for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 7 + 3);
  const std::string whole = Md5(data);
  for (size_t piece : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(200)}) {
    qel::MD5Context ctx;
    qel::MD5Init(ctx, 0);
    for (size_t at = 0; at < data.size(); at += piece)
      qel::MD5Update(ctx, data.data() + at, std::min(piece, data.size() - at));
    qel::MD5Final(ctx);
    EXPECT_EQ(Hex(ctx.digest), whole) << piece;
  }
  // Lengths around the padding boundary.
  EXPECT_EQ(Md5(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
  EXPECT_EQ(Md5(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
  EXPECT_EQ(Md5(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

TEST(Md5, SeedChangesTheDigest) {
  EXPECT_NE(Md5("abc", 1), Md5("abc", 0));
  EXPECT_EQ(Md5("abc", 1), Md5("abc", 1));
}

}  // namespace
