#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "transfer/Rle.h"

namespace {

using Bytes = std::vector<uint8_t>;

using Coder = DwuResult (*)(const uint8_t*, uint16_t, RleBuf*);

Bytes code(Coder coder, const Bytes& in) {
  Bytes out(4000);
  RleBuf b{4000, 0, out.data()};
  EXPECT_EQ(coder(in.data(), static_cast<uint16_t>(in.size()), &b), RET_OK);
  out.resize(b.len);
  return out;
}
Bytes pack(const Bytes& in) { return code(rle_pack, in); }
Bytes expand(const Bytes& in) { return code(rle_expand, in); }

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (const Bytes& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

Bytes run(size_t n, uint8_t v) { return Bytes(n, v); }

TEST(Rle, KnownCodes) {
  Bytes lit126, lit74;
  for (int i = 0; i < 126; ++i) lit126.push_back(static_cast<uint8_t>(i % 2 ? i : 200 + i % 50));
  for (int i = 0; i < 74; ++i) lit74.push_back(static_cast<uint8_t>(i % 2 ? 3 * i : 7));
  struct Case {
    const char* what;
    Bytes in, code;
  } cases[] = {
      {"300 equal bytes: 129 + 129 + 42", run(300, 0x41), {0x80, 0x41, 0x80, 0x41, 0xD7, 0x41}},
      {"two equal bytes stay literal", {1, 2, 2, 3}, {3, 1, 2, 2, 3}},
      {"three equal bytes are a run", {1, 2, 2, 2, 3}, {0, 1, 0xFE, 2, 0, 3}},
      {"run of 130: 129 and one literal", run(130, 9), {0x80, 9, 0, 9}},
      {"run of 131: the last two stay literal", run(131, 9), {0x80, 9, 1, 9, 9}},
      {"single byte", {0x55}, {0, 0x55}},
      {"literal groups are cut at 126", cat({lit126, lit74}), cat({{125}, lit126, {73}, lit74})},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pack(c.in), c.code);
    EXPECT_EQ(expand(c.code), c.in);
  }
}

TEST(Rle, RoundTripOfMixedData) {
  std::srand(7);
  for (int len : {1, 2, 3, 127, 128, 500, 1900}) {
    Bytes in;
    while (in.size() < static_cast<size_t>(len)) {
      int r = std::rand() % 8;
      size_t n = r < 3 ? 1 + std::rand() % 200 : 1;
      uint8_t v = static_cast<uint8_t>(std::rand());
      for (size_t i = 0; i < n && in.size() < static_cast<size_t>(len); ++i) in.push_back(v);
    }
    SCOPED_TRACE(len);
    EXPECT_EQ(expand(pack(in)), in);
  }
}

TEST(Rle, OutputTooSmall) {
  Bytes in = run(300, 0);
  Bytes out(5, 0xEE);
  RleBuf b{5, 0, out.data()};
  EXPECT_EQ(rle_pack(in.data(), 300, &b), RLE_E_SPACE);
  EXPECT_EQ(out.size(), 5u);

  Bytes lit = {1, 2, 3, 4, 5};
  RleBuf b2{5, 0, out.data()};
  EXPECT_EQ(rle_pack(lit.data(), 5, &b2), RLE_E_SPACE);  // 6 bytes of code

  Bytes code = {0x80, 7};  // 129 bytes
  Bytes dst(128);
  RleBuf e{128, 0, dst.data()};
  EXPECT_EQ(rle_expand(code.data(), 2, &e), RLE_E_SPACE);
}

TEST(Rle, DamagedCodeIsRefused) {
  // A group that promises more bytes than the code holds must not read past it.
  for (Bytes code : {Bytes{5, 1, 2}, Bytes{0x80}, Bytes{0, 1, 0x90}}) {
    Bytes dst(400);
    RleBuf e{400, 0, dst.data()};
    EXPECT_EQ(rle_expand(code.data(), static_cast<uint16_t>(code.size()), &e), RLE_E_SPACE);
  }
}

TEST(Rle, ExpandAllocatesWhenNoBuffer) {
  Bytes code = {0xD7, 0x41};
  RleBuf e{100, 0, nullptr};
  ASSERT_EQ(rle_expand(code.data(), 2, &e), RET_OK);
  ASSERT_NE(e.data, nullptr);
  EXPECT_EQ(Bytes(e.data, e.data + e.len), run(42, 0x41));
  std::free(e.data);

  RleBuf small{10, 0, nullptr};
  EXPECT_EQ(rle_expand(code.data(), 2, &small), RLE_E_SPACE);
  EXPECT_EQ(small.data, nullptr);
}

}  // namespace
