// The label dialogs: the new label of every type (and of Ry terminals), the label properties,
// and the three variable choices, each reached through the command that opens it.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <wx/propgrid/propgrid.h>

#include "ShellFixture.h"
#include "app/LabelViewCommands.h"
#include "app/PropertyGroup.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/FrameShell.h"
#include "app/ui/LabelDialogs.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PropertiesPane.h"
#include "app/ui/QelView.h"
#include "codes/fielddb/VarFieldGroup.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/WxText.h"
#include "label/LayoutField.h"
#include "label/ui/DlgLabelNew.h"
#include "label/ui/DlgLabelOptions.h"
#include "label/ui/EditDimension.h"
#include "label/ui/FieldDialogs.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::WaitFor;
using L = CDlgLabelNew;

// Base fixture: the shell is started without a project, so a test makes its own with NewProject or
// ProjectWithLabels and calls Install after that when it opens dialogs through commands. Tests
// that construct a dialog directly need only the frame as parent.
class LabelDialogs : public uitest::Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    // A skip raised in the base SetUp returns from that function only, so it has to be asked for
    // here before anything is started.
    if (IsSkipped()) return;
    Start();
  }
  // Works on the project that is current at the time of the call, hence after NewProject. The
  // lambda asks for the frame each time a parent window is wanted instead of keeping a pointer.
  void Install() { InstallLabelDialogs(project(), [this]() -> wxWindow* { return &frame(); }); }
  // Returns a list built at the time of the call; a test calls it again after a command to see
  // what the command made.
  ResourceList Labels() {
    ResourceList list;
    project().Doc().ListResources(list, kResourceLabel, true);
    return list;
  }
  // Gives null for a resource that is not a label, which the tests check where a wrong type should
  // end them.
  static ::CHalvornLabel* AsLabel(CHalvornResource* r) { return dynamic_cast<::CHalvornLabel*>(r); }
  // Lengths go in and come out in micrometres, whatever unit the edit displays: 60000 is 60 mm.
  static void SetMm(CDlgLabelNew& d, L::Length which, MicrometreCoord value) { d.LengthEdit(which)->SetMicrometres(value); }
  static MicrometreCoord Mm(CDlgLabelNew& d, L::Length which) { return d.LengthEdit(which)->GetMicrometres(); }
};

// Runs the command twice: once cancelled, to show that neither label nor defaults change, and once
// confirmed, to follow the entered values into the label, the stored defaults and the registry.
TEST_F(LabelDialogs, NewLabelTakesTheDialogsAttributesAndStoresThemAsDefault) {
  app().NewProject(kDeviceVy);
  Install();
  CLayoutAttrs before;
  CDefaultAttributes::LoadLayoutDefaults(&before, kDeviceVy);
  // Cancel changes nothing.
  wxTEST_DIALOG(Execute(cmd::kNewLabel), Expect<CDlgLabelNew>([](CDlgLabelNew*) { return wxID_CANCEL; }));
  EXPECT_TRUE(Labels().empty());
  CLayoutAttrs same;
  CDefaultAttributes::LoadLayoutDefaults(&same, kDeviceVy);
  EXPECT_TRUE(same.IsEqual(before));

  wxTEST_DIALOG(Execute(cmd::kNewLabel), Expect<CDlgLabelNew>([&](CDlgLabelNew* d) {
                  EXPECT_TRUE(d->GetTitle().Contains("Vy-Auszeichnermodus")) << d->GetTitle();
                  EXPECT_EQ(CUtilsDlgItems::SelectedNumber(d->NumberCombo()), 1);  // number 32
                  EXPECT_FALSE(d->LengthEdit(L::kDistance)->IsShown());         // a labeller has no gap
                  // The selection counts from 0 and the numbers of this device from 32, so index
                  // 249 is number 281, which the finished label must report.
                  d->NumberCombo()->SetSelection(249);
                  // Slash and backslash are dropped from the name, not replaced: "Obst/Gemüse\"
                  // has to arrive as "ObstGemüse".
                  d->NameEdit()->SetValue(wxString::FromUTF8("Obst/Gemüse\\"));
                  d->ExtendedBox()->SetValue(true);
                  // Setting a check box from code sends no click event, so the handler is called
                  // by hand. The same holds for the other On... calls after a SetValue or
                  // SetSelection.
                  d->OnExtendedClicked();
                  SetMm(*d, L::kSizeX, 60000);
                  SetMm(*d, L::kSizeY, 40000);
                  SetMm(*d, L::kLabelX, 55000);
                  SetMm(*d, L::kLabelY, 30000);
                  SetMm(*d, L::kPosX, 70000);  // beyond the label
                  SetMm(*d, L::kPosY, 0);
                  EXPECT_FALSE(d->Confirm());  // the layout does not fit: refused
                  // 5 mm offset plus 55 mm layout is exactly the 60 mm of the label, so the
                  // largest layout that still fits is accepted.
                  SetMm(*d, L::kPosX, 5000);
                  EXPECT_TRUE(d->Confirm());
                  return wxID_OK;
                }));
  // Exactly one message means that the refused Confirm reported and the accepted one stayed
  // silent.
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), "Layout passt nicht auf das Etikett. Bitte Angaben korrigieren.");
  const ResourceList labels = Labels();
  ASSERT_EQ(labels.size(), 1u);
  ::CHalvornLabel* made = AsLabel(labels.front());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetNumber(), 281);
  EXPECT_EQ(made->GetName(), U16("ObstGemüse"));
  const CLayoutAttrs attrs = made->GetLayoutAttrs();
  EXPECT_EQ(attrs.SIZE_X, 60000);
  EXPECT_EQ(attrs.LABEL_X, 55000);
  EXPECT_EQ(attrs.POS_X, 5000);
  // The defaults are read back from the store, not from the dialog, and carry the cleaned name as
  // well.
  CLayoutAttrs stored;
  CDefaultAttributes::LoadLayoutDefaults(&stored, kDeviceVy);
  EXPECT_EQ(stored.SIZE_X, 60000);
  EXPECT_EQ(stored.NAME, U16("ObstGemüse"));
  // The state of the extended box is kept apart from the layout defaults, as a DWORD in the user's
  // registry settings.
  std::uint32_t flag = 0;
  EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER).ReadDword(u"SOFTWARE\\HALVORN\\Qelstudio\\Settings", u"DlgFlagsExtLayout", flag));
  EXPECT_EQ(flag, 1u);
}

// The dialog and the grid read alike: both with the user's separator (",", the German
// locale of the tests), and a length typed with it counts.
TEST_F(LabelDialogs, LengthsUseTheUsersDecimalSeparator) {
  app().NewProject(kDeviceVy);
  Install();
  // The unit is remembered because the test switches the pane to millimetres; the last line puts
  // it back.
  const int unit = QelGetDefaults().StatusBarUnit;
  frame().GetPropertiesPane()->SetUnit(kUnitMillimetres);
  // Declared outside the dialog's lambda so that the texts can still be compared once the dialog
  // has closed.
  wxString shown, typed;
  wxTEST_DIALOG(Execute(cmd::kNewLabel), Expect<CDlgLabelNew>([&](CDlgLabelNew* d) {
                  // Simulated keys go to the window with the keyboard focus, so the dialog must be
                  // on screen before the edit can receive them.
                  d->Show();
                  CEditDimension* width = d->LengthEdit(L::kSizeX);
                  shown = width->GetValue();
                  width->SetFocus();
                  // With the old text selected, typing replaces it instead of being added to it.
                  width->SelectAll();
                  wxUIActionSimulator sim;
                  sim.Text("62,5");
                  sim.Char(WXK_TAB);  // leaving the edit writes the standard form
                  // The simulated keys are handled later by the event loop, so the result is
                  // waited for rather than read at once.
                  EXPECT_TRUE(WaitFor([&] { return width->GetValue() == "62,50 mm"; }));
                  typed = width->GetValue();
                  EXPECT_TRUE(d->Confirm());
                  return wxID_OK;
                }));
  // The default width itself does not matter here; the pattern checks just the comma, the two
  // decimals and the unit.
  EXPECT_TRUE(shown.Matches("*,00 mm")) << shown;
  EXPECT_EQ(typed, "62,50 mm");
  const ResourceList labels = Labels();
  ASSERT_EQ(labels.size(), 1u);
  // "62,5" must be read as 62.5 mm. Were the comma not taken as the separator, the stored width
  // would not be 62500.
  EXPECT_EQ(AsLabel(labels.front())->GetLayoutAttrs().SIZE_X, 62500);
  // The label's own properties while no field is selected.
  CPropertiesPane* pane = frame().GetPropertiesPane();
  // Looks up group, item and property afresh on each call and returns an empty text while one of
  // them is absent, so WaitFor can poll it until the pane has been filled.
  auto widthText = [&]() -> wxString {
    CGridItem* g = pane->Group();
    const PropItem* item = g ? g->Find(99) : nullptr;
    wxPGProperty* p = item ? pane->PropertyAt(g->IndexOf(item)) : nullptr;
    return p ? p->GetValueAsString() : wxString();
  };
  // The grid writes the shortest form, "62,5 mm", where the dialog's edit pads to two decimals.
  EXPECT_TRUE(WaitFor([&] { return widthText() == "62,5 mm"; })) << widthText();
  frame().GetPropertiesPane()->SetUnit(unit);
}

// Leaving an edit adjusts the other lengths so that offset plus layout never exceeds the label in
// the cases below. The dialog is built directly and its handlers are called in the order a user
// would trigger them.
TEST_F(LabelDialogs, TheNewLabelDialogKeepsTheLayoutInsideTheLabel) {
  CDlgLabelNew d(&frame(), 40, kDeviceVy);
  // The combo's first number is 32, so label number 40 is the ninth entry.
  EXPECT_EQ(CUtilsDlgItems::SelectedNumber(d.NumberCombo()), 9);
  d.ExtendedBox()->SetValue(true);
  d.OnExtendedClicked();
  SetMm(d, L::kSizeX, 60000);
  SetMm(d, L::kPosX, 10000);
  SetMm(d, L::kLabelX, 55000);
  // 10 mm offset and 55 mm layout would need 65 mm on a 60 mm label. The offset just entered is
  // kept and the layout is cut to 50 mm.
  d.OnLengthLeft(L::kPosX);
  EXPECT_EQ(Mm(d, L::kLabelX), 50000);
  SetMm(d, L::kPosX, 70000);
  // An offset past the edge is itself pulled back to 60 mm, which leaves a layout width of 0 and
  // not a negative one.
  d.OnLengthLeft(L::kPosX);
  EXPECT_EQ(Mm(d, L::kPosX), 60000);
  EXPECT_EQ(Mm(d, L::kLabelX), 0);
  // Dots follow the print head chosen.
  d.ResolutionCombo()->SetSelection(d.ResolutionCombo()->FindString("12 Dots / mm"));
  d.OnResolutionChanged();
  d.DotButton()->SetValue(true);
  d.SetUnitDots();
  // 60 mm at 12 dots per mm gives 720 dots. BeforeFirst cuts off the unit, so the check does not
  // depend on its wording.
  EXPECT_EQ(d.LengthEdit(L::kSizeX)->GetValue().BeforeFirst(' '), "720");
}

// The stored defaults are chosen to disagree with what this device shows: another resolution, a
// layout narrower than the label and an offset. The dialog must override the layout values but
// hand the resolution back untouched.
TEST_F(LabelDialogs, AnFe2LabelStartsWithTheLayoutOfTheLabel) {
  CLayoutAttrs defaults;
  defaults.DEVICE_TYPE = kDeviceFe2;
  defaults.DPM = 12000;
  defaults.SIZE_X = 50000, defaults.LABEL_X = 40000, defaults.POS_X = 3000;
  // Has to come before the dialog is constructed, because the dialog takes its starting values
  // from the store.
  CDefaultAttributes::SaveLayoutDefaults(&defaults);
  CDlgLabelNew d(&frame(), 1, kDeviceFe2);
  EXPECT_EQ(d.ResolutionCombo()->GetStringSelection(), "8 Dots / mm");
  EXPECT_FALSE(d.ResolutionCombo()->IsEnabled());
  EXPECT_FALSE(d.FontPageCombo()->IsEnabled());
  EXPECT_FALSE(d.ExtendedBox()->IsEnabled());
  EXPECT_TRUE(d.LengthEdit(L::kDistance)->IsShown());
  // The layout width starts at the 50 mm of SIZE_X and the offset at 0; the stored 40 mm and 3 mm
  // are not shown.
  EXPECT_EQ(Mm(d, L::kLabelX), 50000);
  EXPECT_EQ(Mm(d, L::kPosX), 0);
  ASSERT_TRUE(d.Confirm());
  // The combo is locked at 8 dots, yet Confirm returns the 12000 that was stored: the displayed
  // resolution is not written into the attributes.
  EXPECT_EQ(d.GetAttrs().DPM, 12000);  // the stored resolution stays
}

TEST_F(LabelDialogs, AStandardLayoutGivesNameAndSizeAndTheLabelTakesIt) {
  app().NewProject(kDeviceVy);
  Install();
  wxTEST_DIALOG(Execute(cmd::kNewLabel), Expect<CDlgLabelNew>([&](CDlgLabelNew* d) {
                  d->UseStdBox()->SetValue(true);
                  d->OnUseStdClicked();
                  EXPECT_TRUE(d->SizeCombo()->IsEnabled());  // labellers have size variants
                  // While a standard layout is in use the sizes come from its table, so the edits
                  // are locked.
                  EXPECT_FALSE(d->LengthEdit(L::kSizeX)->IsEnabled());
                  const int at = d->StdLayoutCombo()->FindString("Halvorn 68 mm");
                  // An EXPECT and not an ASSERT, since ASSERT leaves with a plain return and this
                  // lambda has to return a dialog result.
                  EXPECT_NE(at, wxNOT_FOUND);
                  d->StdLayoutCombo()->SetSelection(at);
                  d->StdResolutionCombo()->SetSelection(0);  // 7,5 dots
                  d->SizeCombo()->SetSelection(3);
                  EXPECT_EQ(d->SizeCombo()->GetStringSelection(), "Size 4");
                  // Called once after layout, resolution and size are chosen, because the measures
                  // depend on the three together.
                  d->OnStdChoiceChanged(false);
                  // 490 dots / 7.5 per mm = 65.333 mm. At 8 dots per mm it would be 61.25 mm, so
                  // the value also proves which table was used.
                  EXPECT_EQ(Mm(*d, L::kSizeX), 65333);
                  EXPECT_EQ(Mm(*d, L::kLabelX), 65333);
                  EXPECT_EQ(Mm(*d, L::kSizeY), 54267);
                  EXPECT_EQ(d->NameEdit()->GetValue(), "Halvorn 68 mm");
                  EXPECT_TRUE(d->Confirm());
                  return wxID_OK;
                }));
  // The label the project made is the one the dialog showed: the 7,5-dot table in its fourth
  // size, 490 x 407 dots of 7,5 per mm.
  const ResourceList labels = Labels();
  ASSERT_EQ(labels.size(), 1u);
  ::CHalvornLabel* made = AsLabel(labels.front());
  ASSERT_NE(made, nullptr);
  const CLayoutAttrs attrs = made->GetLayoutAttrs();
  EXPECT_EQ(attrs.LABEL_X, 65333);
  EXPECT_EQ(attrs.SIZE_X, 65333);
  EXPECT_EQ(attrs.LABEL_Y, 54267);
  EXPECT_EQ(attrs.SIZE_Y, 54267);
  EXPECT_EQ(made->GetName(), u"Halvorn 68 mm");
  // The new label has been opened as well: its document is the one from which the fields are read
  // next.
  ASSERT_EQ(app().Documents().Count(), 1);
  CLabel* label = app().Documents().At(0)->GetLabel();
  ASSERT_NE(label, nullptr);
  // The growing text of the fourth size: 157 dots at 7,5 per mm, not at 8.
  CLayoutField* growing = label->FindFieldOfVariable(62);
  ASSERT_NE(growing, nullptr);
  const Rect r = growing->GetFieldAttrs()->rect;
  // 157 dots are about 20.93 mm at 7.5 per mm but 19.63 mm at 8, so a field built with the wrong
  // resolution fails here.
  EXPECT_EQ(r.bottom - r.top, DotsToMicrometres(157, 7500));
}

// The new-label dialog of a label printer is wide enough for its whole title beside the
// title bar's buttons, which a window manager would otherwise cut ("Neues Etik… ermodus)").
TEST_F(LabelDialogs, TheNewLabelDialogIsWideEnoughForItsTitle) {
  app().NewProject(kDeviceLabelPrinter);
  Install();
  wxTEST_DIALOG(Execute(cmd::kNewLabel), Expect<CDlgLabelNew>([](CDlgLabelNew* d) {
                  EXPECT_EQ(d->GetTitle().utf8_string(), "Neues Etikett erstellen (Etikettendruckermodus)");
                  // The title is measured in bold, since title bars may draw it that way and bold
                  // text generally runs wider.
                  wxFont bold = d->GetFont();
                  bold.MakeBold();
                  int w = 0, h = 0;
                  d->GetTextExtent(d->GetTitle(), &w, &h, nullptr, nullptr, &bold);
                  // Close and maximise buttons and the margins take a good 100 pixels.
                  EXPECT_GE(d->GetSize().x, w + 100);
                  return wxID_CANCEL;
                }));
}

// Defaults wider (or longer) than a terminal's label open the dialog at the family's limits:
// what the dialog shows is the label that OK makes.
TEST_F(LabelDialogs, TheNewRyLabelDialogShowsTheSizeTheFamilyAllows) {
  app().NewProject(kDeviceRy);
  Install();
  CLayoutAttrs defaults;
  CDefaultAttributes::LoadLayoutDefaults(&defaults, kDeviceRy);
  // 80 mm and 400 mm both lie above the family's limits of 54 mm and 300 mm, so each direction is
  // tested for its own cut.
  defaults.LABEL_X = defaults.SIZE_X = 80000;
  defaults.LABEL_Y = defaults.SIZE_Y = 400000;
  CDefaultAttributes::SaveLayoutDefaults(&defaults);
  wxTEST_DIALOG(Execute(cmd::kNewLabel), Expect<CDlgLabelNewRy>([](CDlgLabelNewRy* d) {
                  EXPECT_EQ(d->WidthEdit()->GetValue(), "54,00 mm");
                  EXPECT_EQ(d->HeightEdit()->GetMicrometres(), 300000);
                  d->Confirm();
                  return wxID_OK;
                }));
  const ResourceList labels = Labels();
  ASSERT_EQ(labels.size(), 1u);
  // The label gets the limited 54 mm, not the 80 mm still in the defaults when the dialog opened.
  EXPECT_EQ(AsLabel(labels.front())->GetLayoutAttrs().LABEL_X, 54000);
}

TEST_F(LabelDialogs, ANewRyLabelIsClampedAndNumberedByItsRegistrationCode) {
  app().NewProject(kDeviceRy);
  Install();
  wxTEST_DIALOG(Execute(cmd::kNewLabel), Expect<CDlgLabelNewRy>([](CDlgLabelNewRy* d) {
                  d->WidthEdit()->SetMicrometres(60000);
                  // Values set from code are limited only when the leave handler runs: 60 mm
                  // becomes 54 mm here.
                  d->OnWidthLeft();
                  EXPECT_EQ(d->WidthEdit()->GetValue(), "54,00 mm");
                  d->HeightEdit()->SetMicrometres(-5);
                  d->OnHeightLeft();
                  // A negative height is not raised to 0 but replaced by the greatest height, 300
                  // mm.
                  EXPECT_EQ(d->HeightEdit()->GetMicrometres(), 300000);
                  // The resolution is set before the switch to dots, as the conversion needs it:
                  // 54 mm x 8 = 432 dots.
                  d->SetResolution(8000);
                  d->DotButton()->SetValue(true);
                  d->SetUnitDots(true);
                  EXPECT_EQ(d->WidthEdit()->GetValue().BeforeFirst(' '), "432");
                  d->ApplicationCombo()->SetSelection(1);
                  // The code holds application and function in one hexadecimal digit each, both
                  // counted from 1: indices 1 and 10 give 2 and 11, so 0x2B, which is the label
                  // number 43 checked below.
                  d->FunctionCombo()->SetSelection(10);
                  d->NameEdit()->SetValue("Summe/");
                  d->Confirm();
                  return wxID_OK;
                }));
  const ResourceList labels = Labels();
  ASSERT_EQ(labels.size(), 1u);
  const CLayoutAttrs attrs = AsLabel(labels.front())->GetLayoutAttrs();
  EXPECT_EQ(attrs.LABEL_X, 54000);
  EXPECT_EQ(attrs.SIZE_X, 54000);
  // Label and layout share one size on these terminals: a single width and height fill the
  // attributes, and the offset is 0.
  EXPECT_EQ(attrs.SIZE_Y, 300000);
  EXPECT_EQ(attrs.POS_X, 0);
  EXPECT_EQ(AsLabel(labels.front())->GetLabelNumber(), 43);
  EXPECT_EQ(labels.front()->GetName(), u"Summe");
  CLayoutAttrs stored;
  CDefaultAttributes::LoadLayoutDefaults(&stored, kDeviceRy);
  EXPECT_EQ(stored.LABEL_X, 54000);
}

// With several labels the dialog shows a common state: differing flags appear as mixed and the
// fields that belong to a single label are locked. The second half checks how the boxes influence
// each other for one label.
TEST_F(LabelDialogs, LabelOptionsShowWhatTheLabelsShare) {
  ProjectWithLabels(3);
  const ResourceList labels = Labels();
  ASSERT_EQ(labels.size(), 3u);
  const int copies[] = {1, 2, 4};
  for (int i = 0; i < 3; ++i) {
    AsLabel(labels[i])->PRINTCOUNT = copies[i];
    // Just the middle label prints immediately, so the flags differ and the box must come up
    // undetermined.
    AsLabel(labels[i])->PRINTIMMED = i == 1;
  }
  CDlgLabelOptions d(&labels, false, &frame());
  EXPECT_EQ(d.ImmediateBox()->Get3StateValue(), wxCHK_UNDETERMINED);
  EXPECT_FALSE(d.ImmediateBox()->IsEnabled());
  EXPECT_FALSE(d.ActivateBox()->IsEnabled());
  EXPECT_FALSE(d.NameEdit()->IsEnabled());
  EXPECT_FALSE(d.NumberCombo()->IsEnabled());
  // The copies shown are the average in whole numbers: (1 + 2 + 4) / 3 is cut to 2.
  EXPECT_EQ(d.CopiesEdit()->GetValue(), "2");  // 7 / 3
  EXPECT_EQ(d.ModeText()->GetLabel(), "Vy-Auszeichnermodus");
  d.Confirm();
  // An untouched mixed box leaves Confirm as kOptionMixed, distinct from both yes and no.
  EXPECT_EQ(d.printImmediately, kOptionMixed);

  // One label: the boxes follow each other, and a click never leaves a box mixed.
  const ResourceList one = {labels[0]};
  CDlgLabelOptions single(&one, false, &frame());
  EXPECT_TRUE(single.ImmediateBox()->IsEnabled());
  single.ImmediateBox()->Set3StateValue(wxCHK_CHECKED);
  // Printing immediately requires an active label, so checking this box checks the other;
  // unchecking the active box below clears this one in turn.
  single.OnImmediateClicked();
  EXPECT_EQ(single.ActivateBox()->Get3StateValue(), wxCHK_CHECKED);
  single.ActivateBox()->Set3StateValue(wxCHK_UNCHECKED);
  single.OnActivateClicked();
  EXPECT_EQ(single.ImmediateBox()->Get3StateValue(), wxCHK_UNCHECKED);
  single.SendBox()->Set3StateValue(wxCHK_UNDETERMINED);
  // A click that would land on the mixed state is turned into unchecked.
  single.OnSendClicked();
  EXPECT_EQ(single.SendBox()->Get3StateValue(), wxCHK_UNCHECKED);
  // Text that does not begin with a number counts as 0 copies.
  single.CopiesEdit()->SetValue("x1");
  single.Confirm();
  EXPECT_EQ(single.copies, 0);
}

// Opens the properties by way of the document, so it covers the installed hook and the writing
// back into the label, not just the dialog's own members.
TEST_F(LabelDialogs, LabelOptionsReachTheLabelsThroughTheProject) {
  ProjectWithLabels(1);
  Install();
  const ResourceList labels = Labels();
  ASSERT_EQ(labels.size(), 1u);
  wxTEST_DIALOG(EXPECT_TRUE(project().Doc().ShowItemProperties(labels, false)),
                Expect<CDlgLabelOptions>([](CDlgLabelOptions* d) {
                  d->NameEdit()->SetValue("Brot/");
                  d->OnNameLeft();
                  EXPECT_EQ(d->NameEdit()->GetValue(), "Brot");
                  // Index 4 is label number 5, since the combo counts from 1.
                  d->NumberCombo()->SetSelection(4);
                  d->ImmediateBox()->Set3StateValue(wxCHK_CHECKED);
                  d->OnImmediateClicked();
                  // The leading number is taken and the rest ignored, so "3 Stück" gives 3.
                  d->CopiesEdit()->SetValue("3 Stück");
                  d->Confirm();
                  return wxID_OK;
                }));
  ::CHalvornLabel* label = AsLabel(Labels().front());
  EXPECT_EQ(label->GetName(), u"Brot");
  EXPECT_EQ(label->GetLabelNumber(), 5);
  EXPECT_EQ(label->PRINTIMMED, 1);
  // The test never touched this box; it was set by the click on the immediate box.
  EXPECT_EQ(label->PRINTACTIV, 1);
  EXPECT_EQ(label->PRINTCOUNT, 3);
}

// One label is enough to unlock the print boxes on a Vy device, but here they stay locked even so.
TEST_F(LabelDialogs, QoLabelOptionsOfferNinetyNineNumbers) {
  ProjectWithLabels(1, kDeviceQo);
  ResourceList labels = Labels();
  ASSERT_FALSE(labels.empty());
  const ResourceList one = {labels[0]};
  CDlgLabelOptions qo(&one, false, &frame());
  EXPECT_FALSE(qo.ImmediateBox()->IsEnabled());
  EXPECT_FALSE(qo.ActivateBox()->IsEnabled());
  EXPECT_EQ(qo.NumberCombo()->GetCount(), 99u);
}

TEST_F(LabelDialogs, RyLabelOptionsEditTheRegistrationCode) {
  app().NewProject(kDeviceRy);
  Install();
  ResourceList labels;
  wxTEST_DIALOG(Execute(cmd::kNewLabel), Expect<CDlgLabelNewRy>([](CDlgLabelNewRy* d) {
                  d->ApplicationCombo()->SetSelection(0);
                  d->FunctionCombo()->SetSelection(1);
                  d->Confirm();
                  return wxID_OK;
                }));
  labels = Labels();
  ASSERT_EQ(labels.size(), 1u);
  wxTEST_DIALOG(EXPECT_TRUE(project().Doc().ShowItemProperties(labels, false)),
                Expect<CDlgLabelOptionsRy>([](CDlgLabelOptionsRy* d) {
                  // Application index 0 and function index 1, each raised by one, form the digits
                  // 1 and 2 of 0x12. The code survived the trip through the label.
                  EXPECT_EQ(CUtilsDlgItems::GetRegistrationCode(d->ApplicationCombo(), d->FunctionCombo()), 0x12);
                  d->ApplicationCombo()->SetSelection(1);
                  d->FunctionCombo()->SetSelection(10);
                  d->Confirm();
                  EXPECT_EQ(d->registrationCode, 43);
                  return wxID_OK;
                }));
  EXPECT_EQ(AsLabel(Labels().front())->GetLabelNumber(), 43);
}

using uitest::SelectInTree;

// The variable dialogs on a Vy label with its own field database.
class FieldDialogs : public LabelDialogs {
 protected:
  void SetUp() override {
    LabelDialogs::SetUp();
    // The base SetUp may have skipped and returned without starting the shell, in which case there
    // is no frame to make a project in.
    if (IsSkipped()) return;
    ProjectWithLabels(1);
    view = frame().ActiveChild()->GetView();
    label = view->GetLabelObject();
    ASSERT_NE(label, nullptr);
    // A label without a field database is taken through two device types in turn; whether it then
    // offers the needed variables is decided by the search below.
    if (!label->GetFieldDatabase()) {
      label->ChangeDeviceType(1);
      label->ChangeDeviceType(2);
    }
    std::vector<CLayoutFieldVar*> vars;
    label->ListVariables(&vars);
    for (CLayoutFieldVar* v : vars) {
      // Ids from 900 upwards are left out. From the rest the first two variables of kind 4, the
      // text kind, and the first of another kind are kept.
      if (v->GetVariableId() >= 900) continue;
      if (v->GetKind() == 4 && !text) text = v;
      else if (v->GetKind() == 4 && !otherText) otherText = v;
      else if (v->GetKind() != 4 && !other) other = v;
    }
    // The tests depend on what the database holds, so a poor one skips them instead of failing
    // them.
    if (!text || !otherText || !other) GTEST_SKIP() << "the label's database lacks the variables";
  }
  void TearDown() override {
    // The choosers are static and would outlive this test's window, so they are emptied before the
    // shell is taken down.
    CQelView::SetVariableChoosers({});
    LabelDialogs::TearDown();
  }
  // Borrowed pointers into the open document; they start as null because the search in SetUp uses
  // null to tell that a place is still free.
  CQelView* view = nullptr;
  CLabel* label = nullptr;
  CLayoutFieldVar *text = nullptr, *otherText = nullptr, *other = nullptr;
};

TEST_F(FieldDialogs, TheFieldNumberChoosesTheVariable) {
  CDlgLayoutFieldCreation d(text->GetVariableId(), label, nullptr, kDeviceVy, &frame());
  ASSERT_EQ(d.GetChosen(), text);
  EXPECT_EQ(d.NumberEdit()->GetValue(), wxString::Format("%d", text->GetVariableId()));
  EXPECT_EQ(d.TypeText()->GetLabel(), "Text"); // the kind in words, no internal constant
  EXPECT_EQ(d.LengthText()->GetLabel(), wxString::Format("%u", text->GetLength()));
  // Zero, a negative number, plain text and a number that finds no variable each leave the earlier
  // choice as it was.
  for (const char* nothing : {"0", "-5", "abc", "899"}) {
    d.NumberEdit()->SetValue(nothing);
    d.OnNumberComplete();
    EXPECT_EQ(d.GetChosen(), text) << nothing;
  }
  d.NumberEdit()->SetValue(wxString::Format("%d", other->GetVariableId()));
  d.OnNumberComplete();
  EXPECT_EQ(d.GetChosen(), other);
  EXPECT_EQ(d.TypeText()->GetLabel(), ToWx(FieldKindText(other->GetKind())));
  long from = 0, to = 0;
  d.NumberEdit()->GetSelection(&from, &to);
  // The whole number is selected after a successful entry, so the next digits typed replace it.
  EXPECT_EQ(to - from, static_cast<long>(d.NumberEdit()->GetValue().length()));
  EXPECT_TRUE(d.Confirm());
  // A group chooses nothing: OK stays without effect.
  d.Tree()->SelectItem(d.Tree()->GetItemParent(d.Tree()->GetSelection()));
  EXPECT_FALSE(d.Confirm());
  EXPECT_EQ(d.NumberEdit()->GetValue(), "");
}

TEST_F(FieldDialogs, FieldTypeChangeListsTheFieldsKindAndChangesTheVariable) {
  ASSERT_TRUE(label->CreateField(text->GetVariableId(), Rect{1000, 1000, 30000, 8000}));
  label->RedoCommands();
  // The new field is the last in the label's list, and it is looked up after RedoCommands has
  // carried out the creation.
  CLayoutField* field = label->GetFieldAt(label->GetFieldCount(false) - 1);
  ASSERT_EQ(field->GetVariable(), text);
  {
    // The block closes this dialog before the command below opens one of its own.
    CDlgFieldAttr d(label, field, &frame());
    EXPECT_EQ(d.GetChosen(), text);
    EXPECT_EQ(d.KindText()->GetLabel(), "Feldtyp: Text");
    d.SameKindBox()->SetValue(true);
    d.OnSameKindClicked();
    EXPECT_EQ(d.GetChosen(), text);  // still among them
    // Only text variables are left.
    std::function<void(const wxTreeItemId&)> walk = [&](const wxTreeItemId& item) {
      wxTreeItemIdValue cookie;
      // Each level of the recursion has its own cookie, since the tree keeps its place among the
      // children there.
      for (wxTreeItemId c = d.Tree()->GetFirstChild(item, cookie); c.IsOk(); c = d.Tree()->GetNextChild(item, cookie)) {
        const auto id = static_cast<VariableId>(CUtilsDlgItems::TreeItemNumber(d.Tree(), c));
        // Groups carry the number 0 and are passed over, but their children are still visited.
        if (id) {
          EXPECT_EQ(label->FindVariable(id)->GetKind(), 4) << id;
        }
        walk(c);
      }
    };
    walk(d.Tree()->GetRootItem());
    d.Tree()->SelectItem(d.Tree()->GetItemParent(d.Tree()->GetSelection()));
    EXPECT_EQ(d.GetChosen(), nullptr);
    EXPECT_EQ(d.KindText()->GetLabel(), "Feldtyp: -");
  }
  // The view's command: a different variable becomes the field's, undoably.
  label->SelectOnly(field);
  wxTEST_DIALOG(Execute(cmd::kChangeFieldType), Expect<CDlgFieldAttr>([&](CDlgFieldAttr*) -> int {
                  return wxID_OK;  // the same variable: no change
                }));
  EXPECT_EQ(field->GetVariable(), text);
  wxTEST_DIALOG(Execute(cmd::kChangeFieldType), Expect<CDlgFieldAttr>([&](CDlgFieldAttr* d) {
                  EXPECT_TRUE(SelectInTree(d->Tree(), otherText->GetVariableId()));
                  return wxID_OK;
                }));
  // A field of the new variable takes the old one's place; undo brings the old one back.
  const int at = label->GetFieldCount(false) - 1;
  EXPECT_EQ(label->GetFieldAt(at)->GetVariable(), otherText);
  label->UndoCommands();
  // Compares the pointer, not just the variable: undo must put the same field object back, with
  // the rest of its state.
  EXPECT_EQ(label->GetFieldAt(at), field);
}

TEST_F(FieldDialogs, TheUserButtonKeepsItsVariableUnlessOneIsChosen) {
  {
    CDlgUserButtonDefine d(label, 777, &frame());  // unknown: group 1 is selected
    EXPECT_EQ(CUtilsDlgItems::TreeItemNumber(d.Tree(), d.Tree()->GetSelection()), 0);
    // A group is selected, not a variable, so Confirm has nothing to take over and the number
    // passed in stays, even an unknown one.
    d.Confirm();
    EXPECT_EQ(d.GetVariableId(), 777);
  }
  wxTEST_DIALOG(Execute(cmd::kDefineUserButton), Expect<CDlgUserButtonDefine>([&](CDlgUserButtonDefine* d) {
                  EXPECT_TRUE(SelectInTree(d->Tree(), other->GetVariableId()));
                  d->Confirm();
                  return wxID_OK;
                }));
  // The choice must reach both the running view and the stored setting, so that it is in effect at
  // once and can be read again later.
  EXPECT_EQ(view->Commands().userButtonVariable, other->GetVariableId());
  EXPECT_EQ(CLabelViewCommands::ReadSetting(CLabelViewCommands::kUserButton), other->GetVariableId());
}

}  // namespace
