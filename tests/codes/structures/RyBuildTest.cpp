// A Ry combination builds its code strings by position: each line writes so many characters
// of a variable's content at its place in a string of zeros.
#include <gtest/gtest.h>

#include "StructureFixture.h"
#include "codes/structures/CurrentDeviceType.h"

namespace {

using namespace cstest;

class RyCombination : public CCurrentDeviceType {
 public:
  DeviceType GetCurrentDeviceType() const override { return kDeviceRy; }
};

class RyBuild : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentDeviceTypeSource(&ry_); }
  void TearDown() override { SetCurrentDeviceTypeSource(nullptr); }

  static CCodeStructure Ry(std::int32_t length, std::initializer_list<L> lines) {
    CCodeStructure cs = Make(300, lines);
    cs.SetCodeLength(length);
    return cs;
  }

  RyCombination ry_;
};

TEST_F(RyBuild, LinesWriteTheirCharactersAtTheirPlace) {
  Contents contents{{44, u"12345678"}, {45, u"ABCDEFG"}};
  // Variable 44, three characters at position 8: cut at the code length.
  CCodeStructure cs = Ry(10, {{44, 3, 8}});
  Built b = Build(cs, &contents);
  EXPECT_TRUE(b.ok);
  EXPECT_EQ(U8(b.code), "0000000012");
  EXPECT_EQ(b.plain, b.code);

  cs = Ry(12, {{44, 4, 0}, {45, 2, 5}, {46, 5, 9, u"xyz"}, {45, -1, 2}, {0, 3, 0}, {44, 2, -1}, {44, 1, 99}});
  b = Build(cs, &contents);
  EXPECT_EQ(U8(b.code), "12340AB00xyz") << "a line without content keeps its own value";
  EXPECT_TRUE(b.composite.empty());
}

TEST_F(RyBuild, NeedsContentsAndALength) {
  CCodeStructure cs = Ry(4, {{44, 2, 0}});
  EXPECT_FALSE(Build(cs).ok) << "no contents";
  Contents contents{{44, u"12"}};
  cs.SetCodeLength(-1);
  EXPECT_FALSE(Build(cs, &contents).ok);
  cs.SetCodeLength(0);
  EXPECT_TRUE(Build(cs, &contents).ok);
  // A length from a damaged file is refused, not allocated.
  cs.SetCodeLength(2000000000);
  const Built b = Build(cs, &contents);
  EXPECT_FALSE(b.ok);
  EXPECT_EQ(b.error, kCsErrTooLong);
}

TEST_F(RyBuild, OnlyTheRyCombinationBuildsByPosition) {
  Contents contents{{44, u"12"}};
  CCodeStructure cs = Ry(4, {{kKonstante, -1, -1, u"400638133393"}, {kPzOverAll}});
  EXPECT_EQ(U8(Build(cs, &contents).code), "0000");
  SetCurrentDeviceTypeSource(nullptr);
  EXPECT_EQ(U8(Build(cs, &contents).code), "4006381333931");
}

}  // namespace
