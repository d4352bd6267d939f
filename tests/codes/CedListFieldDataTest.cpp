// The content list: owned items, the later of two items of one id, copies that stand alone.
#include "codes/fielddb/CedListFieldData.h"

#include <gtest/gtest.h>

#include "tests/codes/FieldDbSupport.h"

namespace {

using fielddbtest::Item;

TEST(CedListFieldData, TheLaterItemOfAnIdAnswers) {
  CCedListFieldData list;
  EXPECT_FALSE(list.Add(nullptr));
  ASSERT_TRUE(list.Add(Item(7, u"erstes", kCedItemFromDatabase)));
  ASSERT_TRUE(list.Add(Item(7, u"zweites", kCedItemEdited)));
  std::u16string text;
  std::int32_t kind = -1;
  ASSERT_TRUE(list.GetItem(7, &text, &kind));
  EXPECT_EQ(text, u"zweites");
  EXPECT_EQ(kind, kCedItemEdited);
  EXPECT_TRUE(list.GetItem(7));
  EXPECT_EQ(list.Find(7), list.GetAt(1));
  EXPECT_FALSE(list.GetItem(8, &text, &kind));
  EXPECT_EQ(text, u"zweites");  // untouched
  EXPECT_EQ(list.Find(8), nullptr);
  EXPECT_EQ(list.GetAt(2), nullptr);
}

TEST(CedListFieldData, CopiesAreNewItems) {
  CCedListFieldData a;
  a.Add(Item(1, u"a", kCedItemFromStructure));
  a.Add(Item(2, u"b", kCedItemFromDatabase));
  CCedListFieldData b;
  b.Add(Item(9, u"weg", 0));
  b.Copy(a);
  b.Copy(b);
  ASSERT_EQ(b.GetCount(), 2u);
  EXPECT_NE(b.GetAt(0), a.GetAt(0));
  b.GetAt(0)->text = u"geändert";
  EXPECT_EQ(a.GetAt(0)->text, u"a");
  EXPECT_EQ(b.Find(1)->kind, kCedItemFromStructure);
  EXPECT_EQ(b.Find(9), nullptr);
  EXPECT_TRUE(b.RemoveAll());
  EXPECT_EQ(b.GetCount(), 0u);
}

}  // namespace
