// Label documents: title and path from the resource (the name cleaned so that it stays in
// the project folder), the VyNet default name, saving into the project, and closing with
// questions for the changed ones only.
#include <gtest/gtest.h>

#include <memory>

#include "app/LabelDocument.h"
#include "app/LabelDocuments.h"
#include "app/QelApp.h"
#include "app/SolutionProject.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/Message.h"
#include "foundation/UtilsSystemOps.h"
#include "label/Label.h"
#include "app/CommandIds.h"
#include "app/LabelFileSniff.h"
#include "foundation/TextConv.h"
#include "tests/support/AnswerFileDialogs.h"
#include "tests/support/CaptureMessages.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <sstream>

namespace {

using namespace qel;

class LabelDocs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(project.NewProject(u"shop", 2));
    project.SetPathName(u"/P/shop.qel");
  }
  void TearDown() override {
    docs.CloseAll();
    QelGetApp().CloseProject();
  }
  CQelDoc* Open(std::uint32_t number) {
    auto doc = std::make_unique<CQelDoc>(&project, 2);
    LabelResourceInfo info;
    EXPECT_TRUE(project.FindLabelResource(number, info));
    EXPECT_TRUE(project.LoadLabel(number, *doc->GetLabel()));
    doc->AttachLabelResource(info);
    return docs.Add(std::move(doc));
  }
  // A field added to the document's label, so that it differs from what its resource holds.
  static void Change(CQelDoc* doc) {
    ASSERT_TRUE(doc->GetLabel()->CreateField(904, Rect{1000, 1000, 10000, 6000}));
    doc->GetLabel()->RedoCommands();
    doc->SetModified(true);
  }
  // The fields the project's resource of that number holds.
  int StoredFields(std::uint32_t number) {
    auto* r = dynamic_cast<CHalvornLabel*>(project.Doc().FindResource(kResourceLabel, static_cast<int32_t>(number)));
    return r ? r->GetFieldCount() : -1;
  }
  qeltest::CaptureMessages messages;
  CLabelDocuments docs;
  CSolutionProject project{QelGetApp(), docs};
};

TEST_F(LabelDocs, PathAndTitleFromTheResource) {
  // The first label of a Vy project is stored as 32 and shown as 001.
  const auto first = project.AddLabelResource();
  EXPECT_EQ(first, 32u);
  CQelDoc* opened = Open(first);
  EXPECT_EQ(opened->GetPathName(), u"/P/001-Etikett 1");
  EXPECT_EQ(opened->GetLabel()->GetLayoutAttrs().ID, 32);
  CQelDoc doc(&project, 2);
  doc.AttachLabelResource(LabelResourceInfo{7, u"Preis", 2, u""});
  EXPECT_EQ(doc.GetPathName(), u"/P/007-Preis");
  EXPECT_EQ(doc.GetTitle(), u"007-Preis");
  EXPECT_EQ(doc.GetNumber(), 7u);
  EXPECT_EQ(doc.GetVyNetFileName(), u"/P/shop@007-Preis.txt");
  doc.SetTitle(u"DOC_TITLE und DOC_TITLE");
  EXPECT_EQ(doc.GetTitle(), u"unbenannt und unbenannt");
}

TEST_F(LabelDocs, NameWithSeparatorsStaysInTheProjectFolder) {
  CQelDoc doc(&project, 2);
  doc.AttachLabelResource(LabelResourceInfo{3, u"../../etc/x\\y", 2, u""});
  EXPECT_EQ(doc.GetPathName(), u"/P/003-etcxy");
  EXPECT_EQ(doc.GetName(), u"../../etc/x\\y");  // the label keeps its name
  EXPECT_EQ(CleanFileNamePart(u"a..b...c"), u"ab.c");
}

TEST_F(LabelDocs, SaveGoesIntoTheProjectResource) {
  const auto n = project.AddLabelResource();
  project.SetModified(false);
  CQelDoc* doc = Open(n);
  Change(doc);
  EXPECT_EQ(StoredFields(n), 0);
  EXPECT_TRUE(doc->Save());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(project.IsModified());
  EXPECT_EQ(StoredFields(n), 1);
  EXPECT_TRUE(messages.empty());
  // A resource gone from the project: message 1142/1143, the document stays modified.
  CQelDoc orphan(&project, 2);
  orphan.AttachLabelResource(LabelResourceInfo{99, u"Weg", 2, u""});
  orphan.SetModified(true);
  EXPECT_FALSE(orphan.UpdateLabelInProject());
  EXPECT_TRUE(orphan.IsModified());
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.caption(0), "Kein Etikett gefunden");
  EXPECT_EQ(messages.text(0), "Etikett '099-Weg' nicht gefunden und somit nicht gespeichert!");
}

TEST_F(LabelDocs, CloseOthersAsksForEachChangedLabel) {
  const auto a = project.AddLabelResource(), b = project.AddLabelResource(), c = project.AddLabelResource(),
             d = project.AddLabelResource();
  CQelDoc* keep = Open(a);
  CQelDoc* changedYes = Open(b);
  Open(c);
  CQelDoc* changedNo = Open(d);
  Change(changedYes);
  Change(changedNo);
  std::vector<std::uint32_t> closed;
  docs.onClosing = [&](CQelDoc* doc) { closed.push_back(doc->GetNumber()); };
  messages.Answer(IDYES);
  messages.Answer(IDNO);
  EXPECT_TRUE(docs.CloseOthers(keep));
  EXPECT_EQ(messages.count(), 2u);  // the unchanged one closes without a question
  EXPECT_EQ(closed, (std::vector<std::uint32_t>{b, c, d}));
  EXPECT_EQ(StoredFields(b), 1);  // "Ja" saved it into the project first
  EXPECT_EQ(StoredFields(d), 0);
  EXPECT_EQ(docs.Count(), 1);
  EXPECT_EQ(docs.At(0), keep);
  docs.onClosing = nullptr;  // the list goes with this test
}

TEST_F(LabelDocs, CancelKeepsTheRestOpen) {
  const auto a = project.AddLabelResource(), b = project.AddLabelResource(), c = project.AddLabelResource();
  CQelDoc* keep = Open(a);
  Change(Open(b));
  Open(c);
  messages.Answer(IDCANCEL);
  EXPECT_FALSE(docs.CloseOthers(keep));
  EXPECT_EQ(docs.Count(), 3);
  // The close of one changed document: cancel keeps it, no closes it unsaved.
  CQelDoc* changed = docs.Find(b);
  messages.Answer(IDCANCEL);
  EXPECT_FALSE(docs.Close(changed));
  messages.Answer(IDNO);
  EXPECT_TRUE(docs.Close(changed));
  EXPECT_EQ(docs.Find(b), nullptr);
  EXPECT_EQ(StoredFields(b), 0);
}

TEST_F(LabelDocs, SaveAllAsksNothingWhenEveryLabelIsInTheProject) {
  const auto a = project.AddLabelResource(), b = project.AddLabelResource();
  Change(Open(a));
  Change(Open(b));
  EXPECT_TRUE(docs.SaveAll());
  EXPECT_EQ(StoredFields(a), 1);
  EXPECT_FALSE(docs.AnyModified());
  EXPECT_TRUE(messages.empty());
}

TEST_F(LabelDocs, SaveAsWritesTheVyNetTextBesideTheChosenFile) {
  qeltest::TempDir dir;
  qeltest::AnswerFileDialogs files;
  CQelDoc* doc = Open(project.AddLabelResource());
  Change(doc);
  const std::u16string path = doc->GetPathName();
  const std::string lay = dir.file("out.lay"), vyNet = dir.file("shop@out.txt");
  const auto read = [](const std::string& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  };
  std::ofstream(vyNet) << "keep";
  // Asked before the VyNet text replaces a file: "Nein" keeps it, "Ja" replaces it.
  struct Case {
    int answer;
    bool replaced;
  };
  for (const Case& c : {Case{IDNO, false}, Case{IDYES, true}}) {
    messages.clear();
    files.Choose(Utf8ToUtf16(lay));
    messages.Answer(c.answer);
    CommandUi ui;
    ASSERT_TRUE(doc->OnCmdMsg(cmd::kSaveLabelAs, &ui));
    EXPECT_TRUE(ui.enabled);
    ASSERT_TRUE(doc->OnCmdMsg(cmd::kSaveLabelAs, nullptr));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.text(0), "Die Datei '" + vyNet + "' gibt es schon. Soll sie ersetzt werden?");
    EXPECT_EQ(read(vyNet) != "keep", c.replaced);
  }
  EXPECT_TRUE(files.requests().back().overwritePrompt);
  DeviceType type = 0;
  EXPECT_TRUE(SniffLabelFile(Utf8ToUtf16(lay), &type));
  EXPECT_EQ(type, 2);
  // The VyNet text is written with CR LF line ends.
  const std::string text = read(vyNet);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  // The document keeps its path and its change until it goes into the project.
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(StoredFields(doc->GetNumber()), 0);
  // Cancelled: nothing written, nothing asked.
  messages.clear();
  files.Cancel();
  EXPECT_FALSE(doc->SaveLabelAs());
  EXPECT_TRUE(messages.empty());
}

}  // namespace
