// The content list: owned items, found by the last of their id, copied deeply.
#include <gtest/gtest.h>

#include "codes/fielddb/CedListFieldData.h"

namespace {

TYCedItem* Item(std::int32_t id, std::u16string text, std::int32_t kind = 0) {
  auto* item = new TYCedItem;
  item->id = id;
  item->text = std::move(text);
  item->kind = kind;
  return item;
}

TEST(CedListFieldData, AddFindAndCopy) {
  CCedListFieldData list;
  TYCedItem* first = Item(7, u"a");
  EXPECT_TRUE(list.Add(first));
  EXPECT_FALSE(list.Add(first)) << "the same object twice";
  EXPECT_FALSE(list.Add(nullptr));
  EXPECT_TRUE(list.Add(Item(7, u"b", 1)));
  EXPECT_EQ(list.Find(7)->text, u"b") << "the later item wins";
  std::u16string text;
  std::int32_t kind = -1;
  EXPECT_TRUE(list.GetItem(7, &text, &kind));
  EXPECT_EQ(text, u"b");
  EXPECT_EQ(kind, 1);
  EXPECT_FALSE(list.GetItem(8, &text, &kind));
  EXPECT_EQ(list.Find(8), nullptr);

  CCedListFieldData copy;
  copy.Add(Item(1, u"gone"));
  copy.Copy(list);
  ASSERT_EQ(copy.GetCount(), 2u);
  copy.Find(7)->text = u"changed";
  EXPECT_EQ(list.Find(7)->text, u"b");
  copy.Copy(copy);
  EXPECT_EQ(copy.GetCount(), 2u) << "a copy onto itself changes nothing";
  EXPECT_TRUE(list.RemoveAll());
  EXPECT_EQ(list.GetCount(), 0u);
}

}  // namespace
