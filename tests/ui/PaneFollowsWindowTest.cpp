// The properties pane follows the selection of the active window through what a user does:
// the code-structure dialog from a barcode's context menu, the project tree and back, a label
// deleted or closed while the pane shows it, every open label built anew (a new logo), another
// project opened from the menu and the recent files; and a barcode shows the digits of a structure changed in its dialog at once.
#include <wx/propgrid/propgrid.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ShellFixture.h"
#include "WindowTest.h"
#include "app/LabelDocument.h"
#include "app/PropertyGroup.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/Menus.h"
#include "app/ui/PropertiesPane.h"
#include "app/ui/QelView.h"
#include "app/ui/SolutionViewPane.h"
#include "devres/ui/DlgCodestructure.h"
#include "devres/ui/DlgCodestructureNew.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "project/Combination.h"
#include "project/SolutionDoc.h"
#include "support/AnswerFileDialogs.h"
#include "support/BarcodeReader.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::WaitFor;

// The first item under parent (all of the tree) whose text holds the text.
wxTreeItemId TreeItem(wxTreeCtrl* tree, const wxString& text, wxTreeItemId parent = {}) {
  if (!parent.IsOk()) parent = tree->GetRootItem();
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie)) {
    if (tree->GetItemText(c).Contains(text)) return c;
    if (wxTreeItemId found = TreeItem(tree, text, c); found.IsOk()) return found;
  }
  return {};
}

class PaneFollows : public uitest::Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    if (IsSkipped()) return;
    saved = QelGetDefaults();
    Start();
  }
  void TearDown() override {
    if (uitest::HaveDisplay() && app().GetMainFrame())
      for (int i = 0; i < app().Documents().Count(); ++i)
        if (CQelView* v = View(i); v && v->HasCapture()) v->ReleaseMouse();
    QelGetDefaults() = saved;
    Shell::TearDown();
  }
  CQelView* View(int i) {
    auto* child = dynamic_cast<CChildFrame*>(frame().Tabs()->GetPage(static_cast<size_t>(i)));
    return child ? child->GetView() : nullptr;
  }
  CQelView* ActiveView() { return frame().ActiveChild() ? frame().ActiveChild()->GetView() : nullptr; }
  CLabel* ActiveLabel() { return ActiveView() ? ActiveView()->GetLabelObject() : nullptr; }
  CPropertiesPane* Pane() { return frame().GetPropertiesPane(); }
  // The text the grid shows for the group's item of that id; "-" when it has none.
  std::string Shown(int id) {
    CGridItem* group = Pane()->Group();
    PropItem* item = group ? group->Find(id) : nullptr;
    wxPGProperty* p = item ? Pane()->PropertyAt(group->IndexOf(item)) : nullptr;
    return p ? p->GetValueAsString().utf8_string() : "-";
  }
  int ShownType() { return Pane()->Group() ? Pane()->Group()->GetType() : 0; }
  // A field of the variable on the active label, in label dots.
  CLayoutField* Put(VariableId id, const Rect& dots) {
    CLabel* label = ActiveLabel();
    const int before = label->GetFieldCount(false);
    if (!label->CreateField(id, label->RectDotsToMicrometres(dots))) return nullptr;
    label->RedoCommands();
    CLayoutField* f = label->GetFieldCount(false) > before ? label->GetFieldAt(before) : nullptr;
    label->SelectAll(false);
    ActiveView()->OnUpdate();
    return f;
  }
  wxPoint Screen(CQelView* view, Point dot) {
    const Point c = view->LabelToClientPoint(dot);
    return view->ClientToScreen(wxPoint(c.x, c.y));
  }
  // A click of the button on the label dot of the active view, through the X server.
  void ClickAt(Point dot, int button = wxMOUSE_BTN_LEFT) {
    CQelView* view = ActiveView();
    view->SetZoom(100);
    view->ScrollToPosition(Point{0, 0});
    uitest::Pump(30);
    wxUIActionSimulator sim;
    sim.MouseMove(Screen(view, dot));
    uitest::Pump(20);
    sim.MouseDown(button);
    uitest::Pump(20);
    sim.MouseUp(button);
    uitest::Pump(40);
  }
  // The context menu at the dot, and its command clicked.
  void ContextCommand(Point dot, int command) {
    CQelView* view = ActiveView();
    bool shown = false;
    view->showMenu = [&](wxMenu& menu, wxPoint) {
      shown = true;
      wxMenuItem* item = menu.FindItem(ToWxId(command));
      ASSERT_NE(item, nullptr) << command;
      EXPECT_TRUE(item->IsEnabled());
      wxCommandEvent click(wxEVT_MENU, ToWxId(command));
      click.SetEventObject(&menu);
      view->GetEventHandler()->ProcessEvent(click);
    };
    ClickAt(dot, wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(shown);
  }
  // The code-structure dialog from the barcode's context menu: edit runs in it (after a new
  // structure "Preis", a copy of the standard one, when makeNew), then it closes with answer.
  void EditStructureFromMenu(Point dot, int answer, bool makeNew = false,
                             const std::function<void(CDlgCodestructure*)>& edit = {}) {
    int opened = 0;
    const auto dialog = Expect<CDlgCodestructure>([&](CDlgCodestructure* d) {
      ++opened;
      if (makeNew) d->NewStructure();
      if (edit) edit(d);
      if (answer == wxID_OK) {
        EXPECT_TRUE(d->Confirm());
      }
      return answer;
    });
    if (!makeNew) {
      wxTEST_DIALOG(ContextCommand(dot, cmd::kEditCodeStructure), dialog);
    } else {
      wxTEST_DIALOG(ContextCommand(dot, cmd::kEditCodeStructure), dialog,
                    Expect<CDlgCodestructureNew>([](CDlgCodestructureNew* n) {
                      n->NameEdit()->SetValue("Preis");
                      n->StandardButton()->SetValue(true);
                      EXPECT_TRUE(n->Confirm());
                      return wxID_OK;
                    }));
    }
    EXPECT_EQ(opened, 1);
    uitest::Pump(50);
  }
  wxTreeCtrl* Tree() { return frame().GetSolutionPane()->TreeCtrl(); }
  // A click on the first item of the project tree whose text holds the text.
  void Click(const char* text) { uitest::ClickTreeItem(Tree(), TreeItem(Tree(), wxString::FromUTF8(text))); }

  CDefaultAttributes saved;
};

// The barcode clicked on label 001 shows in the pane; the code-structure dialog from its
// context menu, closed with OK (a new structure) or with Cancel, leaves it there; after the
// project tree had the label, a click on the field (still selected, so no new selection) shows
// the field again.
TEST_F(PaneFollows, FieldClickedAgainComesBackAfterTheDialogAndTheTree) {
  ProjectWithLabels(2, kDeviceVy);
  // The first label's window in front, as a click on its tab brings it.
  frame().Tabs()->SetSelection(0);
  ASSERT_TRUE(WaitFor([&] { return ActiveLabel()->GetLayoutAttrs().ID == 32; }));
  CLayoutField* code = Put(31, Rect{20, 20, 300, 150});
  ASSERT_NE(code, nullptr);
  const Point inside{100, 80};
  ClickAt(inside);
  ASSERT_TRUE(WaitFor([&] { return ShownType() == kGridCode; })) << ShownType();
  const std::string name = Shown(kPropField);
  EXPECT_EQ(name, Utf16ToUtf8(code->GetVariable()->GetName()));
  for (int answer : {wxID_OK, wxID_CANCEL}) {
    SCOPED_TRACE(answer);
    // OK makes a structure of the project, for which every open label is built anew.
    EditStructureFromMenu(inside, answer, answer == wxID_OK);
    EXPECT_TRUE(code->IsSelected());
    EXPECT_EQ(ShownType(), kGridCode);
    EXPECT_EQ(Shown(kPropField), name);
    // The label in the tree: the pane shows it; back in the view, the field.
    Click("001");
    ASSERT_TRUE(WaitFor([&] { return ShownType() == kGridLabel; })) << ShownType();
    ClickAt(inside);
    EXPECT_TRUE(WaitFor([&] { return ShownType() == kGridCode; })) << "still " << ShownType();
    EXPECT_EQ(Shown(kPropField), name);
  }
}

// A label open in its window and deleted in the project tree closes its window and leaves no
// pane with it; a logo deleted there leaves the pane too.
TEST_F(PaneFollows, DeletedResourcesLeaveTheirWindowAndThePane) {
  ProjectWithLabels(3, kDeviceVy);
  Click("002");
  ASSERT_TRUE(WaitFor([&] { return ShownType() == kGridLabel && Shown(kPropNumber) == "2"; })) << Shown(kPropNumber);
  ASSERT_EQ(app().Documents().Count(), 3);
  messages->Answer(IDYES);
  Execute(32860);  // "Löschen" of the project pane
  ASSERT_TRUE(WaitFor([&] { return frame().Tabs()->GetPageCount() == 2u; }));
  EXPECT_EQ(app().Documents().Count(), 2);
  for (int i = 0; i < app().Documents().Count(); ++i) EXPECT_NE(app().Documents().At(i)->GetNumber(), 33u);
  EXPECT_EQ(StoredFields(33), -1);
  EXPECT_NE(Shown(kPropNumber), "2");

  AddLogo("Kopf");
  Click("Logos");
  Click("Kopf");
  ASSERT_TRUE(WaitFor([&] { return ShownType() == kGridLogo; })) << ShownType();
  messages->Answer(IDYES);
  Execute(32860);
  ResourceList logos;
  project().Doc().GetCurrentCombination()->ListResources(logos, kResourceLogo, false);
  ASSERT_TRUE(logos.empty());
  if (Pane()->Group() && Pane()->Group()->GetResource()) {
    const ResourceList& held = project().Doc().GetCurrentCombination()->GetResources();
    EXPECT_NE(std::find(held.begin(), held.end(), Pane()->Group()->GetResource()), held.end())
        << "the pane shows a resource the project no longer holds";
  }
  // An edit of the label refreshes the pane, which reads only what still is.
  CLayoutField* rect = Put(902, Rect{20, 20, 100, 60});
  ASSERT_NE(rect, nullptr);
  ClickAt(Point{60, 40});
  EXPECT_TRUE(WaitFor([&] { return ShownType() == kGridRect; })) << ShownType();
}

// With "open on selection" off, the tree's label shows its properties while its window stays
// open; the window closed, a change in the grid goes to the stored label.
TEST_F(PaneFollows, LabelClosedLeavesItsResourceInThePane) {
  QelGetDefaults().OnChangeOpen = false;
  ProjectWithLabels(1, kDeviceVy);
  Click("001");
  ASSERT_TRUE(WaitFor([&] { return ShownType() == kGridLabel && Shown(kPropNumber) == "1"; })) << Shown(kPropNumber);
  ASSERT_EQ(app().Documents().Count(), 1);
  Execute(cmd::kCloseLabel);
  ASSERT_TRUE(WaitFor([&] { return frame().Tabs()->GetPageCount() == 0u; }));
  EXPECT_EQ(Shown(kPropNumber), "1");
  CGridItem* group = Pane()->Group();
  ASSERT_NE(group, nullptr);
  PropItem* width = group->Find(99);  // "Etikettenbreite"
  ASSERT_NE(width, nullptr);
  auto* stored = dynamic_cast<::CHalvornLabel*>(project().Doc().FindResource(kResourceLabel, 32));
  ASSERT_NE(stored, nullptr);
  const std::int32_t before = stored->GetLayoutAttrs().SIZE_X;
  ASSERT_NE(before, 60000);
  Pane()->SetUnit(kUnitMillimetres);
  ASSERT_TRUE(Pane()->Grid()->ChangePropertyValue(Pane()->PropertyAt(group->IndexOf(width)), WXVARIANT(wxString("60"))));
  EXPECT_TRUE(WaitFor([&] { return stored->GetLayoutAttrs().SIZE_X == 60000; })) << stored->GetLayoutAttrs().SIZE_X;
}

// Label 001 picked in the tree, which brings its window to the front, then a new logo, for
// which every open label is built anew: the tree and the pane both show label 001, not the
// label built last.
TEST_F(PaneFollows, PickedLabelStaysShownWhileOpenLabelsAreRebuilt) {
  ProjectWithLabels(3, kDeviceVy);
  Click("001");
  ASSERT_TRUE(WaitFor([&] { return ActiveLabel()->GetLayoutAttrs().ID == 32 && Shown(kPropNumber) == "1"; }))
      << Shown(kPropNumber);
  AddLogo("Kopf");
  uitest::Pump(100);
  CHalvornResource* selected = frame().GetSolutionPane()->Tree().GetSelectedResource();
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(Utf16ToUtf8(selected->GetName()), "Etikett 1");
  EXPECT_EQ(Shown(kPropNumber), "1");
  EXPECT_EQ(Shown(kPropName), "Etikett 1");
}

// Another project opened from the menu and from the recent files: the pane shows nothing of
// the project before, only what is then selected.
TEST_F(PaneFollows, AnotherProjectShowsNoneOfTheOldOnesProperties) {
  ProjectWithLabels(3, kDeviceVy);
  {
    qeltest::AnswerFileDialogs files;
    files.Choose(Utf8ToUtf16(dir.file("drei.qel")));
    Execute(cmd::kSaveProject);
  }
  messages->Answer(IDNO);
  ProjectWithLabels(1, kDeviceVy);
  {
    qeltest::AnswerFileDialogs files;
    files.Choose(Utf8ToUtf16(dir.file("eins.qel")));
    Execute(cmd::kSaveProject);
  }
  // The labels' group of the one-label project, then the three-label project opened.
  Click("Etiketten");
  ASSERT_TRUE(WaitFor([&] { return Shown(kPropResourceCount) == "1"; })) << Shown(kPropResourceCount);
  struct Step {
    std::function<void()> open;
    const char* path;
    const char* count;  // of the project opened
  } steps[] = {{[&] {
                  qeltest::AnswerFileDialogs files;
                  files.Choose(Utf8ToUtf16(dir.file("drei.qel")));
                  Execute(cmd::kOpenProject);
                },
                "drei.qel", "3"},
               {[&] { Execute(cmd::kRecentFile1 + 1); }, "eins.qel", "1"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.path);
    messages->Answer(IDNO);
    step.open();
    ASSERT_TRUE(WaitFor([&] { return project().GetPathName() == Utf8ToUtf16(dir.file(step.path)); }));
    uitest::Pump(100);
    // Nothing is selected in the new project's tree: the pane shows nothing.
    EXPECT_EQ(Pane()->Group(), nullptr) << "type " << ShownType() << ", count " << Shown(kPropResourceCount);
    Click("Etiketten");
    EXPECT_TRUE(WaitFor([&] { return Shown(kPropResourceCount) == step.count; })) << Shown(kPropResourceCount);
  }
}

bool SamePixels(const wxImage& a, const wxImage& b) {
  return a.GetSize() == b.GetSize() &&
         std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// A structure made in the code-structure dialog and picked for an EAN-13, then its number
// changed in that dialog: the view shows the new digits at once, as a redraw of everything
// would, and a reader reads them from the label.
TEST_F(PaneFollows, DigitsOfAStructureChangedInItsDialogShowAtOnce) {
  ProjectWithLabels(1, kDeviceVy);
  CLabel* label = ActiveLabel();
  CQelView* view = ActiveView();
  CLayoutField* code = Put(31, Rect{20, 20, 420, 220});
  ASSERT_NE(code, nullptr);
  const Point inside{200, 100};
  ClickAt(inside);
  ASSERT_TRUE(WaitFor([&] { return ShownType() == kGridCode; })) << ShownType();
  // The structure's first line is the constant of twelve digits, the second its check digit.
  auto editDigits = [&](const char16_t* digits, bool makeNew) {
    EditStructureFromMenu(inside, wxID_OK, makeNew, [&](CDlgCodestructure* d) {
      EXPECT_EQ(d->Lines()->GetItemText(0, 1), "Konstante");
      d->OnCellChanged(0, 4, digits);
      EXPECT_EQ(d->Lines()->GetItemText(0, 4).utf8_string(), Utf16ToUtf8(digits));
    });
  };
  // What the view shows, and what it shows once the whole label is drawn anew.
  auto expectShownAsRedrawn = [&](const std::string& digits) {
    const wxImage shown = uitest::ClientPixels(view);
    label->RenderFields(true);
    view->OnUpdate();
    EXPECT_TRUE(SamePixels(shown, uitest::ClientPixels(view))) << "the view shows what a redraw shows";
    const LabelBitmap& b = label->GetComposedBitmap();
    const qeltest::Decoded read =
        qeltest::DecodeBitmap(qeltest::Bitmap1View{b.width, b.height, b.stride, b.bits.data()});
    EXPECT_NE(read.text.find(digits), std::string::npos) << "read " << read.text;
    return shown;
  };

  editDigits(u"400638133393", true);
  ResourceList codes;
  project().Doc().GetCurrentCombination()->ListResources(codes, kResourceCode, false);
  CHalvornResource* made = nullptr;
  for (CHalvornResource* r : codes)
    if (r->GetName() == u"Preis") made = r;
  ASSERT_NE(made, nullptr) << "the structure is the project's";
  // The pane offers it for the field.
  EXPECT_TRUE(WaitFor([&] {
    wxPGProperty* structures = Pane()->Group() && Pane()->Group()->Find(71)
                                   ? Pane()->PropertyAt(Pane()->Group()->IndexOf(Pane()->Group()->Find(71)))
                                   : nullptr;
    return structures && structures->GetChoices().Index(wxS("Preis")) != wxNOT_FOUND;
  })) << "\"Preis\" among the field's structures";
  ASSERT_TRUE(CommitProperty(label, code, 71, WXVARIANT(static_cast<long>(made->GetNumber()))));
  ASSERT_EQ(code->GetVariable()->GetCodeStructureNumber(), static_cast<std::uint32_t>(made->GetNumber()));
  const wxImage before = expectShownAsRedrawn("400638133393");

  editDigits(u"590123412345", false);
  const wxImage after = expectShownAsRedrawn("590123412345");
  EXPECT_FALSE(SamePixels(before, after));
}

}  // namespace
