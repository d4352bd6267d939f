// Open label windows over restarts of the device engine: every new logo, font, code
// structure, device and label rebuilds the combination and starts the engine again, and the
// open labels must come back with engine labels and fields of the new start, drawn, and go
// without a double free when the project is replaced, a new one started or the program quit.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "FontDialogAnswer.h"
#include "ShellFixture.h"
#include "WindowTest.h"
#include "app/LabelDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/PropertyGroup.h"
#include "app/ui/PropertiesPane.h"
#include "app/ui/QelView.h"
#include "devres/fonts/VyFont.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornFont.h"
#include "devres/ui/DlgCodestructure.h"
#include "devres/ui/DlgCodestructureNew.h"
#include "devres/ui/DlgFontConvert.h"
#include "devres/ui/DlgLogoConvert.h"
#include "engine/init/GofInit.h"
#include "engine/lay/Lay.h"
#include "foundation/TextConv.h"
#include "label/DeviceLayoutRegistry.h"
#include "project/Combination.h"
#include "exchange/ui/DlgDeviceOptionsVy.h"
#include "exchange/nux/NuxServerFixture.h"
#include "exchange/ui/PshImport.h"
#include "exchange/ui/PshSendTo.h"
#include "foundation/Registry.h"
#include "foundation/ui/DlgAskQuestion.h"
#include "label/LayoutField.h"
#include "project/ui/DlgSolutionNew.h"
#include "support/AnswerFileDialogs.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::WaitFor;

constexpr VariableId kEan = 31;    // a barcode of the Vy fields: EAN 13 by its standard structure
constexpr VariableId kText = 904;  // a text

class EngineRestart : public uitest::Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    if (IsSkipped()) return;
    // Where the communication-server stand-in of the day's work listens.
    setenv("XDG_RUNTIME_DIR", dir.str().c_str(), 1);
    Start();
  }
  void TearDown() override {
    server.Kill();
    unsetenv("XDG_RUNTIME_DIR");
    Shell::TearDown();
  }
  qeltest::NuxServerProcess server;
  CCombination* Combination() { return project().Doc().GetCurrentCombination(); }
  CLabel* OpenLabel(int index) { return app().Documents().At(index)->GetLabel(); }

  // The label's engine side is of the running start, its own, with one live engine field per
  // field of the label; and the window painted it again since `paints`.
  static void ExpectOwnEngineSide(CLabel* label, const char* after) {
    SCOPED_TRACE(after);
    LayLabel* engine = label->GetDeviceLayout();
    ASSERT_TRUE(LayLabelValid(engine));
    int fields = 0;
    for (const LayField* f = engine->fields; f; f = f->next) ++fields;
    EXPECT_EQ(fields, label->GetFieldCount(false));
    for (int i = 0; i < label->GetFieldCount(false); ++i) {
      LayField* f = label->GetFieldAt(i)->GetDeviceField();
      ASSERT_TRUE(LayFieldValid(f)) << "field " << i;
      EXPECT_EQ(f->label, engine) << "field " << i;
    }
  }
  void ExpectRestartedAndRedrawn(std::uint32_t generation, CLabel* label, const char* after) {
    EXPECT_GT(GofGeneration(), generation) << after;
    ExpectOwnEngineSide(label, after);
    CQelView* view = frame().ActiveChild()->GetView();
    const int paints = view->PaintCount();
    EXPECT_TRUE(WaitFor([&] { return view->PaintCount() > paints || view->IsFrozen(); })) << after;
  }

  std::u16string Png(const std::string& name) {
    wxImage image(64, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) {
        const unsigned char v = (x / 8 + y / 8) % 2 ? 0 : 255;
        image.SetRGB(x, y, v, v, v);
      }
    EXPECT_TRUE(uitest::SavePng(image, dir.file(name)));
    return Utf8ToUtf16(dir.file(name));
  }
  void AddLogo() {
    qeltest::AnswerFileDialogs files;
    files.Choose(Png("logo.png"));
    bool made = false;
    wxTEST_DIALOG(made = project().Doc().NewItem(kResourceLogo, false),
                  Expect<CDlgLogoConvert>([](CDlgLogoConvert* d) {
                    d->OnLoadPicture();
                    d->NameEdit()->SetValue("Kopf");
                    d->Confirm();
                    return wxID_OK;
                  }));
    ASSERT_TRUE(made);
  }
  void AddFont() {
    bool made = false;
    wxTEST_DIALOG(made = project().Doc().NewItem(kResourceFont, false),
                  Expect<CDlgFontConvert>(uitest::ConvertDejaVuSans));
    ASSERT_TRUE(made);
  }
  // "Neu" -> "Leere Codestruktur anlegen" -> Data Matrix; its number.
  std::int32_t AddDataMatrixStructure() {
    bool made = false;
    wxTEST_DIALOG(made = project().Doc().GetSolution().NewCodeStructure(),
                  Expect<CDlgCodestructure>([](CDlgCodestructure* d) {
                    d->NewStructure();
                    d->AppendLine();
                    EXPECT_TRUE(d->Confirm());
                    return wxID_OK;
                  }),
                  Expect<CDlgCodestructureNew>([](CDlgCodestructureNew* n) {
                    n->NameEdit()->SetValue("Matrix");
                    n->EmptyButton()->SetValue(true);
                    for (unsigned i = 0; i < n->TypeChoice()->GetCount(); ++i)
                      if (n->TypeChoice()->GetString(i).Contains("DataMatrix")) n->TypeChoice()->SetSelection(static_cast<int>(i));
                    EXPECT_TRUE(n->Confirm());
                    return wxID_OK;
                  }));
    EXPECT_TRUE(made);
    ResourceList codes;
    Combination()->ListResources(codes, kResourceCode, true);
    for (CHalvornResource* r : codes)
      if (r->GetName() == u"Matrix") return r->GetNumber();
    ADD_FAILURE() << "no structure \"Matrix\"";
    return 0;
  }
  void AddDevice() {
    bool made = false;
    wxTEST_DIALOG(made = project().Doc().NewItem(kResourceDevice, false),
                  Expect<CDlgDeviceOptionsVy>([](CDlgDeviceOptionsVy* d) {
                    d->Confirm();
                    return wxID_OK;
                  }));
    ASSERT_TRUE(made);
  }
  // The code structure of the field picked in the property grid, as the user commits it.
  void PickCodeStructure(CLabel* label, CLayoutField* code, std::int32_t number) {
    CPropertiesPane* pane = frame().GetPropertiesPane();
    label->SelectOnly(code);
    pane->ShowFieldProperties(code, label);
    CGridItem* group = pane->Group();
    ASSERT_NE(group, nullptr);
    wxPGProperty* structure = pane->PropertyAt(group->IndexOf(group->Find(71)));
    ASSERT_NE(structure, nullptr);
    ASSERT_TRUE(pane->Grid()->ChangePropertyValue(structure, WXVARIANT(static_cast<long>(number))));
    ASSERT_TRUE(WaitFor([&] { return code->GetVariable()->GetCodeStructureNumber() == static_cast<std::uint32_t>(number); }));
  }
  // A project of two labels saved as `name`, the first with a text field.
  void SaveProjectWithTwoLabels(const std::string& name) {
    app().NewProject(kDeviceVy);
    Execute(cmd::kNewLabel);
    Execute(cmd::kNewLabel);
    ASSERT_TRUE(WaitFor([&] { return frame().Tabs()->GetPageCount() == 2; }));
    ChangeLabel(app().Documents().At(0));
    qeltest::AnswerFileDialogs files;
    files.Choose(Utf8ToUtf16(dir.file(name)));
    Execute(cmd::kSaveProject);
    ASSERT_TRUE(std::filesystem::is_regular_file(dir.file(name)));
  }
};

// The smaller reproduction: a project, two labels (each a restart), a field in the first,
// closed. The first label's engine label once went to the second label's document.
TEST_F(EngineRestart, TwoLabelsAndAFieldCloseWithoutADoubleFree) {
  app().NewProject(kDeviceVy);
  Execute(cmd::kNewLabel);
  const std::uint32_t generation = GofGeneration();
  Execute(cmd::kNewLabel);
  ASSERT_TRUE(WaitFor([&] { return frame().Tabs()->GetPageCount() == 2; }));
  EXPECT_GT(GofGeneration(), generation);
  ChangeLabel(app().Documents().At(0));
  ExpectOwnEngineSide(OpenLabel(0), "a field in the first");
  ExpectOwnEngineSide(OpenLabel(1), "the second");
  EXPECT_NE(OpenLabel(0)->GetDeviceLayout(), OpenLabel(1)->GetDeviceLayout());
  messages->Answer(IDNO);
  app().Documents().CloseAll();
  EXPECT_EQ(app().Documents().Count(), 0);
  EXPECT_EQ(CDeviceLayoutRegistry::WaitingCount(), 0u);
}

// A day's work with a label window open throughout, as the trial did.
TEST_F(EngineRestart, OpenLabelWindowSurvivesEveryRebuildAndTheProjectsEnd) {
  SaveProjectWithTwoLabels("other.qel");
  app().AddRecentFile(Utf8ToUtf16(dir.file("other.qel")));

  app().NewProject(kDeviceVy);
  Execute(cmd::kNewLabel);
  ASSERT_TRUE(WaitFor([&] { return frame().ActiveChild() != nullptr; }));
  CLabel* label = frame().ActiveChild()->GetView()->GetLabelObject();
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(label->CreateField(kText, label->RectDotsToMicrometres(Rect{20, 20, 300, 80})));
  label->RedoCommands();
  ASSERT_TRUE(label->CreateField(kEan, label->RectDotsToMicrometres(Rect{20, 100, 300, 250})));
  label->RedoCommands();
  ASSERT_EQ(label->GetFieldCount(false), 2);
  CLayoutField* code = label->GetFieldAt(1);
  ASSERT_EQ(code->GetKind(), 6);

  std::uint32_t generation = GofGeneration();
  AddLogo();
  ExpectRestartedAndRedrawn(generation, label, "a logo");
  generation = GofGeneration();
  AddFont();
  ExpectRestartedAndRedrawn(generation, label, "a font");
  generation = GofGeneration();
  const std::int32_t matrix = AddDataMatrixStructure();
  ExpectOwnEngineSide(label, "a code structure");
  generation = GofGeneration();
  AddDevice();
  ExpectRestartedAndRedrawn(generation, label, "a device");

  // The barcode takes the new structure and is drawn on the engine of this start.
  PickCodeStructure(label, code, matrix);
  ExpectOwnEngineSide(label, "the barcode's new structure");
  EXPECT_NE(LayFieldDraw(code->GetDeviceField()), kGofBadHandle);

  // Sent to the device through the communication-server stand-in and fetched back with "open
  // labels after import": the replace question answered "Ja" with a new number for each, the
  // fetched label opens beside the one open throughout, both on the engine of this start.
  ASSERT_TRUE(server.Start("[device VY1]\ncategory=2\nversion=20.00\n", dir.str()));
  ResourceList devices;
  project().Doc().ListResources(devices, kResourceDevice, false);
  ASSERT_EQ(devices.size(), 1u);
  auto* device = dynamic_cast<CHalvornDeviceVy*>(devices[0]);
  ASSERT_NE(device, nullptr);
  device->NUX_NAME = u"VY1";
  device->RVT = 2000;
  device->COMMTYPE = 1;
  CWizardSheet* sheet = nullptr;
  uitest::Script script;
  script.Then("resources to send", [&] { return (sheet = uitest::FindTop<CPshSendTo>()) && sheet->GetActivePage(); },
              [&] { sheet->PressNext(); });
  script.Then("devices to send to", [&] { return dynamic_cast<CPpgSendToSelect*>(sheet->GetActivePage()) != sheet->GetPage(0); },
              [&] {
                auto* page = dynamic_cast<CPpgSendToSelect*>(sheet->GetActivePage());
                ASSERT_NE(page, nullptr);
                ASSERT_EQ(page->List()->GetItemCount(), 1);
                page->SetCheck(0, true);
                sheet->PressNext();
              });
  script.Then("sent", [&] { return sheet->GetWizardButtons() == (kWizardBack | kWizardFinish); },
              [&] { sheet->PressFinish(); });
  script.Begin();
  Execute(cmd::kExportToDevices);
  ASSERT_TRUE(script.Done());
  ExpectOwnEngineSide(label, "the send");

  CRegistry(HKEY_CURRENT_USER).WriteDword(u"SOFTWARE\\HALVORN\\Qelstudio\\Settings", u"LastSelectedImport", 1);
  const int open = app().Documents().Count();
  script.Clear();
  script.Then("device to fetch from", [&] { return (sheet = uitest::FindTop<CPshImport>()) && dynamic_cast<CPpgImportDevice*>(sheet->GetActivePage()); },
              [&] {
                auto* page = dynamic_cast<CPpgImportDevice*>(sheet->GetActivePage());
                page->OpenLabelsBox()->SetValue(true);
                sheet->PressNext();
              });
  script.Then("replace question", [&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* q = dynamic_cast<CDlgAskQuestion*>(w); q && q->IsModal()) return true;
    return false;
  }, [&] {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* q = dynamic_cast<CDlgAskQuestion*>(w); q && q->IsModal()) {
        q->GetCheckBox(0)->SetValue(true);
        q->GetCheckBox(1)->SetValue(true);
        wxCommandEvent yes(wxEVT_BUTTON, q->GetYesButton()->GetId());
        yes.SetEventObject(q->GetYesButton());
        q->GetYesButton()->ProcessWindowEvent(yes);
        return;
      }
  });
  script.Then("fetched", [&] { return dynamic_cast<CPpgImportFinish*>(sheet->GetActivePage()) != nullptr; },
              [&] { sheet->PressFinish(); });
  script.Begin();
  Execute(cmd::kImportFromDevices);
  ASSERT_TRUE(script.Done());
  ASSERT_TRUE(WaitFor([&] { return app().Documents().Count() == open + 1; })) << "the fetched label opened";
  for (int i = 0; i < app().Documents().Count(); ++i) ExpectOwnEngineSide(OpenLabel(i), "the fetch");
  EXPECT_EQ(OpenLabel(0), label) << "the label open throughout stays";

  // Another project from the recent list, its question answered "Nein": the open label goes
  // with the old project, the other's labels come with it.
  messages->Answer(IDNO);
  Execute(cmd::kRecentFile1);
  ASSERT_TRUE(WaitFor([&] { return project().GetPathName() == Utf8ToUtf16(dir.file("other.qel")); }));
  for (int i = 0; i < app().Documents().Count(); ++i) ExpectOwnEngineSide(OpenLabel(i), "the other project");

  // A new project with a label open (Ctrl+N).
  Execute(cmd::kNewLabel);
  ASSERT_TRUE(WaitFor([&] { return app().Documents().Count() > 0; }));
  messages->Answer(IDNO);
  wxTEST_DIALOG(Execute(cmd::kNewProject), Expect<CDlgSolutionNew>([](CDlgSolutionNew* d) {
                  d->NameEdit()->SetValue("neu");
                  EXPECT_TRUE(d->Confirm());
                  return wxID_OK;
                }));
  EXPECT_EQ(app().Documents().Count(), 0);
  Execute(cmd::kNewLabel);
  ASSERT_TRUE(WaitFor([&] { return app().Documents().Count() == 1; }));
  ExpectOwnEngineSide(OpenLabel(0), "the new project");

  // "Beenden" -> "Nein".
  messages->Answer(IDNO);
  Execute(cmd::kAppExit);
  EXPECT_TRUE(WaitFor([&] { return app().Documents().Count() == 0; }));
  EXPECT_EQ(CDeviceLayoutRegistry::WaitingCount(), 0u);
}

}  // namespace
