// The Ry field file reader: variables and groups from attributes at any depth, names in any
// case, the fixed values of Ry variables, duplicates, and missing or damaged files.
#include "codes/fielddb/XmlZdfFields.h"

#include <gtest/gtest.h>

#include <string>

#include "codes/fielddb/DbLayoutFields.h"
#include "foundation/TextConv.h"
#include "tests/codes/FieldDbSupport.h"
#include "tests/support/CaptureMessages.h"
#include "tests/support/TempDir.h"

namespace {

class XmlZdfFieldsTest : public ::testing::Test {
 protected:
  bool Load(const std::string& body) {
    fielddbtest::WriteFile(dir_.file("zdffields.xml"), "<?xml version=\"1.0\"?><dataroot>" + body + "</dataroot>");
    return CXmlZdfFields(&db_).Load(path());
  }
  std::u16string path() const { return qel::U16(dir_.file("zdffields.xml")); }

  qeltest::TempDir dir_;
  qeltest::CaptureMessages messages_;
  CDbLayoutFields db_;
};

TEST_F(XmlZdfFieldsTest, VariablesAndGroupsFromTheirAttributes) {
  ASSERT_TRUE(Load(
      "<ZDFGROUP GROUPID=\"19\" NAME=\"f\" PARENT=\"0\"/><x><y><zdfgroup groupid=\"20\" name=\"Gruppe 20\" "
      "Parent=\"19\" farbe=\"rot\"/></y></x>"
      "<ZDFFIELD ZDF-NR=\"85\" NAME=\"Aus der Datei\" GROUPID=\"7\" WOL-FUNKTION=\"12\" ATTRIB=\"N\" "
      "SPEICHERTYP=\"E\" zdf-nr=\"86\"/>"
      "<zdffield zdf-nr=\"111\" name=\"x\" groupid=\"17\"><ZDFGROUP GROUPID=\"21\" NAME=\"innen\"/></zdffield>"
      "<ZDFFIELD ZDF-NR=\"109\"/><ZDFFIELD ZDF-NR=\"113\"/>"
      "<ZDFFIELD ZDF-NR=\"8101\" NAME=\"Datei\" GROUPID=\"-1\"/>"));
  ASSERT_EQ(db_.GetVariableCount(), 5u);
  const CLayoutFieldVar* v = db_.FindVariable(86, kDeviceRy);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetName(), u"0086: Aus der Datei");
  EXPECT_EQ(v->GetGroup(), 7);
  EXPECT_EQ(v->GetFunctionNumber(), 12u);
  EXPECT_EQ(v->GetAttribute(), u"N");
  EXPECT_EQ(v->GetStorageType(), u"E");
  EXPECT_EQ(v->GetKind(), kLaySimpleText);
  EXPECT_EQ(v->GetStandardValue(), 3u);
  EXPECT_EQ(v->GetStoredVyNetCode(), -1);
  EXPECT_NE(v->GetDefaultData(), nullptr);
  EXPECT_EQ(db_.FindVariableById(111)->GetKind(), kLayCode);
  EXPECT_EQ(db_.FindVariableById(111)->GetName(), u"0111: Strichcode 02");
  EXPECT_EQ(db_.FindVariableById(109)->GetKind(), kLaySimpleText);
  EXPECT_EQ(db_.FindVariableById(113)->GetKind(), kLaySimpleText);
  EXPECT_EQ(db_.FindVariableById(8101)->GetName(), u"8101: Tarafestwertspeicher Nr. 01");
  EXPECT_EQ(db_.FindVariableById(8101)->GetGroup(), -1);  // "-1" is stored as -1

  ASSERT_EQ(db_.GetGroupCount(), 3u);
  EXPECT_EQ(db_.GetGroupAt(0)->GetName(), u"FPV Statistik");
  EXPECT_EQ(db_.GetGroupAt(1)->GetName(), u"Gruppe 20");
  EXPECT_EQ(db_.GetGroupAt(1)->GetParent(), 19);
  EXPECT_EQ(db_.GetGroupAt(2)->GetId(), 21);  // a group inside a variable is a group of its own
  for (std::size_t i = 0; i < db_.GetGroupCount(); ++i) EXPECT_EQ(db_.GetGroupAt(i)->GetDeviceType(), kDeviceRy);
  EXPECT_EQ(db_.FindFirstInGroup(17, kDeviceRy)->GetVariableId(), 111);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(XmlZdfFieldsTest, TheFirstOfADuplicateStays) {
  ASSERT_TRUE(Load("<ZDFFIELD NAME=\"ohne Nummer\"/><ZDFFIELD NAME=\"auch ohne\"/><ZDFFIELD ZDF-NR=\"5\" GROUPID=\"1\"/>"
                   "<ZDFFIELD ZDF-NR=\"5\" GROUPID=\"2\"/><ZDFGROUP GROUPID=\"3\" NAME=\"a\"/><ZDFGROUP GROUPID=\"3\" NAME=\"b\"/>"));
  ASSERT_EQ(db_.GetVariableCount(), 2u);
  EXPECT_EQ(db_.FindVariableById(0)->GetName(), u"0000: ohne Nummer");
  EXPECT_EQ(db_.FindVariableById(5)->GetGroup(), 1);
  ASSERT_EQ(db_.GetGroupCount(), 1u);
  EXPECT_EQ(db_.GetGroupAt(0)->GetName(), u"Postenregistrierung");
}

TEST_F(XmlZdfFieldsTest, AttributeCounts) {
  CXmlZdfFields reader(&db_);
  qel::XmlDocument doc = qel::XmlDocument::Create();
  ASSERT_TRUE(doc.LoadXml(u"<r><ZDFFIELD a=\"1\" ZDF-NR=\"2\"/><ZDFGROUP/></r>"));
  CLayoutFieldVar v;
  CVarFieldGroup g;
  qel::XmlNode field = doc.DocumentElement().FirstChild();
  EXPECT_EQ(reader.GetAttrVariable(field, &v), 2u);
  EXPECT_EQ(v.GetVariableId(), 2);
  EXPECT_EQ(reader.GetAttrGroup(field.NextSibling(), &g), 0u);
}

TEST_F(XmlZdfFieldsTest, MissingDamagedAndEmptyFilesAreOneMessageNamingThem) {
  EXPECT_FALSE(CXmlZdfFields(&db_).Load(u""));
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(CXmlZdfFields(&db_).Load(path()));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.text(0).find(dir_.file("zdffields.xml")), std::string::npos);
  messages_.clear();
  EXPECT_FALSE(Load("<ZDFFIELD ZDF-NR=\"1\">"));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.caption(0), "Parse Error");
  messages_.clear();
  EXPECT_FALSE(Load("<ZDFGROUP GROUPID=\"1\"/>"));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.text(0).find(dir_.file("zdffields.xml")), std::string::npos);
  EXPECT_EQ(db_.GetVariableCount(), 0u);
}

}  // namespace
