#pragma once
// The shell started for a window test: a runtime folder of its own, the
// built-in language, message boxes of the model answered by the test.
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "WindowTest.h"
#include "app/CommandIds.h"
#include "app/LanguageCatalogue.h"
#include "app/PropertyGroup.h"
#include "app/SolutionProject.h"
#include "app/ui/PropertiesPane.h"
#include "devres/ui/DlgLogoConvert.h"
#include "exchange/ui/DlgDeviceOptionsVy.h"
#include "devres/resources/HalvornLabel.h"
#include "label/Label.h"
#include "project/SolutionDoc.h"
#include "app/SingleInstance.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QelWxApp.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsDlgItems.h"
#include "platform/File.h"
#include "support/AnswerFileDialogs.h"
#include "support/CaptureMessages.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace uitest {

using namespace qel;

inline wxString U8(const char *s) { return wxString::FromUTF8(s); }

// A device logo of 16 x 4 dots, as a GOF logo file holds it.
inline const std::string kDeviceLogo{0, 16, 0, 4, '\xFF', '\xFF', '\x80', '\x01', '\x80', '\x01', '\xFF', '\xFF'};

// Selects the item of the variable as a user would; false when the tree lacks it.
inline bool SelectInTree(wxTreeCtrl *tree, std::int64_t id, const wxTreeItemId &under = wxTreeItemId()) {
  const wxTreeItemId parent = under.IsOk() ? under : tree->GetRootItem();
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie)) {
    if (CUtilsDlgItems::TreeItemNumber(tree, c) == id) {
      tree->SelectItem(c);
      return true;
    }
    if (SelectInTree(tree, id, c)) return true;
  }
  return false;
}

// Clicks a tree's item through the X server.
inline void ClickTreeItem(wxTreeCtrl *tree, const wxTreeItemId &item, bool right = false) {
  ASSERT_TRUE(item.IsOk());
  tree->EnsureVisible(item);
  Pump(30);
  wxRect r;
  ASSERT_TRUE(tree->GetBoundingRect(item, r, true));
  wxUIActionSimulator sim;
  sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
  Pump(20);
  const int button = right ? wxMOUSE_BTN_RIGHT : wxMOUSE_BTN_LEFT;
  sim.MouseDown(button);
  Pump(30);
  sim.MouseUp(button);
  Pump(40);
}

class Shell : public ::testing::Test {
protected:
  void SetUp() override {
    if (!uitest::HaveDisplay())
      GTEST_SKIP() << "no display server could be started";
    setenv(kRuntimeFolderVariable, dir.str().c_str(), 1);
    SeedLanguage(kBuiltInLanguage);
  }
  void TearDown() override {
    if (!uitest::HaveDisplay())
      return;
    messages.reset();
    app().ShutDown();
    app().SetInstance(nullptr);
    unsetenv(kRuntimeFolderVariable);
  }

  static CQelWxApp &app() { return QelWxApp(); }
  CMainFrame &frame() { return *app().GetMainFrame(); }
  static void SeedLanguage(const std::u16string &setting) {
    CDefaultAttributes d;
    d.Load();
    d.LanguageDLL = setting;
    d.Save();
  }
  // Starts the shell, waits until the frame is on screen and painted, then
  // answers every message box of the model itself.
  void Start() {
    ASSERT_TRUE(app().StartUp());
    ASSERT_TRUE(WaitFor([&] {
      return app().GetMainFrame() && frame().IsShownOnScreen() &&
             frame().PaintCount() > 0;
    }));
    messages = std::make_unique<qeltest::CaptureMessages>();
    // New labels take the project's own defaults ("Etikett N") without their dialog; the
    // label dialogs' tests install it again.
    project().askNewLabel = nullptr;
    project().askLabelOptions = nullptr;
  }
  void Restart() {
    messages.reset();
    app().ShutDown();
    Start();
  }
  CSolutionProject &project() { return *app().GetSolutionDoc(); }
  // A text field added to the document's label, so that it differs from its resource.
  static void ChangeLabel(CQelDoc *doc) {
    ASSERT_TRUE(doc->GetLabel()->CreateField(904, Rect{1000, 1000, 20000, 8000}));
    doc->GetLabel()->RedoCommands();
    doc->SetModified(true);
  }
  // The fields the project's label resource of that stored number holds; -1 for none.
  int StoredFields(std::uint32_t number) {
    auto *r = dynamic_cast<::CHalvornLabel *>(project().Doc().FindResource(
        kResourceLabel, static_cast<int32_t>(number)));
    return r ? r->GetFieldCount() : -1;
  }
  CommandUi Update(int id) { return frame().Router().Update(id); }
  void Execute(int id) { EXPECT_TRUE(frame().Router().Execute(id)) << id; }
  // A project of the type and a label in it, open in a tab.
  void ProjectWithLabels(int count, DeviceType type = 2) {
    app().NewProject(type);
    for (int i = 0; i < count; ++i)
      Execute(cmd::kNewLabel);
    ASSERT_TRUE(WaitFor([&] {
      return frame().Tabs()->GetPageCount() == static_cast<size_t>(count);
    }));
  }
  // The whole screen as ImageMagick reads it from the display, for people to
  // look at; the frame's own pixels when that tool is missing.
  void Screenshot(const std::string &name) {
    const std::string path = std::string(QEL_SHOT_DIR) + "/" + name;
    uitest::Pump(100);
    if (qeltest::RunProgram({"import", "-window", "root", path}) == 0)
      return;
    wxWindowDC dc(&frame());
    const wxSize size = frame().GetSize();
    wxBitmap shot(size);
    wxMemoryDC mem(shot);
    mem.Blit(0, 0, size.x, size.y, &dc, 0, 0);
    mem.SelectObject(wxNullBitmap);
    EXPECT_TRUE(uitest::SavePng(shot.ConvertToImage(), path));
  }

  // A property of the field committed in the property grid, as the user commits it; true
  // once the label has it (one more command).
  bool CommitProperty(CLabel *label, CLayoutField *field, int id, const wxVariant &value) {
    CPropertiesPane *pane = frame().GetPropertiesPane();
    label->SelectOnly(field);
    pane->ShowFieldProperties(field, label);
    CGridItem *group = pane->Group();
    wxPGProperty *property = group ? pane->PropertyAt(group->IndexOf(group->Find(id))) : nullptr;
    if (!property) {
      ADD_FAILURE() << "no property " << id;
      return false;
    }
    const std::size_t commands = label->GetCommands().GetCount();
    return pane->Grid()->ChangePropertyValue(property, value) &&
           WaitFor([&] { return label->GetCommands().GetCount() > commands; });
  }
  // A picture of black and white squares of 8 pixels, 64 x 32.
  std::u16string Png(const std::string &name) {
    wxImage image(64, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) {
        const unsigned char v = (x / 8 + y / 8) % 2 ? 0 : 255;
        image.SetRGB(x, y, v, v, v);
      }
    EXPECT_TRUE(uitest::SavePng(image, dir.file(name)));
    return Utf8ToUtf16(dir.file(name));
  }
  // "Neues Logo": the picture loaded into the conversion dialog, named and taken.
  void AddLogo(const std::string &name = "Kopf") {
    qeltest::AnswerFileDialogs files;
    files.Choose(Png("logo.png"));
    bool made = false;
    wxTEST_DIALOG(made = project().Doc().NewItem(kResourceLogo, false),
                  Expect<CDlgLogoConvert>([&](CDlgLogoConvert *d) {
                    d->OnLoadPicture();
                    d->NameEdit()->SetValue(wxString::FromUTF8(name));
                    d->Confirm();
                    return wxID_OK;
                  }));
    ASSERT_TRUE(made);
  }
  // A Vy device added with its dialog's defaults.
  void AddDevice() {
    bool made = false;
    wxTEST_DIALOG(made = project().Doc().NewItem(kResourceDevice, false),
                  Expect<CDlgDeviceOptionsVy>([](CDlgDeviceOptionsVy *d) {
                    d->Confirm();
                    return wxID_OK;
                  }));
    ASSERT_TRUE(made);
  }

  // What a change to the project saved at path must give: the project marked modified,
  // "Projekt speichern" enabled, closing asks (and Cancel keeps it open); saved, the file
  // differs from `before`; opened again and saved elsewhere, the same file comes out.
  void ExpectChangeKept(const std::u16string &path, const std::string &before) {
    EXPECT_TRUE(project().IsModified() || app().Documents().AnyModified());
    EXPECT_TRUE(Update(cmd::kSaveProject).enabled);
    messages->clear();
    messages->Answer(IDCANCEL);
    EXPECT_FALSE(app().SaveModifiedProject()) << "closing must ask";
    EXPECT_EQ(messages->count(), 1u);
    messages->clear();
    ASSERT_TRUE(app().SaveProject());
    std::string saved, reread;
    ASSERT_TRUE(plat::ReadWholeFile(Utf16ToUtf8(path), saved));
    EXPECT_NE(saved, before) << "the change reached the file";
    Restart();
    ASSERT_TRUE(app().OpenDocumentFile(path));
    // The same file name elsewhere: the combination is named after the file.
    const std::string folder = dir.file("again");
    std::filesystem::create_directories(folder);
    const std::u16string copy = Utf8ToUtf16(folder + "/") + path.substr(path.find_last_of(u'/') + 1);
    ASSERT_TRUE(project().Doc().GetSolution().Save(copy));
    ASSERT_TRUE(plat::ReadWholeFile(Utf16ToUtf8(copy), reread));
    // Clock variables hold the time of their save.
    auto timeless = [](std::string text) {
      for (const char *name : {" HOUR=\"", " MINUTE=\"", " SECOND=\""})
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
          text.erase(at, text.find('"', at + std::strlen(name)) + 1 - at);
      return text;
    };
    EXPECT_EQ(timeless(reread), timeless(saved)) << "opened again, the project holds the change";
  }

  qeltest::TempDir dir;
  std::unique_ptr<qeltest::CaptureMessages> messages;
};

} // namespace uitest
