// The resource groups on a real project: the facts each kind shows, the group of a kind
// without a resource, renaming through the number and name items (cleaned names, refused
// numbers), the logo's compression, and the print options and terminal number of a label
// resource.
#include <gtest/gtest.h>

#include "app/PropertyGroup.h"
#include "app/PropertyGroupKinds.h"
#include "app/QelApp.h"
#include "codes/structures/StructureFixture.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/DefaultAttributes.h"
#include "label/Label.h"
#include "tests/support/CaptureMessages.h"

namespace {

using namespace qel;

std::vector<int> Ids(const CGridItem& g) {
  std::vector<int> ids;
  for (const auto& item : g.Items()) ids.push_back(item->id);
  return ids;
}
int Index(CGridItem& g, int id) { return g.IndexOf(g.Find(id)); }

class ResourceGroups : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = QelGetDefaults();
    QelGetDefaults().StatusBarUnit = kUnitDots;
    Open(kDeviceVy);
  }
  void TearDown() override {
    app_.CloseProject();
    QelGetDefaults() = saved_;
  }
  void Open(DeviceType type) {
    app_.CloseProject();
    combination_ = app_.NewProject().AddCombination(type);
    ASSERT_NE(combination_, nullptr);
  }
  template <typename T>
  T* Add(std::int32_t number, const char16_t* name) {
    auto* r = new T;
    r->SetNumber(number);
    r->SetName(name);
    if (combination_->AddResource(r, nullptr)) return r;
    delete r;
    ADD_FAILURE() << "not added";
    return nullptr;
  }
  // A label resource whose stored XML is that of a label of the combination.
  CHalvornLabel* AddLabel(std::int32_t index) {
    auto* r = new CHalvornLabel;
    combination_->AddResource(r, nullptr);
    r->SetLabelNumber(index);
    CLabel label(combination_->GetDeviceType(), combination_);
    r->SetFromLabel(&label);
    r->RefreshLayoutXml(&label);
    return r;
  }

  qeltest::CaptureMessages messages_;
  CQelApp& app_ = QelGetApp();
  CCombination* combination_ = nullptr;
  CDefaultAttributes saved_;
};

TEST_F(ResourceGroups, EachKindShowsItsFacts) {
  auto* font = Add<CHalvornFont>(61, u"Fett");
  font->WNDFNT_NAME = u"DejaVu Sans";
  font->WNDFNT_SIZE = 120;
  font->WNDFNT_FMT = 2;
  auto fg = MakeResourceGroup(font, kResourceFont);
  EXPECT_EQ(fg->GetType(), kGridFont);
  EXPECT_EQ(Ids(*fg), (std::vector<int>{86, 85, 83, 84, 125, 118, 120, 119, 121, 122}));
  EXPECT_EQ(fg->Find(119)->Text(), u"12 pt");
  EXPECT_EQ(fg->Find(121)->Number(), 1);
  EXPECT_EQ(fg->Find(122)->Number(), 0);
  EXPECT_EQ(fg->Find(85)->ChoiceText(), u"Schrift");
  EXPECT_TRUE(fg->Find(85)->readOnly);
  EXPECT_TRUE(fg->Find(120)->readOnly);

  auto* vy = Add<CHalvornDeviceVy>(1, u"Waage");
  vy->COMMTYPE = 1;
  auto vg = MakeResourceGroup(vy, 0);  // the resource's own kind counts
  EXPECT_EQ(vg->GetType(), kGridDevice);
  EXPECT_EQ(vg->Find(130)->Text(), u"9.40");
  EXPECT_EQ(vg->Find(83), nullptr);  // devices have no number item
  EXPECT_EQ(vg->Find(135), nullptr);
  vy->COMMTYPE = 2;
  EXPECT_NE(MakeResourceGroup(vy, 0)->Find(135), nullptr);

  CCodeStructure cs = cstest::Make(306, {{cstest::kKonstante, -1, -1, u"01234567890"}});
  auto* code = Add<CHalvornCode>(3, u"UPC Projekt");
  std::u16string xml;
  ASSERT_TRUE(cs.GetXml(xml));
  code->SetXml(xml);
  auto cg = MakeResourceGroup(code, kResourceCode);
  EXPECT_EQ(cg->Find(128)->Text(), u"UPC");
  EXPECT_EQ(cg->Find(83), nullptr);

  // A logo without data shows 0 percent; its compression is editable on a Vy family.
  auto* logo = Add<CHalvornLogo>(12, u"Sonne");
  logo->SetWidth(64);
  logo->SetHeight(32);
  auto lg = MakeResourceGroup(logo, kResourceLogo);
  EXPECT_EQ(lg->Find(116)->Number(), 64);
  EXPECT_EQ(lg->Find(126)->Text(), u"0.00 %");
  EXPECT_FALSE(lg->Find(103)->readOnly);
  EXPECT_EQ(lg->Find(103)->choices.size(), 3u);

  // The group of the tree without a resource: the kind and the count of that kind.
  auto group = MakeResourceGroup(nullptr, kResourceLogo);
  EXPECT_EQ(Ids(*group), (std::vector<int>{86, 85, 143}));
  EXPECT_EQ(group->Find(143)->Number(), static_cast<std::int32_t>(combination_->CountResources(kResourceLogo, false)));
  EXPECT_EQ(MakeResourceGroup(nullptr, 0x1234), nullptr);
}

TEST_F(ResourceGroups, QoFamilyShowsItsDeviceAndKeepsTheCompressionFixed) {
  Open(kDeviceQo);
  auto* qo = Add<CHalvornDeviceQo>(1, u"Theke");
  qo->QOIPADR = static_cast<std::int32_t>((192u << 24) | (168u << 16) | (0u << 8) | 1u);
  qo->KYTSYSTEMNR = 3;
  auto g = MakeResourceGroup(qo, kResourceDevice);
  ASSERT_NE(g->Find(136), nullptr);
  EXPECT_EQ(g->Find(136)->Text(), u"192.168.0.1");
  EXPECT_EQ(g->Find(133)->ChoiceText(), u"KYT (System: 3)");
  auto* logo = Add<CHalvornLogo>(12, u"Sonne");
  EXPECT_TRUE(MakeResourceGroup(logo, kResourceLogo)->Find(103)->readOnly);
}

TEST_F(ResourceGroups, RenameCleansTheNameAndRefusesATakenNumber) {
  auto* logo = Add<CHalvornLogo>(12, u"Sonne");
  Add<CHalvornLogo>(13, u"Mond");
  auto g = MakeResourceGroup(logo, kResourceLogo);
  ASSERT_TRUE(g->CommitText(Index(*g, 84), u"So/nn\\e 2"));
  EXPECT_EQ(logo->GetName(), u"Sonne 2");
  EXPECT_EQ(g->Find(84)->Text(), u"Sonne 2");
  EXPECT_TRUE(g->refreshWanted);  // the grid shows the cleaned name at once
  EXPECT_TRUE(app_.GetSolutionDoc()->IsModified());
  g->refreshWanted = false;
  ASSERT_TRUE(g->CommitText(Index(*g, 83), u"13"));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.text(0), "Eine Ressource mit dieser Id existiert bereits!");
  EXPECT_EQ(logo->GetNumber(), 12);
  EXPECT_EQ(g->Find(83)->Number(), 12);
  EXPECT_TRUE(g->refreshWanted);
}

TEST_F(ResourceGroups, LabelResourcePrintOptionsFollowEachOther) {
  CHalvornLabel* first = AddLabel(1);
  CHalvornLabel* second = AddLabel(2);
  second->PRINTACTIV = second->PRINTIMMED = 1;
  auto g = MakeResourceGroup(first, kResourceLabel);
  EXPECT_EQ(g->GetType(), kGridLabel);
  for (int id : {83, 84, 99, 95, 96, 97, 98}) EXPECT_NE(g->Find(id), nullptr) << id;
  // Printing at once needs the layout active; it clears both in the other label.
  ASSERT_TRUE(g->CommitNumber(Index(*g, 96), 1));
  EXPECT_EQ(first->PRINTIMMED, 1);
  EXPECT_EQ(first->PRINTACTIV, 1);
  EXPECT_EQ(second->PRINTACTIV, 0);
  EXPECT_EQ(second->PRINTIMMED, 0);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.text(messages_.count() - 1),
            "Die Aktivierung im Gerät wird für die restlichen Etiketten ausgeschalten!");
  ASSERT_TRUE(g->CommitNumber(Index(*g, 98), 0));
  EXPECT_EQ(first->PRINTIMMED, 0);
  // A size change without an open label goes into the stored resource.
  ASSERT_TRUE(g->CommitText(Index(*g, 99), u"400"));
  EXPECT_EQ(first->GetLayoutAttrs().SIZE_X, 50000);
}

TEST_F(ResourceGroups, RyLabelNumberIsApplicationAndRegisterFunction) {
  Open(kDeviceRy);
  CHalvornLabel* label = AddLabel(17);
  auto g = MakeResourceGroup(label, kResourceLabel);
  EXPECT_EQ(g->Find(83), nullptr);
  EXPECT_EQ(g->Find(94), nullptr);
  ASSERT_NE(g->Find(114), nullptr);
  EXPECT_EQ(g->Find(114)->choices.size(), 3u);
  EXPECT_EQ(g->Find(115)->choices.size(), 11u);
  EXPECT_EQ(g->Find(115)->choices.front().text, u"Kopf - Kopfzeile nach Summenregistrierung");
  *g->Find(114)->number = 2;
  ASSERT_TRUE(g->CommitNumber(Index(*g, 115), 5));
  EXPECT_EQ(label->GetLabelNumber(), 37);
}

}  // namespace
