// What every layout field does beside drawing: rotation steps, attributes a kind lacks,
// minimum sizes, resize by a handle, hit tests, the editing frame and rubber bands that a
// view draws, a content shown once, and the archive forms of the plain kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelFixture.h"
#include "foundation/AppMode.h"
#include "foundation/Archive.h"
#include "foundation/DefaultAttributes.h"
#include "label/LayoutFieldFactory.h"

namespace {

using namespace labeltest;

// The view and its drawing surface, recording what they are asked to draw. The client
// area is the label at twice its size.
struct RecordingView : CLabelView, CDrawContext {
  std::vector<std::pair<Rect, QelPen>> frames;
  std::vector<Rect> trackers, bands;
  Rect LabelToClientRect(const Rect& r) const override { return {2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom}; }
  Rect ClientToLabelRect(const Rect& r) const override { return {r.left / 2, r.top / 2, r.right / 2, r.bottom / 2}; }
  Point DeviceToLogical(Point p) const override { return {p.x / 2, p.y / 2}; }
  // The view hands itself out as the surface, so what a field draws through either interface lands
  // in the same vectors.
  CDrawContext* GetDrawContext() override { return this; }
  void ReleaseDrawContext(CDrawContext*) override {}
  bool SetTrackerCursor(int) override { return true; }
  void FrameRect(const Rect& r, const QelPen& pen) override { frames.emplace_back(r, pen); }
  void DrawTracker(const Rect& r) override { trackers.push_back(r); }
  void DrawDragRect(const Rect& r, Size, const Rect&) override { bands.push_back(r); }
  void FillRect(const Rect&, std::uint32_t) override {}
  void XorBitmap(const MonoBitmapView&, const Rect&) override {}
};

// Puts the application in preview mode for as long as the object lives. The destructor unregisters
// it, so no pointer to a dead local is left for the next test.
struct Preview : CAppMode {
  Preview() { SetAppMode(this); }
  ~Preview() override { SetAppMode(nullptr); }
  bool IsPreviewMode() const override { return true; }
};

class FieldBase : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    label_ = std::make_unique<TestLabel>(kDeviceVy, 60000, 40000);
  }
  // Fields go before the label they were created on, and the label before the base fixture: the
  // reverse of SetUp.
  void TearDown() override {
    fields_.clear();
    label_.reset();
    EngineWithFonts::TearDown();
  }
  // Creates a field that the fixture owns. The returned pointer stays valid until TearDown,
  // because a growing vector moves only the unique_ptrs. The default rectangle is 20 by 10 mm, at
  // 8 dots per millimetre (80, 80, 240, 160) in dots.
  CLayoutField* Make(VariableId id, Rect r = {10000, 10000, 30000, 20000}, TestLabel* on = nullptr) {
    fields_.push_back(CLayoutFieldFactory::CreateField(on ? on : label_.get(), id, r));
    return fields_.back().get();
  }
  std::unique_ptr<TestLabel> label_;
  std::vector<std::unique_ptr<CLayoutField>> fields_;
};

TEST_F(FieldBase, RotationSteps) {
  CLayoutField* f = Make(Generic(kLayText));
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    f->Rotate(1);
    seen.push_back(f->GetFieldAttrs()->ROTATION);
  }
  EXPECT_EQ(seen, (std::vector<int>{8, 4, 2, 1}));
  // Four steps end where they began, and a negative count leaves the rotation alone: a step back
  // from 1 would give 2. The next three steps go from 1 over 8 and 4 to 2.
  f->Rotate(4);
  f->Rotate(-1);
  EXPECT_EQ(f->GetFieldAttrs()->ROTATION, 1);
  f->Rotate(3);
  EXPECT_EQ(f->GetFieldAttrs()->ROTATION, 2);
  // On a Ry label the cycle leaves out 4, so the third step is already back at 1.
  TestLabel ry(kDeviceRy, 60000, 40000);
  CLayoutField* r = Make(Generic(kLayText), Rect{0, 0, 9000, 9000}, &ry);
  seen.clear();
  for (int i = 0; i < 3; ++i) {
    r->Rotate(1);
    seen.push_back(r->GetFieldAttrs()->ROTATION);
  }
  EXPECT_EQ(seen, (std::vector<int>{8, 2, 1}));
  CLayoutField* line = Make(Generic(kLayLine));
  line->Rotate(1);
  EXPECT_EQ(line->GetFieldAttrs()->ROTATION, ATTR_MIXED);
}

TEST_F(FieldBase, AnAttributeTheKindLacksStaysUnset) {
  label_->CreateDeviceLayout();
  CLayoutField* line = Make(Generic(kLayLine));
  CLayoutFieldAttrs fill;
  fill.FILL = 4;
  line->ApplyAttrs(&fill);
  EXPECT_EQ(line->GetFieldAttrs()->FILL, ATTR_MIXED);
  EXPECT_EQ(line->GetDeviceField()->attr & kLayAttrFillMask, 0u);
}

TEST_F(FieldBase, MinimumSizeAndResizeByAHandle) {
  CLayoutField* f = Make(Generic(kLayText));
  // Width and height are settled separately: 500 is below the default and gives way to
  // MinFieldWidth, while 3000 stands.
  f->GetVariable()->SetMinWidth(500);
  f->GetVariable()->SetMinHeight(3000);
  EXPECT_EQ(f->GetMinSize(), (Size{QelGetDefaults().MinFieldWidth, 3000}));
  // The two drags below in numbers: 80 by 40 dots are 10000 by 5000 micrometres, so the corner
  // lands on (20000, 15000); a width of 1 dot is raised to the minimum of 8, or 1000 micrometres,
  // so left stops at 29000.
  EXPECT_EQ(f->GetMinSizeDots(), (Size{8, 24}));
  // The field is (80, 80, 240, 160) in dots; the bottom-right handle halves it.
  EXPECT_EQ(f->GetResizedRect(2, Point{160, 80}, Point{80, 40}), (Rect{10000, 10000, 20000, 15000}));
  // The left handle dragged almost onto the right edge keeps the minimum width.
  EXPECT_EQ(f->GetResizedRect(7, Point{-160, 0}, Point{-1, 0}), (Rect{29000, 10000, 30000, 20000}));
  // 9 names no resize handle, so the rectangle comes back unchanged.
  EXPECT_EQ(f->GetResizedRect(9, Point{1, 1}, Point{2, 2}), f->GetRect());
}

TEST_F(FieldBase, NearTheLayoutEdge) {
  CLayoutField* f = Make(Generic(kLayText));
  const Size layout{480, 320};  // 60 x 40 mm at 8000 dots per metre: bands of 16 dots
  // The passed rectangle decides, not the field's own. A left edge at 10 is within the 16 dots;
  // the next rectangle keeps 20 dots on every side; the last ends 10 dots before the right edge.
  EXPECT_TRUE(f->IsNearLayoutEdge(nullptr, layout, Rect{10, 40, 60, 80}));
  EXPECT_FALSE(f->IsNearLayoutEdge(nullptr, layout, Rect{20, 20, 460, 300}));
  EXPECT_TRUE(f->IsNearLayoutEdge(nullptr, layout, Rect{100, 100, 470, 200}));
}

TEST_F(FieldBase, HiddenFieldsNeitherHitNorDraw) {
  CLayoutField* f = Make(Generic(kLayText));
  RecordingView view;
  f->SetSelected(true);
  EXPECT_TRUE(f->HitTest(100, 100));
  EXPECT_TRUE(f->IsInsideRect(Rect{0, 0, 480, 320}));
  f->SetHidden(true);
  EXPECT_FALSE(f->IsSelected());
  EXPECT_FALSE(f->HitTest(100, 100));
  EXPECT_FALSE(f->IsInsideRect(Rect{0, 0, 480, 320}));
  f->DrawDecoration(&view, {}, {});
  // Asks for the selection again, so that the absent tracker is not just the effect of the
  // selection lost on hiding.
  f->SetSelected(true);
  f->DrawTracker(&view, &view);
  EXPECT_TRUE(view.frames.empty());
  EXPECT_TRUE(view.trackers.empty());
  EXPECT_EQ(f->TrackerHitTest(100, 100), CQelTracker::kHitNothing);
}

TEST_F(FieldBase, DecorationFrames) {
  RecordingView view;
  CLayoutField* f = Make(Generic(kLayText));
  f->DrawDecoration(&view, {}, {});
  ASSERT_EQ(view.frames.size(), 1u);
  EXPECT_EQ(view.frames[0].second, kFieldFramePen);
  // Under a strip: the warning as well.
  view.frames.clear();
  // The second list holds the strips. This one runs from 100 to 120 and so crosses the field,
  // which spans 80 to 240.
  f->DrawDecoration(&view, {}, {Rect{100, 0, 120, 320}});
  ASSERT_EQ(view.frames.size(), 2u);
  EXPECT_EQ(view.frames[1].second, kFieldWarningPen);
  // A field the engine could not draw: red.
  label_->CreateDeviceLayout();
  CLayoutField* code = Make(Generic(kLayCode), Rect{10000, 10000, 12000, 12000});
  // An empty set has no structure for the code variable, so rendering returns an error. It has to
  // run before DrawDecoration can show that error.
  TestStructures none;
  label_->SetStructures(&none);
  code->UpdateContent();
  EXPECT_NE(code->RenderDeviceField(), 0);
  view.frames.clear();
  code->DrawDecoration(&view, {}, {});
  ASSERT_EQ(view.frames.size(), 2u);
  EXPECT_EQ(view.frames[1].second, kFieldErrorPen);
  // Never in a preview.
  Preview preview;
  view.frames.clear();
  code->DrawDecoration(&view, {}, {});
  EXPECT_TRUE(view.frames.empty());
}

TEST_F(FieldBase, RubberBandsFollowTheDraggedField) {
  RecordingView view;
  CLayoutField* dragged = Make(Generic(kLayText));
  CLayoutField* other = Make(Generic(kLayRect), Rect{5000, 5000, 10000, 10000});
  dragged->SetSelected(true);
  other->SetSelected(true);
  dragged->ResetTracker(&view);
  other->ResetTracker(&view);
  const Rect start = dragged->GetTracker()->GetRect();
  EXPECT_EQ(start, (Rect{160, 160, 480, 320}));
  // Moved by 20 client pixels right: the other field follows by 10 dots.
  const Rect moved = OffsetRect(start, Point{20, 0});
  // The other field is (40, 40, 80, 80) in dots and (80, 80, 160, 160) on the client area; shifted
  // by 20 pixels its band is (100, 80, 180, 160).
  other->OnTrack(dragged->GetTracker(), CQelTracker::kHitInside, &moved);
  dragged->OnTrack(dragged->GetTracker(), CQelTracker::kHitInside, &moved);  // its own: nothing
  ASSERT_EQ(view.bands.size(), 1u);
  EXPECT_EQ(view.bands[0], (Rect{100, 80, 180, 160}));
  EXPECT_EQ(other->GetDrawnRect(), view.bands[0]);
  other->ResetDrawnRect();
  EXPECT_EQ(other->GetDrawnRect(), Rect{});
}

TEST_F(FieldBase, AContentShownOnceLeavesTheAttributes) {
  label_->CreateDeviceLayout();
  CLayoutField* f = Make(Generic(kLayText));
  // A copy, not the pointer: comparing the live record with itself would hide a change.
  CLayoutFieldAttrs before = *f->GetFieldAttrs();
  CLayoutFieldAttrs other;
  other.ROTATION = 4;
  other.FRAME = 2;
  const int renders = label_->renders;
  // Draws once with the foreign attributes; afterwards the engine field must have no rotation bits
  // left over from the ROTATION of 4.
  f->SetContent(other, u"BA", 0, nullptr, nullptr);
  EXPECT_EQ(label_->renders, renders + 1);
  for (int i = 0; i < kFieldAttrCount; ++i) EXPECT_EQ(*f->GetFieldAttrs()->AttrAt(i), *before.AttrAt(i)) << i;
  EXPECT_EQ(f->GetDeviceField()->attr & kLayAttrRotation, 0u);
}

TEST_F(FieldBase, LogoNumbersForTheEngine) {
  label_->CreateDeviceLayout();
  CLayoutField* logo = Make(Generic(kLayLogo));
  // UpdateContent carries the number into the engine field and translates it by kind: the logo's 0
  // arrives as 44444, the strip's 12 as 65535.
  static_cast<CGofLayFieldIconData*>(logo->GetData())->SetNumber(0);
  logo->UpdateContent();
  EXPECT_EQ(logo->GetDeviceField()->content.number, 44444u);
  CLayoutField* strip = Make(kVarStrip);
  static_cast<CGofLayFieldIconData*>(strip->GetData())->SetNumber(12);
  strip->UpdateContent();
  EXPECT_EQ(strip->GetDeviceField()->content.number, 65535u);
}

TEST_F(FieldBase, PreviewSkipsEmptyTexts) {
  label_->CreateDeviceLayout();
  CLayoutField* f = Make(Generic(kLayText));
  // A lone line break counts as empty: in preview the rendering returns 0 and leaves no dot.
  static_cast<CGofLayFieldTextData*>(f->GetData())->SetText(u"\r\n");
  f->UpdateContent();
  Preview preview;
  EXPECT_EQ(f->RenderDeviceField(), 0);
  EXPECT_EQ(Ink(label_->View()), 0);
}

TEST_F(FieldBase, ArchiveFormsOfThePlainKinds) {
  CLayoutField* region = Make(Generic(kLayRegion));
  // Above 65535, so 16 bits could not hold it. SerializeData writes into a fresh archive and reads
  // from one built on a buffer; the number is zeroed in between so that the read has to restore
  // it.
  static_cast<CGofLayFieldRgnData*>(region->GetData())->SetNumber(70000);
  CArchive out;
  ASSERT_TRUE(region->SerializeData(524, out));
  static_cast<CGofLayFieldRgnData*>(region->GetData())->SetNumber(0);
  CArchive in(out.GetBuffer());
  ASSERT_TRUE(region->SerializeData(524, in));
  EXPECT_EQ(static_cast<CGofLayFieldRgnData*>(region->GetData())->GetNumber(), 70000u);
  // Before version 500: 16 bits, sign-extended.
  CArchive old;
  // In 16 bits -2 is 0xFFFE, which widens to 0xFFFFFFFE; without the sign it would become
  // 0x0000FFFE.
  old.WriteInt16(-2);
  CArchive oldIn(old.GetBuffer());
  ASSERT_TRUE(region->SerializeData(400, oldIn));
  EXPECT_EQ(static_cast<CGofLayFieldRgnData*>(region->GetData())->GetNumber(), 0xFFFFFFFEu);

  // A text of a simple-text variable in a version 150 archive: one string.
  CLayoutField* text = Make(kVarSimple);
  CArchive one;
  one.WriteString(u"B0");
  // Shows where the reader stops: if it took two strings at this version, this one would be gone
  // for the ReadString below.
  one.WriteString(u"next field");
  CArchive oneIn(one.GetBuffer());
  ASSERT_TRUE(text->SerializeData(150, oneIn));
  auto* data = static_cast<CGofLayFieldTextData*>(text->GetData());
  EXPECT_EQ(data->GetText(), u"B0");
  EXPECT_EQ(data->GetText2(), u"");
  std::u16string rest;
  ASSERT_TRUE(oneIn.ReadString(rest));
  EXPECT_EQ(rest, u"next field");
  // A cut archive changes nothing.
  CArchive cut(std::span<const std::uint8_t>(one.GetBuffer().data(), 3));
  EXPECT_FALSE(text->SerializeData(300, cut));
  EXPECT_EQ(data->GetText(), u"B0");
}

}  // namespace
