// The label resource over real labels: its links to the logos, fonts and code structures the
// fields use (placeholders for missing ones and the count of what is missing), label numbers
// per family, the one active label, renaming and importing. The label's XML form comes from
// the label model; here a small recipe text stands in for it through the same seam.
#include "devres/resources/HalvornLabel.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FakeCombination.h"
#include "codes/fielddb/DbLayoutFields.h"
#include "codes/fielddb/FieldDbFiles.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/LabelResourceHost.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "label/LayoutFieldFactory.h"
#include "support/CaptureMessages.h"

namespace {

using restest::FakeCombination;
using qel::CLabel;

constexpr VariableId kText = 904, kCode = 906, kLogo = 907, kSimple = 911;

class Environment : public qel::CLabelEnvironment {
 public:
  explicit Environment(DeviceType type) { LoadFieldDatabase(db, type); }
  CDbLayoutFields* GetFieldDatabase() const override { return &db; }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  const std::uint8_t* GetSizeTable(int*) const override { return nullptr; }
  mutable CDbLayoutFields db;
};

// "name=N;id=I;logo=7;text=60;simple=61;code=5": a label's name, number and fields.
class RecipeCodec : public CLabelXmlCodec {
 public:
  std::unique_ptr<CLabel> Load(DeviceType type, CResourceOwner*, const std::u16string& xml) override {
    ++loads;
    if (xml.empty() || xml == u"broken") return nullptr;
    auto env = std::make_unique<Environment>(type);
    auto label = std::make_unique<CLabel>(type, env.get());
    environments.push_back(std::move(env));
    qel::CLayoutAttrs attrs = label->GetLayoutAttrs();
    std::istringstream in(qel::Utf16ToUtf8(xml));
    std::string item;
    int y = 1000;
    while (std::getline(in, item, ';')) {
      const std::string key = item.substr(0, item.find('=')), value = item.substr(item.find('=') + 1);
      if (key == "name") attrs.NAME = qel::Utf8ToUtf16(value);
      else if (key == "id") attrs.ID = std::stoi(value);
      else if (key == "type") continue;
      else Put(*label, key, std::stoi(value), y += 6000);
    }
    label->ApplyLayoutAttrs(attrs);
    return label;
  }
  bool GetXml(const CLabel& label, std::u16string& xml) override {
    std::string out = "name=" + qel::Utf16ToUtf8(label.GetLayoutAttrs().NAME) + ";id=" + std::to_string(label.GetLayoutAttrs().ID);
    out += ";type=" + std::to_string(label.GetLayoutAttrs().DEVICE_TYPE);
    std::vector<qel::CLayoutField*> fields;
    label.GetFieldList(fields, false, false);
    for (qel::CLayoutField* f : fields) {
      if (f->GetKind() == kLayLogo) out += ";logo=" + std::to_string(dynamic_cast<const CGofLayFieldNumberData*>(f->GetData())->GetNumber());
      if (f->GetKind() == kLayText) out += ";text=" + std::to_string(f->GetFieldAttrs()->FONT);
      if (f->GetKind() == kLaySimpleText) out += ";simple=" + std::to_string(f->GetFieldAttrs()->FONT);
      if (f->GetKind() == kLayCode) out += ";code=" + std::to_string(f->GetVariable()->GetCodeStructureNumber());
    }
    xml = qel::Utf8ToUtf16(out);
    return true;
  }
  int loads = 0;

 private:
  static void Put(CLabel& label, const std::string& kind, int number, int y) {
    const VariableId id = kind == "logo" ? kLogo : kind == "text" ? kText : kind == "simple" ? kSimple : kCode;
    auto f = qel::CLayoutFieldFactory::CreateField(&label, id, qel::Rect{1000, y, 30000, y + 5000});
    ASSERT_NE(f, nullptr) << kind;
    if (kind == "logo") dynamic_cast<CGofLayFieldNumberData*>(f->GetData())->SetNumber(static_cast<std::uint32_t>(number));
    else if (kind == "code") f->GetVariable()->SetCodeStructureNumber(static_cast<std::uint32_t>(number));
    else f->GetFieldAttrs()->FONT = number;
    ASSERT_TRUE(label.InsertField(1000, f));
  }
  std::vector<std::unique_ptr<Environment>> environments;
};

class Host : public CLabelResourceHost {
 public:
  CLabel* FindOpenLabel(int32_t n) override { return n == openNumber ? open : nullptr; }
  void AttachLabelResource(int32_t n, CHalvornLabel&) override { attached.push_back(n); }
  bool SaveOpenLabelAsVyNet(int32_t) override { return ++vynet, true; }
  bool ExportVyNet(CLabel&) override { return ++vynet, true; }
  void SetProjectModified() override { ++modified; }
  std::u16string GetRegistrationText(int32_t n) override { return u"Reg." + qel::Utf8ToUtf16(std::to_string(n)); }
  CLabel* open = nullptr;
  int32_t openNumber = -1;
  std::vector<int32_t> attached;
  int vynet = 0, modified = 0;
};

class LabelResource : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLabelXmlCodec(&codec_);
    SetLabelResourceHost(&host_);
  }
  void TearDown() override {
    SetLabelXmlCodec(nullptr);
    SetLabelResourceHost(nullptr);
  }
  CHalvornLabel* AddLabel(FakeCombination& c, int32_t number, const char16_t* xml) {
    auto* l = new CHalvornLabel;
    l->SetNumber(number);
    l->SetLayoutXml(xml);
    EXPECT_TRUE(c.AddResource(l, nullptr));
    return l;
  }
  template <typename T>
  T* AddResource(FakeCombination& c, int32_t number) {
    auto* r = new T;
    r->SetNumber(number);
    EXPECT_TRUE(c.AddResource(r, nullptr));
    return r;
  }

  qeltest::CaptureMessages messages_;
  RecipeCodec codec_;
  Host host_;
};

TEST_F(LabelResource, NewLabelsAndTheirNumbers) {
  CHalvornLabel fresh;
  EXPECT_EQ(fresh.PRINTSENDD, 1);
  EXPECT_EQ(fresh.PRINTCOUNT, 0);
  EXPECT_EQ(fresh.PRINTACTIV, 0);
  EXPECT_EQ(fresh.PRINTIMMED, 0);
  EXPECT_EQ(fresh.GetKind(), kResourceLabel);
  struct Case {
    DeviceType type;
    int32_t stored;
    const char16_t* text;
  };
  for (const Case& c : {Case{kDeviceVy, 32, u"001"}, Case{kDeviceLabelPrinter, 32, u"001"}, Case{kDeviceQo, 1, u"001"},
                        Case{kDeviceTzaKorea, 1, u"001"}, Case{kDeviceRy, 1, u"Reg.1"}}) {
    SCOPED_TRACE(c.type);
    FakeCombination combination(c.type);
    CHalvornLabel* l = AddLabel(combination, 0, u"");
    l->SetLabelNumber(1);
    EXPECT_EQ(l->GetNumber(), c.stored);
    EXPECT_EQ(l->GetLabelNumber(), 1);
    EXPECT_EQ(l->GetNumberText(), c.text);
  }
}

TEST_F(LabelResource, OneLabelIsActiveAtATime) {
  FakeCombination c(kDeviceVy);
  CHalvornLabel* a = AddLabel(c, 32, u"");
  CHalvornLabel* b = AddLabel(c, 33, u"");
  CHalvornLabel* d = AddLabel(c, 34, u"");
  b->PRINTACTIV = 1;
  d->PRINTIMMED = 1;
  a->SetPrintActive(0);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(b->PRINTACTIV, 1);
  a->SetPrintActive(1);
  EXPECT_EQ(a->PRINTACTIV, 1);
  EXPECT_EQ(b->PRINTACTIV + b->PRINTIMMED + d->PRINTACTIV + d->PRINTIMMED, 0);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.text(0), "Die Aktivierung im Gerät wird für die restlichen Etiketten ausgeschalten!");
  a->SetPrintActive(1);
  EXPECT_EQ(messages_.count(), 1u) << "nothing else to clear";
}

TEST_F(LabelResource, FieldsLinkTheirResourcesAndMissingOnesBecomePlaceholders) {
  FakeCombination c(kDeviceVy);
  auto* font = AddResource<CHalvornFont>(c, 60);  // without a file
  auto* logo = AddResource<CHalvornLogo>(c, 3);
  logo->SetFileName(u"icn00003");
  CHalvornLabel* label = AddLabel(c, 32, u"name=Preis;id=40;logo=7;logo=3;logo=44444;text=60;simple=12;code=5");
  EXPECT_TRUE(label->VerifyResourceUse(nullptr, false));
  EXPECT_EQ(label->GetName(), u"Preis");
  EXPECT_EQ(label->GetNumber(), 40);
  EXPECT_EQ(label->GetFieldCount(), 6);
  EXPECT_TRUE(font->IsUsedBy(label));
  EXPECT_TRUE(logo->IsUsedBy(label));
  auto* placeholder = dynamic_cast<CHalvornLogo*>(c.FindResource(kResourceLogo, 7));
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->GetName(), u"Logo 7");
  EXPECT_TRUE(placeholder->IsUsedBy(label));
  auto* code = dynamic_cast<CHalvornCode*>(c.FindResource(kResourceCode, 5));
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->GetName(), u"Codestruktur 5");
  EXPECT_EQ(c.FindResource(kResourceLogo, 44444), nullptr) << "the folder's own logo is no reference";
  EXPECT_EQ(c.FindResource(kResourceFont, 12), nullptr) << "fonts below 60 are no references";
  // Missing: the placeholder logo and the font without a file; code structures never count.
  EXPECT_EQ(label->GetDependence(), 2);
  EXPECT_EQ(host_.modified, 1);

  EXPECT_FALSE(label->VerifyResourceUse(nullptr, false)) << "nothing new the second time";
  EXPECT_EQ(host_.modified, 1);

  // The fields that used the logos go: the labels leave their users.
  label->SetLayoutXml(u"name=Preis;id=40;text=60;code=5");
  EXPECT_TRUE(label->VerifyResourceUse(nullptr, false));
  EXPECT_FALSE(placeholder->IsUsedBy(label));
  EXPECT_FALSE(logo->IsUsedBy(label));
  EXPECT_TRUE(font->IsUsedBy(label));
  EXPECT_EQ(label->GetDependence(), 1);
  EXPECT_EQ(label->GetFieldCount(), 2);

  label->SetLayoutXml(u"broken");
  EXPECT_FALSE(label->VerifyResourceUse(nullptr, false));
  EXPECT_FALSE(label->VerifyResourceUse(nullptr, true)) << "no open document";
  EXPECT_EQ(label->GetName(), u"Preis");
}

TEST_F(LabelResource, RenameWritesNameAndNumberIntoTheLabel) {
  FakeCombination c(kDeviceVy);
  CHalvornLabel* label = AddLabel(c, 32, u"name=A;id=32");
  label->SetName(u"A");
  AddLabel(c, 34, u"name=B;id=34");
  EXPECT_TRUE(label->Rename(u"A", 1)) << "no change is no failure";
  EXPECT_EQ(codec_.loads, 0);
  EXPECT_FALSE(label->Rename(u"C", 3)) << "index 3 is number 34";
  EXPECT_EQ(messages_.count(), 1u);
  EXPECT_EQ(label->GetName(), u"C");
  EXPECT_EQ(label->GetLayoutXml(), u"name=C;id=32;type=2");
  ASSERT_TRUE(label->Rename(u"C", 5));
  EXPECT_EQ(label->GetNumber(), 36);
  EXPECT_EQ(label->GetLayoutXml(), u"name=C;id=36;type=2");
  EXPECT_EQ(host_.attached, (std::vector<int32_t>{32, 32})) << "the open document of the old number";
  label->SetLayoutXml(u"broken");
  EXPECT_FALSE(label->Rename(u"D", 5));
  SetLabelXmlCodec(nullptr);
  EXPECT_FALSE(label->Rename(u"D", 5)) << "the label model's XML reads no such text";
}

TEST_F(LabelResource, ImportMovesTheLabelIntoTheRangeOfTheFamily) {
  FakeCombination from(kDeviceVy), to(kDeviceVy), qo(kDeviceQo);
  CHalvornLabel* source = AddLabel(from, 36, u"name=S;id=36;text=60");  // index 5
  source->DEPENDENCE = 3;
  source->RefreshLayoutXml(nullptr);
  CHalvornLabel same;
  same.ImportFrom(source, 36, kDeviceVy);
  EXPECT_EQ(same.GetNumber(), 36);
  EXPECT_EQ(same.GetLayoutXml(), u"name=S;id=36;text=60") << "the same family and number: the text stays";
  EXPECT_EQ(same.GetDependence(), 0);
  EXPECT_TRUE(same.GetSendLayoutXml().empty());
  CHalvornLabel high;
  high.ImportFrom(source, 300, kDeviceVy);
  EXPECT_EQ(high.GetNumber(), 281);
  EXPECT_EQ(high.GetLayoutXml(), u"name=S;id=281;type=2;text=60");
  CHalvornLabel moved;
  moved.ImportFrom(source, 5, kDeviceQo);
  EXPECT_EQ(moved.GetNumber(), 5);
  EXPECT_EQ(moved.GetLayoutXml(), u"name=S;id=5;type=1;text=60");
}

TEST_F(LabelResource, ArchiveRoundTrip) {
  CHalvornLabel label;
  label.SetNumber(40);
  label.SetName(u"Etikett");
  label.PRINTACTIV = 1;
  label.PRINTCOUNT = 3;
  label.FIELD_CNT = 4;
  label.DEPENDENCE = 2;
  label.SetLayoutXml(u"<label/>");
  label.RefreshLayoutXml(nullptr);
  qel::CArchive out;
  std::u16string extra = u"more";
  ASSERT_TRUE(label.SerializeLayout(out, extra));
  const std::vector<std::uint8_t> bytes = out.GetBuffer();
  CHalvornLabel back;
  qel::CArchive in(bytes);
  std::u16string read;
  ASSERT_TRUE(back.SerializeLayout(in, read));
  EXPECT_EQ(read, u"more");
  EXPECT_EQ(back.GetLayoutXml(), u"more") << "the text after the record replaces the layout";
  EXPECT_EQ(back.GetSendLayoutXml(), u"<label/>");
  EXPECT_EQ(back.PRINTACTIV, 1);
  EXPECT_EQ(back.PRINTCOUNT, 3);
  EXPECT_EQ(back.GetFieldCount(), 4);
  EXPECT_EQ(back.GetDependence(), 2);
  EXPECT_EQ(back.GetNumber(), 40);
  EXPECT_EQ(back.GetUniqueId(), 0xF0030028u);
}

}  // namespace

// Without a codec of its own a label resource reads and writes through the label model's XML.
TEST(LabelResourceModelXml, RenameRewritesTheLayoutElement) {
  SetLabelXmlCodec(nullptr);
  FakeCombination c(kDeviceVy);
  auto* label = new CHalvornLabel;
  label->SetNumber(32);
  label->SetName(u"A");
  label->SetLayoutXml(
      u"<LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"60000\" LABEL_Y=\"40000\" SIZE_X=\"60000\" SIZE_Y=\"40000\" "
      u"ID=\"32\" NAME=\"A\"/>");
  ASSERT_TRUE(c.AddResource(label, nullptr));
  ASSERT_TRUE(label->Rename(u"Wurst", 5));
  EXPECT_EQ(label->GetNumber(), 36);
  const std::u16string xml = label->GetLayoutXml();
  EXPECT_NE(xml.find(u"ID=\"36\""), std::u16string::npos) << qel::Utf16ToUtf8(xml);
  EXPECT_NE(xml.find(u"NAME=\"Wurst\""), std::u16string::npos) << qel::Utf16ToUtf8(xml);
}
