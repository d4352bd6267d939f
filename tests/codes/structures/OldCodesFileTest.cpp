// The code file of the older tools: structures read from CODE elements anywhere in any
// XML document, their values as child elements.
#include <gtest/gtest.h>

#include <fstream>

#include "StructureFixture.h"
#include "codes/structures/XmlOldCodesFile.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"

namespace {

using namespace cstest;

class OldCodesFile : public ::testing::Test {
 protected:
  bool Load(const std::string& xml) {
    const std::string path = dir_.file("codes.xml");
    std::ofstream(path, std::ios::binary) << xml;
    return CXmlOldCodesFile().LoadFile(qel::Utf8ToUtf16(path), &list_);
  }

  qeltest::TempDir dir_;
  qeltest::CaptureMessages messages_;
  CodeStructureList list_;
};

TEST_F(OldCodesFile, ReadsEveryCodeInDocumentOrder) {
  ASSERT_TRUE(Load(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Codes><Gruppe>"
      "<CODE><Nummer>5</Nummer><Bezeichnung>K\xE4se</Bezeichnung><Kommentar>erster</Kommentar>"
      "<Codetyp>300</Codetyp><Composite>4294967295</Composite><Devicetyp>7</Devicetyp>"
      "<Aufbauvorschrift><Position>0</Position><Codeinhalt>2</Codeinhalt><Wert>2</Wert></Aufbauvorschrift>"
      "<Aufbauvorschrift><Gewichtung>3</Gewichtung><Stellen>13</Stellen><Codeinhalt>3</Codeinhalt></Aufbauvorschrift>"
      "<Aufbauvorschrift2><Wert>linear</Wert></Aufbauvorschrift2></CODE></Gruppe>"
      "<CODE><Codetyp>302</Codetyp><Nummer>6</Nummer></CODE><CODE><Nummer>7</Nummer></CODE></Codes>"));
  ASSERT_EQ(list_.size(), 3u);
  const CCodeStructure& first = *list_[0];
  EXPECT_EQ(first.GetNumber(), 5);
  EXPECT_EQ(U8(first.GetName()), "Käse");
  EXPECT_EQ(U8(first.GetComment()), "erster");
  EXPECT_EQ(first.GetSymbology(), 300);
  EXPECT_EQ(first.GetCompositeSymbology(), -1);
  EXPECT_EQ(first.GetDeviceMask(), 7) << "stored unchanged";
  EXPECT_EQ(first.GetCodeLength(), -1);
  ASSERT_EQ(first.GetLines(1).size(), 2u);
  EXPECT_EQ(first.GetLines(1)[0].POSITION, 0);
  EXPECT_EQ(first.GetLines(1)[0].CODEINHALT, 2);
  EXPECT_EQ(first.GetLines(1)[0].STELLEN, -1);
  EXPECT_EQ(U8(first.GetLines(1)[0].WERT), "2");
  EXPECT_EQ(first.GetLines(1)[1].CODEINHALT, 3);
  EXPECT_EQ(first.GetLines(1)[1].STELLEN, 13);
  EXPECT_EQ(first.GetLines(1)[1].GEWICHTUNG, 3);
  ASSERT_EQ(first.GetLines(2).size(), 1u);
  EXPECT_EQ(first.GetLines(2)[0].CODEINHALT, -1) << "a line holding only Wert keeps its numbers at -1";
  EXPECT_EQ(U8(first.GetLines(2)[0].WERT), "linear");
  EXPECT_EQ(list_[1]->GetNumber(), 6);
  EXPECT_EQ(list_[1]->GetSymbology(), 302);
  EXPECT_EQ(list_[2]->GetNumber(), 7);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(OldCodesFile, NumbersAndNames) {
  ASSERT_TRUE(Load("<r><CODE><Nummer></Nummer><Bezeichnung></Bezeichnung><Codetyp>abc</Codetyp>"
                   "<Devicetyp> 12x</Devicetyp><NUMMER>9</NUMMER><codetyp>1</codetyp>"
                   "<Aufbauvorschrift><wert>x</wert><Codeinhalt>99999999999</Codeinhalt></Aufbauvorschrift>"
                   "</CODE></r>"));
  ASSERT_EQ(list_.size(), 1u);
  EXPECT_EQ(list_[0]->GetNumber(), -1) << "an empty number keeps its value";
  EXPECT_EQ(list_[0]->GetSymbology(), 0) << "letters only give 0";
  EXPECT_EQ(list_[0]->GetDeviceMask(), 12);
  ASSERT_EQ(list_[0]->GetLines(1).size(), 1u);
  EXPECT_TRUE(list_[0]->GetLines(1)[0].WERT.empty()) << "names in other case are ignored";
  EXPECT_EQ(list_[0]->GetLines(1)[0].CODEINHALT, -1) << "saturated at 4294967295";
}

// A line element without values is left out (not a line of -1 values), the rest of the
// file still loads, and one message names every code that had one.
TEST_F(OldCodesFile, EmptyLineElementsAreSkippedAndNamedOnce) {
  ASSERT_TRUE(Load("<r><CODE><Nummer>1</Nummer><Aufbauvorschrift/><Aufbauvorschrift> </Aufbauvorschrift>"
                   "<Aufbauvorschrift><Codeinhalt>2</Codeinhalt></Aufbauvorschrift>"
                   "<Aufbauvorschrift2></Aufbauvorschrift2><Kommentar>after</Kommentar></CODE>"
                   "<CODE><Nummer>2</Nummer></CODE>"
                   "<CODE><Bezeichnung>Preis</Bezeichnung><Aufbauvorschrift2/></CODE></r>"));
  ASSERT_EQ(list_.size(), 3u);
  const CodeStructureLines& lines = list_[0]->GetLines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].CODEINHALT, 2);
  EXPECT_TRUE(list_[0]->GetLines(2).empty());
  EXPECT_EQ(U8(list_[0]->GetComment()), "after");
  EXPECT_EQ(list_[1]->GetNumber(), 2);
  EXPECT_TRUE(list_[2]->GetLines(2).empty());
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.text(0), "Leere Aufbauvorschriften wurden übersprungen. Betroffene Codes: 1, 'Preis'");
}

TEST_F(OldCodesFile, NoCodesMissingAndBrokenFiles) {
  list_.push_back(std::make_unique<CCodeStructure>());
  EXPECT_TRUE(Load("<r><Code/><code/></r>"));
  EXPECT_TRUE(list_.empty()) << "the list is emptied first";
  EXPECT_TRUE(messages_.empty());

  CXmlOldCodesFile reader;
  EXPECT_FALSE(reader.LoadFile(qel::Utf8ToUtf16(dir_.file("missing.xml")), &list_));
  EXPECT_FALSE(reader.LoadFile(qel::Utf8ToUtf16(dir_.str()), &list_)) << "a folder";
  EXPECT_TRUE(messages_.empty()) << "a missing file is no parse error";
  EXPECT_FALSE(reader.LoadFile(qel::Utf8ToUtf16(dir_.file("codes.xml")), nullptr));

  EXPECT_FALSE(Load("<r><CODE><Nummer>1</Nummer></r>"));
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.caption(0), "Parse Error");
  EXPECT_NE(messages_.text(0).find("codes.xml"), std::string::npos) << messages_.text(0);
}

TEST_F(OldCodesFile, NoDtdAndNoEntities) {
  EXPECT_FALSE(Load("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                    "<r><CODE><Bezeichnung>&x;</Bezeichnung></CODE></r>"));
  EXPECT_TRUE(list_.empty());
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.caption(0), "Parse Error");
}

}  // namespace
