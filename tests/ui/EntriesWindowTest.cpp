// Every entry of the menu bar, the toolbars, the label view's context menu and the project
// pane's context menus, walked on a Vy project with a label of a text and a barcode open and
// a field selected: an enabled entry does something (the project, the label or the view
// changes, a window or a message opens, a file is asked for, its check mark flips), and an
// entry that could do nothing is disabled. Each entry starts from the same state.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/CommandRouter.h"
#include "app/LabelDocument.h"
#include "app/QelApp.h"
#include "app/SolutionPane.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/Menus.h"
#include "app/ui/QelView.h"
#include "app/ui/SolutionViewPane.h"
#include "devres/DeviceFontFixture.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/HalvornLogo.h"
#include "foundation/ui/WxText.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "label/Clipboard.h"
#include "label/LayoutField.h"
#include "project/Combination.h"
#include "project/Solution.h"
#include "support/AnswerFileDialogs.h"

namespace {

using namespace qel;
using uitest::Shell;
using uitest::WaitFor;

std::string Bytes(std::u16string_view format) {
  const wxDataFormat wanted(ToWx(std::u16string(format)));
  wxCustomDataObject got(wanted);
  wxClipboardLocker lock;
  if (!lock || !wxTheClipboard->IsSupported(wanted) || !wxTheClipboard->GetData(got)) return {};
  return std::string(static_cast<const char*>(got.GetData()), got.GetSize());
}

// The commands of a menu and its submenus.
void MenuIds(wxMenu* menu, std::vector<int>& ids) {
  for (wxMenuItem* item : menu->GetMenuItems()) {
    if (item->GetSubMenu()) MenuIds(item->GetSubMenu(), ids);
    else if (!item->IsSeparator()) ids.push_back(FromWxId(item->GetId()));
  }
}

// The entries that choose one value of several (alignment, frame and fill, pattern, zoom 100 %),
// as opposed to those that switch something on and off.
bool IsChoice(int id) {
  return (id >= 32768 && id <= 32770) || (id >= 32773 && id <= 32775) || (id >= 32814 && id <= 32824) ||
         (id >= 32845 && id <= 32853) || id == cmd::kZoom100;
}

class Entries : public Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    if (IsSkipped()) return;
    Start();
    files = std::make_unique<qeltest::AnswerFileDialogs>();
    Prepare();
  }
  void TearDown() override {
    files.reset();
    if (uitest::HaveDisplay()) QelGetApp().CloseProject();
    Shell::TearDown();
  }

  // A Vy project with one resource of every kind and label 1 open, holding a text and a
  // barcode, the text selected.
  void Prepare() {
    // Asked whether to keep the last state: no.
    messages->clear();
    if (project().IsModified() || app().Documents().AnyModified()) messages->Answer(IDNO);
    app().NewProject(kDeviceVy);
    CCombination* c = project().Doc().GetCombination();
    ASSERT_NE(c, nullptr) << (messages->count() ? messages->text(0) : std::string("no question asked"));
    messages->clear();
    // The project items' clipboard empty at each start.
    projectClipboard = std::make_unique<CMemoryClipboard>();
    project().Doc().GetSolution().SetClipboard(projectClipboard.get());
    // A logo of 16 x 4 dots, a frame, and a converted font.
    static const std::uint8_t kFrame[] = {0, 16, 0, 4, 0xFF, 0xFF, 0x80, 0x01, 0x80, 0x01, 0xFF, 0xFF};
    auto* logo = new CHalvornLogo;
    logo->SetNumber(5);
    logo->SetName(u"Kopf");
    logo->SetFileName(u"icn00005");
    logo->SetWidth(16);
    logo->SetHeight(4);
    logo->SetFileData(kFrame, sizeof kFrame);
    ASSERT_TRUE(c->AddResource(logo, nullptr));
    static const std::unique_ptr<CVyFont> converted = fonttest::Convert(fonttest::ConvertOptions{});
    ASSERT_EQ(project().Doc().GetSolution().AddFonts({converted.get()}), 1);
    // Label 2, closed, draws logo 5 without the link to it that examining it makes.
    auto* closed = new ::CHalvornLabel;
    closed->SetNumber(2);
    closed->SetName(u"Zu");
    closed->SetLayoutXml(u"<LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"60000\" LABEL_Y=\"40000\" SIZE_X=\"60000\" "
                         u"SIZE_Y=\"40000\" ID=\"2\" NAME=\"Zu\"><FIELD ID=\"907\" POS_X=\"2000\" POS_Y=\"2000\" "
                         u"WIDTH=\"4000\" HEIGHT=\"2000\"><DATA RSCID=\"5\"/></FIELD></LAYOUT>");
    ASSERT_TRUE(c->AddResource(closed, nullptr));
    auto* code = new CHalvornCode;
    code->SetNumber(7);
    code->SetName(u"Eigen");
    code->SetXml(u"<CODESTRUCTURE NUMMER=\"7\" BEZEICHNUNG=\"Eigen\" CODETYP=\"300\" DEVICETYP=\"4\"/>");
    ASSERT_TRUE(c->AddResource(code, nullptr));
    auto* device = new CHalvornDeviceVy;
    device->SetNumber(1);
    device->SetName(u"Waage");
    ASSERT_TRUE(c->AddResource(device, nullptr));
    Execute(cmd::kNewLabel);
    ASSERT_TRUE(WaitFor([&] { return frame().ActiveChild() != nullptr; }));
    CLabel* label = Label();
    for (const auto& [id, r] : {std::pair{904, Rect{2000, 2000, 30000, 8000}}, std::pair{31, Rect{2000, 10000, 50000, 30000}}}) {
      ASSERT_TRUE(label->CreateField(id, r));
      label->RedoCommands();
    }
    ASSERT_EQ(label->GetFieldCount(false), 2);
    Select(0);
    // Saved once: what changes the project shows as a change.
    files->Choose(Utf8ToUtf16(dir.file("entries.qel")));
    ASSERT_TRUE(app().SaveProject());
    frame().UpdateProjectTree();
    View()->SetFocus();
    // An empty clipboard, which the view learns at once (not only after its half second).
    if (wxTheClipboard->Open()) {
      wxTheClipboard->Clear();
      wxTheClipboard->Close();
    }
    CQelView::ForgetPasteAnswer();
    uitest::Pump(30);
    messages->clear();
  }
  CLabel* Label() { return frame().ActiveChild() ? frame().ActiveChild()->GetDocument()->GetLabel() : nullptr; }
  CQelView* View() { return frame().ActiveChild() ? frame().ActiveChild()->GetView() : nullptr; }
  void Select(int index) {
    Label()->SelectAll(false);
    if (index >= 0) Label()->SelectField(Label()->GetFieldAt(index), true);
    View()->Refresh();
  }

  // What the entries can change, as text.
  std::string Snapshot() {
    std::ostringstream s;
    s << "modified " << project().IsModified() << "\n";
    for (const auto& c : project().Doc().GetSolution().GetCombinations()) {
      s << "combination " << c->GetDeviceType() << "\n";
      for (const CHalvornResource* r : c->GetResources())
        s << " " << r->GetKind() << " " << r->GetNumber() << " " << Utf16ToUtf8(r->GetName()) << "\n";
    }
    s << "tabs " << frame().Tabs()->GetPageCount() << " " << frame().Tabs()->GetSelection() << "\n";
    if (CLabel* label = Label()) {
      std::u16string xml;
      label->GetXml(&xml);
      s << Utf16ToUtf8(xml) << "\nselected";
      for (int i = 0; i < label->GetFieldCount(false); ++i)
        s << " " << (label->GetFieldAt(i)->IsSelected() ? 1 : 0) << (label->GetFieldAt(i)->IsHidden() ? "h" : "");
      s << "\nlabel modified " << frame().ActiveChild()->GetDocument()->IsModified() << "\n";
      s << "zoom " << View()->GetZoom() << " mode " << static_cast<int>(View()->GetInsertMode().editMode) << " "
        << View()->GetInsertMode().insertVariable << "\n";
    }
    s << "layout " << frame().Aui().SavePerspective().utf8_string() << "\n";
    s << "status " << (frame().GetStatusBar() && frame().GetStatusBar()->IsShown()) << "\n";
    const std::unique_ptr<::CHalvornLabel> copied = project().Doc().GetSolution().ReadClipboard();
    s << "clipboard " << Bytes(kLabelFieldsClipboardFormat).size() << " "
      << (copied ? Utf16ToUtf8(copied->GetName()) : std::string("-")) << "\n";
    return s.str();
  }

  struct Effect {
    bool done = false;
    std::string what;
    bool chosenBefore = false;  // a choice whose value was in force
  };
  // Carries out the entry (run) and says what it did.
  Effect Observe(int id, const std::function<void()>& run) {
    const bool wasChecked = Update(id).checked;
    std::set<wxWindow*> shown;
    for (wxWindow* w : wxTopLevelWindows)
      if (w->IsShown()) shown.insert(w);
    const size_t asked = files->requests().size(), told = messages->count();
    const std::string before = Snapshot();
    // Every modal dialog answered with Cancel before it shows, each one counted.
    uitest::AnswerEveryDialog dialogs(wxID_CANCEL);
    run();
    uitest::Pump(30);
    Effect e;
    // A window the entry opened is closed again.
    bool opened = false;
    for (wxWindow* w : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end()))
      if (w->IsShown() && !shown.count(w)) {
        opened = true;
        w->Destroy();
      }
    uitest::Pump(20);
    if (dialogs.shown) e.what += "dialog ";
    if (files->requests().size() != asked) e.what += "file ";
    if (messages->count() != told) e.what += "message ";
    if (opened) e.what += "window ";
    if (!frame().ActiveChild() || Snapshot() != before) e.what += "state ";
    if (Update(id).checked != wasChecked) e.what += "check ";
    // A choice of a value that is in force already (its mark set) has nothing to do.
    e.chosenBefore = wasChecked && IsChoice(id);
    if (e.what.empty() && e.chosenBefore) e.what = "chosen already";
    e.done = !e.what.empty();
    return e;
  }
  // After an entry changed something (ready: the state before it), the state is made again.
  void Restore(const std::string& ready) {
    if (!frame().ActiveChild() || Snapshot() != ready) Prepare();
  }
  // The entries of a menu, each judged in the state setState makes; closing the program is
  // judged on its own.
  void Walk(const char* where, const std::vector<int>& ids, const std::function<void()>& setState,
            const std::function<CommandUi(int)>& update, const std::function<void(int)>& run) {
    std::set<int> seen;
    setState();
    // Nothing carried out, nothing seen: the judgement itself sees no change of its own.
    ASSERT_FALSE(Observe(cmd::kEditSelectNone, [] {}).done) << where << ": " << Observe(cmd::kEditSelectNone, [] {}).what;
    for (int id : ids) {
      if (!seen.insert(id).second || id == cmd::kAppExit) continue;
      setState();
      if (!update(id).enabled) continue;
      const std::string ready = Snapshot();
      const Effect e = Observe(id, [&] { run(id); });
      EXPECT_TRUE(e.done) << where << ": entry " << id << " \"" << Name(id) << "\" is enabled and does nothing";
      if (e.chosenBefore)
        EXPECT_EQ(e.what, "chosen already") << where << ": entry " << id << " \"" << Name(id)
                                            << "\" chose the value in force and changed something";
      ++judged;
      Restore(ready);
    }
  }

  // The entry's text in the menus, or in the project pane's menus.
  static std::string Name(int id) {
    if (const wxString text = CommandText(id); !text.empty()) return text.utf8_string();
    std::unique_ptr<wxMenu> field(CreateFieldContextMenu());
    if (const wxMenuItem* item = field->FindItem(ToWxId(id))) return item->GetItemLabelText().utf8_string();
    for (const ResourceKind kind : {kResourceLabel, kResourceLogo, kResourceFont, kResourceCode, kResourceDevice})
      for (const MenuLine& line : SolutionContextMenu(kind))
        if (line.id == id) return line.text;
    return "?";
  }

  int judged = 0;  // the enabled entries carried out
  std::unique_ptr<qeltest::AnswerFileDialogs> files;
  std::unique_ptr<CMemoryClipboard> projectClipboard;
};

TEST_F(Entries, MenuBarAndToolbarEntriesDoWhatTheySay) {
  std::vector<int> ids;
  wxMenuBar* bar = frame().GetMenuBar();
  ASSERT_NE(bar, nullptr);
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) MenuIds(bar->GetMenu(i), ids);
  ASSERT_GT(ids.size(), 100u) << "the label window's menu";
  for (const ToolbarDef& def : ToolbarDefs(false))
    for (int id : def.buttons)
      if (id && id != cmd::kFieldList) ids.push_back(id);
  // The tab strip's menu goes the same road.
  std::unique_ptr<wxMenu> tabs(CreateTabMenu());
  MenuIds(tabs.get(), ids);
  const auto state = [&] { View()->SetFocus(); };
  Walk("menu bar", ids, state, [&](int id) { return Update(id); }, [&](int id) { frame().Router().Execute(id); });
  EXPECT_GT(judged, 60);
  // What could do nothing here is off: no other label to close, the saved project unchanged,
  // no window arrangement of the tabs, no list of outside software shipped.
  for (const int id : {cmd::kCloseOtherLabels, cmd::kSaveProject, cmd::kWindowCascade, cmd::kWindowTile,
                       cmd::kWindowArrange, cmd::kThirdParty})
    EXPECT_FALSE(Update(id).enabled) << id;

  // Closing the program with a change asks first; cancelled, it stays.
  ASSERT_TRUE(Update(cmd::kAppExit).enabled);
  ChangeLabel(frame().ActiveChild()->GetDocument());
  messages->Answer(IDCANCEL);
  const Effect exit = Observe(cmd::kAppExit, [&] { frame().Router().Execute(cmd::kAppExit); });
  EXPECT_NE(exit.what.find("message"), std::string::npos) << exit.what;
  EXPECT_TRUE(app().GetMainFrame() != nullptr);
}

// Entries that could do nothing are off: with nothing selected "Markierung aufheben" and the
// submenus of "Eigenschaften" (in the menu bar and the view's menu); without a device the
// exchange with devices; in a Ry project, which has no logo variable, "Grafikfeld".
TEST_F(Entries, EntriesThatCanDoNothingAreOff) {
  wxMenuBar* bar = frame().GetMenuBar();
  const int properties = bar->FindMenu(wxString::FromUTF8("Eigenschaften"));
  ASSERT_NE(properties, wxNOT_FOUND);
  const auto submenus = [&](wxMenu* menu) {
    std::vector<wxMenuItem*> items;
    for (wxMenuItem* item : menu->GetMenuItems())
      if (item->GetSubMenu()) items.push_back(item);
    return items;
  };
  for (const int selected : {0, -1}) {
    SCOPED_TRACE(selected);
    Select(selected);
    bar->UpdateMenus();
    EXPECT_EQ(Update(cmd::kEditSelectNone).enabled, selected >= 0);
    // A submenu is on where one of its entries is: a text field has no pattern, so "Muster"
    // stays off while it is selected.
    const auto anyOn = [&](wxMenuItem* item) {
      std::vector<int> ids;
      MenuIds(item->GetSubMenu(), ids);
      return std::any_of(ids.begin(), ids.end(), [&](int id) { return Update(id).enabled; });
    };
    const std::vector<wxMenuItem*> items = submenus(bar->GetMenu(static_cast<size_t>(properties)));
    ASSERT_GE(items.size(), 4u);
    int on = 0;
    for (wxMenuItem* item : items) {
      EXPECT_EQ(item->IsEnabled(), anyOn(item)) << item->GetItemLabelText();
      on += item->IsEnabled();
    }
    EXPECT_EQ(on > 0, selected >= 0);
    std::unique_ptr<wxMenu> context(View()->CreateContextMenu());
    for (wxMenuItem* item : submenus(context.get()))
      EXPECT_EQ(item->IsEnabled(), anyOn(item)) << "context menu: " << item->GetItemLabelText();
  }
  // The prepared project holds the device "Waage".
  EXPECT_TRUE(Update(cmd::kExportToDevices).enabled);
  EXPECT_TRUE(Update(cmd::kImportFromDevices).enabled);
  EXPECT_TRUE(Update(32793).enabled) << "Grafikfeld in a Vy project";
  for (const DeviceType type : {kDeviceVy, kDeviceLabelPrinter, kDeviceRy}) {
    SCOPED_TRACE(type);
    messages->Answer(IDNO);
    ProjectWithLabels(1, type);
    EXPECT_FALSE(Update(cmd::kExportToDevices).enabled);
    EXPECT_FALSE(Update(cmd::kImportFromDevices).enabled);
    EXPECT_EQ(Update(32793).enabled, type != kDeviceRy) << "Grafikfeld";
  }
}

TEST_F(Entries, LabelViewContextMenuEntriesDoWhatTheySay) {
  // The view's dispatch, as the chosen item of its popup reaches it.
  const auto run = [&](int id) {
    wxCommandEvent e(wxEVT_MENU, ToWxId(id));
    View()->ProcessWindowEvent(e);
  };
  for (const int selected : {0, 1, -1}) {
    SCOPED_TRACE(selected);
    Select(selected);
    std::unique_ptr<wxMenu> menu(View()->CreateContextMenu());
    std::vector<int> ids;
    MenuIds(menu.get(), ids);
    const bool barcode = std::find(ids.begin(), ids.end(), cmd::kEditCodeStructure) != ids.end();
    EXPECT_EQ(barcode, selected == 1) << "the code-structure entries belong to a barcode";
    const auto state = [&] { Select(selected); };
    const auto update = [&](int id) {
      Select(selected);
      std::unique_ptr<wxMenu> m(View()->CreateContextMenu());
      wxMenuItem* item = m->FindItem(ToWxId(id));
      return CommandUi{item && item->IsEnabled(), item && item->IsCheckable() && item->IsChecked()};
    };
    Walk("label view", ids, state, update, run);
  }
  EXPECT_GT(judged, 30);
}

TEST_F(Entries, ProjectPaneContextMenuEntriesDoWhatTheySay) {
  wxTreeCtrl* tree = frame().GetSolutionPane()->TreeCtrl();
  const struct {
    ResourceKind kind;
    const char* group;
  } kinds[] = {{kResourceLabel, "Etiketten"}, {kResourceLogo, "Logos"}, {kResourceFont, "Schriften"},
               {kResourceCode, "Codestrukturen"}, {kResourceDevice, "Geräte"}};
  for (const auto& k : kinds)
    for (const bool onGroup : {false, true}) {
    const ResourceKind kind = k.kind;
    const char* const group = k.group;
    SCOPED_TRACE(std::string(group) + (onGroup ? " (group)" : ""));
    const auto state = [&] {
      ResourceList list;
      project().Doc().GetCombination()->ListResources(list, kind, false);
      ASSERT_FALSE(list.empty());
      // Of the labels the closed one, as a user examines labels that came from elsewhere.
      const auto closed = std::find_if(list.begin(), list.end(), [](const CHalvornResource* r) { return r->GetName() == u"Zu"; });
      frame().UpdateProjectTree(closed != list.end() ? *closed : list.front());
      if (onGroup) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId i = tree->GetFirstChild(tree->GetRootItem(), cookie); i.IsOk();
             i = tree->GetNextChild(tree->GetRootItem(), cookie))
          if (tree->GetItemText(i) == wxString::FromUTF8(group)) tree->SelectItem(i);
      }
      tree->SetFocus();
      ASSERT_TRUE(WaitFor([&] { return frame().ActivePane() == frame().GetPane(cmd::kPaneProject); }));
    };
    std::vector<int> ids;
    for (const MenuLine& line : SolutionContextMenu(kind))
      if (line.id) ids.push_back(line.id);
    Walk("project pane", ids, state, [&](int id) { return Update(id); }, [&](int id) { frame().Router().Execute(id); });
  }
  EXPECT_GT(judged, 20);
}

}  // namespace
