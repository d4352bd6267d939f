// The project tree without a window: which items a combination shows in which order with
// which pictures, and what an update pass changes after resources come, go, are renamed or
// stop being used; then the pane's commands, menus and selection rules.
#include <gtest/gtest.h>

#include <memory>

#include "app/SolutionPane.h"
#include "app/SolutionTree.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/TextConv.h"
#include "project/Combination.h"
#include "project/SolutionDoc.h"

namespace {

using namespace qel;

// Builds a combination of a chosen device type and fills it through one maker per kind of
// resource. Each maker sets number and name first and passes the new object to Take last, so the
// combination receives finished resources. The returned pointers are for linking, renaming or
// deleting them later in a test.
struct Project {
  explicit Project(DeviceType type) : combination(u"", u"c", type) {}

  ::CHalvornLabel* Label(int32_t index, const std::u16string& name) {
    // The combination is the label's owner only while the number is set. It is cleared again
    // before Take, so AddResource gets a label that has no owner yet.
    auto* l = new ::CHalvornLabel;
    l->SetOwner(&combination);
    l->SetLabelNumber(index);
    l->SetOwner(nullptr);
    l->SetName(name);
    return Take(l);
  }
  // Passing false for withFile leaves the file name unset, which is how the tests make a logo that
  // the tree shows crossed out although it exists.
  CHalvornLogo* Logo(int32_t number, const std::u16string& name, bool withFile = true) {
    auto* l = new CHalvornLogo;
    l->SetNumber(number);
    l->SetName(name);
    if (withFile) l->SetFileName(u"logo.bmp");
    return Take(l);
  }
  CHalvornFont* Font(int32_t number, const std::u16string& name, bool withFile = true) {
    auto* f = new CHalvornFont;
    f->SetNumber(number);
    f->SetName(name);
    if (withFile) f->SetFileName(u"font.fnt");
    return Take(f);
  }
  CHalvornCode* Code(int32_t number, const std::u16string& name) {
    auto* c = new CHalvornCode;
    c->SetNumber(number);
    c->SetName(name);
    return Take(c);
  }
  // Numbers come from a counter starting at 1, so callers give only a name. The device is a
  // CHalvornDeviceVy whatever type the combination has.
  CHalvornDevice* Dev(const std::u16string& name) {
    auto* d = new CHalvornDeviceVy;
    d->SetNumber(++devices);
    d->SetName(name);
    return Take(d);
  }
  template <typename T>
  T* Take(T* r) {
    // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that returns
    // a value. A refused resource is reported and the pointer still goes back to the caller.
    EXPECT_TRUE(combination.AddResource(r, nullptr));
    return r;
  }
  CCombination combination;
  int32_t devices = 0;
};

// Converts to UTF-8 so that the dump can be compared with plain string literals, umlauts included.
std::string Dump(const CMemoryTree& t) { return Utf16ToUtf8(t.Dump()); }

class ProjectTree : public ::testing::Test {
 protected:
  CMemoryTree control;
  // Built from control, so control has to stay declared above it; that order also destroys the
  // tree before the control.
  CSolutionTree tree{control};
};

// The number in brackets is the item's picture. An empty group shows its normal picture plus
// kImgCrossed, which is 5: labels 1 + 5 = 6, logos 2 + 5 = 7, devices 0 + 5 = 5. The Qo and Ry
// families have no "Schriften" group, so they show four groups instead of five.
TEST_F(ProjectTree, RootGroupsFollowTheFamilyAndStartCrossedOut) {
  struct Case {
    DeviceType type;
    const char* dump;
  };
  const Case cases[] = {
      {kDeviceQo, "Etiketten [6]\nLogos [7]\nCodestrukturen [9]\nGeräte [5]\n"},
      {kDeviceVy, "Etiketten [6]\nLogos [7]\nSchriften [8]\nCodestrukturen [9]\nGeräte [5]\n"},
      {kDeviceLabelPrinter, "Etiketten [6]\nLogos [7]\nSchriften [8]\nCodestrukturen [9]\nGeräte [5]\n"},
      {kDeviceRy, "Etiketten [6]\nLogos [7]\nCodestrukturen [9]\nGeräte [5]\n"},
  };
  for (const Case& c : cases) {
    // The project of the previous round is already destroyed here while its items are still in the
    // control, so each round has to start from an emptied tree.
    tree.Clear();
    Project p(c.type);
    EXPECT_NE(tree.SetCombination(&p.combination, false), 0u);
    EXPECT_EQ(Dump(control), c.dump) << c.type;
    // The tree keeps one record for each item in the control. Comparing the two counts finds
    // records left behind or missing, which the dump alone would not show.
    EXPECT_EQ(tree.RecordCount(), control.Count());
  }
  // Without a combination nothing happens and the items stay; a list shows its first.
  EXPECT_EQ(tree.SetCombination(nullptr, false), 0u);
  // These four are the groups of the last case, kDeviceRy.
  EXPECT_EQ(control.Count(), 4u);
  const std::vector<CCombination*> none;
  EXPECT_EQ(tree.SetCombinationList(&none, false), 0u);
  EXPECT_EQ(tree.SetCombinationList(nullptr, false), 0u);
  Project qo(kDeviceQo), vy(kDeviceVy);
  // The Vy combination comes first on purpose: it has five groups and the Qo one four, so the
  // count below also tells which of the two was shown.
  const std::vector<CCombination*> two = {&vy.combination, &qo.combination};
  tree.Clear();
  EXPECT_NE(tree.SetCombinationList(&two, false), 0u);
  EXPECT_EQ(tree.GetCombination(), &vy.combination);
  EXPECT_EQ(control.Count(), 5u);
  tree.SetCombination(nullptr, false);
  EXPECT_EQ(tree.GetSelectedResource(), nullptr);
}

// Resources are added out of order, 10 before 1 and 12 before 3, to show that the order comes from
// sorting. Padding with zeros makes text order agree with number order: "001" sorts before "010",
// and "0003" before "0012". Code structures and devices show their name without a number.
TEST_F(ProjectTree, ItemsSortByTheirNumberTextsAndShowWhatLabelsUse) {
  Project p(kDeviceVy);
  ::CHalvornLabel* ten = p.Label(10, u"Zehn");
  ::CHalvornLabel* one = p.Label(1, u"Eins");
  CHalvornLogo* logo = p.Logo(12, u"Apfel");
  p.Logo(3, u"Birne", false);
  CHalvornFont* font = p.Font(61, u"Mono");
  p.Code(5, u"EAN");
  p.Dev(u"waage");
  p.Dev(u"Auszeichner");
  // Both links are made before UpdateDependence, so the label works out its state with the logo
  // and the font in place.
  logo->AddUser(one);
  font->AddUser(one);
  one->UpdateDependence();
  tree.SetCombination(&p.combination, false);
  // Two spaces of indent stand for one level. A resource used by a label appears twice, once in
  // its root group and once in a sub-group of the label. Logo 0003 has no file and gets the
  // crossed picture 2 + 5 = 7, while its group keeps picture 2 because it is not empty.
  EXPECT_EQ(Dump(control),
            "Etiketten [1]\n"
            "  001.Eins [1]\n"
            "    Schriften [3]\n"
            "      61.Mono [3]\n"
            "    Logos [2]\n"
            "      0012.Apfel [2]\n"
            "  010.Zehn [1]\n"
            "Logos [2]\n"
            "  0003.Birne [7]\n"
            "  0012.Apfel [2]\n"
            "Schriften [3]\n"
            "  61.Mono [3]\n"
            "Codestrukturen [4]\n"
            "  EAN [4]\n"
            "Geräte [0]\n"
            "  Auszeichner [0]\n"
            "  waage [0]\n");
  // A second pass changes nothing and sorts the new label's sub-groups.
  tree.SetCombination(&p.combination, false);
  EXPECT_NE(Dump(control).find("  001.Eins [1]\n    Logos [2]\n      0012.Apfel [2]\n    Schriften [3]\n"),
            std::string::npos)
      << Dump(control);
  // Still equal after the second pass, so that pass neither doubled nor lost a record.
  EXPECT_EQ(tree.RecordCount(), control.Count());
  (void)ten;
}

TEST_F(ProjectTree, UpdatePassFollowsAddRenameDeleteAndUse) {
  Project p(kDeviceVy);
  // Update asks this callback which combination to show, so unlike the tests above this one does
  // not call SetCombination.
  tree.currentCombination = [&] { return &p.combination; };
  tree.Update(nullptr);
  // Parent 0 means the root level; with a label's handle instead, FindGroupItem looks for the
  // sub-group inside that label.
  EXPECT_EQ(control.GetImage(tree.FindGroupItem(0, kResourceLogo)), kImgLogo + kImgCrossed);

  ::CHalvornLabel* label = p.Label(2, u"Preis");
  CHalvornLogo* logo = p.Logo(7, u"Kopf");
  logo->AddUser(label);
  // The resource passed to Update ends up selected, here in its root group and not in the
  // sub-group of the label that uses it.
  tree.Update(logo);
  EXPECT_EQ(control.GetImage(tree.FindGroupItem(0, kResourceLogo)), kImgLogo);
  EXPECT_EQ(control.GetText(control.GetSelection()), u"0007.Kopf");
  EXPECT_EQ(control.Parent(control.GetSelection()), tree.FindGroupItem(0, kResourceLogo));
  const TreeHandle labelItem = control.FirstChild(tree.FindGroupItem(0, kResourceLabel));
  // Remembered so that the later passes can be checked for keeping this very item. An item removed
  // and added again would lose its selection and its open state in a tree control.
  const TreeHandle kept = labelItem;

  // Rename: the same item takes the new text.
  label->SetName(u"Angebot");
  tree.Update(nullptr);
  EXPECT_EQ(control.FirstChild(tree.FindGroupItem(0, kResourceLabel)), kept);
  EXPECT_EQ(control.GetText(kept), u"002.Angebot");

  // The label's font goes missing: the label shows the lightning picture.
  CHalvornFont* font = p.Font(60, u"Fett", false);
  // The font has no file, so the label depends on something incomplete. UpdateDependence has to
  // run before the pass for the label's picture to change; the font still gets its sub-group in
  // the label.
  font->AddUser(label);
  label->UpdateDependence();
  tree.Update(nullptr);
  EXPECT_EQ(control.GetImage(kept), kImgLabelDependent);
  EXPECT_NE(tree.FindGroupItem(kept, kResourceFont), 0u);

  // The label stops using its logo: its sub-group goes, the root group stays.
  logo->RemoveUser(label);
  // The logo itself remains in the combination, which is why only the sub-group goes and the root
  // group is not crossed out.
  tree.Update(nullptr);
  EXPECT_EQ(tree.FindGroupItem(kept, kResourceLogo), 0u);
  EXPECT_EQ(control.GetImage(tree.FindGroupItem(0, kResourceLogo)), kImgLogo);

  // The logo is deleted: gone from the tree, the root group crossed out again.
  delete logo;
  delete font;
  label->UpdateDependence();
  tree.Update(nullptr);
  EXPECT_EQ(Dump(control),
            "Etiketten [1]\n  002.Angebot [1]\nLogos [7]\nSchriften [8]\nCodestrukturen [9]\nGeräte [5]\n");
  EXPECT_EQ(tree.RecordCount(), control.Count());

  // Deleting the label empties its group.
  delete label;
  tree.Update(nullptr);
  EXPECT_EQ(control.GetImage(tree.FindGroupItem(0, kResourceLabel)), kImgLabel + kImgCrossed);
  EXPECT_FALSE(control.HasChildren(tree.FindGroupItem(0, kResourceLabel)));
  EXPECT_EQ(tree.RecordCount(), control.Count());
}

TEST_F(ProjectTree, AClosedProjectIsNeverTouched) {
  // Held by pointer so that the project can be destroyed in the middle of the test while the tree
  // lives on.
  auto p = std::make_unique<Project>(kDeviceVy);
  p->Label(1, u"A");
  CCombination* current = &p->combination;
  tree.currentCombination = [&] { return current; };
  tree.Update(nullptr);
  const TreeHandle item = control.FirstChild(tree.FindGroupItem(0, kResourceLabel));
  control.Select(item);
  // Makes sure the selection leads to a resource while the project is open; otherwise the null
  // result after closing would prove nothing.
  ASSERT_NE(tree.GetSelectedResource(), nullptr);
  // The project goes without the tree being emptied first: its items stay until the next
  // pass, but nothing reaches into the closed combination.
  current = nullptr;
  p.reset();
  ResourceList list;
  // The selected item still exists and its record was made for a label that is now gone. Each
  // query has to notice that the combination is no longer the current one and answer null, 0 or
  // false before using the record's resource.
  EXPECT_EQ(tree.GetSelectedResource(), nullptr);
  EXPECT_EQ(tree.GetSelectedResources(list, true, nullptr), 0u);
  std::u16string text;
  int image = 0;
  EXPECT_FALSE(tree.GetItemTextAndImage(tree.GetSelectedItemData(), text, image));
  tree.Update(nullptr);
  EXPECT_EQ(tree.GetCombination(), nullptr);
}

// A pane's commands reach this recorder.
class RecordingCommands : public CProjectItemCommands {
 public:
  // Stands in for the document: every operation only notes its name and its resources and reports
  // success. Entry n of calls belongs to entry n of lists. The combination may be null, which then
  // counts as no project.
  explicit RecordingCommands(CCombination* c) : combination(c) {}
  bool CheckProjectExists(bool) override { return combination != nullptr; }
  bool IsVyProject() override { return combination && combination->GetDeviceType() == kDeviceVy; }
  CCombination* GetCombination() override { return combination; }
  bool ClipboardHasItems() override { return clipboard; }
  // ResourceList holds non-const pointers, hence the cast; the resource is only recorded, not
  // changed.
  bool CopyToClipboard(const CHalvornResource* r) override { return Note("copy", {const_cast<CHalvornResource*>(r)}); }
  // A null target is recorded as a list with one null entry, not as an empty list, and the tests
  // rely on that difference.
  bool PasteItems(CHalvornResource* target) override { return Note("paste", {target}); }
  bool NewItem(ResourceKind kind, CHalvornResource*) override { return Note("new" + std::to_string(kind), {}); }
  bool EditItem(const ResourceList& l) override { return Note("edit", l); }
  // The parent is not recorded itself; it only chooses the name, so a test can tell removing an
  // item inside a label from deleting the resource.
  bool DeleteItems(const ResourceList& l, CHalvornResource* parent) override {
    return Note(parent ? "delete-in-label" : "delete", l);
  }
  bool ShowItemProperties(const ResourceList& l, bool) override { return Note("properties", l); }
  bool SendToDevices(const ResourceList& l, bool) override { return Note("send", l); }
  bool ExamineLabels(const ResourceList& l) override { return Note("examine", l); }
  bool ImportFromFolder(ResourceKind kind) override { return Note("folder" + std::to_string(kind), {}); }

  bool Note(const std::string& what, const ResourceList& list) {
    calls.push_back(what);
    lists.push_back(list);
    return true;
  }
  CCombination* combination;
  bool clipboard = false;
  std::vector<std::string> calls;
  std::vector<ResourceList> lists;
};

class ProjectPane : public ProjectTree {
 protected:
  void SetUp() override {
    // The settings are global to the program and a test below switches OnChangeOpen, so they are
    // saved here and put back in TearDown.
    saved = QelGetDefaults();
    label = p.Label(1, u"A");
    other = p.Label(2, u"B");
    logo = p.Logo(4, u"L");
    code = p.Code(3, u"C");
    device = p.Dev(u"D");
    // This gives the logo two items, one in the root group and one inside label 001.A, which the
    // tests use to show that the pane treats them differently.
    logo->AddUser(label);
    tree.SetCombination(&p.combination, false);
    logic.showResourceProperties = [this](CHalvornResource* r, ResourceKind k) {
      shown.push_back({r, k});
    };
  }
  void TearDown() override { QelGetDefaults() = saved; }
  TreeHandle Root(ResourceKind kind) { return tree.FindGroupItem(0, kind); }
  // Compares the full text including the number, such as "001.A", among direct children only.
  // Without a match it returns 0, the handle for no item.
  TreeHandle Child(TreeHandle parent, const std::u16string& text) {
    for (TreeHandle c = control.FirstChild(parent); c; c = control.NextSibling(c))
      if (control.GetText(c) == text) return c;
    return 0;
  }
  // Moves the selection and then tells the logic about it, as a window would. Tests that only need
  // a selected item for a command call control.Select alone, since commands read the selection
  // from the tree.
  void Pick(TreeHandle item) {
    control.Select(item);
    logic.OnSelectionChanged(item);
  }
  // With a CommandUi the call asks for the state; with a null pointer it carries the command out.
  // The return value says whether the pane knows the id at all, so it is true for a disabled
  // command too.
  bool Enabled(int id) {
    CommandUi ui;
    EXPECT_TRUE(logic.OnCmdMsg(id, &ui)) << id;
    return ui.enabled;
  }

  Project p{kDeviceVy};
  ::CHalvornLabel *label = nullptr, *other = nullptr;
  CHalvornLogo* logo = nullptr;
  CHalvornCode* code = nullptr;
  CHalvornDevice* device = nullptr;
  RecordingCommands commands{&p.combination};
  // Takes the tree and the recorder, so it is declared after commands, which in turn needs p.
  CSolutionPaneLogic logic{tree, commands};
  std::vector<std::pair<CHalvornResource*, ResourceKind>> shown;
  CDefaultAttributes saved;
};

TEST_F(ProjectPane, SelectingShowsPropertiesAndOpensLabels) {
  QelGetDefaults().OnChangeOpen = true;
  const TreeHandle labelItem = Child(Root(kResourceLabel), u"001.A");
  Pick(labelItem);
  // Comparing the whole list proves that the selection caused exactly one call.
  ASSERT_EQ(commands.calls, std::vector<std::string>{"edit"});
  EXPECT_EQ(commands.lists[0], ResourceList{label});
  EXPECT_EQ(shown.back(), std::make_pair(static_cast<CHalvornResource*>(label), kResourceLabel));

  // Only label items open: a logo inside the label shows its properties alone.
  Pick(Child(tree.FindGroupItem(labelItem, kResourceLogo), u"0004.L"));
  ASSERT_EQ(commands.calls.size(), 1u);
  EXPECT_EQ(shown.back().first, logo);
  // The group: properties of nothing, no label opened.
  Pick(Root(kResourceLabel));
  EXPECT_EQ(shown.back(), std::make_pair(static_cast<CHalvornResource*>(nullptr), kResourceLabel));
  EXPECT_EQ(commands.calls.size(), 1u);

  // Locked: nothing at all.
  const size_t before = shown.size();
  // The lock suppresses the property display as well as the opening, so both counts must stay as
  // they were.
  logic.SetLocked(true);
  Pick(Child(Root(kResourceLabel), u"002.B"));
  EXPECT_EQ(shown.size(), before);
  EXPECT_EQ(commands.calls.size(), 1u);
  logic.SetLocked(false);

  // With the setting off, a label behaves like any other item: its properties are shown and it is
  // not opened.
  QelGetDefaults().OnChangeOpen = false;
  Pick(Child(Root(kResourceLabel), u"002.B"));
  EXPECT_EQ(commands.calls.size(), 1u);
  EXPECT_EQ(shown.back().first, other);
}

TEST_F(ProjectPane, ContextMenusOnlyForRootItems) {
  std::vector<int> ids;
  logic.showContextMenu = [&](const std::vector<MenuLine>& menu, int, int) {
    ids.clear();
    for (const MenuLine& l : menu) ids.push_back(l.id);
  };
  logic.OnRightClick(Root(kResourceLabel), 0, 0);
  EXPECT_EQ(ids, (std::vector<int>{32865, 32874, 32862, 32956, 32867, 0, 32855, 32873, 32872, 0, 32860}));
  // Emptied by hand because the callback clears ids only when it is called; the label menu from
  // above would otherwise still be there when no menu appears.
  ids.clear();
  const TreeHandle labelItem = Child(Root(kResourceLabel), u"001.A");
  logic.OnRightClick(Child(tree.FindGroupItem(labelItem, kResourceLogo), u"0004.L"), 0, 0);
  EXPECT_TRUE(ids.empty()) << "items inside a label get no menu";
  logic.OnRightClick(Child(Root(kResourceDevice), u"D"), 0, 0);
  EXPECT_EQ(ids, (std::vector<int>{32858, 32927, 32871, 0, 32860}));
  logic.OnRightClick(Root(kResourceCode), 0, 0);
  EXPECT_EQ(ids, (std::vector<int>{32854, 32859, 32956, 0, 32860}));
  EXPECT_EQ(SolutionPaneCommandIds().size(), 19u);
}

TEST_F(ProjectPane, EnableRulesFollowTheSelection) {
  const TreeHandle labelItem = Child(Root(kResourceLabel), u"001.A");
  const TreeHandle logoInLabel = Child(tree.FindGroupItem(labelItem, kResourceLogo), u"0004.L");
  struct Case {
    const char* what;
    TreeHandle item;
    bool clipboard;
    // edit, delete, send, examine, paste, replace, vynet, properties, xml, folder
    std::vector<bool> on;
  };
  // The order must match the columns of Case::on, since the loop pairs them by index. For example,
  // with a full clipboard 32872 is off and 32873 on for a label, and the other way round for the
  // label group.
  const std::vector<int> ids = {32859, 32860, 32874, 32867, 32872, 32873, 32956, 32871, 32868, 32863};
  const Case cases[] = {
      {"nothing", 0, true, {false, false, false, false, true, false, false, false, false, true}},
      {"label", labelItem, true, {true, true, true, true, false, true, true, true, true, false}},
      {"label group", Root(kResourceLabel), true, {false, true, true, true, true, false, false, true, false, true}},
      {"label group, empty clipboard", Root(kResourceLabel), false,
       {false, true, true, true, false, false, false, true, false, true}},
      {"logo in label", logoInLabel, false, {false, true, false, false, false, false, true, true, false, false}},
      {"code structure", Child(Root(kResourceCode), u"C"), false,
       {true, true, false, false, false, false, true, true, false, false}},
      {"device group", Root(kResourceDevice), false,
       {false, true, false, false, false, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    // Handle 0 in the first case clears the selection.
    control.Select(c.item);
    commands.clipboard = c.clipboard;
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(Enabled(ids[i]), c.on[i]) << c.what << " " << ids[i];
  }
  // Project-wide rules.
  EXPECT_TRUE(Enabled(32865));
  EXPECT_TRUE(Enabled(32861)) << "a Vy project has fonts";
  EXPECT_TRUE(Enabled(32862));
  // False means the id is not handled here, which differs from a known command that is disabled.
  EXPECT_FALSE(logic.OnCmdMsg(32806, nullptr)) << "not a command of the pane";
  // Both commands are enabled for this label in the table above, so the missing tree alone turns
  // them off.
  logic.treeExists = [] { return false; };
  control.Select(labelItem);
  EXPECT_FALSE(Enabled(32859));
  EXPECT_FALSE(Enabled(32860));
}

TEST_F(ProjectPane, CommandsHandTheSelectedResourcesOn) {
  // A group hands every resource of its kind on; a resource item itself.
  control.Select(Root(kResourceLabel));
  logic.OnCmdMsg(32874, nullptr);
  ASSERT_EQ(commands.calls.back(), "send");
  // Labels A and B, although only their group is selected.
  EXPECT_EQ(commands.lists.back().size(), 2u);
  const TreeHandle labelItem = Child(Root(kResourceLabel), u"001.A");
  const TreeHandle logoInLabel = Child(tree.FindGroupItem(labelItem, kResourceLogo), u"0004.L");
  control.Select(logoInLabel);
  logic.OnCmdMsg(32860, nullptr);
  // The selected logo lies inside a label, so that label is passed as the parent.
  EXPECT_EQ(commands.calls.back(), "delete-in-label");
  EXPECT_EQ(commands.lists.back(), ResourceList{logo});
  control.Select(Root(kResourceLogo));
  logic.OnCmdMsg(32863, nullptr);
  EXPECT_EQ(commands.calls.back(), "folder" + std::to_string(kResourceLogo));
  control.Select(labelItem);
  commands.clipboard = true;
  logic.OnCmdMsg(32873, nullptr);
  EXPECT_EQ(commands.calls.back(), "paste");
  EXPECT_EQ(commands.lists.back(), ResourceList{label});
  // Pasting as new passes no target even though a label is selected. The enable table has this
  // command off for a label item; running it directly does not consult that state.
  logic.OnCmdMsg(32872, nullptr);
  EXPECT_EQ(commands.lists.back(), ResourceList{nullptr});
  logic.OnCmdMsg(32855, nullptr);
  EXPECT_EQ(commands.calls.back(), "copy");
  logic.OnCmdMsg(32865, nullptr);
  EXPECT_EQ(commands.calls.back(), "new" + std::to_string(kResourceLabel));
  // The selection is still on the label, so the code structure recorded below comes from the
  // handle passed in.
  logic.OnDoubleClick(Child(Root(kResourceCode), u"C"));
  EXPECT_EQ(commands.calls.back(), "edit");
  EXPECT_EQ(commands.lists.back(), ResourceList{code});
  (void)device;
}

// The project document's side of the commands: project and family checks, and the clipboard
// counting as full only while it holds a record that reads back.
TEST(ProjectPaneDocument, ReachesTheProjectDocument) {
  CSolutionDoc* current = nullptr;
  // The callback is asked again for each command, so setting current further down is enough to
  // connect the document.
  CSolutionDocCommands commands([&] { return current; });
  EXPECT_FALSE(commands.CheckProjectExists(false));
  EXPECT_FALSE(commands.ClipboardHasItems());
  EXPECT_FALSE(commands.PasteItems(nullptr));
  CSolutionDoc doc;
  CMemoryClipboard clipboard;
  doc.GetSolution().SetClipboard(&clipboard);
  current = &doc;
  // A document without a combination does not count as a project yet.
  EXPECT_FALSE(commands.CheckProjectExists(false));
  CCombination* c = doc.AddCombination(kDeviceVy);
  EXPECT_TRUE(commands.CheckProjectExists(false));
  EXPECT_TRUE(commands.IsVyProject());
  EXPECT_EQ(commands.GetCombination(), c);
  EXPECT_FALSE(commands.ClipboardHasItems());
  // The right format but not a readable record, so checking that the format is present would not
  // be enough.
  clipboard.SetData(kSolutionClipboardFormat, {1, 2, 3});
  EXPECT_FALSE(commands.ClipboardHasItems()) << "a damaged record is nothing to paste";
  // The clipboard is declared after the document and is destroyed before it, so it is detached
  // here; the same goes for the host at the end.
  doc.GetSolution().SetClipboard(nullptr);

  // The item operations reach the document: a logo deleted after the question.
  struct Answer : CSolutionHost {
    bool yes = false;
    bool AskYesNo(const std::u16string&) override { return yes; }
  } host;
  doc.SetHost(&host);
  auto* logo = new CHalvornLogo;
  logo->SetNumber(7);
  logo->SetName(u"Kopf");
  ASSERT_TRUE(c->AddResource(logo, nullptr));
  // A declined question makes the command return false and leaves the logo in place.
  EXPECT_FALSE(commands.DeleteItems({logo}, nullptr));
  EXPECT_EQ(doc.FindResource(kResourceLogo, 7), logo) << "no is no";
  host.yes = true;
  EXPECT_TRUE(commands.DeleteItems({logo}, nullptr));
  // Looked up by kind and number, because the logo pointer must not be used after the deletion.
  EXPECT_EQ(doc.FindResource(kResourceLogo, 7), nullptr);
  EXPECT_FALSE(commands.EditItem({})) << "nothing chosen";
  doc.SetHost(nullptr);
}

}  // namespace
