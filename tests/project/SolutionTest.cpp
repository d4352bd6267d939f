// The project and its document: loading and saving projects of several combinations, which
// operation marks the document modified and refreshes the tree, the clipboard record and
// pasting labels, and what a failed save leaves behind.
#include "project/Solution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornLabel.h"
#include "devres/resources/LabelResourceHost.h"
#include "foundation/Archive.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "project/SolutionDoc.h"
#include "project/file/XmlSolutionRsc.h"
#include "support/CaptureMessages.h"
#include "support/TempDir.h"
#include "SolutionFixture.h"

namespace {

using qel::U16;
using namespace solutiontest;

TEST_F(SolutionTest, SeveralCombinationsLoadSaveAndLoadAgain) {
  const std::string path = Path("three.qel");
  {
    CCombination qo(u"", u"qo", kDeviceQo), ry(u"", u"ry", kDeviceRy), vy(u"", u"vy", kDeviceVy);
    AddLabel(vy, 3, u"Preis");
    CXmlSolutionRsc writer;
    ASSERT_TRUE(writer.Save(U16(path), {&qo, &ry, &vy}));
  }
  CSolution solution;
  ASSERT_TRUE(solution.Load(U16(path)));
  ASSERT_EQ(solution.GetCombinations().size(), 3u);
  // The one that stands last in the file is current, and the engine runs on its folder.
  ASSERT_NE(solution.GetCombination(), nullptr);
  EXPECT_EQ(solution.GetCombination()->GetDeviceType(), kDeviceVy);
  EXPECT_EQ(CCombination::EngineOwner(), solution.GetCombination());
  for (const auto& c : solution.GetCombinations()) EXPECT_EQ(c->GetName(), u"three");
  ResourceList labels;
  EXPECT_EQ(solution.ListResources(labels, kResourceLabel, false), 1u);
  // Saving under a new name renames the current combination only; the file then holds them reversed.
  const std::string copy = Path("copy.qel");
  ASSERT_TRUE(solution.Save(U16(copy)));
  EXPECT_EQ(solution.GetCombinations()[0]->GetName(), u"copy");
  EXPECT_EQ(solution.GetCombinations()[1]->GetName(), u"three");
  ASSERT_TRUE(solution.Load(U16(copy)));
  EXPECT_EQ(solution.GetCombination()->GetDeviceType(), kDeviceQo);
  EXPECT_EQ(CCombination::EngineOwner(), solution.GetCombination());
  // A new combination replaces all of them.
  solution.AddCombination(std::make_unique<CCombination>(u"", u"n", kDeviceRy));
  ASSERT_EQ(solution.GetCombinations().size(), 1u);
  EXPECT_EQ(solution.GetCombination()->GetName(), u"n");
  // A file without combinations is said and leaves the project as it was.
  std::ofstream(Path("empty.qel")) << "<?xml version=\"1.0\"?><dataroot/>";
  messages.clear();
  EXPECT_FALSE(solution.Load(U16(Path("empty.qel"))));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Die Datei '" + Path("empty.qel") + "' enthält kein Projekt.");
  ASSERT_TRUE(solution.HasCombination());
  EXPECT_EQ(solution.GetCombination()->GetName(), u"n");
  // So does one that does not read, with the reader's own word.
  std::ofstream(Path("cut.qel")) << "<?xml version=\"1.0\"?><dataroot><VERBUND";
  messages.clear();
  EXPECT_FALSE(solution.Load(U16(Path("cut.qel"))));
  EXPECT_EQ(messages.count(), 1u);
  ASSERT_EQ(solution.GetCombinations().size(), 1u);
  EXPECT_EQ(solution.GetCombination()->GetName(), u"n");
}

// A writer that fails as a full disk does, after part of the file.
class FailingWriter : public CXmlSolutionRsc {
 public:
  bool Save(const std::u16string&, const std::vector<CCombination*>&) override { return false; }
};
class FailingSolution : public CSolution {
 public:
  bool fail = true;
 protected:
  std::unique_ptr<CXmlSolution> CreateFileHandler() const override {
    if (fail) return std::make_unique<FailingWriter>();
    return CSolution::CreateFileHandler();
  }
};

TEST_F(SolutionTest, AFailedSaveIsReportedAndKeepsTheOldFileAndTheModifiedFlag) {
  qel::CSolutionDoc doc;
  doc.SetHost(&host);
  CCombination* c = doc.AddCombination(kDeviceVy);
  AddLabel(*c, 1, u"Alt");
  const std::string path = Path("p.qel");
  ASSERT_TRUE(doc.OnSaveDocument(U16(path)));
  EXPECT_FALSE(doc.IsModified());
  const std::string good = Slurp(path);
  AddLabel(*c, 2, u"Neu");
  doc.SetModifiedFlag(true);
  messages.clear();
  // A folder that cannot be written: beneath a plain file.
  EXPECT_FALSE(doc.OnSaveDocument(U16(path + "/sub.qel")));
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_NE(messages.text(0).find("konnte nicht gespeichert werden"), std::string::npos);
  EXPECT_EQ(doc.GetPathName(), U16(path));
  // A label document that cannot be saved stops the save before the file is touched.
  host.labelsSave = false;
  EXPECT_FALSE(doc.OnSaveDocument(U16(path)));
  EXPECT_EQ(Slurp(path), good);
  EXPECT_TRUE(doc.IsModified());
  // A label still modified after the save keeps the project modified.
  host.labelsSave = true;
  host.labelModified = true;
  EXPECT_TRUE(doc.OnSaveDocument(U16(path)));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_NE(Slurp(path), good);

  FailingSolution failing;
  failing.AddCombination(std::make_unique<CCombination>(u"", u"x", kDeviceVy));
  EXPECT_FALSE(failing.Save(U16(path)));
  EXPECT_EQ(failing.GetCombination()->GetName(), u"x") << "a failed save renames nothing";
  failing.fail = false;
  EXPECT_TRUE(failing.Save(U16(path)));
  EXPECT_EQ(failing.GetCombination()->GetName(), u"p");
}

TEST_F(SolutionTest, DocumentOperationsMarkModifiedAndRefreshTheTreeAsEachRequires) {
  qel::CSolutionDoc doc;
  doc.SetHost(&host);
  CMemoryClipboard empty;
  doc.GetSolution().SetClipboard(&clipboard);
  CCombination* c = doc.AddCombination(kDeviceVy);
  CHalvornLabel* label = AddLabel(*c, 1, u"A");
  const std::string path = Path("d.qel");
  ASSERT_TRUE(doc.OnSaveDocument(U16(path)));
  struct Row {
    const char* what;
    std::function<bool()> run;
    bool result, modified;
    int trees;
  };
  const std::vector<Row> rows = {
      {"open a missing file", [&] { return doc.OnOpenDocument(U16(Path("none.qel"))); }, false, false, 0},
      {"copy", [&] { return doc.CopyToClipboard(label); }, true, false, 0},
      {"rebuild", [&] { return doc.RebuildDeviceResources(true, true); }, true, false, 1},
      {"ask without asking", [&] { return doc.CheckProjectExists(false); }, true, false, 0},
      {"paste", [&] { return doc.PasteItems(nullptr); }, true, true, 1},
      {"open", [&] { return doc.OnOpenDocument(U16(path)); }, true, false, 2},
      {"paste nothing", [&] { return doc.GetSolution().SetClipboard(&empty), doc.PasteItems(nullptr); }, false, false, 0},
  };
  for (const Row& row : rows) {
    doc.SetModifiedFlag(false);
    host.trees = 0;
    EXPECT_EQ(row.run(), row.result) << row.what;
    EXPECT_EQ(doc.IsModified(), row.modified) << row.what;
    EXPECT_EQ(host.trees, row.trees) << row.what;
  }
  EXPECT_TRUE(doc.IsVyProject());
  doc.DeleteContents();
  EXPECT_FALSE(doc.CheckProjectExists(false));
  // Asked, the answer No creates nothing.
  EXPECT_TRUE(messages.empty());
  messages.Answer(qel::IDNO);
  EXPECT_FALSE(doc.CheckProjectExists(true));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.caption(0), "Noch kein Projekt angelegt");
}

TEST_F(SolutionTest, ClipboardRecordsAreExactAndHostileOnesAreRefused) {
  CSolution solution;
  CCombination& c = NewVyProject(solution);
  auto* logo = new CHalvornLogo;
  logo->SetNumber(5);
  logo->SetName(u"Ab");
  ASSERT_TRUE(c.AddResource(logo, nullptr));
  // Any other kind: device type, kind, name.
  const std::vector<std::uint8_t> logoRecord = {2, 0, 0, 0, 0x04, 0xF0, 0, 0, 0xFF, 0xFE, 0xFF, 2, 'A', 0, 'b', 0};
  EXPECT_EQ(solution.WriteClipboardRecord(logo), logoRecord);
  EXPECT_EQ(solution.ReadClipboardRecord(logoRecord), nullptr);

  CHalvornLabel* label = AddLabel(c, 4, u"Preis");
  host.openNumber = 4;
  host.openXml = LayoutXml(u"Offen", label->GetNumber());
  const std::vector<std::uint8_t> record = solution.WriteClipboardRecord(label);
  // The head, then the resource's own record, then the open document's XML last.
  const std::vector<std::uint8_t> head = {2, 0, 0, 0, 0x03, 0xF0, 0, 0, 0xFF, 0xFE, 0xFF, 5};
  ASSERT_GT(record.size(), head.size() + 10);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), record.begin()));
  qel::CArchive tail(std::span<const std::uint8_t>(record).subspan(record.size() - (4 + 2 * host.openXml.size())));
  std::u16string last;
  ASSERT_TRUE(tail.ReadString(last));
  EXPECT_EQ(last, host.openXml);
  std::unique_ptr<CHalvornLabel> read = solution.ReadClipboardRecord(record);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetLayoutXml(), host.openXml) << "the open document's state travels";
  EXPECT_EQ(read->GetName(), u"Preis");
  // Cut anywhere, the record is refused.
  for (size_t n = 0; n < record.size(); ++n)
    EXPECT_EQ(solution.ReadClipboardRecord(std::span(record).first(n)), nullptr) << n;
  // A huge text length is refused without reading or allocating it.
  std::vector<std::uint8_t> huge = head;
  huge.resize(8);
  for (std::uint8_t b : {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}) huge.push_back(b);
  EXPECT_EQ(solution.ReadClipboardRecord(huge), nullptr);
  // A label of another family is not pasted.
  std::vector<std::uint8_t> other = record;
  other[0] = 1;
  EXPECT_EQ(solution.ReadClipboardRecord(other), nullptr);
}

TEST_F(SolutionTest, PastingOntoALabelChecksThePastedOneFirst) {
  CSolution solution;
  CCombination& c = NewVyProject(solution);
  CHalvornLabel* source = AddLabel(c, 1, u"Quelle");
  CHalvornLabel* target = AddLabel(c, 2, u"Ziel");
  ASSERT_TRUE(solution.CopyToClipboard(source));

  // Onto a non-label item: the next free number.
  ASSERT_TRUE(solution.PasteItems(nullptr));
  ResourceList labels;
  ASSERT_EQ(solution.ListResources(labels, kResourceLabel, true), 3u);
  EXPECT_EQ(static_cast<CHalvornLabel*>(labels[2])->GetLabelNumber(), 3);
  EXPECT_EQ(labels[2]->GetName(), u"Quelle");

  // Answered No: nothing changes.
  messages.Answer(qel::IDNO);
  EXPECT_FALSE(solution.PasteItems(target));
  EXPECT_EQ(solution.FindResource(kResourceLabel, target->GetNumber()), target);

  // A pasted label that does not read leaves the target in place, without a question.
  auto broken = std::make_unique<CHalvornLabel>();
  broken->SetLayoutXml(u"kaputt");
  messages.clear();
  EXPECT_FALSE(solution.PasteLabels(std::move(broken), target));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(solution.ListResources(labels, kResourceLabel, true), 3u);

  // Answered Yes: the pasted label takes the target's name and number.
  const int32_t number = target->GetNumber();
  messages.Answer(qel::IDYES);
  ASSERT_TRUE(solution.PasteItems(target));
  EXPECT_EQ(solution.ListResources(labels, kResourceLabel, true), 3u);
  auto* replaced = static_cast<CHalvornLabel*>(solution.FindResource(kResourceLabel, number));
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->GetName(), u"Ziel");
  EXPECT_NE(replaced->GetLayoutXml().find(u"NAME=\"Ziel\""), std::u16string::npos);
  EXPECT_EQ(host.closed, std::vector<int32_t>{2});
}

// A 16 x 4 device logo file.
const std::string kLogo{0, 16, 0, 4, '\xFF', '\xFF', '\x80', '\x01', '\x80', '\x01', '\xFF', '\xFF'};

TEST_F(SolutionTest, LogoFolderImportSettlesNumberConflictsAndReports) {
  CSolution solution;
  CCombination& c = NewVyProject(solution);
  std::filesystem::create_directory(Path("in"));
  for (const char* name : {"icn00012", "icn12.bmp", "icn000123"}) std::ofstream(Path("in/") + name, std::ios::binary) << kLogo;
  std::ofstream(Path("in/icn00013"), std::ios::binary) << kLogo.substr(0, 10);
  std::u16string report;
  // Without summary nothing is asked.
  EXPECT_EQ(solution.AddLogosFromFolder(U16(Path("in")), false, &report), 1);
  EXPECT_EQ(qel::Utf16ToUtf8(report), "01: icn00012                  \tEingefügt:\tId: 12\r\n"
                                      "03: icn00013\tKein GOF-Logo\r\n") << "icn000123 counts, but is no device file";
  auto* logo = dynamic_cast<CHalvornLogo*>(solution.FindResource(kResourceLogo, 12));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->GetName(), u"Logo 12");
  EXPECT_EQ(Slurp(qel::Utf16ToUtf8(logo->GetFileLocation())), kLogo) << "the device file is written";
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(solution.AddLogosFromFolder(U16(Path("in")), false, &report), 0) << "a taken number adds nothing, unasked";
  EXPECT_TRUE(host.questions.empty());

  struct Case {
    int answer;
    int result;
    const char* line;
  };
  const std::vector<Case> cases = {
      {kReplaceNo, 0, "\tIgnoriert\n\r\n"},
      {kReplaceCancelled, 0, "\tIgnoriert\n\r\n"},
      {kReplaceYes, 1, "\tErsetzt:\tId: 12\r\n"},
      {kReplaceYes | kReplaceNewNumber, 1, "\tEingefügt:\tId: 12->1\r\n"},
  };
  for (const Case& k : cases) {
    report.clear();
    host.questions.clear();
    host.answers = {k.answer};
    EXPECT_EQ(solution.AddLogosFromFolder(U16(Path("in")), true, &report), k.result) << k.answer;
    ASSERT_EQ(host.questions.size(), 1u) << k.answer;
    EXPECT_EQ(host.questions[0], "Logo mit Nummer 12 existiert schon (Logo 12), jetzt ersetzen?");
    const std::string text = qel::Utf16ToUtf8(report);
    EXPECT_EQ(text.substr(30, text.find("03:") - 30), k.line) << k.answer;
  }
  ResourceList logos;
  EXPECT_EQ(c.ListResources(logos, kResourceLogo, false), 2u);
  // "Nein" with "Und nicht mehr fragen!" holds for the rest of the run.
  std::ofstream(Path("in/icn00001"), std::ios::binary) << kLogo;
  host.questions.clear();
  host.answers = {kReplaceNo | kReplaceDontAskAgain};
  EXPECT_EQ(solution.AddLogosFromFolder(U16(Path("in")), true, &report), 0);
  EXPECT_EQ(host.questions.size(), 1u);
  // "Ja" so: every conflict is replaced, also after a file without one, which is reported as inserted.
  std::ofstream(Path("in/icn00005"), std::ios::binary) << kLogo;
  host.questions.clear();
  host.answers = {kReplaceYes | kReplaceDontAskAgain};
  report.clear();
  EXPECT_EQ(solution.AddLogosFromFolder(U16(Path("in")), true, &report), 3);
  EXPECT_EQ(host.questions.size(), 1u);
  const std::string text = qel::Utf16ToUtf8(report);
  EXPECT_NE(text.find("03: icn00012                  \tErsetzt:\tId: 12\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("02: icn00005                  \tEingefügt:\tId: 5\r\n"), std::string::npos) << text;
}

TEST(SafeFileNamePart, SeparatorsDotsAndControlsAreCleaned) {
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"Preis", u"Preis"},       {u"../etc", u"___etc"},   {u"a/b\\c", u"a_b_c"},
      {u"x\x01y", u"x_y"},        {u"", u"_"},              {u"a.b", u"a.b"},
      {u"C:name", u"C_name"},     {u"...", u"__."},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SafeFileNamePart(in), out) << qel::Utf16ToUtf8(in);
}

}  // namespace
