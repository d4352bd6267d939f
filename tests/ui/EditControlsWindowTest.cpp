// The edit controls in a dialog of the test's own, driven with real key presses.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>

#include "WindowTest.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "codes/fielddb/VarFieldGroup.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/WxText.h"
#include "support/TempDir.h"

namespace {

using namespace qel;
using uitest::WaitFor;

// Checks text-entry controls and list-filling helpers against a live dialog. Each test gets a
// fresh dialog with four edits and a default OK button, whose handlers count OK presses and
// completed edits. The keyboard tests focus a control, send simulated keys, then wait until the
// text or a count shows the result. Focus has to come first, because simulated keys go to whatever
// window holds it. The path completion test calls the completer directly, and the list test adds
// its own controls to the dialog.
class EditControls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!uitest::HaveDisplay()) GTEST_SKIP() << "no display";
    // The accessor returns a reference to shared settings, so this assignment outlasts the call.
    // The paste test reads the same settings again, and its expected texts rely on the point as
    // separator.
    NumericLocale() = TYNumericLocale{u'.', u'-'};
    dlg = new wxDialog(nullptr, wxID_ANY, "Edit", wxDefaultPosition, wxSize(500, 300));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    numeric = new CNumericEdit(dlg, 101);
    enter = new CEnterEdit(dlg, 102);
    path = new CFilenameEdit(dlg, 103);
    combo = new CComboCompletion(dlg, 104);
    ok = new wxButton(dlg, wxID_OK, "OK");
    for (wxWindow* w : std::initializer_list<wxWindow*>{numeric, enter, path, combo, ok})
      sizer->Add(w, 0, wxEXPAND | wxALL, 2);
    dlg->SetSizer(sizer);
    // With a default button, a Return that the edit let through would press OK. That is what gives
    // the later checks for zero OK presses their meaning.
    dlg->SetDefaultItem(ok);
    // The handler doesn't call Skip(), so the dialog's own reaction to OK never runs. A stray
    // press therefore shows up in the count, not as a closed dialog.
    dlg->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { if (e.GetId() == wxID_OK) ++okPressed; });
    dlg->Bind(QEL_EVT_EDIT_COMPLETE, [this](wxCommandEvent& e) {
      ++completed;
      completedId = e.GetId();
    });
    dlg->Show();
    ASSERT_TRUE(WaitFor([&] { return dlg->IsShownOnScreen(); }));
    uitest::Pump(50);
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when dlg is still null. Destroy() on a top-level
    // window defers the deletion, so events are pumped afterwards; the child controls go with the
    // dialog.
    if (dlg) dlg->Destroy();
    uitest::Pump(20);
  }
  void FocusOn(wxWindow* w) {
    w->SetFocus();
    // Focus may arrive only after events are handled, so keys sent without this wait could land in
    // the previous control.
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == w; }));
  }

  wxDialog* dlg = nullptr;
  CNumericEdit* numeric = nullptr;
  CEnterEdit* enter = nullptr;
  CFilenameEdit* path = nullptr;
  CComboCompletion* combo = nullptr;
  wxButton* ok = nullptr;
  int okPressed = 0, completed = 0, completedId = 0;
};

TEST_F(EditControls, TheNumericEditTakesOnlyTheAllowedNumber) {
  numeric->SetDecimals(2);
  numeric->SetAllowNegative(false);
  FocusOn(numeric);
  wxUIActionSimulator sim;
  // Of these keys only 1 and 2 get in. The keypad decimal, 3 and 4 then make 12.34; the 5 would be
  // a third decimal and the minus is not allowed.
  for (int key : {'1', '2', 'a', ' '}) sim.Char(key);
  sim.Char('7', wxMOD_SHIFT);  // a digit key giving another character
  sim.Char(WXK_NUMPAD_DECIMAL);
  for (int key : {'3', '4', '5'}) sim.Char(key);
  sim.Char(WXK_NUMPAD_SUBTRACT);
  ASSERT_TRUE(WaitFor([&] { return numeric->GetValue() == "12.34"; })) << numeric->GetValue();
  // The text already reads 12.34 before the 5 and the minus need have been handled. Pumping and
  // comparing again catches a late key that changes it.
  uitest::Pump(50);
  EXPECT_EQ(numeric->GetValue(), "12.34");

  // A paste goes through the same rules: the text's separator stays, the surplus goes.
  numeric->SetInsertionPoint(1);
  // Position 1 lies between the 1 and the 2 of 12.34. Only the 7 goes in, which gives 172.34 and
  // leaves the caret behind it at 2.
  numeric->PasteNumber(NumericPrefix(u"  7.891x", false, 2, NumericLocale()));
  EXPECT_EQ(numeric->GetValue(), "172.34");
  EXPECT_EQ(numeric->GetInsertionPoint(), 2);
}

TEST_F(EditControls, EnterCompletesTheEditWithoutClosingTheDialog) {
  FocusOn(enter);
  wxUIActionSimulator sim;
  sim.Char('7');
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return completed == 1; }));
  EXPECT_EQ(completedId, 102);
  EXPECT_EQ(enter->GetValue(), "7");
  // The dialog has no Cancel button, and wxWidgets then lets Escape stand for OK by default. An
  // Escape passed on by the edit would therefore raise okPressed.
  sim.Char(WXK_ESCAPE);
  uitest::Pump(50);
  EXPECT_EQ(okPressed, 0);
  EXPECT_TRUE(dlg->IsShown());
  // Leaving the edit completes it too.
  FocusOn(numeric);
  // The count is cumulative: one from Return, the second from losing the focus.
  EXPECT_TRUE(WaitFor([&] { return completed == 2; }));
}

TEST_F(EditControls, ThePathEditShowsTheShortFormUnlessEdited) {
  // With no path set, the notice is the control's actual text, not a separate hint.
  EXPECT_EQ(path->GetValue(), wxString::FromUTF8("<Keine Informationen eingetragen>"));
  const std::u16string longPath = 
      u"/home/anwender/Etiketten/Projekte/Sommer/Markt/Filiale/Abteilung/Obst und Gemuese/Angebote der Woche/"
      u"Sonderpreise/Vorlagen/etikett.qel";
  // The trailing slash is dropped, so GetPath() returns the path without it. The shortened form
  // affects the displayed text only.
  path->SetPath(longPath + u"/", true);
  EXPECT_EQ(path->GetPath(), longPath);
  EXPECT_TRUE(path->GetValue().Contains("...")) << path->GetValue();
  EXPECT_TRUE(path->GetValue().EndsWith("/etikett.qel")) << path->GetValue();
  FocusOn(path);
  // Gaining the focus swaps the short form for the whole path, so editing never works on the text
  // with the dots.
  EXPECT_TRUE(WaitFor([&] { return FromWx(path->GetValue()) == longPath; })) << path->GetValue();
  wxUIActionSimulator sim;
  // The caret must be at the end so that Backspace removes the final l, turning .qel into .qe.
  path->SetInsertionPointEnd();
  sim.Char(WXK_BACK);
  sim.Char(WXK_RETURN);
  sim.Char(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return path->GetValue().EndsWith(".qe"); })) << path->GetValue();
  uitest::Pump(50);
  EXPECT_EQ(okPressed, 0);
  EXPECT_TRUE(dlg->IsShown());
  FocusOn(numeric);
  // After the focus leaves, GetPath() gives the edited path in full, one character shorter than
  // before.
  EXPECT_EQ(path->GetPath(), longPath.substr(0, longPath.size() - 1));
}

// What the path edit offers the toolkit's completion list while the user types.
TEST_F(EditControls, ThePathEditCompletesFromTheFileSystem) {
  qeltest::TempDir folder;
  std::filesystem::create_directories(folder.file("Sommer"));
  std::ofstream(folder.file("Sommer/Markt-Angebote.qel")) << "x";
  std::ofstream(folder.file("Sommer/Logo.bmp")) << "x";
  std::ofstream(folder.file("Sommer/.versteckt")) << "x";
  // Each call uses a new completer, so no result can depend on an earlier query. Names are
  // compared in the order they were offered.
  const auto offered = [](const std::string& typed) {
    CPathCompleter completer;
    wxArrayString names;
    completer.GetCompletions(wxString::FromUTF8(typed), names);
    std::vector<std::string> out;
    for (const wxString& n : names) out.push_back(n.utf8_string());
    return out;
  };
  const std::string base = folder.str();
  EXPECT_EQ(offered(base + "/Som"), std::vector<std::string>{base + "/Sommer/"}) << "a folder with its slash";
  // A trailing slash lists the folder's contents. The dot file is left out here and appears only
  // once the typed name itself starts with a dot, as in the .v query below.
  EXPECT_EQ(offered(base + "/Sommer/"), (std::vector<std::string>{base + "/Sommer/Logo.bmp", base + "/Sommer/Markt-Angebote.qel"}));
  EXPECT_EQ(offered(base + "/Sommer/M"), std::vector<std::string>{base + "/Sommer/Markt-Angebote.qel"});
  EXPECT_EQ(offered(base + "/Sommer/.v"), std::vector<std::string>{base + "/Sommer/.versteckt"});
  EXPECT_TRUE(offered(base + "/Winter/").empty());
  EXPECT_TRUE(offered("Sommer").empty()) << "no folder named";
}

TEST_F(EditControls, TheComboCompletesAndChoosesOnLeaving) {
  combo->Append("Apfel");
  combo->Append("Birne");
  // GetSelectedIndex() gives 0 even without a selection, so 0 alone doesn't prove that the first
  // entry was chosen.
  EXPECT_EQ(combo->GetSelectedIndex(), 0);  // nothing selected yet
  FocusOn(combo);
  wxUIActionSimulator sim;
  sim.Char('B', wxMOD_SHIFT);
  ASSERT_TRUE(WaitFor([&] { return combo->GetValue() == "Birne"; })) << combo->GetValue();
  long from = 0, to = 0;
  combo->GetSelection(&from, &to);
  // The selection from 1 to 5 covers the added "irne", so the next key typed replaces the
  // completion.
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 5);
  // After Backspace nothing completes until another key.
  sim.Char(WXK_BACK);
  // Backspace deletes the selected "irne" and leaves B. Completing again at once would bring it
  // straight back, hence the second check after pumping.
  ASSERT_TRUE(WaitFor([&] { return combo->GetValue() == "B"; })) << combo->GetValue();
  uitest::Pump(50);
  EXPECT_EQ(combo->GetValue(), "B");
  sim.Char('x');
  ASSERT_TRUE(WaitFor([&] { return combo->GetValue() == "Bx"; })) << combo->GetValue();
  FocusOn(numeric);
  // "Bx" is no entry, yet leaving the control settles on Birne at index 1 and replaces the typed
  // text.
  EXPECT_TRUE(WaitFor([&] { return combo->GetSelection() == 1; }));
  EXPECT_EQ(combo->GetValue(), "Birne");
}

TEST_F(EditControls, TheDialogListsAreFilledWithTheirNumbers) {
  auto* resolution = new wxChoice(dlg, wxID_ANY);
  // 9000 is not among the offered resolutions as such; the selection lands on the 8 dots entry.
  EXPECT_TRUE(CUtilsDlgItems::FillDotsPerMeterCombo(resolution, 9000));
  EXPECT_EQ(resolution->GetStringSelection(), "8 Dots / mm");
  EXPECT_TRUE(CUtilsDlgItems::FillDotsPerMeterCombo(resolution, 12000));
  EXPECT_EQ(resolution->GetCount(), 4u);
  // The number belonging to the entry is returned, not its position in the list.
  EXPECT_EQ(CUtilsDlgItems::SelectedNumber(resolution), 12000);

  auto* application = new wxChoice(dlg, wxID_ANY);
  auto* function = new wxChoice(dlg, wxID_ANY);
  CUtilsDlgItems::FillApplicationCombo(application, 0x2B);
  CUtilsDlgItems::FillRegistrationFunctionCombo(function, 0x2B);
  // The code is split over the two lists and put together again: 0x2B is 43.
  EXPECT_EQ(CUtilsDlgItems::GetRegistrationCode(application, function), 43);
  application->SetSelection(0);
  function->SetSelection(1);
  // Positions 0 and 1 give the hex digits 1 and 2, application first, so the code is 0x12. A
  // missing list gives 0.
  EXPECT_EQ(CUtilsDlgItems::GetRegistrationCode(application, function), 0x12);
  EXPECT_EQ(CUtilsDlgItems::GetRegistrationCode(application, nullptr), 0);

  auto* numbers = new wxComboBox(dlg, wxID_ANY);
  EXPECT_TRUE(CUtilsDlgItems::FillLabelNumberCombo(numbers, kDeviceQo, 300));
  EXPECT_EQ(numbers->GetCount(), 99u);
  EXPECT_EQ(numbers->GetSelection(), 0);  // out of range: the first
  // The list is emptied before it is filled for the other device, whose range does include 200.
  numbers->Clear();
  CUtilsDlgItems::FillLabelNumberCombo(numbers, kDeviceVy, 200);
  EXPECT_EQ(CUtilsDlgItems::SelectedNumber(numbers), 200);

  auto* pages = new wxChoice(dlg, wxID_ANY);
  EXPECT_TRUE(CUtilsDlgItems::FillFontPageCombo(pages, 1, kDeviceVy));
  EXPECT_GT(pages->GetCount(), 1u);
  EXPECT_EQ(CUtilsDlgItems::SelectedNumber(pages), 1);

  auto* tree = new wxTreeCtrl(dlg, wxID_ANY, wxDefaultPosition, wxSize(200, 200), wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT);
  CVarFieldGroup article(1, kDeviceVy, 0, u"Artikel"), empty(2, kDeviceVy, 0, u"Leer");
  CLayoutFieldVar name, price;
  name.SetVariableId(12), name.SetName(u"Name"), name.SetGroup(1), name.SetKind(4);
  price.SetVariableId(20), price.SetName(u"Preis"), price.SetGroup(1), price.SetKind(4);
  // The fields are passed with price first, yet Name ends up first in the group. The 20 is the
  // variable id to select, which is Preis.
  EXPECT_TRUE(CUtilsDlgItems::FillFieldSelectionTree(tree, {&price, &name}, {&empty, &article}, 20, 0));
  const wxTreeItemId selected = tree->GetSelection();
  ASSERT_TRUE(selected.IsOk());
  EXPECT_EQ(tree->GetItemText(selected), "Preis");
  EXPECT_EQ(CUtilsDlgItems::TreeItemNumber(tree, selected), 20);
  EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 1u);  // the empty group is gone
  wxTreeItemIdValue cookie;
  const wxTreeItemId group = tree->GetFirstChild(tree->GetRootItem(), cookie);
  // Group items carry the number 0, which tells them apart from fields, whose items give their
  // variable id.
  EXPECT_EQ(CUtilsDlgItems::TreeItemNumber(tree, group), 0);
  EXPECT_EQ(tree->GetItemText(tree->GetFirstChild(group, cookie)), "Name");
  // The field belongs to group 1, but no groups are passed, so the call reports false even though
  // id 12 is in the field list.
  EXPECT_FALSE(CUtilsDlgItems::FillFieldSelectionTree(tree, {&name}, {}, 12, 0));
}

}  // namespace
