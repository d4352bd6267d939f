// The field database reader on hand-made files: rows at any depth, names in any case, later
// values winning, the device types of rows, what each reader takes, the forced values, and
// the messages of missing and damaged files.
#include "codes/fielddb/XmlFieldDb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codes/fielddb/DbLayoutFields.h"
#include "foundation/TextConv.h"
#include "tests/codes/FieldDbSupport.h"
#include "tests/support/CaptureMessages.h"
#include "tests/support/TempDir.h"

namespace {

std::string Row(const std::string& cells) { return "<LAY_DEFD>" + cells + "</LAY_DEFD>"; }

std::string Cells(int id, const char* group, int printer, int kind = kLayText, const std::string& more = "") {
  return "<VAR_ID>" + std::to_string(id) + "</VAR_ID><PRODUCT_GROUP>" + group + "</PRODUCT_GROUP><PRINTER>" +
         std::to_string(printer) + "</PRINTER><FIELD_TYPE>" + std::to_string(kind) + "</FIELD_TYPE>" + more;
}

class XmlFieldDbTest : public ::testing::Test {
 protected:
  // Loads `body` inside a root element for `type`.
  bool Load(const std::string& body, DeviceType type) {
    fielddbtest::WriteFile(dir_.file("fenar.xml"), "<?xml version=\"1.0\"?><root>" + body + "</root>");
    return CXmlFieldDb(&db_, type).Load(path());
  }
  std::u16string path() const { return qel::U16(dir_.file("fenar.xml")); }
  std::vector<VariableId> Ids() const {
    std::vector<VariableId> ids;
    for (std::size_t i = 0; i < db_.GetVariableCount(); ++i) ids.push_back(db_.GetVariableAt(i)->GetVariableId());
    return ids;
  }

  qeltest::TempDir dir_;
  qeltest::CaptureMessages messages_;
  CDbLayoutFields db_;
};

// Unknown elements, attributes, comments and text are ignored; rows may sit at any depth and
// nest; names compare ignoring case; a repeated element wins over the one before it.
TEST_F(XmlFieldDbTest, RowsAtAnyDepthWithNamesInAnyCase) {
  const std::string body =
      "<!-- ein Kommentar --><a><b><c>" +
      Row("<var_id>61</var_id><Product_Group>ta</Product_Group><variable>erster</variable>"
          "<VARIABLE>zweiter</VARIABLE><Unbekannt>x</Unbekannt><category x=\"1\">12</category>"
          "<FIELD_TYPE> 4 Zeichen</FIELD_TYPE><LENGTH>abc</LENGTH><MIN_WIDTH>-1</MIN_WIDTH>"
          "<MIN_HEIGHT>99999999999</MIN_HEIGHT><DEFAULT_VALUE>  frisch &amp; gut </DEFAULT_VALUE>"
          "<ALIGNMENT>2</ALIGNMENT><VERSION>7</VERSION><SG_STD>5</SG_STD><VYNET_CODE>333</VYNET_CODE>"
          "<VAR_ID>62</VAR_ID>Text dazwischen") +
      "</c></b></a><lay_defd><VAR_ID>904</VAR_ID><PRODUCT_GROUP>TA</PRODUCT_GROUP><DATA_IN_FIELD>1</DATA_IN_FIELD>"
      "<FIELD_TYPE>4</FIELD_TYPE>" +
      Row(Cells(63, "TA", 0)) + "</lay_defd>";
  ASSERT_TRUE(Load(body, kDeviceVy));
  EXPECT_EQ(Ids(), (std::vector<VariableId>{62, 904, 63}));  // a row inside a row is a row of its own
  const CLayoutFieldVar* v = db_.FindVariable(62, kDeviceVy);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetName(), u"Textfeld 02");  // the string table's name of 62
  EXPECT_EQ(v->GetProductGroup(), u"ta");
  EXPECT_EQ(v->GetDeviceType(), kDeviceVy);
  EXPECT_EQ(v->GetGroup(), 12);
  EXPECT_EQ(v->GetKind(), kLayText);
  EXPECT_EQ(v->GetLength(), 0u);                 // no number: the new value
  EXPECT_EQ(v->GetMinWidth(), 0xFFFFFFFFu);      // "%d" of -1
  EXPECT_EQ(v->GetMinHeight(), 2147483647u);     // beyond 32 bits: saturated
  EXPECT_EQ(v->GetDefaultValue(), u"  frisch & gut ");
  EXPECT_EQ(v->GetAlignment(), 2u);
  EXPECT_EQ(v->GetVersion(), 7u);
  EXPECT_EQ(v->GetStandardValue(), 5u);
  EXPECT_EQ(v->GetStoredVyNetCode(), 333);
  EXPECT_EQ(db_.FindVariableById(904)->GetDefaultData(), nullptr);  // its data live in each field
  EXPECT_TRUE(messages_.empty());
  ASSERT_EQ(db_.GetGroupCount(), 12u);
}

TEST_F(XmlFieldDbTest, TheFixedGroupsInTheirOrder) {
  ASSERT_TRUE(Load(Row(Cells(1, "TL", 0)), kDeviceTzaKorea));
  const std::vector<std::pair<FieldGroupId, FieldGroupId>> order = {
      {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {10, 5}, {11, 5}, {12, 5}, {6, 0}, {7, 0}, {8, 0}, {9, 0}};
  ASSERT_EQ(db_.GetGroupCount(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(db_.GetGroupAt(i)->GetId(), order[i].first);
    EXPECT_EQ(db_.GetGroupAt(i)->GetParent(), order[i].second);
    EXPECT_EQ(db_.GetGroupAt(i)->GetDeviceType(), kDeviceTzaKorea);
  }
  EXPECT_EQ(db_.GetGroupAt(0)->GetName(), u"Gewichtsfeld");
  EXPECT_EQ(db_.GetGroupAt(5)->GetName(), u"Einfacher Text");
  EXPECT_EQ(db_.GetGroupAt(11)->GetName(), u"Grafikfelder");
}

// What each reader takes of TA and TL rows with and without the printer flag, and variable 15.
TEST_F(XmlFieldDbTest, EachReaderTakesTheRowsOfItsType) {
  const std::string body = Row(Cells(1, "TA", 0)) + Row(Cells(2, "TA", 1)) + Row(Cells(3, "TL", 0)) +
                           Row(Cells(4, "TL", 1)) + Row(Cells(15, "TL", 1)) + Row(Cells(15, "TA", 1));
  struct Case {
    DeviceType reader;
    std::vector<VariableId> ids;
    std::vector<DeviceType> types;
  };
  const Case cases[] = {
      {kDeviceQo, {3, 4}, {1, 1}},
      {kDeviceTzaChina, {3, 4}, {1, 1}},
      {kDeviceFe2, {4, 15}, {16, 16}},
      {kDeviceVy, {1, 2}, {2, 2}},
      {kDeviceLabelPrinter, {2}, {6}},
  };
  for (const Case& c : cases) {
    db_.RemoveAll();
    ASSERT_TRUE(Load(body, c.reader)) << c.reader;
    EXPECT_EQ(Ids(), c.ids) << c.reader;
    std::vector<DeviceType> types;
    for (std::size_t i = 0; i < db_.GetVariableCount(); ++i) types.push_back(db_.GetVariableAt(i)->GetDeviceType());
    EXPECT_EQ(types, c.types) << c.reader;
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(XmlFieldDbTest, ForcedValuesAndTheFirstRowOfANumber) {
  const std::string body = Row(Cells(1, "TL", 0, kLayText, "<SG_STD>7</SG_STD><VARIABLE>a</VARIABLE>")) +
                           Row(Cells(1, "TL", 0, kLayCode, "<VARIABLE>b</VARIABLE>")) +
                           Row(Cells(2, "TL", 0, kLayText, "<VYNET_CODE>0</VYNET_CODE>")) +
                           Row(Cells(3, "TL", 0, kLayText, "<VYNET_CODE>12</VYNET_CODE>"));
  for (auto [reader, standard] : {std::pair{kDeviceQo, 7u}, {kDeviceTzaChina, 102u}, {kDeviceTzaKorea, 102u},
                                  {kDeviceTzaThailand, 112u}}) {
    db_.RemoveAll();
    ASSERT_TRUE(Load(body, reader));
    EXPECT_EQ(db_.FindVariableById(1)->GetStandardValue(), standard) << reader;
    EXPECT_EQ(db_.FindVariableById(1)->GetKind(), kLayText);  // the first row wins
    EXPECT_EQ(db_.FindVariableById(2)->GetStoredVyNetCode(), -1);
    EXPECT_EQ(db_.FindVariableById(3)->GetStoredVyNetCode(), 12);
  }
}

TEST_F(XmlFieldDbTest, ARyReaderLeavesTheDatabaseAlone) {
  EXPECT_FALSE(Load(Row(Cells(1, "TL", 0)), kDeviceRy));
  EXPECT_EQ(db_.GetVariableCount(), 0u);
  EXPECT_EQ(db_.GetGroupCount(), 0u);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(XmlFieldDbTest, WithoutTargetNothingIsAdded) {
  fielddbtest::WriteFile(dir_.file("fenar.xml"), "<r>" + Row(Cells(1, "TL", 0)) + "</r>");
  EXPECT_TRUE(CXmlFieldDb(nullptr, kDeviceQo).Load(path()));
  EXPECT_TRUE(messages_.empty());
}

// A missing or damaged file is one message that names it.
TEST_F(XmlFieldDbTest, AMissingFileIsOneMessageNamingIt) {
  EXPECT_FALSE(CXmlFieldDb(&db_, kDeviceVy).Load(path()));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.text(0).find(dir_.file("fenar.xml")), std::string::npos) << messages_.text(0);
  EXPECT_NE(messages_.text(0).find("Felddatenbank"), std::string::npos);
  EXPECT_EQ(db_.GetGroupCount(), 0u);
}

TEST_F(XmlFieldDbTest, AFileThatDoesNotParseIsOneMessageNamingIt) {
  EXPECT_FALSE(Load(Row(Cells(1, "TA", 0)) + "<offen>", kDeviceVy));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.caption(0), "Parse Error");
  EXPECT_NE(messages_.text(0).find(dir_.file("fenar.xml")), std::string::npos);
  EXPECT_EQ(db_.GetVariableCount(), 0u);
  EXPECT_EQ(db_.GetGroupCount(), 12u);
}

TEST_F(XmlFieldDbTest, RowsOfAnUnknownProductGroupAreOneMessage) {
  EXPECT_FALSE(Load(Row(Cells(1, "XX", 0)) + Row(Cells(2, "", 0)) + Row(Cells(3, "TA", 0)), kDeviceVy));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.text(0), "Database error. Please check database!");
  EXPECT_EQ(messages_.caption(0), "");
  EXPECT_EQ(Ids(), (std::vector<VariableId>{3}));
}

TEST_F(XmlFieldDbTest, AFileWithoutVariablesOfTheTypeIsOneMessageNamingIt) {
  EXPECT_FALSE(Load(Row(Cells(1, "TA", 0)), kDeviceQo));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_NE(messages_.text(0).find(dir_.file("fenar.xml")), std::string::npos);
  EXPECT_EQ(db_.GetGroupCount(), 12u);
  messages_.clear();
  // A type the file does not serve expects nothing of it.
  EXPECT_TRUE(Load(Row(Cells(1, "TA", 0)), 3));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(XmlFieldDbTest, ADocumentTypeDeclarationIsRefused) {
  fielddbtest::WriteFile(dir_.file("fenar.xml"),
                         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"TA\">]><r>" + Row(Cells(1, "&e;", 0)) + "</r>");
  EXPECT_FALSE(CXmlFieldDb(&db_, kDeviceVy).Load(path()));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.caption(0), "Parse Error");
  EXPECT_EQ(db_.GetVariableCount(), 0u);
}

}  // namespace
