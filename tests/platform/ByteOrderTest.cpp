#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <array>

// Known layouts both ways, with the top bit set so that no sign creeps in.
TEST(ByteOrder, ReadsAndWritesBothOrders) {
  const std::uint8_t bytes[] = {0xF2, 0x34, 0x56, 0x98};
  EXPECT_EQ(plat::GetLe16(bytes), 0x34F2u);
  EXPECT_EQ(plat::GetBe16(bytes), 0xF234u);
  EXPECT_EQ(plat::GetLe32(bytes), 0x985634F2u);
  EXPECT_EQ(plat::GetBe32(bytes), 0xF2345698u);

  std::array<std::uint8_t, 4> out{};
  plat::PutLe32(out.data(), 0x985634F2u);
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0xF2, 0x34, 0x56, 0x98}));
  plat::PutBe32(out.data(), 0xF2345698u);
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0xF2, 0x34, 0x56, 0x98}));
  plat::PutLe16(out.data(), 0xABCD);
  plat::PutBe16(out.data() + 2, 0xABCD);
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0xCD, 0xAB, 0xAB, 0xCD}));
}
