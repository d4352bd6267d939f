// The shell's project on the real project document: a project written to disk and read
// back with its labels, files that do not open leaving the project as it was, label files
// and VyNet files taken in (with the number question and the mode check), and what the
// label resources ask of the application.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "app/LabelDocument.h"
#include "app/LabelDocuments.h"
#include "app/QelApp.h"
#include "app/SolutionProject.h"
#include "devres/resources/HalvornLabel.h"
#include "exchange/vynet/LabelVyNet.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsDlgItems.h"
#include "engine/init/GofInit.h"
#include "engine/lay/Lay.h"
#include "label/DeviceLayoutRegistry.h"
#include "label/Label.h"
#include "tests/support/AnswerFileDialogs.h"
#include "tests/support/CaptureMessages.h"
#include "tests/support/TempDir.h"

namespace {

using namespace qel;

constexpr VariableId kText = 904;

class SolutionProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QelGetDefaults().Load();
    project = std::make_unique<CSolutionProject>(QelGetApp(), docs);
    // Opening a resource makes a document of it, as the shell does.
    project->openLabel = [this](std::uint32_t number) {
      opened.push_back(number);
      if (docs.Find(number)) return;
      LabelResourceInfo info;
      ASSERT_TRUE(project->FindLabelResource(number, info));
      auto doc = std::make_unique<CQelDoc>(project.get(), info.deviceType);
      ASSERT_TRUE(project->LoadLabel(number, *doc->GetLabel()));
      doc->AttachLabelResource(info);
      docs.Add(std::move(doc));
    };
    ASSERT_TRUE(project->NewProject(u"shop", kDeviceVy));
  }
  void TearDown() override {
    docs.CloseAll();
    project.reset();
    QelGetApp().CloseProject();
  }
  std::u16string File(const std::string& name) const { return Utf8ToUtf16(dir.file(name)); }
  ::CHalvornLabel* Resource(std::uint32_t number) const {
    return dynamic_cast<::CHalvornLabel*>(project->Doc().FindResource(kResourceLabel, static_cast<int32_t>(number)));
  }
  // A label of the type with one text field, named and numbered.
  static std::unique_ptr<CLabel> MakeLabel(CLabelEnvironment* env, DeviceType type, int32_t id, const char16_t* name) {
    auto label = std::make_unique<CLabel>(type, env);
    CLayoutAttrs attrs = label->GetLayoutAttrs();
    attrs.DEVICE_TYPE = type;
    attrs.ID = id;
    attrs.NAME = name;
    label->ApplyLayoutAttrs(attrs);
    EXPECT_TRUE(label->CreateField(kText, Rect{1000, 1000, 20000, 8000}));
    label->RedoCommands();
    return label;
  }
  std::u16string LabelFile(DeviceType type, int32_t id, const char16_t* name, const std::string& file) {
    auto label = MakeLabel(project->GetLabelEnvironment(), type, id, name);
    EXPECT_TRUE(label->SaveFile(File(file)));
    return File(file);
  }

  qeltest::TempDir dir;
  qeltest::CaptureMessages messages;
  qeltest::AnswerFileDialogs dialogs;
  CLabelDocuments docs;
  std::unique_ptr<CSolutionProject> project;
  std::vector<std::uint32_t> opened;
};

TEST_F(SolutionProjectTest, SavedProjectReadsBackWithItsLabel) {
  EXPECT_EQ(GetLabelResourceHost(), project.get());
  EXPECT_EQ(project->GetDeviceType(), kDeviceVy);
  const std::uint32_t number = project->AddLabelResource();
  ASSERT_EQ(opened, std::vector<std::uint32_t>{number});
  CQelDoc* doc = docs.Find(number);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->GetLabel()->CreateField(kText, Rect{1000, 1000, 20000, 8000}));
  doc->GetLabel()->RedoCommands();
  doc->SetModified(true);

  // A new project's path names no file: the save asks, and the label goes in first.
  project->SetPathName(File("shop"));
  const std::u16string path = File("saved.qel");
  dialogs.Choose(path);
  ASSERT_TRUE(project->SaveProject(project->GetPathName()));
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].initialPath, File("shop.qel"));
  EXPECT_TRUE(dialogs.requests()[0].overwritePrompt);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(project->IsModified());
  EXPECT_EQ(project->GetPathName(), path);
  // A second save goes to the file without asking.
  EXPECT_TRUE(project->SaveProject(path));
  EXPECT_EQ(dialogs.requests().size(), 1u);

  docs.CloseAll();
  ASSERT_TRUE(project->NewProject(u"other", kDeviceVy));
  EXPECT_EQ(Resource(number), nullptr);
  ASSERT_TRUE(project->OpenProject(path));
  EXPECT_FALSE(project->IsModified());
  ::CHalvornLabel* r = Resource(number);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetName(), u"Etikett 1");
  CLabel reread(kDeviceVy, project->GetLabelEnvironment());
  ASSERT_TRUE(project->LoadLabel(number, reread));
  EXPECT_EQ(reread.GetFieldCount(true), 1);
  EXPECT_EQ(reread.GetLayoutAttrs().ID, static_cast<int32_t>(number));
  EXPECT_TRUE(messages.empty()) << messages.text(0);
}

TEST_F(SolutionProjectTest, AFileThatDoesNotOpenLeavesTheProject) {
  const std::uint32_t number = project->AddLabelResource();
  ASSERT_NE(docs.Find(number), nullptr);
  const std::string damaged = dir.file("damaged.qel");
  std::ofstream(damaged) << "<?xml version=\"1.0\"?><SOLUTION><COMBI";
  EXPECT_FALSE(project->OpenProject(File("missing.qel")));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Die Projektdatei '" + dir.file("missing.qel") + "' gibt es nicht.");
  for (const std::u16string& path : {File("missing.qel"), Utf8ToUtf16(damaged)}) {
    messages.clear();
    EXPECT_FALSE(project->OpenProject(path));
    ASSERT_FALSE(messages.empty()) << Utf16ToUtf8(path);
    EXPECT_TRUE(project->HasCombination());
    EXPECT_NE(Resource(number), nullptr);
    EXPECT_NE(docs.Find(number), nullptr);  // the open label stays open
  }
}

TEST_F(SolutionProjectTest, LabelFileTakesItsNumberOrAsks) {
  const std::u16string file = LabelFile(kDeviceVy, 40, u"Preis", "preis.lay");
  ASSERT_TRUE(project->AddLabelFile(file));
  ASSERT_NE(Resource(40), nullptr);
  EXPECT_EQ(Resource(40)->GetFieldCount(), 1);
  EXPECT_EQ(opened, std::vector<std::uint32_t>{40});
  EXPECT_TRUE(project->IsModified());
  EXPECT_TRUE(messages.empty());

  // The same number again: "Ja" replaces, "Nein" and cancel add nothing.
  struct Case {
    int answer;
    bool added;
  };
  const Case cases[] = {{IDYES, true}, {IDNO, false}, {IDCANCEL, false}};
  for (const Case& c : cases) {
    messages.clear();
    messages.Answer(c.answer);
    EXPECT_EQ(project->AddLabelFile(file), c.added) << c.answer;
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.text(0), "Etikett mit Nummer 9 existiert schon (Preis), jetzt ersetzen?");
    ResourceList labels;
    project->Doc().ListResources(labels, kResourceLabel, true);
    EXPECT_EQ(labels.size(), 1u) << c.answer;
  }
  // "Ja" with "Automatisch ID ändern" from the program's dialog: the next free number.
  std::u16string asked;
  project->askReplace = [&](const std::u16string& text) {
    asked = text;
    return kReplaceYes | kReplaceNewNumber;
  };
  messages.clear();
  ASSERT_TRUE(project->AddLabelFile(file));
  EXPECT_EQ(asked, u"Etikett mit Nummer 9 existiert schon (Preis), jetzt ersetzen?");
  EXPECT_TRUE(messages.empty());
  ASSERT_NE(Resource(32), nullptr);  // the first free number of the range
  EXPECT_EQ(Resource(32)->GetName(), u"Preis");
  EXPECT_NE(Resource(40), nullptr);
}

TEST_F(SolutionProjectTest, LabelOfAnotherModeIsRefused) {
  const std::u16string file = LabelFile(1, 5, u"Qo", "qo.lay");
  EXPECT_FALSE(project->AddLabelFile(file));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Modus von Etikett 'Qo' (Datei: " + Utf16ToUtf8(file) +
                                  ") [Qo-Ladenwaagenmodus] ist nicht mit Projektmodus [Vy-Auszeichnermodus] kompatibel!");
  EXPECT_TRUE(opened.empty());
  // A file that is no label archive adds nothing either.
  std::ofstream(dir.file("junk.lay")) << "junk";
  EXPECT_FALSE(project->AddLabelFile(File("junk.lay")));
  EXPECT_TRUE(opened.empty());
}

TEST_F(SolutionProjectTest, VyNetFileBecomesALabel) {
  auto label = MakeLabel(project->GetLabelEnvironment(), kDeviceVy, 35, u"VyNet");
  ASSERT_TRUE(SaveVyNetFile(*label, File("shop@l1.txt"), false));
  ASSERT_TRUE(project->ImportVyNetFile(File("shop@l1.txt")));
  ASSERT_EQ(opened.size(), 1u);
  CQelDoc* doc = docs.Find(opened[0]);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetLabel()->GetFieldCount(true), 1);

  std::ofstream(dir.file("plain.txt")) << "no records here\r\n";
  messages.clear();
  EXPECT_FALSE(project->ImportVyNetFile(File("plain.txt")));
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.text(0), "Die Datei '" + dir.file("plain.txt") + "' enthält kein VyNet-Etikett.");
}

TEST_F(SolutionProjectTest, LabelResourcesReachTheOpenDocuments) {
  const std::uint32_t number = project->AddLabelResource();
  CQelDoc* doc = docs.Find(number);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(project->FindOpenLabel(static_cast<int32_t>(number)), doc->GetLabel());
  EXPECT_EQ(project->FindOpenLabel(99), nullptr);
  // A rename of the resource renames the open document.
  project->SetPathName(u"/P/shop.qel");
  ASSERT_TRUE(Resource(number)->Rename(u"Neu", 3));
  EXPECT_EQ(doc->GetTitle(), u"003-Neu");
  EXPECT_EQ(doc->GetNumber(), 34u);
  project->SetModified(false);
  project->SetProjectModified();
  EXPECT_TRUE(project->IsModified());
  // A resource of an open label exports through its document, to the file chosen.
  dialogs.Choose(File("out.txt"));
  EXPECT_TRUE(Resource(34)->ExportVyNetFile());
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].initialPath, u"/P/shop@003-Neu.txt");
  std::ifstream written(dir.file("out.txt"));
  EXPECT_TRUE(written.good());
}

// Every new label rebuilds the combination and restarts the engine: the labels of the open
// documents (which are no children of the combination) must come back with engine labels
// and fields of the new start, each its own, so that closing them frees each field once.
TEST_F(SolutionProjectTest, OpenLabelsKeepTheirOwnEngineSideOverEveryRestart) {
  const std::uint32_t first = project->AddLabelResource();
  CQelDoc* a = docs.Find(first);
  ASSERT_NE(a, nullptr);
  const std::uint32_t generation = GofGeneration();
  const std::uint32_t second = project->AddLabelResource();
  EXPECT_GT(GofGeneration(), generation);
  CQelDoc* b = docs.Find(second);
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(a->GetLabel()->CreateField(kText, Rect{1000, 1000, 20000, 8000}));
  a->GetLabel()->RedoCommands();
  LayLabel* la = a->GetLabel()->GetDeviceLayout();
  LayLabel* lb = b->GetLabel()->GetDeviceLayout();
  EXPECT_TRUE(LayLabelValid(la));
  EXPECT_TRUE(LayLabelValid(lb));
  EXPECT_NE(la, lb);
  ASSERT_EQ(a->GetLabel()->GetFieldCount(false), 1);
  LayField* field = a->GetLabel()->GetFieldAt(0)->GetDeviceField();
  ASSERT_TRUE(LayFieldValid(field));
  EXPECT_EQ(field->label, la);
  EXPECT_EQ(lb->fields, nullptr);
  // A third label restarts the engine once more; both open labels follow.
  project->AddLabelResource();
  EXPECT_TRUE(LayLabelValid(a->GetLabel()->GetDeviceLayout()));
  EXPECT_TRUE(LayLabelValid(b->GetLabel()->GetDeviceLayout()));
  EXPECT_TRUE(LayFieldValid(a->GetLabel()->GetFieldAt(0)->GetDeviceField()));
  EXPECT_EQ(b->GetLabel()->GetDeviceLayout()->fields, nullptr);
  docs.CloseAll();
  EXPECT_EQ(docs.Count(), 0);
  EXPECT_EQ(CDeviceLayoutRegistry::WaitingCount(), 0u);
}

TEST(UtilsDlgItemsNames, ModesAndRegistrationTexts) {
  EXPECT_EQ(CUtilsDlgItems::GetDeviceModeName(2), u"Vy-Auszeichnermodus");
  EXPECT_EQ(CUtilsDlgItems::GetDeviceModeName(6), u"Etikettendruckermodus");
  EXPECT_EQ(CUtilsDlgItems::GetDeviceModeName(7), u"GOF");
  EXPECT_EQ(CUtilsDlgItems::GetDeviceModeName(16), u"FE2");
  EXPECT_EQ(CUtilsDlgItems::GetDeviceModeName(64), u"TZA Korea");
  EXPECT_EQ(CUtilsDlgItems::GetDeviceModeName(3), u"not defined");
  EXPECT_EQ(CUtilsDlgItems::GetRegistrationText(0x12), u"VRD1.11P");
  EXPECT_EQ(CUtilsDlgItems::GetRegistrationText(0x2B), u"VRD2.28P");
  EXPECT_EQ(CUtilsDlgItems::GetRegistrationText(0x31), u"VRD3.Kopf");
  EXPECT_EQ(CUtilsDlgItems::GetRegistrationText(0x4F), u".");
}

}  // namespace
