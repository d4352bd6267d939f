// The code-structure windows on a real Vy project: cells of the editor typed in place (a
// refused character dropped, Escape keeping the cell), the structure coming back as the
// model's XML after the question for a faulty one; a new structure made through the
// new-structure dialog landing in the project; the label view's context command reaching
// the editor.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <string>

#include "ShellFixture.h"
#include "label/LayoutFieldCode.h"
#include "WindowTest.h"
#include "app/LabelDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/QelView.h"
#include "codes/fielddb/CedListFieldData.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "devres/ui/CsChoice.h"
#include "devres/ui/DlgCodestructure.h"
#include "devres/ui/DlgCodestructureNew.h"
#include "devres/ui/DlgCodestructureRy.h"
#include "devres/codestructures/CsManager.h"
#include "devres/resources/HalvornCode.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/EditControls.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "label/ui/FieldDialogs.h"
#include "project/Combination.h"
#include "project/ui/DlgSolutionNew.h"
#include "support/AnswerFileDialogs.h"
#include "support/TempDir.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::Script;
using uitest::WaitFor;

// Field number under which StoreStructure files a structure and which goes into the field record.
// The dialogs and manager lookups further down pass the same number, because a structure is found
// by field number and structure number together.
constexpr std::int32_t kField = 31;

// Fixture for a running shell with a fresh project of one device family. The accessors look up the
// combination and its manager anew on each call instead of keeping pointers, so a test works on
// the project that is current at that moment. Tests put a structure in with StoreStructure or make
// one through the dialogs, and find a saved one again with CodeNamed.
class CodeStructures : public uitest::Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    // A skip inside Shell::SetUp only leaves that function, so control comes back here. Without
    // this check the shell would be started in an environment the base class has just declined.
    if (IsSkipped()) return;
    Start();
    // Family() is virtual, and SetUp runs after the whole object is constructed, so a derived
    // fixture's family is the one used here.
    app().NewProject(Family());
    // The combination is asserted first because Manager() dereferences it without a check. A fatal
    // failure in SetUp also keeps the test body from running, so the tests use both without asking
    // again.
    ASSERT_NE(Combination(), nullptr);
    ASSERT_NE(Manager(), nullptr);
  }
  virtual DeviceType Family() const { return kDeviceVy; }
  CCombination* Combination() { return project().Doc().GetCurrentCombination(); }
  // The cast gives null when the combination's manager is of another class, which SetUp turns into
  // a failure.
  CCsManager* Manager() { return dynamic_cast<CCsManager*>(Combination()->GetCodeStructureManager()); }
  CHalvornCode* CodeNamed(const std::u16string& name) {
    ResourceList codes;
    // Lists the code resources and returns the first whose name matches exactly, letter case
    // included. Null means either that no resource has the name or that the one found is not a
    // CHalvornCode.
    Combination()->ListResources(codes, kResourceCode, true);
    for (CHalvornResource* r : codes)
      if (r->GetName() == name) return dynamic_cast<CHalvornCode*>(r);
    return nullptr;
  }
  // Types one character into the focused editor as the keyboard does.
  static void Type(wxWindow* editor, wxChar c) {
    // The event is built by hand and handled before this function returns, so the caller can check
    // the editor right after a key without waiting for the event loop.
    wxKeyEvent key(wxEVT_CHAR);
    key.m_uniChar = c;
    // A character outside ASCII has no key code of its own and travels in m_uniChar alone: '1'
    // sets both members to 49, while U+00E9 (233) sets the key code to WXK_NONE.
    key.m_keyCode = c < 128 ? static_cast<int>(c) : static_cast<int>(WXK_NONE);
    key.SetEventObject(editor);
    editor->ProcessWindowEvent(key);
  }
  // A project structure of the Vy family for the code field, stored in the project's manager;
  // the field record that the editor opens on it.
  CCodeFieldData StoreStructure(CCodeStructure& cs, const std::u16string& name, std::int32_t symbology,
                                CodeStructureLines lines) {
    // The number must be set before storing, since the field record below refers to the structure
    // by number and not by address. The caller's object is changed too, so tests can compare with
    // cs.GetNumber() afterwards.
    cs.SetNumber(Manager()->GetFreeNumber());
    cs.SetName(name);
    cs.SetSymbology(symbology);
    cs.SetDeviceMask(CodeDeviceMaskOf(kDeviceVy));
    cs.GetLines(CCodeStructure::kPartFirst) = std::move(lines);
    // EXPECT and not ASSERT, because the fatal macros return without a value and this function has
    // to return a record.
    EXPECT_TRUE(Manager()->StoreCodeStructure(kField, &cs));
    CCodeFieldData field;
    field.SetCodeFieldNumber(kField);
    field.SetProjectStructureNumber(cs.GetNumber());
    field.SetDeviceType(kDeviceVy);
    return field;
  }
  // Return and Escape go in as wxEVT_CHAR_HOOK, the event wx sends ahead of the normal key events,
  // whereas Type sends wxEVT_CHAR. Only the key code is set, as these keys stand for no character
  // to insert.
  static void Press(wxWindow* editor, int keyCode) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = keyCode;
    key.SetEventObject(editor);
    editor->ProcessWindowEvent(key);
  }
};

// Two equal lines go into the dialog. The first is changed to 123, and the second is edited twice
// and given up twice. The result must therefore differ from the stored structure in exactly one
// value, which the XML comparison at the end checks.
TEST_F(CodeStructures, CellsTypedInPlaceComeBackAsTheModelsXml) {
  CCodeStructure cs;
  CCodeStructureLine constant;
  constant.CODEINHALT = 2;
  constant.WERT = u"9";
  // Both rows start as copies of the same line, so an edit that reached the wrong row would show
  // up in the comparison.
  const CCodeFieldData field = StoreStructure(cs, u"Preiscode", 300, {constant, constant});
  CCedListFieldData contents;

  CDlgCodestructure dlg(&frame(), Manager(), &contents, field);
  CCedListCtrl* list = dlg.Lines();
  EXPECT_EQ(SelectedData(dlg.StructureChoice()), cs.GetNumber());
  EXPECT_EQ(SelectedData(dlg.TypeChoice()), 300);
  EXPECT_FALSE(dlg.SecondPartButton()->IsEnabled());
  // Fatal, because the steps below address rows 0 and 1 directly.
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetItemText(0, 4), "9");

  // A failed ASSERT inside the lambda leaves only the lambda. The flag is set after the last cell
  // check, so the test function can tell whether the steps got that far.
  bool typed = false;
  // The answer is queued before the dialog runs, because the question comes up in the middle of
  // handling OK, when the test has no chance to reply.
  messages->Answer(IDYES);  // keep the faulty structure on OK
  // ShowModal blocks, so the steps are queued first and run from the dialog's own event loop.
  // Capturing by reference is fine here since the locals live until ShowModal has returned.
  wxTheApp->CallAfter([&] {
    ASSERT_TRUE(WaitFor([&] { return dlg.IsShownOnScreen(); }));
    // The first row is focused: a real click on its value cell opens the text editor there.
    wxRect cell;
    ASSERT_TRUE(list->GetSubItemRect(0, 4, cell));
    // The cell rectangle is relative to the list, while the mouse simulator needs screen
    // coordinates. Aiming at the middle keeps the click away from the cell's borders.
    const wxPoint target = list->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(target);
    sim.MouseClick();
    // A simulated click arrives through the event queue, so the editor does not exist yet when
    // MouseClick returns.
    ASSERT_TRUE(WaitFor([&] { return dynamic_cast<CInPlaceEdit*>(list->GetInPlaceEditor()) != nullptr; }));
    auto* edit = dynamic_cast<CInPlaceEdit*>(list->GetInPlaceEditor());
    EXPECT_EQ(edit->GetItem(), 0);
    EXPECT_EQ(edit->GetSubItem(), 4);
    // The editor's rectangle is relative to the item window, so the click point is converted to
    // that window and tested as a rectangle of one pixel.
    EXPECT_TRUE(edit->GetRect().Intersects(wxRect(list->ItemWindow()->ScreenToClient(target), wxSize(1, 1))))
        << "the editor lies over the clicked cell";
    edit->SetValue(wxString());
    // Five characters are typed: two digits, an ASCII letter, a letter outside ASCII and a digit.
    // Dropping both letters leaves 123, and the last digit shows that typing goes on after a
    // refusal.
    for (wxChar c : wxString::FromUTF8("12a\u00e93")) Type(edit, c);
    EXPECT_EQ(edit->GetValue(), "123") << "EAN 13 takes digits only";
    // Read before Return is pressed, so it is typing alone, not the closing of the editor, that
    // has written the line.
    EXPECT_EQ(dlg.Editing().Current()->GetLines(1)[0].WERT, u"123") << "the line follows every key";
    Press(edit, WXK_RETURN);
    EXPECT_EQ(list->GetItemText(0, 4), "123");
    // The rows now hold 123 and 9, four digits in all, which is far from enough for an EAN 13.
    EXPECT_EQ(dlg.Status()->GetLabel(), "Codestring zu kurz");

    // Escape in the second row's element list keeps the cell.
    EXPECT_TRUE(WaitFor([&] { return list->GetInPlaceEditor() == nullptr; }));
    // The first editor is gone by now, so the one fetched after EditCell can only be the new one.
    // The state is set for selection and focus together, as a user's click on the row would do.
    list->SetItemState(1, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    ASSERT_TRUE(list->EditCell(1, 1));
    auto* names = dynamic_cast<CInPlaceList*>(list->GetInPlaceEditor());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetStringSelection(), "Konstante");
    // The selection is moved before Escape so that there is a pending choice for Escape to deal
    // with.
    names->SetSelection(0);
    Press(names, WXK_ESCAPE);
    EXPECT_EQ(list->GetItemText(1, 1), "Konstante");
    EXPECT_FALSE(list->EditCell(1, 0)) << "the hidden position column never gets an editor";
    // A long text widens the editor up to the list's right edge, no further; Escape gives
    // the line its value back.
    EXPECT_TRUE(WaitFor([&] { return list->GetInPlaceEditor() == nullptr; }));
    ASSERT_TRUE(list->EditCell(1, 4));
    auto* value = dynamic_cast<CInPlaceEdit*>(list->GetInPlaceEditor());
    ASSERT_NE(value, nullptr);
    const int narrow = value->GetSize().x;
    // With the caret at the end the keys are appended to the existing 9. One character plus eighty
    // typed gives the 81 expected in the line below.
    value->SetInsertionPointEnd();
    for (int i = 0; i < 80; ++i) Type(value, '1');
    EXPECT_GT(value->GetSize().x, narrow);
    // GetRight() is the last pixel inside the rectangle, so one is added to compare it with a
    // width: an editor at x 100 and 50 wide has its right at 149 and ends at 150.
    EXPECT_LE(value->GetRect().GetRight() + 1, list->ItemWindow()->GetClientSize().x);
    EXPECT_EQ(dlg.Editing().Current()->GetLines(1)[1].WERT.size(), 81u);
    Press(value, WXK_ESCAPE);
    EXPECT_EQ(list->GetItemText(1, 4), "9");
    // Typing had already put 81 characters into the line, so hiding the editor would not be
    // enough. Escape has to write the old value back, and both the cell and the line are checked
    // for it.
    EXPECT_EQ(dlg.Editing().Current()->GetLines(1)[1].WERT, u"9");
    typed = true;
    // OK: the question for the faulty structure, answered with Yes.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    // The event names the button as its source, as a real click does. The question for the faulty
    // structure is asked and answered inside the ProcessWindowEvent call that follows.
    ok.SetEventObject(dlg.FindWindow(wxID_OK));
    dlg.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
  });
  ASSERT_EQ(dlg.ShowModal(), wxID_OK);
  ASSERT_TRUE(typed);
  // Exactly one message in the whole run: neither the refused letters nor the short code string
  // brought up a box while the cells were edited.
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), "Fehler in Codestruktur. Trotzdem übernehmen?");

  CCodeStructure result;
  ASSERT_TRUE(dlg.GetResult(&result));
  // The test's own structure still holds 9 in both lines, so replacing the first value turns it
  // into the expected result. Comparing XML covers whatever else the structure writes there, not
  // just the two values.
  cs.GetLines(CCodeStructure::kPartFirst)[0].WERT = u"123";
  std::u16string expected, got;
  ASSERT_TRUE(cs.GetXml(expected));
  ASSERT_TRUE(result.GetXml(got));
  EXPECT_EQ(Utf16ToUtf8(got), Utf16ToUtf8(expected));
}

// A row given another "Code-Inhalt" in its cell keeps nothing of its former element: no value
// in a "Wert" cell that is then read-only, none counted in the code string.
TEST_F(CodeStructures, ElementChosenInACellDropsTheFormerValue) {
  CCodeStructure cs;
  CCodeStructureLine first, gtin;
  first.CODEINHALT = gtin.CODEINHALT = 2;
  first.WERT = u"123456";
  // Thirteen digits, which is what AI01 needs from the lines after it. If the 123456 of the first
  // row were still counted there would be nineteen, and the status text would not be empty.
  gtin.WERT = u"0950110153000";
  const CCodeFieldData field = StoreStructure(cs, u"GS1", 302, {first, gtin});
  CCedListFieldData contents;

  CDlgCodestructure dlg(&frame(), Manager(), &contents, field);
  CCedListCtrl* list = dlg.Lines();
  ASSERT_EQ(list->GetItemCount(), 2);
  bool done = false;
  wxTheApp->CallAfter([&] {
    ASSERT_TRUE(WaitFor([&] { return dlg.IsShownOnScreen(); }));
    list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    ASSERT_TRUE(list->EditCell(0, 1));
    auto* names = dynamic_cast<CInPlaceList*>(list->GetInPlaceEditor());
    ASSERT_NE(names, nullptr);
    ASSERT_TRUE(names->SetStringSelection("AI01"));
    Press(names, WXK_RETURN);
    // The new name may reach the cell after Press has returned, so it is waited for. The checks
    // below depend on the change being finished.
    EXPECT_TRUE(WaitFor([&] { return list->GetItemText(0, 1) == "AI01"; }));
    EXPECT_EQ(list->GetItemText(0, 4), "") << "the former value is gone";
    // The cell could be blank while the line still holds the old digits, so the line itself is
    // checked as well.
    EXPECT_EQ(dlg.Editing().Current()->GetLines(1)[0].WERT, u"");
    EXPECT_EQ(dlg.Status()->GetLabel(), "") << "AI01 and its 13 digits";
    EXPECT_FALSE(list->EditCell(0, 4)) << "AI01 takes no value of its own";
    done = true;
    // The dialog is left with Cancel because everything of interest was read while it was open.
    dlg.EndModal(wxID_CANCEL);
  });
  dlg.ShowModal();
  EXPECT_TRUE(done);
}

TEST_F(CodeStructures, NewStructureThroughTheDialogLandsInTheProject) {
  int opened = 0;
  // The expectations are used in the order the dialogs open. The editor comes first, and its
  // NewStructure() call opens the second dialog, so the second lambda runs while the first is
  // still in progress.
  wxTEST_DIALOG(EXPECT_TRUE(project().Doc().GetSolution().NewCodeStructure()),
                Expect<CDlgCodestructure>([&](CDlgCodestructure* d) {
                  ++opened;
                  EXPECT_EQ(SelectedData(d->StructureChoice()), 0) << "the field's standard structure";
                  EXPECT_FALSE(d->AppendButton()->IsEnabled()) << "shown read-only";
                  EXPECT_TRUE(d->NewButton()->IsEnabled());
                  d->NewStructure();
                  EXPECT_EQ(SelectedData(d->StructureChoice()), 1);
                  EXPECT_TRUE(d->AppendButton()->IsEnabled());
                  d->AppendLine();
                  EXPECT_EQ(d->Lines()->GetItemCount(), 1);
                  // Returning wxID_OK only sets what ShowModal reports. No button is pressed, so
                  // the saving has to be triggered by calling Confirm() here, and likewise in the
                  // nested dialog.
                  EXPECT_TRUE(d->Confirm());
                  return wxID_OK;
                }),
                Expect<CDlgCodestructureNew>([](CDlgCodestructureNew* n) {
                  EXPECT_EQ(n->GetTitle(), "Neue Codestruktur anlegen");
                  EXPECT_EQ(n->NameEdit()->GetValue(), "Codestruktur 1");
                  EXPECT_TRUE(n->EmptyButton()->GetValue());
                  n->NameEdit()->SetValue("Code 39 Kasse");
                  n->EmptyButton()->SetValue(true);
                  // SelectByData picks the entry by the number attached to it, so the test does
                  // not depend on the order of the list.
                  EXPECT_TRUE(SelectByData(n->TypeChoice(), 305));
                  EXPECT_TRUE(n->Confirm());
                  EXPECT_EQ(n->GetAnswer().choice, 0);
                  EXPECT_EQ(n->GetAnswer().codeType, 305);
                  return wxID_OK;
                }));
  EXPECT_EQ(opened, 1);
  CHalvornCode* made = CodeNamed(u"Code 39 Kasse");
  ASSERT_NE(made, nullptr) << "saved into the project's code structures";
  EXPECT_EQ(made->GetNumber(), 1);
  CCodeStructure stored;
  // The stored XML is loaded into a fresh structure, so the checks see what was saved and not an
  // object the dialog may have left behind. The single line is the one from AppendLine().
  ASSERT_TRUE(stored.LoadXmlString(made->GetXml()));
  EXPECT_EQ(stored.GetSymbology(), 305);
  EXPECT_EQ(stored.GetLines(1).size(), 1u);
  EXPECT_FALSE(stored.IsUnsaved());

  // The name is taken now, in any letter case; the type chosen last comes first.
  CDlgCodestructureNew again(&frame(), Manager(), kField, 1);
  EXPECT_EQ(SelectedData(again.TypeChoice()), 305);
  again.NameEdit()->SetValue("code 39 KASSE");
  // Cleared so that the count of one below belongs to this Confirm() alone.
  messages->clear();
  EXPECT_FALSE(again.Confirm());
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), "Codestruktur existiert bereits. Bitte wählen sie einen anderen Namen.");
  CDlgCodestructureNew rename(&frame(), Manager(), kField, 1, true);
  EXPECT_EQ(rename.GetTitle(), "Codestrukturen bearbeiten");
  EXPECT_EQ(rename.NameEdit()->GetValue(), "Code 39 Kasse");
  EXPECT_FALSE(rename.TypeChoice()->IsEnabled());
  rename.NameEdit()->SetValue("");
  EXPECT_TRUE(rename.Confirm()) << "rename mode checks nothing";

  // Cancelled: a structure made meanwhile is dropped again.
  wxTEST_DIALOG(EXPECT_FALSE(project().Doc().GetSolution().NewCodeStructure()),
                Expect<CDlgCodestructure>([](CDlgCodestructure* d) {
                  d->NewStructure();
                  return wxID_CANCEL;
                }),
                Expect<CDlgCodestructureNew>([](CDlgCodestructureNew* n) {
                  n->NameEdit()->SetValue("verworfen");
                  EXPECT_TRUE(n->Confirm());
                  return wxID_OK;
                }));
  // Looked up in two ways, by name among the project's resources and by number in the manager.
  // Number 1 was taken by the first structure, so 2 is the number the dropped one would have had.
  EXPECT_EQ(CodeNamed(u"verworfen"), nullptr);
  EXPECT_EQ(Manager()->GetCodeStructure(kField, 2), nullptr);
}

TEST_F(CodeStructures, ContextCommandOfABarcodeOpensTheEditor) {
  Execute(cmd::kNewLabel);
  ASSERT_TRUE(WaitFor([&] { return frame().ActiveChild() != nullptr; }));
  CQelView* view = frame().ActiveChild()->GetView();
  CLabel* label = view->GetLabelObject();
  ASSERT_NE(label, nullptr);
  // The rectangle is given in dots and converted, since CreateField takes micrometres. The field
  // is counted and fetched only after RedoCommands().
  ASSERT_TRUE(label->CreateField(31, label->RectDotsToMicrometres(Rect{20, 20, 300, 150})));
  label->RedoCommands();
  ASSERT_EQ(label->GetFieldCount(false), 1);
  CLayoutField* code = label->GetFieldAt(0);
  ASSERT_EQ(code->GetKind(), 6);
  label->SelectOnly(code);
  // The standard structure of a barcode variable is a code resource numbered 1000 above the
  // variable. Variable 110, for example, has resource 1110, the one the Ry tests open.
  const std::int32_t standard = static_cast<std::int32_t>(code->GetVariable()->GetVariableId()) + 1000;
  ASSERT_NE(Combination()->FindResource(kResourceCode, standard), nullptr);

  int opened = 0;
  wxTEST_DIALOG(view->OnCmdMsg(cmd::kEditCodeStructure, nullptr), Expect<CDlgCodestructure>([&](CDlgCodestructure* d) {
                  ++opened;
                  // Choice 0 is the field's standard structure: the new barcode has not been given
                  // one of its own.
                  EXPECT_EQ(SelectedData(d->StructureChoice()), 0);
                  return wxID_CANCEL;
                }));
  EXPECT_EQ(opened, 1);
  // The VyNet command reaches the field's export, which asks for the file and writes the
  // barcode's data there.
  qeltest::TempDir out;
  qeltest::AnswerFileDialogs files;
  files.Choose(qel::Utf8ToUtf16(out.file("code.txt")));
  EXPECT_TRUE(view->OnCmdMsg(cmd::kSaveCodeAsVyNet, nullptr));
  EXPECT_EQ(files.requests().size(), 1u);
  ASSERT_TRUE(std::filesystem::exists(out.file("code.txt")));
  // Existence alone would also be true of a file that was opened and never written, so the size is
  // checked too.
  EXPECT_GT(std::filesystem::file_size(out.file("code.txt")), 0u);
  // Not a barcode: the commands do nothing.
  ASSERT_TRUE(label->CreateField(902, label->RectDotsToMicrometres(Rect{20, 200, 100, 260})));
  label->RedoCommands();
  label->SelectOnly(label->GetFieldAt(1));
  // The new field at index 1 is now the sole selection. The view's methods are called directly,
  // because their return value tells whether anything was done.
  EXPECT_FALSE(view->EditSelectedCodeStructure());
  EXPECT_FALSE(view->SaveSelectedCodeAsVyNet());
}

// Changes nothing but the family. The inherited SetUp picks it up and creates a Ry project, so all
// helpers work on that one.
class RyCodeStructures : public CodeStructures {
 protected:
  DeviceType Family() const override { return kDeviceRy; }
};

// Typed as the user types: the text control's own change event follows.
void Enter(wxTextCtrl* edit, const char* text) { edit->SetValue(text); }

void Check(wxCheckBox* box, bool on) {
  box->SetValue(on);
  // SetValue on a check box sends no event, so the dialog would not notice the change. The event
  // is sent by hand with the new state as its integer, which is where wx handlers read IsChecked()
  // from.
  wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
  e.SetEventObject(box);
  e.SetInt(on ? 1 : 0);
  box->ProcessWindowEvent(e);
}

TEST_F(RyCodeStructures, NewRyStructureEditedInItsDialogLandsInTheProject) {
  // The variable's standard structure, 110 plus 1000. Calling EditProperties() on the resource
  // opens the Ry dialog.
  auto* code = dynamic_cast<CHalvornCode*>(Combination()->FindResource(kResourceCode, 1110));
  ASSERT_NE(code, nullptr);
  wxTEST_DIALOG(EXPECT_TRUE(code->EditProperties()),
                Expect<CDlgCodestructureRy>([](CDlgCodestructureRy* d) {
                  EXPECT_EQ(uitest::CutButtons(d), std::vector<std::string>{}) << "each line's \"...\" shown";
                  EXPECT_EQ(SelectedData(d->StructureChoice()), 0);
                  d->NewStructure();
                  EXPECT_EQ(SelectedData(d->StructureChoice()), 1);
                  EXPECT_EQ(SelectedData(d->TypeChoice()), 305);
                  EXPECT_FALSE(d->Line(1).on->IsEnabled()) << "line 2 waits for line 1";
                  Check(d->Line(0).on, true);
                  EXPECT_TRUE(d->Line(0).zdf->IsEnabled());
                  EXPECT_TRUE(d->Line(1).on->IsEnabled());
                  // The four entries come back from storage in different members: variable 11 as
                  // CODEINHALT, decades 4 as STELLEN, the code length on the structure itself. The
                  // start position counts from 1 on screen and from 0 in the line, so 3 is stored
                  // as 2.
                  Enter(d->Line(0).zdf, "11");
                  Enter(d->Line(0).start, "3");
                  Enter(d->Line(0).decades, "4");
                  Enter(d->CodeLength(), "8");
                  EXPECT_TRUE(d->Editing().Confirm());
                  return wxID_OK;
                }),
                Expect<CDlgCodestructureNew>([](CDlgCodestructureNew* n) {
                  EXPECT_EQ(n->TypeChoice()->GetCount(), 5u) << "the Ry types only";
                  n->NameEdit()->SetValue("Kassencode");
                  n->EmptyButton()->SetValue(true);
                  EXPECT_TRUE(SelectByData(n->TypeChoice(), 305));
                  EXPECT_TRUE(n->Confirm());
                  return wxID_OK;
                }));
  CHalvornCode* made = CodeNamed(u"Kassencode");
  ASSERT_NE(made, nullptr);
  CCodeStructure stored;
  ASSERT_TRUE(stored.LoadXmlString(made->GetXml()));
  EXPECT_EQ(stored.GetSymbology(), 305);
  EXPECT_EQ(stored.GetCodeLength(), 8);
  const CodeStructureLines& lines = stored.GetLines(CCodeStructure::kPartFirst);
  // The structure keeps three lines although one is in use. A line that is switched off is marked
  // by POSITION -1, so the number of lines says nothing about how many are active.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].POSITION, 0);
  EXPECT_EQ(lines[0].CODEINHALT, 11);
  EXPECT_EQ(lines[0].GEWICHTUNG, 2);
  EXPECT_EQ(lines[0].STELLEN, 4);
  EXPECT_EQ(lines[1].POSITION, -1);
}

// "Leere Codestrukur anlegen" makes a whole structure: each line shows start position 1, as
// it will after an edit, OK stores it so, and a field of the terminal's barcode variable
// with it draws.
TEST_F(RyCodeStructures, NewEmptyStructureIsWholeWhenMade) {
  auto* code = dynamic_cast<CHalvornCode*>(Combination()->FindResource(kResourceCode, 1110));
  ASSERT_NE(code, nullptr);
  wxTEST_DIALOG(EXPECT_TRUE(code->EditProperties()),
                Expect<CDlgCodestructureRy>([](CDlgCodestructureRy* d) {
                  d->NewStructure();
                  for (int line = 0; line < 3; ++line) EXPECT_EQ(d->Line(line).start->GetValue(), "1") << line;
                  EXPECT_TRUE(d->Editing().Confirm());
                  return wxID_OK;
                }),
                Expect<CDlgCodestructureNew>([](CDlgCodestructureNew* n) {
                  n->NameEdit()->SetValue("Leer");
                  n->EmptyButton()->SetValue(true);
                  EXPECT_TRUE(SelectByData(n->TypeChoice(), 303));
                  EXPECT_TRUE(n->Confirm());
                  return wxID_OK;
                }));
  CHalvornCode* made = CodeNamed(u"Leer");
  ASSERT_NE(made, nullptr);
  CCodeStructure stored;
  ASSERT_TRUE(stored.LoadXmlString(made->GetXml()));
  EXPECT_EQ(stored.GetSymbology(), 303);
  // The stored counterpart of the 1 shown in each start field, as positions are kept from 0.
  for (const CCodeStructureLine& line : stored.GetLines(CCodeStructure::kPartFirst)) EXPECT_EQ(line.GEWICHTUNG, 0);
  // A field of the variable with the new structure draws.
  Execute(cmd::kNewLabel);
  ASSERT_TRUE(uitest::WaitFor([&] { return frame().ActiveChild() != nullptr; }));
  CLabel* label = frame().ActiveChild()->GetDocument()->GetLabel();
  ASSERT_TRUE(label->CreateField(110, Rect{2000, 2000, 50000, 20000}));
  label->RedoCommands();
  CLayoutField* field = label->GetFieldAt(0);
  ASSERT_NE(field, nullptr);
  // The structure is attached to the variable and not to the field, so the field has to be
  // refreshed afterwards to take it up.
  field->GetVariable()->SetCodeStructureNumber(static_cast<std::uint32_t>(made->GetNumber()));
  field->Refresh();
  auto* barcode = dynamic_cast<CLayoutFieldCode*>(field);
  ASSERT_NE(barcode, nullptr);
  // The two checks cover different stages: first that the content fits the structure, then that
  // the field can be drawn for the device.
  EXPECT_EQ(barcode->GetContentError(), kGofOk);
  EXPECT_EQ(field->RenderDeviceField(), kGofOk);
}

// Real keys and clicks in the dialog as it runs from the project's code: an emptied number
// field stays empty while the user types, and "..." chooses the variable in the field
// creation dialog on the combination's field database.
TEST_F(RyCodeStructures, NumbersTypedIntoTheDialogAndTheVariableChosenLandInTheProject) {
  auto* code = dynamic_cast<CHalvornCode*>(Combination()->FindResource(kResourceCode, 1110));
  ASSERT_NE(code, nullptr);
  wxUIActionSimulator sim;
  const auto click = [&sim](wxWindow* w) {
    sim.MouseMove(w->ClientToScreen(wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2)));
    sim.MouseClick();
  };
  // Replaces the field's text through the keyboard: everything selected, Backspace, the keys.
  const auto retype = [&](wxTextCtrl* edit, const std::string& keys) {
    // Simulated keys go to whichever window has the focus, so it is set first. An empty string for
    // the keys leaves just the deletion, which is how the code length is emptied.
    edit->SetFocus();
    edit->SelectAll();
    sim.Char(WXK_BACK);
    for (char c : keys) sim.Char(c);
  };
  CDlgCodestructureRy* ry = nullptr;
  CDlgLayoutFieldCreation* fields = nullptr;
  std::int64_t chosen = 0;
  bool generic = false, emptied = false;
  // Each step has a name, a condition and an action that is to run once the condition holds. Real
  // input arrives late, so the effect of one step is the condition of the next one.
  Script script;
  script.Then("Ry dialog", [&] { return (ry = uitest::FindTop<CDlgCodestructureRy>()) && ry->IsShownOnScreen(); },
              [&] { ry->NewStructure(); });
  script.Then("new structure", [&] {
                auto* n = uitest::FindTop<CDlgCodestructureNew>();
                return n && n->IsModal(); },
              [&] {
                auto* n = uitest::FindTop<CDlgCodestructureNew>();
                n->NameEdit()->SetValue("Tastencode");
                n->EmptyButton()->SetValue(true);
                SelectByData(n->TypeChoice(), 305);
                // This dialog runs in a real modal loop, so confirming is not enough and the loop
                // must be ended explicitly.
                if (n->Confirm()) n->EndModal(wxID_OK);
              });
  script.Then("line 1 on", [&] { return SelectedData(ry->StructureChoice()) == 1; },
              [&] { click(ry->Line(0).on); });
  script.Then("code length emptied", [&] { return ry->Line(0).zdf->IsEnabled(); },
              [&] { retype(ry->CodeLength(), ""); });
  // The field is first seen empty and only then typed into, in a separate step. A dialog that
  // filled in a number as soon as the text was gone would never meet this condition.
  script.Then("code length typed", [&] { return ry->CodeLength()->IsEmpty(); },
              [&] {
                emptied = true;
                for (char c : std::string("12")) sim.Char(c);
              });
  script.Then("start typed", [&] { return ry->CodeLength()->GetValue() == "12"; },
              [&] { retype(ry->Line(0).start, "3"); });
  script.Then("decades typed", [&] { return ry->Line(0).start->GetValue() == "3"; },
              [&] { retype(ry->Line(0).decades, "4"); });
  script.Then("...", [&] { return ry->Line(0).decades->GetValue() == "4"; }, [&] { click(ry->Line(0).choose); });
  script.Then("field creation", [&] { return (fields = uitest::FindTop<CDlgLayoutFieldCreation>()) && fields->IsShownOnScreen(); },
              [&] {
                // The groups of the database with their variables, none of the generic ones.
                wxTreeCtrl* tree = fields->Tree();
                // Walks the tree with a vector used as a stack, so no recursion is needed. The
                // root is not asked for a number and counts as 0, and items with a number of 0 or
                // below are never chosen.
                std::vector<wxTreeItemId> todo{tree->GetRootItem()};
                while (!todo.empty()) {
                  const wxTreeItemId item = todo.back();
                  todo.pop_back();
                  const std::int64_t n = item == tree->GetRootItem() ? 0 : CUtilsDlgItems::TreeItemNumber(tree, item);
                  if (n >= 900) generic = true;
                  if (n > 0 && n != 11 && chosen == 0) chosen = n;
                  wxTreeItemIdValue cookie;
                  for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
                    todo.push_back(c);
                }
                retype(fields->NumberEdit(), std::to_string(chosen));
                sim.Char(WXK_RETURN);
              });
  // GetChosen() may still be null while the typed number is being handled, so it is tested before
  // its variable is compared.
  script.Then("variable chosen", [&] {
                return fields->GetChosen() && static_cast<std::int64_t>(fields->GetChosen()->GetVariableId()) == chosen; },
              [&] { click(fields->FindWindow(wxID_OK)); });
  script.Then("OK", [&] {
                return !uitest::FindTop<CDlgLayoutFieldCreation>() &&
                       ry->Line(0).zdf->GetValue() == wxString::Format("%lld", static_cast<long long>(chosen)); },
              [&] { click(ry->FindWindow(wxID_OK)); });
  // The script is started before EditProperties(), which does not return until the last step has
  // clicked OK.
  script.Begin();
  EXPECT_TRUE(code->EditProperties());
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(emptied) << "an emptied field stays empty";
  EXPECT_GT(chosen, 0);
  EXPECT_FALSE(generic) << "the variables from 900 are not offered";

  CHalvornCode* made = CodeNamed(u"Tastencode");
  ASSERT_NE(made, nullptr);
  CCodeStructure stored;
  ASSERT_TRUE(stored.LoadXmlString(made->GetXml()));
  EXPECT_EQ(stored.GetCodeLength(), 12);
  const CodeStructureLines& lines = stored.GetLines(CCodeStructure::kPartFirst);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].POSITION, 0);
  EXPECT_EQ(lines[0].CODEINHALT, chosen);
  EXPECT_EQ(lines[0].GEWICHTUNG, 2);
  EXPECT_EQ(lines[0].STELLEN, 4);
}

}  // namespace

namespace {

// The rows of a list cell that hold ink: pixels unlike the cell's background, its grid lines
// and focus frame left out.
int InkedRows(const wxImage& shot, const wxRect& cell) {
  wxRect inner = cell;
  // Three pixels are taken off each side. The top left corner of what remains serves as the
  // background colour, which relies on no text reaching that corner.
  inner.Deflate(3);
  const int bx = inner.x, by = inner.y;
  auto differs = [&](int x, int y) {
    // The differences of the three colour channels are added up. Black on white gives 765 and
    // counts as ink, while a tint 30 lower in each channel gives 90 and does not.
    return std::abs(shot.GetRed(x, y) - shot.GetRed(bx, by)) + std::abs(shot.GetGreen(x, y) - shot.GetGreen(bx, by)) +
               std::abs(shot.GetBlue(x, y) - shot.GetBlue(bx, by)) > 120;
  };
  int first = -1, last = -1;
  // Both ranges are cut to the image, because a cell may reach past the captured window and pixels
  // outside the image must not be read.
  for (int y = std::max(inner.y, 0); y < std::min(inner.GetBottom() + 1, shot.GetHeight()); ++y)
    for (int x = std::max(inner.x, 0); x < std::min(inner.GetRight() + 1, shot.GetWidth()); ++x)
      if (differs(x, y)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  // The height from the first to the last inked row, with gaps between them included: rows 5 and
  // 14 give 10. A cell without ink gives 0.
  return first < 0 ? 0 : last - first + 1;
}

// "PLU-Nummer" takes its value from a paragraph variable, a text of two lines: its "Wert" cell
// draws it on the row's one line, not both lines one over the other; the editor opened there
// and left with Escape gives the variable its text back whole.
TEST_F(CodeStructures, ValueOfSeveralLinesDrawsOnTheRowsOneLine) {
  CCodeStructure cs;
  CCodeStructureLine plu, constant;
  plu.CODEINHALT = 13;
  constant.CODEINHALT = 2;
  constant.WERT = u"123456";
  const CCodeFieldData field = StoreStructure(cs, u"PLU", 300, {plu, constant});
  CCedListFieldData contents;
  // Must come before the dialog, which gets its variable texts from this list. Item 11 is the text
  // that the first row shows.
  ASSERT_TRUE(Combination()->FillContentList(contents));
  std::u16string text;
  std::int32_t kind = 0;
  ASSERT_TRUE(contents.GetItem(11, &text, &kind));
  ASSERT_EQ(Utf16ToUtf8(text), "123456\r\n123456") << "the field database's paragraph default";

  CDlgCodestructure dlg(&frame(), Manager(), &contents, field);
  CCedListCtrl* list = dlg.Lines();
  bool done = false;
  wxTheApp->CallAfter([&] {
    ASSERT_TRUE(WaitFor([&] { return dlg.IsShownOnScreen(); }));
    // Gives the list time to paint, as a window can be on screen before its cells are drawn.
    uitest::Pump(100);
    const wxImage shot = uitest::ClientPixels(list->ItemWindow());
    auto cellRect = [&](int row) {
      wxRect cell;
      list->GetSubItemRect(row, 4, cell);
      // The rectangle goes from the list to the screen and from there to the item window, since
      // the screenshot shows the item window only.
      cell.SetPosition(list->ItemWindow()->ScreenToClient(list->ClientToScreen(cell.GetPosition())));
      return cell;
    };
    // The constant's row, drawn in the same picture, is the measure, so no font height is built
    // into the test. The check for more than 0 rules out comparing with a cell that was not
    // painted.
    const int once = InkedRows(shot, cellRect(1));
    ASSERT_GT(once, 0);
    EXPECT_LE(InkedRows(shot, cellRect(0)), once + 2) << "one line of text, as the constant's 123456";
    EXPECT_EQ(list->GetItemText(0, 4).Find('\n'), wxNOT_FOUND);

    // The editor on the cell, through a real click, then Escape.
    list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    uitest::Pump(30);
    const wxRect cell = cellRect(0);
    wxUIActionSimulator sim;
    // Converted from the item window, because cellRect has already moved the cell into its
    // coordinates.
    sim.MouseMove(list->ItemWindow()->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2)));
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return dynamic_cast<CInPlaceEdit*>(list->GetInPlaceEditor()) != nullptr; }));
    auto* edit = dynamic_cast<CInPlaceEdit*>(list->GetInPlaceEditor());
    EXPECT_EQ(edit->GetValue().Find('\r'), wxNOT_FOUND);
    EXPECT_EQ(edit->GetValue().Find('\n'), wxNOT_FOUND);
    Press(edit, WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return list->GetInPlaceEditor() == nullptr; }));
    done = true;
    dlg.EndModal(wxID_OK);
  });
  dlg.ShowModal();
  EXPECT_TRUE(done);
  // Read again after Return has closed an editor that showed the text without line breaks. The
  // one-line form must not have replaced the variable's CR LF.
  ASSERT_TRUE(contents.GetItem(11, &text, &kind));
  EXPECT_EQ(Utf16ToUtf8(text), "123456\r\n123456") << "the edit kept both lines";
}
}  // namespace
