// The project pane, the label pane, the text editor pane and the transfer log window in the
// running shell: the tree of a real project document after resources come, are renamed and
// go; its context menu and commands; fields selected from the label pane and back; a text
// field edited in the text pane and undone; the log a transfer run left.
#include <algorithm>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "app/LabelDocument.h"
#include "app/PropertyGroup.h"
#include "app/QelApp.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DlgTransferLog.h"
#include "app/ui/LabelTreePane.h"
#include "app/ui/Menus.h"
#include "app/ui/PropertiesPane.h"
#include "foundation/ui/WxText.h"
#include "app/ui/QelView.h"
#include "app/ui/SolutionViewPane.h"
#include "app/ui/TextEditPane.h"
#include "devres/DeviceFontFixture.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "app/SolutionPane.h"
#include "exchange/vynet/VyNetCommands.h"
#include "exchange/vynet/VyNetExchange.h"
#include "devres/resources/HalvornLabel.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include "exchange/qo/TransferPrograms.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "project/Combination.h"
#include "project/Solution.h"
#include "project/SolutionDoc.h"
#include "support/AnswerFileDialogs.h"
#include "support/TempDir.h"

namespace {

using namespace qel;
using uitest::WaitFor;

// Collects the texts of the direct children only, in tree order and as UTF-8, so they compare with
// the UTF-8 literals in the tests. A parent without children gives an empty vector.
std::vector<std::string> Children(wxTreeCtrl* tree, wxTreeItemId parent) {
  std::vector<std::string> texts;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
    texts.push_back(tree->GetItemText(c).utf8_string());
  return texts;
}

// Gives the first direct child whose text matches exactly. Without a match the returned id is
// invalid (IsOk() is false), so a misspelt name shows up in the calls that use the id.
wxTreeItemId ChildNamed(wxTreeCtrl* tree, wxTreeItemId parent, const wxString& text) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
    if (tree->GetItemText(c) == text) return c;
  return {};
}

// The project pane's commands land here.
class Recorder : public CSolutionDocCommands {
 public:
  // Hands over a way to look the document up rather than a document: the recorder is built with
  // the fixture, before a test has made its project.
  Recorder() : CSolutionDocCommands([] { return QelGetApp().GetSolutionDoc(); }) {}
  // Records the list and reports success without deleting anything, so the resources a test
  // compares with afterwards are still alive.
  bool DeleteItems(const ResourceList& list, CHalvornResource*) override {
    deleted = list;
    return true;
  }
  bool EditItem(const ResourceList& list) override {
    edited = list;
    return true;
  }
  ResourceList deleted, edited;
};

// Fixture for tests that need the running shell with its panes. It puts back what is shared
// between tests: the pane's command receiver, the open project and the application's defaults.
class Panes : public uitest::Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    // A skip in Shell::SetUp only returns from that function, so it has to be asked for here
    // before the shell is started.
    if (IsSkipped()) return;
    // The copy is taken before Start and before a test changes a preference, such as OnChangeOpen;
    // TearDown writes it back.
    saved = QelGetDefaults();
    Start();
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when there may be no display or main frame to
    // reach the pane through.
    if (HaveDisplay() && app().GetMainFrame()) {
      // The pane may hold a pointer to the recorder, a member of this fixture, so it is detached
      // while the recorder still exists.
      frame().GetSolutionPane()->SetCommands(nullptr);
      frame().RefreshProjectTree();
    }
    QelGetApp().CloseProject();
    QelGetDefaults() = saved;
    Shell::TearDown();
  }
  static bool HaveDisplay() { return uitest::HaveDisplay(); }
  wxTreeCtrl* ProjectTree() { return frame().GetSolutionPane()->TreeCtrl(); }
  // The five groups are the children of the tree's own root item. The text is converted from UTF-8
  // because a name like "Geräte" is not plain ASCII.
  wxTreeItemId Root(const char* text) {
    return ChildNamed(ProjectTree(), ProjectTree()->GetRootItem(), wxString::FromUTF8(text));
  }
  ::CHalvornLabel* AddLabel(CCombination& c, int32_t index, const std::u16string& name) {
    auto* l = new ::CHalvornLabel;
    // The combination is the label's owner only while the number is set. The owner is cleared
    // again before AddResource, which gets the label with its number and name in place.
    l->SetOwner(&c);
    l->SetLabelNumber(index);
    l->SetOwner(nullptr);
    l->SetName(name);
    // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns void.
    // The caller gets the pointer even if the add failed.
    EXPECT_TRUE(c.AddResource(l, nullptr));
    return l;
  }
  CHalvornLogo* AddLogo(CCombination& c, int32_t number, const std::u16string& name) {
    auto* l = new CHalvornLogo;
    l->SetNumber(number);
    l->SetName(name);
    l->SetFileName(u"icn");
    EXPECT_TRUE(c.AddResource(l, nullptr));
    return l;
  }

  CDefaultAttributes saved;
  // Lives as long as the fixture, so it is still there when TearDown takes it off the pane.
  Recorder recorder;
};

TEST_F(Panes, ProjectTreeFollowsTheProjectAndRoutesItsCommands) {
  CSolutionDoc& doc = QelGetApp().NewProject();
  CCombination* c = doc.AddCombination(kDeviceVy);
  ASSERT_NE(c, nullptr);
  frame().UpdateProjectTree();
  wxTreeCtrl* tree = ProjectTree();
  // The project has a combination but no resources yet, and still all five groups are there, in
  // this fixed order.
  EXPECT_EQ(Children(tree, tree->GetRootItem()),
            (std::vector<std::string>{"Etiketten", "Logos", "Schriften", "Codestrukturen", "Geräte"}));

  // Added, renamed, deleted: each shows after the next update.
  ::CHalvornLabel* a = AddLabel(*c, 1, u"Preis");
  ::CHalvornLabel* b = AddLabel(*c, 10, u"Angebot");
  CHalvornLogo* logo = AddLogo(*c, 5, u"Kopf");
  // Makes the label a user of the logo. That is what gives "001.Preis" a "Logos" child below,
  // while "010.Angebot" is not linked to the logo.
  logo->AddUser(a);
  frame().UpdateProjectTree();
  // Label numbers are padded to three digits and logo numbers to four: 1 becomes "001.Preis", 10
  // becomes "010.Angebot" and 5 becomes "0005.Kopf".
  EXPECT_EQ(Children(tree, Root("Etiketten")), (std::vector<std::string>{"001.Preis", "010.Angebot"}));
  EXPECT_EQ(Children(tree, Root("Logos")), (std::vector<std::string>{"0005.Kopf"}));
  EXPECT_EQ(Children(tree, ChildNamed(tree, Root("Etiketten"), "001.Preis")), (std::vector<std::string>{"Logos"}));
  b->SetName(u"Aktion");
  // Deleted directly and not through the pane. The next update has to drop it from the "Logos"
  // group and from below the label that used it.
  delete logo;
  // The resource passed in is the one selected after the update, which the check on the tree's
  // selection below relies on.
  frame().UpdateProjectTree(b);
  EXPECT_EQ(Children(tree, Root("Etiketten")), (std::vector<std::string>{"001.Preis", "010.Aktion"}));
  EXPECT_TRUE(Children(tree, Root("Logos")).empty());
  EXPECT_TRUE(Children(tree, ChildNamed(tree, Root("Etiketten"), "001.Preis")).empty());
  EXPECT_EQ(tree->GetItemText(tree->GetSelection()), "010.Aktion");

  // A click on a label opens it (through the document) when the preference says so; the
  // pane's commands reach the frame's road while the pane is active.
  frame().GetSolutionPane()->SetCommands(&recorder);
  QelGetDefaults().OnChangeOpen = true;
  uitest::ClickTreeItem(tree, ChildNamed(tree, Root("Etiketten"), "001.Preis"));
  // The click arrives through the event loop, so its result is waited for. ASSERT stops the test
  // before edited[0] is read from an empty list.
  ASSERT_TRUE(WaitFor([&] { return recorder.edited.size() == 1; }));
  EXPECT_EQ(recorder.edited[0], a);
  // The enable states below come from the active pane, so they are asked for only once the project
  // pane is active.
  ASSERT_TRUE(WaitFor([&] { return frame().ActivePane() == frame().GetPane(cmd::kPaneProject); }));
  EXPECT_TRUE(Update(32859).enabled) << "Bearbeiten on a label";
  EXPECT_TRUE(Update(32860).enabled) << "Löschen";
  EXPECT_FALSE(Update(32872).enabled) << "Einfügen on a resource";

  // Its context menu, with the pane's enable states; "Löschen" hands the label on.
  std::vector<std::string> entries;
  // Starts as the opposite of what is expected, so the check passes only if the hook has run and
  // read the menu.
  bool replaceOn = true;
  // Takes the place of the user's choice: it gets the finished menu, notes its entries and state,
  // and returns the wx id of the chosen entry.
  frame().GetSolutionPane()->chooseFromMenu = [&](wxMenu& menu) {
    for (wxMenuItem* item : menu.GetMenuItems())
      entries.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().utf8_string());
    replaceOn = menu.IsEnabled(ToWxId(32873));
    return ToWxId(32860);
  };
  uitest::ClickTreeItem(tree, ChildNamed(tree, Root("Etiketten"), "010.Aktion"), true);
  ASSERT_TRUE(WaitFor([&] { return !entries.empty(); }));
  EXPECT_EQ(entries, (std::vector<std::string>{"Neues Etikett", "An Geräte senden", "Ressourcen aus Gerät holen",
                                               "Speichern als VyNet...", "Informationen aktualisieren", "-",
                                               "Etikett kopieren", "Etikett ersetzen", "Etikett einfügen", "-",
                                               "Löschen"}));
  EXPECT_FALSE(replaceOn) << "the clipboard holds no project items";
  // The recorder deleted nothing, so b is still a valid pointer to compare with.
  EXPECT_EQ(recorder.deleted, ResourceList{b});
}

// "Speichern als VyNet..." from a font's context menu writes the font where the user says; read
// back, the file gives the font's own image. A device has nothing to save: the entry is off.
TEST_F(Panes, FontSavedAsVyNetFromItsContextMenu) {
  CSolutionDoc& doc = QelGetApp().NewProject();
  CCombination* c = doc.AddCombination(kDeviceVy);
  ASSERT_NE(c, nullptr);
  std::unique_ptr<CVyFont> converted = fonttest::Convert(fonttest::ConvertOptions{});
  // The font goes in as a plain pointer while converted keeps owning its object. The project's own
  // font is therefore looked up through ListResources.
  ASSERT_EQ(doc.GetSolution().AddFonts({converted.get()}), 1);
  ResourceList fonts;
  c->ListResources(fonts, kResourceFont, false);
  ASSERT_EQ(fonts.size(), 1u);
  auto* font = static_cast<CHalvornFont*>(fonts[0]);
  frame().UpdateProjectTree(font);
  wxTreeCtrl* tree = ProjectTree();
  // The update was given the font and so selected it; the test finds the item without knowing its
  // text.
  const wxTreeItemId item = tree->GetSelection();
  ASSERT_TRUE(item.IsOk());

  qeltest::TempDir dir;
  qeltest::AnswerFileDialogs files;
  // Sets the answer before the menu is used, so the save dialog returns this path and does not
  // wait for a user.
  files.Choose(Utf8ToUtf16(dir.file("schrift.txt")));
  bool saveOn = false;
  frame().GetSolutionPane()->chooseFromMenu = [&](wxMenu& menu) {
    saveOn = menu.IsEnabled(ToWxId(solutioncmd::kSaveVyNet));
    return ToWxId(solutioncmd::kSaveVyNet);
  };
  uitest::ClickTreeItem(tree, item, true);
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir.file("schrift.txt")); }));
  EXPECT_TRUE(saveOn);
  ASSERT_EQ(files.requests().size(), 1u);

  CVyNetCommands commands;
  ASSERT_TRUE(commands.ReadFile(Utf8ToUtf16(dir.file("schrift.txt"))));
  CVyNetFontCommands list(commands);
  CVyFont back;
  ASSERT_TRUE(list.ReadFont(back, nullptr));
  // The comparison is with the file the project keeps for the font, not with the converted object
  // the font came from.
  CVyFont stored;
  ASSERT_TRUE(stored.ReadFile(font->GetFileLocation()));
  EXPECT_EQ(back.GetImage(), stored.GetImage());

  auto* device = new CHalvornDeviceVy;
  device->SetNumber(1);
  device->SetName(u"Waage");
  ASSERT_TRUE(c->AddResource(device, nullptr));
  frame().UpdateProjectTree(device);
  // The command's state is asked for through the frame, so the project pane has to be the active
  // one for the device to count.
  ASSERT_TRUE(WaitFor([&] { return frame().ActivePane() == frame().GetPane(cmd::kPaneProject); }));
  EXPECT_FALSE(Update(solutioncmd::kSaveVyNet).enabled) << "nothing to save for a device";
}

// Adds an open label with a field database to the shell. The label belongs to the active child's
// document; the fixture only points to it.
class LabelPanes : public Panes {
 protected:
  void SetUp() override {
    Panes::SetUp();
    if (IsSkipped()) return;
    ProjectWithLabels(1);
    label = frame().ActiveChild()->GetDocument()->GetLabel();
    ASSERT_NE(label, nullptr);
    // Whatever type the label starts with, at least one of the two calls is a change to a
    // different type; it ends with type 2. Without a database the fixture stops at the assertion
    // below.
    if (!label->GetFieldDatabase()) {
      label->ChangeDeviceType(1);
      label->ChangeDeviceType(2);
    }
    ASSERT_NE(label->GetFieldDatabase(), nullptr);
  }
  // Creates a field and returns it, or nullptr if none came. The field is looked for after
  // RedoCommands, at the index equal to the old count: with two fields present, the new one is at
  // index 2.
  CLayoutField* Put(VariableId id, const Rect& micrometres) {
    const int before = label->GetFieldCount(false);
    if (!label->CreateField(id, micrometres)) return nullptr;
    label->RedoCommands();
    return label->GetFieldCount(false) > before ? label->GetFieldAt(before) : nullptr;
  }
  static std::u16string TextOf(const CLayoutField* f) {
    // Data that is not text, or no data at all, makes the cast null and gives "?", so callers need
    // no check of their own.
    auto* t = dynamic_cast<const CGofLayFieldTextBase*>(f->GetData());
    return t ? t->GetText() : u"?";
  }
  CLabel* label = nullptr;
};

// At first start the properties pane has room for every name of a field's properties, and
// the values keep at least a third of the grid.
TEST_F(LabelPanes, PropertyNamesFitAtFirstStart) {
  CLayoutField* text = Put(904, {1000, 1000, 30000, 8000});
  CLayoutField* code = Put(31, {1000, 10000, 40000, 30000});
  if (!text || !code) GTEST_SKIP() << "the shell's label takes no fields";
  CPropertiesPane* pane = frame().GetPropertiesPane();
  ASSERT_TRUE(frame().IsPaneShown(cmd::kPaneProperties));
  for (CLayoutField* f : {text, code}) {
    label->SelectOnly(f);
    // Waits for the group type that fits this field, so that the grid of the field selected before
    // is not the one measured.
    ASSERT_TRUE(WaitFor([&] { return pane->Group() && pane->Group()->GetType() == (f == text ? kGridText : kGridCode); }));
    wxPropertyGrid* grid = pane->Grid();
    uitest::Pump(50);
    const int splitter = grid->GetSplitterPosition();
    const int width = grid->GetClientSize().x;
    // Integer division with one pixel of tolerance: a grid 300 wide must leave at least 99 for the
    // values.
    EXPECT_GE(width - splitter, width / 3 - 1);
    int names = 0;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it) {
      wxPGProperty* p = *it;
      if (p->IsCategory()) continue;
      ++names;
      // A name fits if its full width plus the grid's left margin ends at or before the splitter.
      EXPECT_LE(grid->GetState()->GetColumnFullWidth(p, 0) + grid->GetMarginWidth(), splitter)
          << p->GetLabel().utf8_string() << " in a grid of " << width;
    }
    // Guards against a loop that passes because the grid was empty or nearly so.
    EXPECT_GT(names, 5);
  }
}

// The property names the grid shows, categories aside.
std::vector<std::string> ShownNames(wxPropertyGrid* grid) {
  std::vector<std::string> names;
  // The visible iteration leaves out hidden properties and those below collapsed ones, but still
  // yields categories, hence the test in the loop.
  for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); ++it)
    if (!(*it)->IsCategory()) names.push_back((*it)->GetLabel().utf8_string());
  return names;
}

// On a scale label an EAN-13 lists the rows of an EAN-13, with a code structure ("Code 01") and
// without one ("Code 02"): none of PDF417's.
TEST_F(LabelPanes, BarcodeRowsAreThoseOfItsSymbology) {
  messages->Answer(IDNO);  // the Vy project of the fixture is not saved
  ProjectWithLabels(1, kDeviceQo);
  // The label from SetUp belonged to the project just replaced, so the pointer is fetched again
  // before Put uses it.
  label = frame().ActiveChild()->GetDocument()->GetLabel();
  ASSERT_NE(label, nullptr);
  CPropertiesPane* pane = frame().GetPropertiesPane();
  for (VariableId id : {31, 32}) {
    // The second code is moved down by 30000 so the two do not overlap: variable 31 gets 1000 and
    // 25000 as its second and fourth values, variable 32 gets 31000 and 55000.
    CLayoutField* code = Put(id, {1000, 1000 + (id - 31) * 30000, 40000, 25000 + (id - 31) * 30000});
    ASSERT_NE(code, nullptr) << id;
    label->SelectOnly(code);
    ASSERT_TRUE(WaitFor([&] { return pane->Group() && pane->Group()->GetType() == kGridCode; }));
    // Both codes give a group of type kGridCode, so the wait above cannot tell them apart. The
    // pump lets pending events run before the names are read.
    uitest::Pump(50);
    const std::vector<std::string> names = ShownNames(pane->Grid());
    for (const char* pdf417 : {"Verhältnis", "Spalten", "Korrekturlevel", "Zeilen"})
      EXPECT_EQ(std::find(names.begin(), names.end(), pdf417), names.end())
          << pdf417 << " on the EAN-13 of variable " << id << ": " << ::testing::PrintToString(names);
    // An empty grid would pass all the checks for missing names; a row that must be there rules
    // that out.
    EXPECT_NE(std::find(names.begin(), names.end(), "Modulbreite"), names.end()) << ::testing::PrintToString(names);
  }
}

TEST_F(LabelPanes, FieldsSelectedFromTheLabelPaneAndBack) {
  CLayoutField* line = Put(901, {1000, 1000, 20000, 2000});
  CLayoutField* rect = Put(902, {1000, 5000, 20000, 9000});
  if (!line || !rect) GTEST_SKIP() << "the shell's label takes no fields";
  CLabelTreePane* pane = frame().GetLabelPane();
  pane->FillFromLabel(label);
  wxTreeCtrl* tree = pane->TreeCtrl();
  EXPECT_TRUE(tree->IsEnabled());
  wxTreeItemIdValue rootCookie;
  const wxTreeItemId root = tree->GetFirstChild(tree->GetRootItem(), rootCookie);
  ASSERT_TRUE(root.IsOk());
  EXPECT_TRUE(tree->IsBold(root));
  // Counts direct children only: one item for each of the two fields.
  ASSERT_EQ(tree->GetChildrenCount(root, false), 2u);

  // A click on the rectangle's item selects it alone in the label.
  label->SelectAll(true);
  wxTreeItemIdValue cookie;
  // The items stand in the order the fields were created, so first is the line and second the
  // rectangle.
  wxTreeItemId first = tree->GetFirstChild(root, cookie);
  wxTreeItemId second = tree->GetNextChild(root, cookie);
  // Both fields are selected at this point, so the click has to deselect the line as well as keep
  // the rectangle.
  uitest::ClickTreeItem(tree, second);
  ASSERT_TRUE(WaitFor([&] { return rect->IsSelected() && !line->IsSelected(); }));

  // The label's own selection moves the tree's item.
  label->SelectOnly(line);
  ASSERT_TRUE(WaitFor([&] { return tree->GetSelection() == first; }));
  EXPECT_TRUE(line->IsSelected());
  EXPECT_FALSE(rect->IsSelected());
  // The root deselects every field.
  uitest::ClickTreeItem(tree, root);
  ASSERT_TRUE(WaitFor([&] { return label->GetFirstSelectedField() == nullptr; }));

  // The label's window closes: the tree is empty and disabled.
  Execute(cmd::kCloseLabel);
  // Closing goes through the event loop. From here on the test looks only at the tree and no
  // longer at the label or its fields.
  ASSERT_TRUE(WaitFor([&] { return frame().Tabs()->GetPageCount() == 0; }));
  EXPECT_EQ(tree->GetCount(), 0u);
  EXPECT_FALSE(tree->IsEnabled());
}

TEST_F(LabelPanes, TextFieldEditedInTheTextPaneWithUndo) {
  CLayoutField* line = Put(901, {1000, 1000, 20000, 2000});
  CLayoutField* text = Put(911, {1000, 5000, 60000, 20000});
  if (!line || !text) GTEST_SKIP() << "the shell's label takes no fields";
  CTextEditPane* pane = frame().GetTextEditPane();
  wxTextCtrl* edit = pane->Edit();
  const std::u16string original = TextOf(text);

  label->SelectOnly(line);
  // Checked without waiting: the pane has to follow the selection within the SelectOnly call. A
  // line has no text, so the edit is empty and disabled.
  EXPECT_FALSE(edit->IsEnabled());
  EXPECT_TRUE(edit->GetValue().empty());
  label->SelectOnly(text);
  ASSERT_TRUE(edit->IsEnabled());
  EXPECT_EQ(FromWx(edit->GetValue()), original);

  // Three keys at the end: shown, not recorded; Tab and Escape do nothing.
  const size_t steps = label->GetCommands().GetCount();
  edit->SetFocus();
  // The simulator sends keys to whatever has the focus, so typing must not start before the edit
  // has it.
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == edit; }));
  edit->SetInsertionPointEnd();
  wxUIActionSimulator sim;
  for (int key : {'X', 'Y', 'Z'}) sim.Char(key, wxMOD_SHIFT);
  sim.Char(WXK_TAB);
  sim.Char(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return FromWx(edit->GetValue()) == original + u"XYZ"; })) << edit->GetValue();
  // The wait ends as soon as the text matches. The extra time lets a late effect of Tab or Escape
  // appear before the text, the commands and the focus are checked.
  uitest::Pump(50);
  EXPECT_EQ(FromWx(edit->GetValue()), original + u"XYZ");
  EXPECT_EQ(label->GetCommands().GetCount(), steps);
  EXPECT_EQ(TextOf(text), original);
  EXPECT_EQ(wxWindow::FindFocus(), edit) << "Tab moved the focus";

  // Delete acts on the text, not on the label's selected field.
  sim.Char(WXK_LEFT);
  // The caret stands after "XYZ"; Left moves it before the Z and Delete removes that letter,
  // leaving "XY".
  sim.Char(WXK_DELETE);
  ASSERT_TRUE(WaitFor([&] { return FromWx(edit->GetValue()) == original + u"XY"; })) << edit->GetValue();
  EXPECT_EQ(label->GetFieldCount(false), 2);
  // Ctrl+C copies the text, not the field.
  // Whatever an earlier test left on the clipboard must not count as copied.
  if (wxTheClipboard->Open()) {
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(wxString()));
    wxTheClipboard->Close();
  }
  // The pair -1, -1 selects the whole text, so the copy should equal the original plus "XY".
  edit->SetSelection(-1, -1);
  sim.Char('c', wxMOD_CONTROL);
  std::string copied;
  ASSERT_TRUE(WaitFor([&] {
    // Opening fails while another program holds the clipboard; returning false tries again. After
    // a successful open it is closed before the result is judged.
    if (!wxTheClipboard->Open()) return false;
    wxTextDataObject data;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    copied = data.GetText().utf8_string();
    return !copied.empty();
  }));
  EXPECT_EQ(copied, Utf16ToUtf8(original + u"XY"));
  edit->SetInsertionPointEnd();

  // Leaving the edit records one change; leaving again without typing records none.
  frame().ActiveChild()->GetView()->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return TextOf(text) == original + u"XY"; }));
  // Three typed letters and one deletion together make a single command, recorded when the focus
  // leaves.
  EXPECT_EQ(label->GetCommands().GetCount(), steps + 1);
  edit->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == edit; }));
  frame().ActiveChild()->GetView()->SetFocus();
  // Nothing is expected to change, so there is no condition to wait for; events get a fixed time
  // before the count is compared.
  uitest::Pump(50);
  EXPECT_EQ(label->GetCommands().GetCount(), steps + 1);

  // Undo in the label; the pane's refresh shows the restored text.
  Execute(cmd::kEditUndo);
  EXPECT_EQ(TextOf(text), original);
  // The pane reads the field again on kRefresh; the undo changed the field's text in the label,
  // and this brings it into the edit.
  EXPECT_TRUE(pane->OnCmdMsg(CTextEditPane::kRefresh, nullptr));
  EXPECT_EQ(FromWx(edit->GetValue()), original);
}

TEST_F(Panes, TransferLogSaysTheTransferFailedAndOpensTheLogBelow) {
  const std::string path = dir.file("dwu_err.log");
  {
    std::ofstream out(path, std::ios::binary);
    // Written in binary to keep the bytes as they are: \xE4 is "ä" in Latin-1, and lines end in CR
    // LF. The log window has to show it as proper text with plain line ends.
    out << "Verbindung zu Ger\xE4t 3 fehlgeschlagen\r\nZweiter Versuch abgebrochen\r\n";
  }
  std::string title, message, shownPath, shownLog;
  int heightGrown = 0, reads = 0;
  bool closedWhenSmall = false, expandedAtEnd = false;
  // Runs in place of the dialog's normal display. Values are copied into the test's variables, so
  // the checks after ShowTransferLog do not touch the dialog.
  frame().GetTransferLogWindow()->show = [&](CDlgLogView& dlg) {
    title = dlg.GetTitle().utf8_string();
    message = dlg.Message()->GetLabelText().utf8_string();
    EXPECT_EQ(dlg.PathLine(), nullptr) << "nothing below before >>>";
    dlg.Show();
    // A failed ASSERT in here leaves only the lambda; the test goes on, and its checks then see
    // the starting values.
    ASSERT_TRUE(WaitFor([&] { return dlg.IsShownOnScreen(); }));
    const int small = dlg.GetSize().y;
    wxUIActionSimulator sim;
    wxButton* toggle = dlg.ToggleButton();
    const auto press = [&](bool expanded) {
      // Aims at the middle of the button, worked out anew for each press because the dialog
      // changes its size in between.
      sim.MouseMove(toggle->GetScreenPosition() + toggle->GetSize() / 2);
      sim.MouseClick();
      ASSERT_TRUE(WaitFor([&] { return dlg.IsExpanded() == expanded; })) << expanded;
    };
    press(true);
    ASSERT_NE(dlg.LogWindow(), nullptr);
    closedWhenSmall = true;
    press(false);
    // Folding has to hide the log and bring back exactly the height measured before the first
    // press.
    closedWhenSmall = !dlg.LogWindow()->IsShown() && dlg.GetSize().y == small;
    press(true);
    expandedAtEnd = dlg.LogWindow()->IsShown() && dlg.PathLine()->IsShown();
    // Measured after open, close and open, so height left over from the first opening would show
    // as a difference from kExpansion.
    heightGrown = dlg.GetSize().y - small;
    reads = dlg.ReadCount();
    shownPath = dlg.PathLine()->GetValue().utf8_string();
    shownLog = dlg.LogWindow()->GetValue().utf8_string();
    dlg.Hide();
  };
  ShowTransferLog(Utf8ToUtf16(path));
  EXPECT_EQ(title, "Fehler");
  EXPECT_EQ(message, "Bei der Übertragung zum Gerät traten Fehler auf!\nEine Logdatei wurde erstellt (" + path + ").");
  EXPECT_TRUE(closedWhenSmall);
  EXPECT_TRUE(expandedAtEnd) << ">>> three times leaves it open";
  EXPECT_EQ(heightGrown, CDlgLogView::kExpansion);
  // The dialog was opened out twice, yet the file may be read only the first time.
  EXPECT_EQ(reads, 1) << "the log is read once";
  EXPECT_EQ(shownPath, path);
  EXPECT_EQ(shownLog, "Verbindung zu Gerät 3 fehlgeschlagen\nZweiter Versuch abgebrochen\n") << "each line on its own";
}

}  // namespace
