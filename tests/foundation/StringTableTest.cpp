#include "foundation/StringTable.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, EveryIdOnceAndLookupsByIdOnly) {
  EXPECT_EQ(qel::CountDuplicateQelStrings(), 0u);
  EXPECT_EQ(qel::LoadQelString(1022), u"Europa West");
  EXPECT_EQ(qel::LoadQelString(1023), u"Französisch");
  EXPECT_TRUE(qel::HasQelString(1027));
  EXPECT_FALSE(qel::HasQelString(0));
  EXPECT_TRUE(qel::LoadQelString(0xFFFFFFFFu).empty());
}

}  // namespace
