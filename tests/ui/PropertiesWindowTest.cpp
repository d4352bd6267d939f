// The properties pane on screen: a field's group in the grid with the model's values, a
// value changed through the grid reaching the label as one undoable change, and the unit
// tool switching every length without changing it.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include "WindowTest.h"
#include "app/PropertyGroup.h"
#include "app/QelApp.h"
#include "app/ui/PropertiesPane.h"
#include "devres/logos/HalvornLogo.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/TextConv.h"
#include "label/ui/EditDimension.h"
#include "label/Label.h"
#include "label/LabelFixture.h"
#include "tests/support/LabelEnvironment.h"
#include "tests/support/CaptureMessages.h"
#include "tests/support/TestCodeManager.h"
#include "support/BarcodeReader.h"
#include "codes/structures/StructureFixture.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "devfield/fielddata/GofLayFieldData.h"
#include <wx/combo.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/button.h>
#include <wx/dialog.h>

namespace {

using namespace labeltest;
using uitest::WaitFor;

class PropertiesPaneWindow : public EngineWithFonts {
 protected:
  void SetUp() override {
    if (!uitest::HaveDisplay()) GTEST_SKIP() << "no display server could be started";
    EngineWithFonts::SetUp();
    saved_ = QelGetDefaults();
    QelGetDefaults().StatusBarUnit = kUnitDots;
    ASSERT_TRUE(combination_.LoadFieldDatabase());
    combination_.SetSizeTable(SizeTable());
    combination_.manager = &structures_;
    CLayoutAttrs a;
    a.DEVICE_TYPE = kDeviceVy;
    a.LABEL_X = a.SIZE_X = 80000;
    a.LABEL_Y = a.SIZE_Y = 60000;
    label_ = std::make_unique<CLabel>(a, &combination_);
    frame_ = new wxFrame(nullptr, wxID_ANY, "Eigenschaften", wxDefaultPosition, wxSize(400, 600));
    pane_ = new CPropertiesPane(frame_);
    pane_->SetUnit(kUnitDots);  // the pane loads the stored defaults
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(pane_, 1, wxEXPAND);
    frame_->SetSizer(sizer);
    frame_->Show();
    ASSERT_TRUE(WaitFor([&] { return frame_->IsShownOnScreen(); }));
  }
  void TearDown() override {
    if (!uitest::HaveDisplay()) return;
    if (frame_) frame_->Destroy();
    uitest::Pump();
    label_.reset();
    QelGetDefaults() = saved_;
    EngineWithFonts::TearDown();
  }
  qeltest::Decoded Read() const {
    const LabelBitmap& b = label_->GetComposedBitmap();
    return qeltest::DecodeBitmap(qeltest::Bitmap1View{b.width, b.height, b.stride, b.bits.data()});
  }
  wxPGProperty* Prop(int id) const {
    CGridItem* g = pane_->Group();
    return g ? pane_->PropertyAt(g->IndexOf(g->Find(id))) : nullptr;
  }

  qeltest::CaptureMessages messages_;
  qeltest::TestManager structures_{Generic(kLayCode)};
  qeltest::CodeEnvironment combination_{kDeviceVy};
  std::unique_ptr<CLabel> label_;
  CDefaultAttributes saved_;
  wxFrame* frame_ = nullptr;
  CPropertiesPane* pane_ = nullptr;
};

TEST_F(PropertiesPaneWindow, ValueChangedInTheGridReachesTheLabelAndUndoes) {
  ASSERT_TRUE(label_->CreateField(902, {1000, 1000, 11000, 9000}));
  label_->RedoCommands();
  CLayoutField* rect = label_->GetFirstSelectedField();
  pane_->ShowFieldProperties(rect, label_.get());
  ASSERT_NE(Prop(kPropX), nullptr);
  EXPECT_EQ(Prop(kPropX)->GetValueAsString(), "8 Dot");
  EXPECT_EQ(Prop(kPropY)->GetHelpString(), "Obere Kante des Feldes.");
  // The same field again keeps the grid as it is.
  CGridItem* group = pane_->Group();
  pane_->ShowFieldProperties(rect, label_.get());
  EXPECT_EQ(pane_->Group(), group);

  // Typed into x as the user commits it, through the grid's own change event.
  wxPropertyGrid* grid = pane_->Grid();
  ASSERT_TRUE(grid->ChangePropertyValue(Prop(kPropX), wxString("40")));
  ASSERT_TRUE(WaitFor([&] { return Prop(kPropX)->GetValueAsString() == "40 Dot"; }));
  EXPECT_EQ(rect->GetRect().left, 5000);
  // A picked frame.
  ASSERT_TRUE(grid->ChangePropertyValue(Prop(29), wxString::FromUTF8("Runder Rahmen")));
  ASSERT_TRUE(WaitFor([&] { return rect->GetFieldAttrs()->FRAME == 4; }));
  label_->UndoCommands();
  label_->UndoCommands();
  EXPECT_EQ(rect->GetRect().left, 1000);
  pane_->RefreshProperties();
  EXPECT_EQ(Prop(kPropX)->GetValueAsString(), "8 Dot");
}

TEST_F(PropertiesPaneWindow, BarcodePreviewFollowsThePickUntilCommitted) {
  structures_.Put(0, cstest::Make(300, {{cstest::kKonstante, -1, -1, u"400638133393"}}), u"Standard");
  structures_.Put(5, cstest::Make(305, {{cstest::kKonstante, -1, -1, u"PREVIEW-42"}}), u"Code 39 Projekt");
  ASSERT_TRUE(label_->CreateField(Generic(kLayCode), {2000, 2000, 62000, 32000}));
  label_->RedoCommands();
  CLayoutField* code = label_->GetFirstSelectedField();
  pane_->ShowFieldProperties(code, label_.get());
  const std::size_t commands = label_->GetCommands().GetCount();
  wxPropertyGrid* grid = pane_->Grid();
  ASSERT_TRUE(grid->SelectProperty(Prop(71), true));
  ASSERT_TRUE(WaitFor([&] { return grid->GetEditorControl() != nullptr; }));
  wxWindow* editor = grid->GetEditorControl();
  auto* combo = dynamic_cast<wxComboCtrl*>(editor);
  ASSERT_NE(combo, nullptr);
  combo->SetValue(wxS("Code 39 Projekt"));
  wxCommandEvent picked(wxEVT_COMBOBOX, combo->GetId());
  picked.SetEventObject(combo);
  picked.SetString(wxS("Code 39 Projekt"));
  combo->GetEventHandler()->ProcessEvent(picked);
  // The label shows the picked structure's content, the type follows, nothing is recorded.
  ASSERT_TRUE(WaitFor([&] { return Read().text == "PREVIEW-42"; }));
  EXPECT_EQ(Prop(72)->GetValueAsString(), "Code 39");
  EXPECT_EQ(label_->GetCommands().GetCount(), commands);
  EXPECT_EQ(code->GetVariable()->GetCodeStructureNumber(), 0u);
  // Committed: one change, undone at once.
  ASSERT_TRUE(grid->ChangePropertyValue(Prop(71), WXVARIANT(5L)));
  ASSERT_TRUE(WaitFor([&] { return code->GetVariable()->GetCodeStructureNumber() == 5u; }));
  label_->UndoCommands();
  EXPECT_EQ(code->GetVariable()->GetCodeStructureNumber(), 0u);
}

// A barcode whose record fits its bars to the field shows the height they are drawn at, not
// 0, and keeps fitting; a height typed into the grid is drawn.
TEST_F(PropertiesPaneWindow, BarcodeHeightShowsTheDrawnBars) {
  using C = CGofLayFieldCodeData;
  structures_.Put(0, cstest::Make(300, {{cstest::kKonstante, -1, -1, u"400638133393"}}), u"Standard");
  ASSERT_TRUE(label_->CreateField(Generic(kLayCode), {2000, 2000, 62000, 32000}));
  label_->RedoCommands();
  CLayoutField* code = label_->GetFirstSelectedField();
  auto record = [&] { return static_cast<const C*>(code->GetData()); };
  ASSERT_EQ(record()->GetValue(C::CODE_HEIGHT), 0u);
  // The rows the symbol's dots take in the label.
  auto rowsDrawn = [&] {
    const LabelBitmap& b = label_->GetComposedBitmap();
    int first = -1, last = -1;
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        if (b.Dot(x, y)) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return first < 0 ? 0 : last - first + 1;
  };
  const int fittedRows = rowsDrawn();
  EXPECT_EQ(Read().text, "4006381333931");
  pane_->ShowFieldProperties(code, label_.get());
  // The second item 36, the one of "Darstellung".
  wxPGProperty* height = nullptr;
  const auto& items = pane_->Group()->Items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i]->id == kPropHeight && items[i]->parent >= 0 && items[items[i]->parent]->id == 73)
      height = pane_->PropertyAt(static_cast<int>(i));
  ASSERT_NE(height, nullptr);
  long shownDots = 0;
  ASSERT_TRUE(height->GetValueAsString().BeforeFirst(' ').ToLong(&shownDots)) << height->GetValueAsString();
  EXPECT_GT(shownDots, 100) << "a 240-dot field";
  EXPECT_LE(shownDots, 240);
  // Another look item committed: the record still fits its bars.
  ASSERT_TRUE(pane_->Grid()->ChangePropertyValue(Prop(75), WXVARIANT(3L)));
  ASSERT_TRUE(WaitFor([&] { return record()->GetValue(C::CODE_DOTS) == 3u; }));
  EXPECT_EQ(record()->GetValue(C::CODE_HEIGHT), 0u);
  ASSERT_TRUE(WaitFor([&] { return Read().text == "4006381333931"; }));
  const int rowsAtThree = rowsDrawn();
  pane_->RefreshProperties();  // as the frame does after a change: the group reads the field again
  const long fittedAtThree = [&] {
    long n = 0;
    height->GetValueAsString().BeforeFirst(' ').ToLong(&n);
    return n;
  }();
  EXPECT_GT(fittedAtThree, 0);
  // Typed with the keys: 16 dots lower bars, 16 rows fewer drawn.
  wxPropertyGrid* grid = pane_->Grid();
  ASSERT_TRUE(grid->SelectProperty(height, true));
  ASSERT_TRUE(WaitFor([&] { return dynamic_cast<wxTextCtrl*>(grid->GetEditorControl()) != nullptr; }));
  auto* editor = static_cast<wxTextCtrl*>(grid->GetEditorControl());
  editor->SetFocus();
  editor->SelectAll();
  wxUIActionSimulator sim;
  sim.Text(std::to_string(fittedAtThree - 16).c_str());
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return record()->GetValue(C::CODE_HEIGHT) == static_cast<std::uint32_t>(fittedAtThree - 16); }))
      << record()->GetValue(C::CODE_HEIGHT);
  EXPECT_TRUE(WaitFor([&] { return rowsDrawn() == rowsAtThree - 16; })) << rowsDrawn() << " of " << rowsAtThree;
  EXPECT_EQ(Read().text, "4006381333931");
  EXPECT_GT(fittedRows, 0);
}

// A text of several lines: the cell shows its breaks as marks, never as "\n"; the button
// edits its lines, the cell edits the rest, and both reach the field with CR LF.
TEST_F(PropertiesPaneWindow, TextOfSeveralLinesIsEditedAsLines) {
  ASSERT_TRUE(label_->CreateField(Generic(kLayText), {2000, 2000, 70000, 40000}));
  label_->RedoCommands();
  CLayoutField* field = label_->GetFirstSelectedField();
  auto stored = [&] { return static_cast<const CGofLayFieldTextBase*>(field->GetData())->GetText(); };
  pane_->ShowFieldProperties(field, label_.get());
  wxPGProperty* content = Prop(22);
  ASSERT_NE(content, nullptr);
  wxPropertyGrid* grid = pane_->Grid();
  ASSERT_TRUE(grid->SelectProperty(content, true));
  ASSERT_TRUE(WaitFor([&] { return grid->GetEditorControlSecondary() != nullptr; }));
  wxWindow* button = grid->GetEditorControlSecondary();
  // The lines typed into the editor the button opens, confirmed with its OK button.
  wxTextCtrl* lines = nullptr;
  uitest::Script script;
  script.Then("the editor of lines", [&] {
        for (wxWindow* w : wxTopLevelWindows)
          if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal() && d->IsShownOnScreen())
            lines = dynamic_cast<wxTextCtrl*>(d->FindWindow(wxS("lines")));
        return lines != nullptr;
      }, [&] {
        lines->SetFocus();
        lines->SelectAll();
        wxUIActionSimulator sim;
        sim.Text("Erste Zeile");
        sim.Char(WXK_RETURN);
        sim.Text("Zweite Zeile");
      });
  script.Then("both lines typed", [&] { return lines->GetValue() == "Erste Zeile\nZweite Zeile"; }, [&] {
        auto* ok = dynamic_cast<wxButton*>(wxGetTopLevelParent(lines)->FindWindow(wxID_OK));
        ASSERT_NE(ok, nullptr);
        wxUIActionSimulator sim;
        sim.MouseMove(ok->ClientToScreen(wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2)));
        uitest::Pump(20);
        sim.MouseClick();
      });
  script.Begin();
  wxUIActionSimulator sim;
  sim.MouseMove(button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)));
  uitest::Pump(20);
  sim.MouseClick();
  ASSERT_TRUE(WaitFor([&] { return stored() == u"Erste Zeile\r\nZweite Zeile"; }, 10000))
      << Utf16ToUtf8(stored());
  EXPECT_TRUE(script.Done());
  const wxString mark(kLineBreakMark);
  EXPECT_TRUE(WaitFor([&] { return content->GetValueAsString() == "Erste Zeile" + mark + "Zweite Zeile"; }))
      << content->GetValueAsString();
  EXPECT_FALSE(content->GetValueAsString().Contains("\\n"));
  // Two lines drawn: two bands of rows with a blank row between them.
  const LabelBitmap& b = label_->GetComposedBitmap();
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < b.height; ++y) {
    bool dark = false;
    for (int x = 0; x < b.width && !dark; ++x) dark = b.Dot(x, y);
    if (dark && !inBand) ++bands;
    inBand = dark;
  }
  EXPECT_GE(bands, 2);
  // The cell edited with the keys keeps the break it shows as a mark.
  ASSERT_TRUE(grid->SelectProperty(content, true));
  ASSERT_TRUE(WaitFor([&] { return dynamic_cast<wxTextCtrl*>(grid->GetEditorControl()) != nullptr; }));
  auto* cell = static_cast<wxTextCtrl*>(grid->GetEditorControl());
  cell->SetFocus();
  cell->SetInsertionPointEnd();
  sim.Text("!");
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return stored() == u"Erste Zeile\r\nZweite Zeile!"; })) << Utf16ToUtf8(stored());
  // Read back from the field, the grid shows the same.
  pane_->RefreshProperties();
  EXPECT_EQ(content->GetValueAsString(), "Erste Zeile" + mark + "Zweite Zeile!");
}

TEST_F(PropertiesPaneWindow, ResourceShowsItsGroupAndRenamesThroughTheGrid) {
  CQelApp& app = QelGetApp();
  CCombination* combination = app.NewProject().AddCombination(kDeviceVy);
  auto* logo = new CHalvornLogo;
  logo->SetNumber(12);
  logo->SetName(u"Sonne");
  ASSERT_TRUE(combination->AddResource(logo, nullptr));
  pane_->ShowResourceProperties(logo, kResourceLogo);
  ASSERT_NE(Prop(84), nullptr);
  EXPECT_EQ(Prop(84)->GetValueAsString(), "Sonne");
  EXPECT_EQ(Prop(85)->GetValueAsString(), "Logo");
  EXPECT_TRUE(Prop(116)->HasFlag(wxPG_PROP_READONLY));
  ASSERT_TRUE(pane_->Grid()->ChangePropertyValue(Prop(84), wxString("Son/ne")));
  ASSERT_TRUE(WaitFor([&] { return Prop(84)->GetValueAsString() == "Sonne"; }));
  EXPECT_EQ(logo->GetName(), u"Sonne");
  // The field mode again rebuilds.
  pane_->ShowFieldProperties(nullptr, label_.get());
  EXPECT_EQ(pane_->Group()->GetType(), kGridLabel);
  app.CloseProject();
}

TEST_F(PropertiesPaneWindow, UnitToolShowsMillimetresAndKeepsTheLength) {
  ASSERT_TRUE(label_->CreateField(901, {12345, 1000, 30000, 2000}));
  label_->RedoCommands();
  CLayoutField* line = label_->GetFirstSelectedField();
  pane_->ShowFieldProperties(line, label_.get());
  pane_->SetUnit(kUnitMillimetres);
  EXPECT_EQ(Prop(kPropX)->GetValueAsString(), "12,34 mm");
  pane_->SetUnit(kUnitDots);
  EXPECT_EQ(Prop(kPropX)->GetValueAsString(), "99 Dot");
  pane_->SetUnit(kUnitMillimetres);
  EXPECT_EQ(pane_->Group()->GetRect().left, 12345);
  // The label itself when no field is selected.
  pane_->ShowFieldProperties(nullptr, label_.get());
  ASSERT_NE(Prop(99), nullptr);
  EXPECT_EQ(Prop(99)->GetValueAsString(), "80 mm");
}

}  // namespace

namespace {

TEST(EditDimensionWindow, TypedLengthCountsBeforeTheFocusLeaves) {
  if (!uitest::HaveDisplay()) GTEST_SKIP() << "no display server could be started";
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Länge");
  auto* edit = new qel::CEditDimension(frame, wxID_ANY);
  frame->Show();
  edit->SetResolution(8000);
  edit->SetMicrometres(12345);
  EXPECT_EQ(edit->GetValue(), "12,34 mm");
  EXPECT_EQ(edit->GetMicrometres(), 12345);  // the text as shown keeps the whole value
  edit->SetUnit(qel::kUnitDots, true);
  EXPECT_EQ(edit->GetValue(), "99 Dot");
  edit->SetUnit(qel::kUnitMillimetres, true);
  EXPECT_EQ(edit->GetMicrometres(), 12345);
  edit->SetFocus();
  edit->ChangeValue("-1,234");
  EXPECT_EQ(edit->GetMicrometres(), -1230);
  edit->SetDots(10);
  EXPECT_EQ(edit->GetValue(), "1,25 mm");
  edit->ChangeValue("abc");
  EXPECT_EQ(edit->GetDots(), 10);
  frame->Destroy();
  uitest::Pump();
}

}  // namespace
