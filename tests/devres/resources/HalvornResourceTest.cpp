#include "devres/resources/HalvornResource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FakeCombination.h"

namespace {

using restest::FakeCombination;
using restest::TestResource;

TEST(HalvornResource, NewResourceWithoutOwner) {
  TestResource logo(kResourceLogo);
  EXPECT_EQ(logo.GetNumber(), -1);
  EXPECT_EQ(logo.GetUniqueId(), 0xF004FFFFu);
  EXPECT_EQ(logo.GetName(), u"-");
  EXPECT_EQ(logo.GetInternal(), 0);
  EXPECT_EQ(logo.GetReadOnly(), 0);
  EXPECT_EQ(logo.GetSendSelect(), 1);
  EXPECT_EQ(logo.GetSendNumber(), -1);
  EXPECT_EQ(logo.GetSendName(), u"-");
  EXPECT_EQ(logo.GetOwner(), nullptr);
  EXPECT_EQ(logo.GetDeviceType(), 0);

  ResourceList list{&logo};
  EXPECT_EQ(logo.GetUsers(list, kResourceAny, true), 0u);
  EXPECT_EQ(logo.GetUsedResources(list, kResourceAny, true), 0u);
  EXPECT_EQ(list.size(), 1u) << "without owner the list is left alone";

  logo.AssignNewNumber();
  EXPECT_EQ(logo.GetNumber(), 0);
  EXPECT_EQ(logo.GetUniqueId(), 0xF0040000u);
}

TEST(HalvornResource, SetNumberKeepsTheLow16Bits) {
  struct Case {
    int32_t in;
    int32_t stored;
    ResourceUid uid;  // as a font
  };
  const Case cases[] = {
      {12, 12, 0xF005000C},        {0x12345, 0x2345, 0xF0052345}, {65535, 65535, 0xF005FFFF},
      {0x10000, 0, 0xF0050000},    {-1, 0xFFFF, 0xF005FFFF},      {-2, 0xFFFE, 0xF005FFFE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    TestResource font(kResourceFont);
    font.SetNumber(c.in);
    EXPECT_EQ(font.GetNumber(), c.stored);
    EXPECT_EQ(font.GetUniqueId(), c.uid);
  }
  EXPECT_EQ(MakeResourceUid(kResourceLogo, 12), 0xF004000Cu);
  EXPECT_EQ(MakeResourceUid(kResourceCode, 1005), 0xF00603EDu);
}

TEST(HalvornResource, UsersAreHeldOnce) {
  TestResource logo(kResourceLogo), label(kResourceLabel), other(kResourceLabel);
  EXPECT_TRUE(logo.AddUser(&label));
  EXPECT_FALSE(logo.AddUser(&label));
  EXPECT_FALSE(logo.AddUser(nullptr));
  EXPECT_TRUE(logo.AddUser(&other));
  EXPECT_TRUE(logo.IsUsedBy(&label));
  EXPECT_FALSE(label.IsUsedBy(&logo)) << "the link has a direction";

  EXPECT_TRUE(logo.RemoveUser(&label));
  EXPECT_FALSE(logo.RemoveUser(&label));
  EXPECT_FALSE(logo.IsUsedBy(&label));
  EXPECT_TRUE(logo.IsUsedBy(&other));
}

TEST(HalvornResource, ReferenceIds) {
  TestResource logo(kResourceLogo);
  logo.AddRefId(0xF0030001);
  logo.AddRefId(0);
  logo.AddRefId(0xF0030001);
  logo.AddRefId(0xF0030002);

  std::vector<ResourceUid> ids = {0x1234};
  EXPECT_EQ(logo.GetRefIds(&ids), 3u) << "the count of the whole list, earlier entries included";
  EXPECT_EQ(ids, (std::vector<ResourceUid>{0x1234, 0xF0030001, 0xF0030002}));
  EXPECT_EQ(logo.GetRefIds(nullptr), 0u);

  logo.ClearRefIds();
  ids.clear();
  EXPECT_EQ(logo.GetRefIds(&ids), 0u);
}

TEST(HalvornResource, AssignCopiesTheBaseDataOnly) {
  FakeCombination combi;
  CHalvornResource* source = combi.Make(kResourceLogo, 7);
  CHalvornResource* user = combi.Make(kResourceLabel, 1);
  source->SetName(u"Firmenlogo");
  source->SetInternal(1);
  source->SetReadOnly(2);
  source->SetSendSelect(0);
  source->SetSendEntry(7, u"Logo 7");
  source->AddUser(user);
  source->AddRefId(0xF0030009);

  // Self-assignment keeps owner, users and ids.
  source->Assign(*source);
  EXPECT_EQ(source->GetOwner(), &combi);
  EXPECT_TRUE(source->IsUsedBy(user));
  std::vector<ResourceUid> ids;
  EXPECT_EQ(source->GetRefIds(&ids), 1u);

  FakeCombination elsewhere;
  TestResource copy(kResourceLogo);
  copy.SetOwner(&elsewhere);
  copy.AddUser(user);
  copy.AddRefId(0xF0030001);
  copy.Assign(*source);
  EXPECT_EQ(copy.GetName(), u"Firmenlogo");
  EXPECT_EQ(copy.GetNumber(), 7);
  EXPECT_EQ(copy.GetInternal(), 1);
  EXPECT_EQ(copy.GetReadOnly(), 2);
  EXPECT_EQ(copy.GetSendSelect(), 0);
  EXPECT_EQ(copy.GetSendNumber(), 7);
  EXPECT_EQ(copy.GetSendName(), u"Logo 7");
  EXPECT_EQ(copy.GetOwner(), nullptr);
  EXPECT_FALSE(copy.IsUsedBy(user));
  ids.clear();
  EXPECT_EQ(copy.GetRefIds(&ids), 0u);
  EXPECT_EQ(copy.GetDeviceType(), 0);
}

TEST(HalvornResource, NumbersComeFromTheOwner) {
  FakeCombination combi(kDeviceQo);
  combi.Make(kResourceLogo, 1);
  combi.Make(kResourceLogo, 3);
  auto* logo = new TestResource(kResourceLogo);
  ASSERT_TRUE(combi.AddResource(logo, nullptr));
  EXPECT_EQ(logo->GetDeviceType(), kDeviceQo);
  logo->AssignNewNumber();
  EXPECT_EQ(logo->GetNumber(), 2);

  // Fonts run from 60 to 78; when all are taken the maximum comes back with a warning.
  for (int32_t n = 60; n <= 78; ++n) combi.Make(kResourceFont, n);
  auto* font = new TestResource(kResourceFont);
  ASSERT_TRUE(combi.AddResource(font, nullptr));
  font->AssignNewNumber();
  EXPECT_EQ(font->GetNumber(), 78);
  EXPECT_EQ(combi.warnings, 1);
}

// A label uses two logos and a font; a second label uses one of the logos.
struct Linked : ::testing::Test {
  FakeCombination combi;
  CHalvornResource* label1 = combi.Make(kResourceLabel, 1);
  CHalvornResource* label2 = combi.Make(kResourceLabel, 2);
  CHalvornResource* logo1 = combi.Make(kResourceLogo, 1);
  CHalvornResource* logo2 = combi.Make(kResourceLogo, 2);
  CHalvornResource* font = combi.Make(kResourceFont, 60);
  void SetUp() override {
    logo1->AddUser(label1);
    logo2->AddUser(label1);
    font->AddUser(label1);
    logo1->AddUser(label2);
  }
};

TEST_F(Linked, UsersAndUsedResourcesGoThroughTheOwner) {
  ResourceList list;
  EXPECT_EQ(logo1->GetUsers(list, kResourceLabel, true), 2u);
  EXPECT_EQ(list, (ResourceList{label1, label2}));
  EXPECT_EQ(logo1->GetUsers(list, kResourceLogo, true), 0u);
  EXPECT_TRUE(list.empty());

  EXPECT_EQ(label1->GetUsedResources(list, kResourceAny, true), 3u);
  EXPECT_EQ(list, (ResourceList{logo1, logo2, font}));
  EXPECT_EQ(label2->GetUsedResources(list, kResourceLogo, false), 0u) << "logo1 is listed already";
  EXPECT_EQ(label1->GetUsedResources(list, kResourceFont, true), 1u);
  EXPECT_EQ(list, ResourceList{font});
}

TEST_F(Linked, DeletingALabelUnlinksItFromWhatItUsed) {
  delete label1;
  EXPECT_FALSE(logo1->IsUsedBy(label1));
  EXPECT_FALSE(logo2->IsUsedBy(label1));
  EXPECT_FALSE(font->IsUsedBy(label1));
  EXPECT_TRUE(logo1->IsUsedBy(label2));
  EXPECT_EQ(combi.FindResource(kResourceLabel, 1), nullptr);
  ResourceList list;
  EXPECT_EQ(combi.ListResources(list, kResourceAny, true), 4u);
}

TEST_F(Linked, DeletingALogoLeavesTheLabelsAlone) {
  delete logo1;
  ResourceList list;
  EXPECT_EQ(label1->GetUsedResources(list, kResourceAny, true), 2u);
  EXPECT_EQ(list, (ResourceList{logo2, font}));
  EXPECT_EQ(label2->GetUsedResources(list, kResourceAny, true), 0u);
}

TEST(HalvornResource, DestructionWithoutOwnerCallsNobody) {
  FakeCombination combi;
  {
    TestResource loose(kResourceLogo);
    loose.AddUser(combi.Make(kResourceLabel, 1));
  }
  EXPECT_EQ(combi.removeCalls, 0);
}

}  // namespace
