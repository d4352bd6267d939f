// The label view under Xvfb: its pixels against the label's dots at several
// zooms, the zoom steps, coordinates, fields moved and resized with the mouse
// and the keys (each undone and redone), rubber-band selection, guide lines on
// the rulers, middle-button autoscroll.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/CommandIds.h"
#include "app/LabelDocument.h"
#include "app/PropertyGroup.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/PropertiesPane.h"
#include <wx/propgrid/propgrid.h>
#include "app/ui/Menus.h"
#include "foundation/Archive.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "support/AnswerFileDialogs.h"
#include "app/ui/FieldListComboBox.h"
#include "app/ui/LabelTreePane.h"
#include "app/ui/QelView.h"
#include "app/ui/LabelDialogs.h"
#include "label/ui/DlgLabelOptions.h"
#include "codes/fielddb/DbLayoutFields.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "label/LayoutFieldFactory.h"
#include "label/ui/FieldDialogs.h"
#include "support/BarcodeReader.h"
#include "app/ui/LabelTreePane.h"
#include "app/ui/SolutionViewPane.h"
#include "app/SolutionTree.h"
#include "app/LabelTree.h"
#include "devres/resources/HalvornResource.h"
#include "support/RunProgram.h"

namespace {

using namespace qel;
using uitest::WaitFor;

class View : public uitest::Shell {
protected:
  void SetUp() override {
    Shell::SetUp();
    if (IsSkipped())
      return;
    saved = QelGetDefaults();
    Start();
    AfterStart();
    ProjectWithLabels(1, Family());
    child = frame().ActiveChild();
    ASSERT_NE(child, nullptr);
    view = child->GetView();
    label = view->GetLabelObject();
    ASSERT_NE(label, nullptr);
    // The shell's stand-in project has no variables: the label takes its type's
    // own.
    if (!label->GetFieldDatabase()) {
      label->ChangeDeviceType(1);
      label->ChangeDeviceType(2);
    }
    ASSERT_NE(label->GetFieldDatabase(), nullptr);
    // Whether this label takes fields in the shell's stand-in project.
    label->CreateField(rectVar, Rect{1000, 1000, 5000, 5000});
    label->RedoCommands();
    fieldsWork = label->GetFieldCount(false) == 1;
    if (fieldsWork)
      label->UndoCommands();
  }
  virtual DeviceType Family() const { return 2; }
  // Before the label is made: the real label dialogs, answered by the fixture.
  virtual void AfterStart() {}
  void TearDown() override {
    CQelView::SetVariableChoosers({});
    if (view && view->HasCapture())
      view->ReleaseMouse();
    QelGetDefaults() = saved;
    Shell::TearDown();
  }
  // A field in label dots, carried out as the user would, then nothing
  // selected.
  CLayoutField *Put(const Rect &dots) {
    const int before = label->GetFieldCount(false);
    label->CreateField(rectVar, label->RectDotsToMicrometres(dots));
    label->RedoCommands();
    EXPECT_EQ(label->GetFieldCount(false), before + 1);
    CLayoutField *f = label->GetFieldCount(false) > before
                          ? label->GetFieldAt(before)
                          : nullptr;
    label->SelectAll(false);
    view->OnUpdate();
    return f;
  }
  // A rectangle of the label's own variables, 100 to 180 by 100 to 160 dots, clicked at
  // 100 % so that the properties pane shows it; none when the label takes no field.
  CLayoutField *ClickedRect() {
    if (!label->CreateField(902, Rect{12500, 12500, 22500, 20000}))
      return nullptr;
    label->RedoCommands();
    CLayoutField *f = label->GetFirstSelectedField();
    label->SelectAll(false);
    view->OnUpdate();
    view->SetZoom(100);
    view->ScrollToPosition(Point{0, 0});
    const Point inside = view->LabelToClientPoint(Point{140, 130});
    Drag(inside, inside);
    CPropertiesPane *pane = frame().GetPropertiesPane();
    WaitFor([&] { return pane && pane->Group() && pane->Group()->GetType() == kGridRect; });
    return f;
  }
  // The view's pixels as the screen shows them.
  wxImage Pixels() { return uitest::ClientPixels(view); }
  void Shot(const wxImage &img, const std::string &name) {
    uitest::SavePng(img, std::string(QEL_SHOT_DIR) + "/" + name);
  }
  // Pixels that differ from the view's picture at one pixel per dot, each
  // client pixel taken from the one dot under it (no smoothing); the rulers are
  // left out. Dark pixels of the layout area counted into `dark`.
  int Mismatches(const wxImage &img, int *dark = nullptr) {
    const wxImage &dots = view->GetLogicalImage();
    const Size area = label->GetLabelSizeDots();
    int wrong = 0, checked = 0;
    // GTK draws its overlay scroll bars over the client area's right and bottom
    // edges.
    constexpr int kBars = 16;
    for (int y = CQelViewRuler::kRulerSize; y < img.GetHeight() - kBars; ++y)
      for (int x = CQelViewRuler::kRulerSize; x < img.GetWidth() - kBars; ++x) {
        const int lx = view->DeviceToLogicalX(x),
                  ly = view->DeviceToLogicalY(y);
        if (lx < 0 || ly < 0 || lx >= dots.GetWidth() || ly >= dots.GetHeight())
          continue;
        ++checked;
        if (img.GetRed(x, y) != dots.GetRed(lx, ly) ||
            img.GetGreen(x, y) != dots.GetGreen(lx, ly) ||
            img.GetBlue(x, y) != dots.GetBlue(lx, ly)) {
          if (wrong++ == 0)
            ADD_FAILURE() << "first at " << x << "," << y << " shows "
                          << int(img.GetRed(x, y)) << " for "
                          << int(dots.GetRed(lx, ly));
        }
        const Point d = view->ClientToLabelPoint(Point{x, y});
        if (dark && d.x >= 0 && d.y >= 0 && d.x < area.cx && d.y < area.cy &&
            img.GetRed(x, y) < 200)
          ++*dark;
      }
    EXPECT_GT(checked, 1000);
    return wrong;
  }
  // A right click in client pixels.
  void RightClick(Point at) {
    wxUIActionSimulator sim;
    sim.MouseMove(Screen(at));
    uitest::Pump(20);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    uitest::Pump(40);
  }
  wxPoint Screen(Point client) {
    return view->ClientToScreen(wxPoint(client.x, client.y));
  }
  // A left drag in client pixels, through the X server.
  void Drag(Point from, Point to, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    if (modifiers & wxMOD_SHIFT)
      sim.KeyDown(WXK_SHIFT);
    if (modifiers & wxMOD_CONTROL)
      sim.KeyDown(WXK_CONTROL);
    sim.MouseMove(Screen(from));
    uitest::Pump(20);
    sim.MouseDown();
    uitest::Pump(20);
    sim.MouseMove(Screen(Point{(from.x + to.x) / 2, (from.y + to.y) / 2}));
    uitest::Pump(20);
    sim.MouseMove(Screen(to));
    uitest::Pump(20);
    sim.MouseUp();
    if (modifiers & wxMOD_CONTROL)
      sim.KeyUp(WXK_CONTROL);
    if (modifiers & wxMOD_SHIFT)
      sim.KeyUp(WXK_SHIFT);
    uitest::Pump(40);
  }
  void Key(int key, int modifiers = wxMOD_NONE) {
    view->SetFocus();
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    uitest::Pump(40);
  }
  Rect Dots(const CLayoutField *f) const { return f->GetRectDots(); }
  // The visible fields in list order (undone ones stay in the list, hidden).
  CLayoutField *Visible(size_t i) const {
    std::vector<CLayoutField *> fields;
    label->GetFieldList(fields, false, false);
    return i < fields.size() ? fields[i] : nullptr;
  }

  CDefaultAttributes saved;
  VariableId rectVar = 902; // the generic rectangle
  bool fieldsWork = false;
  CChildFrame *child = nullptr;
  CQelView *view = nullptr;
  CLabel *label = nullptr;
};

TEST_F(View, PixelsAreTheLabelDotsAtEveryZoom) {
  // The grid marks are the label's own drawing: dark 2 x 2 dots every 5 mm.
  QelGetDefaults().ShowGrid = true;
  QelGetDefaults().GridWidth = 5000;
  if (fieldsWork)
    Put(Rect{16, 16, 200, 120});
  view->OnUpdate();
  ASSERT_FALSE(label->GetGridMarks().empty());
  struct Case {
    int zoom;
    Point scrollTo; // logical point at the top left
    const char *shot;
  } cases[] = {{100, {0, 0}, "qel-view-100.png"},
               {250, {60, 40}, "qel-view-250.png"},
               {1000, {280, 80}, "qel-view-1000.png"},
               {71, {0, 0}, "qel-view-71.png"}};
  for (const Case &c : cases) {
    view->SetZoom(c.zoom);
    view->ScrollToPosition(c.scrollTo);
    EXPECT_EQ(view->GetZoom(), c.zoom);
    const wxImage img = Pixels();
    Shot(img, c.shot);
    int dark = 0;
    EXPECT_EQ(Mismatches(img, &dark), 0) << c.zoom;
    EXPECT_GT(dark, 0) << c.zoom;
  }
}

TEST_F(View, ZoomStepsClampAndFit) {
  EXPECT_EQ(view->SetZoom(5), 100);
  EXPECT_EQ(view->GetZoom(), 10);
  view->SetZoom(2000);
  EXPECT_EQ(view->GetZoom(), 1000);
  view->SetZoom(100);
  Execute(cmd::kZoomOut);
  EXPECT_EQ(view->GetZoom(), 71);
  view->SetZoom(100);
  Execute(cmd::kZoomIn);
  EXPECT_EQ(view->GetZoom(), 141);
  EXPECT_TRUE(WaitFor(
      [&] { return frame().Indicator(cmd::kIndicatorZoom) == " 141%"; }));
  // Two steps double the zoom and two back halve it, as often as the user goes.
  for (int expected : {200, 283, 400, 566, 800, 1000}) {
    Execute(cmd::kZoomIn);
    EXPECT_EQ(view->GetZoom(), expected);
  }
  for (int expected : {707, 500, 354, 250, 177, 125, 88, 62, 44, 31, 22, 16, 11, 10}) {
    Execute(cmd::kZoomOut);
    EXPECT_EQ(view->GetZoom(), expected);
  }
  Execute(cmd::kZoom100);
  for (int expected : {71, 50, 35, 25, 18, 13, 10}) {
    Execute(cmd::kZoomOut);
    EXPECT_EQ(view->GetZoom(), expected);
  }
  Execute(cmd::kZoom100);
  EXPECT_EQ(view->GetZoom(), 100);
  // To the window: the whole extent fits, one percent to spare.
  Execute(cmd::kZoomToWindow);
  const wxSize win = view->GetSize();
  const Size ext = view->GetLabelExtent();
  const int expected = std::max(
      std::min({win.x * 100 / ext.cx, win.y * 100 / ext.cy, 1000}) - 1, 10);
  EXPECT_EQ(view->GetZoom(), expected);
  EXPECT_LE(ext.cx * view->GetZoom() / 100, win.x);
  view->SetZoom(1000);
  EXPECT_FALSE(Update(cmd::kZoomIn).enabled);
  EXPECT_TRUE(Update(cmd::kZoomOut).enabled);
}

TEST_F(View, CoordinatesRoundTripAtEveryZoom) {
  for (int zoom : {10, 71, 100, 141, 250, 1000}) {
    view->SetZoom(zoom);
    view->ScrollToPosition(Point{30, 20});
    for (Point p :
         {Point{0, 0}, Point{17, 3}, Point{123, 321}, Point{-5, 40}}) {
      const Point c = view->LabelToClientPoint(p);
      if (zoom >= 100)
        EXPECT_EQ(view->ClientToLabelPoint(c), p) << zoom;
      else
        EXPECT_LE(std::abs(view->ClientToLabelPoint(c).x - p.x), 100 / zoom)
            << zoom;
    }
  }
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  // The layout area starts at the view margin.
  EXPECT_EQ(view->LabelToClientPoint(Point{0, 0}),
            (Point{CQelView::kMargin, CQelView::kMargin}));
}

TEST_F(View, FieldDraggedAndResizedWithTheMouseThenUndone) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  CLayoutField *f = Put(Rect{100, 100, 180, 160});
  ASSERT_NE(f, nullptr);
  const Rect start = Dots(f);
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  const Point inside = view->LabelToClientPoint(Point{140, 130});
  // A plain click selects, a drag moves.
  Drag(inside, Point{inside.x + 40, inside.y + 24});
  EXPECT_EQ(Dots(f), OffsetRect(start, Point{40, 24}));
  Execute(cmd::kEditUndo);
  EXPECT_EQ(Dots(f), start);
  // The trackers lie over the dots; without a selection the view is the dots.
  label->SelectAll(false);
  EXPECT_EQ(Mismatches(Pixels()), 0);
  label->SelectOnly(f);
  Execute(cmd::kEditRedo);
  EXPECT_EQ(Dots(f), OffsetRect(start, Point{40, 24}));
  Execute(cmd::kEditUndo);

  // Each handle moves its own edges by 20 dots outward.
  struct Case {
    Point handle; // in label dots
    Point by;
    Rect expected;
  } cases[] = {
      {{100, 100}, {-20, -20}, {80, 80, 180, 160}},
      {{180, 100}, {20, -20}, {100, 80, 200, 160}},
      {{180, 160}, {20, 20}, {100, 100, 200, 180}},
      {{100, 160}, {-20, 20}, {80, 100, 180, 180}},
      {{140, 100}, {0, -20}, {100, 80, 180, 160}},
      {{180, 130}, {20, 0}, {100, 100, 200, 160}},
      {{140, 160}, {0, 20}, {100, 100, 180, 180}},
      {{100, 130}, {-20, 0}, {80, 100, 180, 160}},
  };
  label->SelectOnly(f);
  view->Refresh();
  uitest::Pump(30);
  for (const Case &c : cases) {
    const Point h = view->LabelToClientPoint(c.handle);
    Drag(h, Point{h.x + c.by.x, h.y + c.by.y});
    EXPECT_EQ(Dots(f), c.expected) << c.handle.x << "," << c.handle.y;
    Execute(cmd::kEditUndo);
    EXPECT_EQ(Dots(f), start);
    Execute(cmd::kEditRedo);
    EXPECT_EQ(Dots(f), c.expected);
    Execute(cmd::kEditUndo);
    label->SelectOnly(f);
  }
  Shot(Pixels(), "qel-view-selected.png");
  EXPECT_EQ(Dots(f), start);
}

// A left press at from, moved to to, then what `finish` does before the release.
void PressMoveFinish(wxWindow *view, wxPoint from, wxPoint to,
                     const std::function<void(wxUIActionSimulator &)> &finish) {
  wxUIActionSimulator sim;
  sim.MouseMove(view->ClientToScreen(from));
  uitest::Pump(20);
  sim.MouseDown();
  uitest::Pump(20);
  sim.MouseMove(view->ClientToScreen((from + to) / 2));
  uitest::Pump(20);
  sim.MouseMove(view->ClientToScreen(to));
  uitest::Pump(20);
  finish(sim);
  uitest::Pump(40);
}

TEST_F(View, TrackerHandlesAndDragsAsTheHandExpects) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  const Size area{label->GetLabelRectDots().right, label->GetLabelRectDots().bottom};
  CLayoutField *a = Put(Rect{20, 20, 60, 60});
  CLayoutField *b = Put(Rect{100, 20, 140, 60});
  // Both selected, a dragged far past the right edge: the selection stops when b reaches it.
  label->SelectField(a, true);
  label->SelectField(b, true);
  view->Refresh();
  uitest::Pump(30);
  const Point on = view->LabelToClientPoint(Point{40, 40});
  Drag(on, Point{on.x + 3 * area.cx, on.y});
  EXPECT_EQ(Dots(b), (Rect{area.cx - 40, 20, area.cx, 60}));
  EXPECT_EQ(Dots(a), (Rect{area.cx - 120, 20, area.cx - 80, 60}));
  Execute(cmd::kEditUndo);
  EXPECT_EQ(Dots(a), (Rect{20, 20, 60, 60}));
  EXPECT_EQ(Dots(b), (Rect{100, 20, 140, 60}));

  // The handles: green squares of 6 pixels inside the frame, the frame one pixel outside;
  // the field's printed dots stay black over them.
  label->SelectOnly(a);
  wxImage img = Pixels();
  const Point tl = view->LabelToClientPoint(Point{20, 20});
  auto green = [&](int x, int y) {
    return img.GetRed(x, y) == 0 && img.GetGreen(x, y) == 255 && img.GetBlue(x, y) == 0;
  };
  const wxImage &logical = view->GetLogicalImage();
  // Inside its black border a handle is green wherever the device left the dot white, and
  // black where it prints.
  auto handleShows = [&](int hit) {
    const Rect h = a->GetTracker()->GetHandleRect(hit);
    int wrong = 0;
    for (int y = h.top + 1; y < h.bottom - 1; ++y)
      for (int x = h.left + 1; x < h.right - 1; ++x) {
        const int lx = view->DeviceToLogicalX(x), ly = view->DeviceToLogicalY(y);
        const bool printed = !logical.GetRed(lx, ly) && !logical.GetGreen(lx, ly) && !logical.GetBlue(lx, ly);
        const bool black = !img.GetRed(x, y) && !img.GetGreen(x, y) && !img.GetBlue(x, y);
        wrong += printed ? !black : !green(x, y);
      }
    return h.Width() == 6 && h.Height() == 6 && wrong == 0;
  };
  EXPECT_TRUE(handleShows(0));
  EXPECT_TRUE(handleShows(2));
  EXPECT_FALSE(green(tl.x + 7, tl.y + 7)); // past the handle, the field
  EXPECT_TRUE(handleShows(4)); // 40 pixels wide: centre handles
  Shot(img, "qel-view-handles.png");

  // A field of 4 x 4 dots keeps an inside: a drag from its middle moves it.
  CLayoutField *tiny = Put(Rect{200, 200, 204, 204});
  label->SelectOnly(tiny);
  view->Refresh();
  uitest::Pump(30);
  const Point mid = view->LabelToClientPoint(Point{202, 202});
  Drag(mid, Point{mid.x + 30, mid.y + 10});
  EXPECT_EQ(Dots(tiny), (Rect{230, 210, 234, 214}));

  // Escape and the right button cancel a drag: nothing changes, nothing to undo.
  label->SelectOnly(a);
  view->Refresh();
  uitest::Pump(30);
  const size_t commands = label->GetCommands().GetCount();
  PressMoveFinish(view, wxPoint(on.x, on.y), wxPoint(on.x + 50, on.y + 30), [&](wxUIActionSimulator &sim) {
    sim.Char(WXK_ESCAPE);
    uitest::Pump(20);
    sim.MouseUp();
  });
  EXPECT_EQ(Dots(a), (Rect{20, 20, 60, 60}));
  PressMoveFinish(view, wxPoint(on.x, on.y), wxPoint(on.x + 50, on.y + 30), [&](wxUIActionSimulator &sim) {
    sim.MouseDown(wxMOUSE_BTN_RIGHT);
    uitest::Pump(20);
    sim.MouseUp(wxMOUSE_BTN_RIGHT);
    sim.MouseUp();
  });
  EXPECT_EQ(Dots(a), (Rect{20, 20, 60, 60}));
  EXPECT_EQ(label->GetCommands().GetCount(), commands);
  // A hand's tremble of 2 pixels is no move.
  Drag(on, Point{on.x + 2, on.y + 1});
  EXPECT_EQ(Dots(a), (Rect{20, 20, 60, 60}));
}

TEST_F(View, WheelAndBarsScrollByPartsOfTheWindow) {
  view->SetZoom(800);
  view->ScrollToDevicePosition(Point{0, 0});
  uitest::Pump(30);
  const wxSize client = view->GetClientSize();
  ASSERT_GT(view->GetVirtualSize().y, client.y);
  const Size line = view->GetLineStep(), page = view->GetPageStep();
  EXPECT_EQ(line.cy, (client.y * 5 + 50) / 100);
  EXPECT_EQ(page.cy, (client.y * 25 + 50) / 100);
  // One notch down: three lines, at most a page.
  wxUIActionSimulator sim;
  sim.MouseMove(view->ClientToScreen(wxPoint(client.x / 2, client.y / 2)));
  uitest::Pump(30);
  ASSERT_EQ(qeltest::RunProgram({"xdotool", "click", "5"}), 0);
  const int notch = std::min(3 * line.cy, page.cy);
  ASSERT_TRUE(WaitFor([&] { return view->GetDeviceScrollPosition().y == notch; }))
      << view->GetDeviceScrollPosition().y;
  ASSERT_EQ(qeltest::RunProgram({"xdotool", "click", "4"}), 0);
  ASSERT_TRUE(WaitFor([&] { return view->GetDeviceScrollPosition().y == 0; }));
  // The bar's page and line steps.
  for (auto [type, expected] : {std::pair{wxEVT_SCROLLWIN_PAGEDOWN, page.cy},
                                std::pair{wxEVT_SCROLLWIN_LINEDOWN, page.cy + line.cy},
                                std::pair{wxEVT_SCROLLWIN_PAGEUP, line.cy}}) {
    wxScrollWinEvent e(type, 0, wxVERTICAL);
    e.SetEventObject(view);
    view->GetEventHandler()->ProcessEvent(e);
    EXPECT_EQ(view->GetDeviceScrollPosition().y, expected);
  }
  // The label lies on grey, its edge visible.
  view->SetZoom(100);
  view->ScrollToDevicePosition(Point{0, 0});
  const wxImage img = Pixels();
  const Point corner = view->LabelToClientPoint(Point{0, 0});
  const int x = corner.x - 10, y = corner.y + 20;
  const int grey = (img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y)) / 3;
  EXPECT_GE(grey, 96);
  EXPECT_LE(grey, 200);
  const Size dots = label->GetLabelSizeDots();
  const Point centre = view->LabelToClientPoint(Point{dots.cx / 2, dots.cy / 2});
  EXPECT_GT(img.GetRed(centre.x, centre.y), grey + 20); // the label lighter than its ground
}

TEST_F(View, PanesAndToolbarFollowTheActiveLabel) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  CChildFrame *first = child;
  Execute(cmd::kNewLabel);
  ASSERT_TRUE(WaitFor([&] { return frame().Tabs()->GetPageCount() == 2; }));
  CChildFrame *second = frame().ActiveChild();
  ASSERT_NE(second, first);
  CSolutionTree &tree = frame().GetSolutionPane()->Tree();
  auto shown = [&](CChildFrame *c) {
    const CHalvornResource *r = tree.GetSelectedResource();
    return r && r->GetKind() == kResourceLabel &&
           r->GetNumber() == c->GetDocument()->GetLabel()->GetLayoutAttrs().ID;
  };
  // Activation selects the label in the project tree.
  frame().ActivateChild(first);
  ASSERT_TRUE(WaitFor([&] { return shown(first); }));
  // So does a press in the view, after the tree went elsewhere.
  frame().GetSolutionPane()->SelectLabel(second->GetDocument()->GetLabel(), false);
  ASSERT_TRUE(WaitFor([&] { return shown(second); }));
  const Point empty = view->LabelToClientPoint(Point{200, 200});
  Drag(empty, empty);
  ASSERT_TRUE(WaitFor([&] { return shown(first); }));

  // The label pane lists a new field and drops a deleted one.
  CLabelTree &pane = frame().GetLabelPane()->Tree();
  CLayoutField *f = Put(Rect{20, 20, 60, 60});
  ASSERT_TRUE(WaitFor([&] { return pane.FindChildByData(pane.Root(), f) != 0; }));
  label->SelectOnly(f);
  Execute(57632); // Löschen
  ASSERT_TRUE(f->IsHidden());
  ASSERT_TRUE(WaitFor([&] { return pane.FindChildByData(pane.Root(), f) == 0; }));

  // Every switch on the toolbar shows its state.
  QelGetDefaults().AlignToGrid = false;
  Execute(cmd::kAlignToGrid);
  ASSERT_TRUE(QelGetDefaults().AlignToGrid);
  wxAuiToolBarItem *tool = nullptr;
  wxAuiToolBar *bar = nullptr;
  for (wxWindow *w : frame().GetChildren())
    if (auto *b = dynamic_cast<wxAuiToolBar *>(w); b && b->FindTool(ToWxId(cmd::kAlignToGrid))) {
      bar = b;
      tool = b->FindTool(ToWxId(cmd::kAlignToGrid));
    }
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetKind(), wxITEM_CHECK);
  ASSERT_TRUE(WaitFor([&] { return bar->GetToolToggled(ToWxId(cmd::kAlignToGrid)); }));
  Execute(cmd::kAlignToGrid);
  ASSERT_TRUE(WaitFor([&] { return !bar->GetToolToggled(ToWxId(cmd::kAlignToGrid)); }));
}

TEST_F(View, ClickedFieldReachesThePropertiesPaneAndItsChangeUndoes) {
  CLayoutField *f = ClickedRect();
  ASSERT_NE(f, nullptr);
  CPropertiesPane *pane = frame().GetPropertiesPane();
  ASSERT_TRUE(pane->Group() && pane->Group()->GetType() == kGridRect);
  // The x item moves the field in the view; undo takes it back.
  pane->SetUnit(kUnitDots);
  CGridItem *g = pane->Group();
  wxPGProperty *x = pane->PropertyAt(g->IndexOf(g->Find(kPropX)));
  ASSERT_TRUE(pane->Grid()->ChangePropertyValue(x, wxString("120")));
  ASSERT_TRUE(WaitFor([&] { return Dots(f).left == 120; }));
  Execute(cmd::kEditUndo);
  EXPECT_EQ(Dots(f).left, 100);
  // Nothing selected: the label itself.
  const Point outside = view->LabelToClientPoint(Point{300, 300});
  Drag(outside, outside);
  ASSERT_TRUE(WaitFor([&] { return pane->Group() && pane->Group()->GetType() == kGridLabel; }));
}

// A burst of arrow keys: the properties pane shows where the field ends up once the event
// loop has run, and an undo from the menu as well.
TEST_F(View, ArrowKeyBurstReachesThePropertiesPane) {
  CLayoutField *f = ClickedRect();
  ASSERT_NE(f, nullptr);
  CPropertiesPane *pane = frame().GetPropertiesPane();
  pane->SetUnit(kUnitDots);
  auto x = [&] {
    CGridItem *g = pane->Group();
    wxPGProperty *p = g ? pane->PropertyAt(g->IndexOf(g->Find(kPropX))) : nullptr;
    return p ? p->GetValueAsString() : wxString();
  };
  ASSERT_TRUE(WaitFor([&] { return x() == "100 Dot"; })) << x();
  view->SetFocus();
  wxUIActionSimulator sim;
  for (int i = 0; i < 5; ++i)
    sim.Char(WXK_RIGHT);
  ASSERT_TRUE(WaitFor([&] { return Dots(f).left == 105; })) << Dots(f).left;
  EXPECT_TRUE(WaitFor([&] { return x() == "105 Dot"; })) << x();
  Execute(cmd::kEditUndo);
  EXPECT_TRUE(WaitFor([&] { return x() == "104 Dot"; })) << x();
}

TEST_F(View, DragSnapsToTheGridAndStaysOnTheLabel) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  CLayoutField *f = Put(Rect{100, 100, 180, 160});
  QelGetDefaults().AlignToGrid = true;
  QelGetDefaults().GridWidth = 5000; // 40 dots
  const Point inside = view->LabelToClientPoint(Point{140, 130});
  label->SelectOnly(f);
  Drag(inside, Point{inside.x + 47, inside.y + 13});
  const Rect r = Dots(f);
  EXPECT_EQ(r.left % 40, 0);
  EXPECT_EQ(r.top % 40, 0);
  EXPECT_NE(r, (Rect{100, 100, 180, 160}));
  // Far past the label's edge: the field stops inside it.
  QelGetDefaults().AlignToGrid = false;
  const Point now = view->LabelToClientPoint(
      Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  Drag(now, Point{now.x - 400, now.y - 400});
  EXPECT_EQ(Dots(f).left, 0);
  EXPECT_EQ(Dots(f).top, 0);
}

TEST_F(View, RubberBandSelectsTheFieldsInside) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  CLayoutField *a = Put(Rect{20, 20, 60, 60});
  CLayoutField *b = Put(Rect{80, 20, 120, 60});
  CLayoutField *c = Put(Rect{300, 300, 340, 340});
  Drag(view->LabelToClientPoint(Point{10, 10}),
       view->LabelToClientPoint(Point{130, 70}));
  EXPECT_TRUE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(c->IsSelected());
  // Both move together: a drag on one of them.
  const Point on = view->LabelToClientPoint(Point{40, 40});
  Drag(on, Point{on.x + 30, on.y});
  EXPECT_EQ(Dots(a), (Rect{50, 20, 90, 60}));
  EXPECT_EQ(Dots(b), (Rect{110, 20, 150, 60}));
  EXPECT_FALSE(c->IsSelected());
  // A click on empty label area removes every selection.
  const Point empty = view->LabelToClientPoint(Point{200, 200});
  Drag(empty, empty);
  EXPECT_EQ(label->GetFirstSelectedField(), nullptr);
}

TEST_F(View, ArrowKeysNudgeAndResizeThroughCommands) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  CLayoutField *f = Put(Rect{100, 100, 120, 160});
  label->SelectOnly(f);
  struct Case {
    int key, modifiers;
    Rect expected;
  } cases[] = {
      {WXK_RIGHT, wxMOD_NONE, {101, 100, 121, 160}},
      {WXK_DOWN, wxMOD_SHIFT, {100, 105, 120, 165}},
      {WXK_LEFT, wxMOD_CONTROL, {100, 100, 119, 160}},
      {WXK_UP, wxMOD_CONTROL | wxMOD_SHIFT, {100, 100, 120, 155}},
  };
  for (const Case &c : cases) {
    Key(c.key, c.modifiers);
    EXPECT_EQ(Dots(f), c.expected) << c.key;
    Execute(cmd::kEditUndo);
    EXPECT_EQ(Dots(f), (Rect{100, 100, 120, 160}));
  }
  // With no minimum size anywhere, a keyboard resize still keeps one dot.
  QelGetDefaults().MinFieldWidth = QelGetDefaults().MinFieldHeight = 0;
  CLayoutFieldVar *var = label->FindVariable(rectVar);
  ASSERT_NE(var, nullptr);
  var->SetMinWidth(0);
  var->SetMinHeight(0);
  CLayoutField *thin = Put(Rect{200, 100, 204, 103});
  label->SelectOnly(thin);
  for (int i = 0; i < 6; ++i) {
    view->KeyStep(-1, 0, false, true);
    view->KeyStep(0, -1, false, true);
  }
  EXPECT_EQ(Dots(thin), (Rect{200, 100, 201, 101}));
}

TEST_F(View, ArrowThatMovesNothingNeverRedoesAnUndoneEdit) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  CLayoutField *f = Put(Rect{0, 100, 40, 160});
  label->SelectOnly(f);
  Key(WXK_RIGHT);
  EXPECT_EQ(Dots(f).left, 1);
  Execute(cmd::kEditUndo);
  ASSERT_EQ(Dots(f).left, 0);
  ASSERT_TRUE(label->CanRedo());
  // Against the border: nothing moves, the undone step stays undone.
  Key(WXK_LEFT);
  EXPECT_EQ(Dots(f).left, 0);
  // With nothing selected.
  label->SelectAll(false);
  Key(WXK_DOWN);
  EXPECT_EQ(Dots(f).left, 0);
  EXPECT_TRUE(label->CanRedo());
}

TEST_F(View, GuideLinesCreatedMovedAndRemovedOnTheRuler) {
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  const auto guides = [&](int o) { return *label->GetGuideLines(o); };
  // A press on the top ruler and a release: a vertical guide at the pointer.
  const int x100 = view->LabelToClientPoint(Point{100, 0}).x;
  Drag(Point{x100, 10}, Point{x100, 10});
  EXPECT_EQ(guides(1), (std::vector<std::int32_t>{100}));
  // Pressed 5 units beside it and dragged: the guide moves. (Later than a
  // double click.)
  uitest::Pump(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) + 100);
  const int x200 = view->LabelToClientPoint(Point{200, 0}).x;
  Drag(Point{x100 + 5, 10}, Point{x200, 10});
  EXPECT_EQ(guides(1), (std::vector<std::int32_t>{200}));
  // The left ruler gives horizontal guides.
  const int y50 = view->LabelToClientPoint(Point{0, 50}).y;
  uitest::Pump(wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC) + 100);
  Drag(Point{10, y50}, Point{10, y50});
  EXPECT_EQ(guides(2), (std::vector<std::int32_t>{50}));
  Shot(Pixels(), "qel-view-guides.png");
  // A double click removes the guide under the pointer.
  wxUIActionSimulator sim;
  sim.MouseMove(Screen(Point{x200 + 3, 10}));
  uitest::Pump(20);
  sim.MouseDblClick();
  EXPECT_TRUE(WaitFor([&] { return guides(1).empty(); }, 2000));
}

TEST_F(View, MiddleClickAutoscrollsUntilAnotherPress) {
  view->SetZoom(1000);
  view->ScrollToPosition(Point{0, 0});
  const Point before = view->GetDeviceScrollPosition();
  wxUIActionSimulator sim;
  sim.MouseMove(Screen(Point{300, 300}));
  uitest::Pump(20);
  sim.MouseClick(wxMOUSE_BTN_MIDDLE);
  ASSERT_TRUE(WaitFor([&] { return view->IsAutoScrolling(); }, 2000));
  // The round anchor lies centred on the press.
  ASSERT_NE(view->AnchorWindow(), nullptr);
  EXPECT_EQ(view->AnchorWindow()->GetScreenRect(),
            wxRect(Screen(Point{300 - 16, 300 - 16}), wxSize(32, 32)));
  // The cursor tells the direction the pointer lies in.
  struct Case {
    wxPoint at;
    int cursor;
  } cursors[] = {{{300, 300}, CZoomView::kAnchorBoth},
                 {{300, 366}, CZoomView::kPanDown},
                 {{250, 250}, CZoomView::kPanUpLeft},
                 {{360, 300}, CZoomView::kPanRight}};
  for (const Case &c : cursors)
    EXPECT_EQ(view->PanCursorAt(c.at), c.cursor) << c.at.x << "," << c.at.y;
  // 50 pixels below the anchor's lower edge: 5 pixels down per tick.
  view->AutoScrollStep(wxPoint(300, 316 + 50));
  EXPECT_EQ(view->GetDeviceScrollPosition().y, before.y + 5);
  EXPECT_EQ(view->GetDeviceScrollPosition().x, before.x);
  sim.MouseClick(wxMOUSE_BTN_LEFT);
  EXPECT_TRUE(WaitFor([&] { return !view->IsAutoScrolling(); }, 2000));
  EXPECT_FALSE(view->HasCapture());
  EXPECT_EQ(view->AnchorWindow(), nullptr);
}

// The dialog that chooses a new field's variable, answered by the test.
struct ChooserLog {
  std::vector<VariableId> preselected;
  bool confirm = true;
  VariableId answer = 0;
};

// A terminal label whose layout was made 0 mm high (the new-label dialog takes it).
class ViewOfAFlatLabel : public View {
protected:
  DeviceType Family() const override { return kDeviceRy; }
  void AfterStart() override {
    InstallLabelDialogs(project(), [this]() -> wxWindow * { return &frame(); });
    uitest::WhenShown<CDlgLabelNewRy>([](CDlgLabelNewRy &d) {
      d.HeightEdit()->SetMicrometres(0);
      d.OnHeightLeft();
      d.Confirm();
      d.EndModal(wxID_OK);
    });
  }
};

// A field drawn where the layout has no dots is refused with the word of a field too small,
// not left out without one.
TEST_F(ViewOfAFlatLabel, AFieldWithNoDotsInTheLayoutIsRefusedWithAWord) {
  ASSERT_EQ(label->GetLayoutAttrs().LABEL_Y, 0);
  static ChooserLog log;
  log = ChooserLog{};
  log.answer = 130;
  CQelView::SetVariableChoosers(
      {[](CLabel &, VariableId pre, VariableId &chosen) {
         log.preselected.push_back(pre);
         chosen = log.answer;
         return log.confirm;
       },
       {}});
  ASSERT_NE(label->FindVariable(log.answer), nullptr);
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  messages->clear();
  const size_t commands = label->GetCommands().GetCount();
  Execute(cmd::kNewField);
  Drag(view->LabelToClientPoint(Point{20, 0}), view->LabelToClientPoint(Point{200, 40}));
  ASSERT_EQ(messages->messages().size(), 1u);
  EXPECT_EQ(messages->text(0), "Das Feld ist zu klein um es anzulegen.");
  EXPECT_EQ(label->GetFieldCount(true), 0);
  EXPECT_EQ(label->GetCommands().GetCount(), commands) << "no undo step that does nothing";
}

TEST_F(View, FieldsCreatedInADraggedRectangle) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  static ChooserLog log;
  log = ChooserLog{};
  CQelView::SetVariableChoosers(
      {[](CLabel &, VariableId pre, VariableId &chosen) {
         log.preselected.push_back(pre);
         chosen = log.answer;
         return log.confirm;
       },
       {}});
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  const auto drag = [&](Rect dots, int modifiers = wxMOD_NONE) {
    Drag(view->LabelToClientPoint(dots.TopLeft()),
         view->LabelToClientPoint(dots.BottomRight()), modifiers);
  };
  // The date field: its dialog offers the first date variable; cancelled, the
  // view selects again.
  Execute(32791);
  EXPECT_TRUE(Update(32791).checked);
  drag(Rect{20, 20, 120, 80});
  const CLayoutFieldVar *date = label->GetFieldDatabase()->FindFirstInGroup(
      3, label->GetLayoutAttrs().DEVICE_TYPE);
  ASSERT_EQ(log.preselected.size(), 1u);
  EXPECT_EQ(log.preselected[0], date ? date->GetVariableId() : 0);
  EXPECT_EQ(view->GetInsertMode().editMode, InsertMode::kSelecting);
  EXPECT_EQ(label->GetFieldCount(true), 0);

  // A new field, confirmed: created in the rectangle, one undo step.
  log.answer = rectVar;
  Execute(cmd::kNewField);
  drag(Rect{20, 20, 120, 80});
  ASSERT_EQ(label->GetFieldCount(true), 1);
  EXPECT_EQ(Dots(Visible(0)), (Rect{20, 20, 120, 80}));
  EXPECT_EQ(view->Commands().lastCreatedVariable, rectVar);
  EXPECT_EQ(view->GetInsertMode().editMode, InsertMode::kSelecting);
  Execute(cmd::kEditUndo);
  EXPECT_EQ(label->GetFieldCount(true), 0);

  // Too small for the minimum size: told so, nothing made, still inserting.
  messages->clear();
  Execute(cmd::kNewField);
  const size_t asked = log.preselected.size();
  // Zoomed in, so that 4 dots are more than the rubber band's minimum of 8 pixels.
  view->SetZoom(400);
  view->ScrollToPosition(Point{0, 0});
  drag(Rect{20, 20, 24, 40});
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  ASSERT_EQ(messages->messages().size(), 1u);
  EXPECT_EQ(messages->text(0), "Das Feld ist zu klein um es anzulegen.");
  EXPECT_EQ(log.preselected.size(), asked);
  EXPECT_EQ(label->GetFieldCount(true), 0);
  EXPECT_EQ(view->GetInsertMode().editMode, InsertMode::kInserting);
  // A right click ends the insert mode, without a menu.
  bool menuShown = false;
  view->showMenu = [&](wxMenu &, wxPoint) { menuShown = true; };
  RightClick(view->LabelToClientPoint(Point{150, 150}));
  EXPECT_EQ(view->GetInsertMode().editMode, InsertMode::kSelecting);
  EXPECT_EQ(view->GetInsertMode().insertType, 0);
  EXPECT_FALSE(menuShown);
  // So does its command; a drag on empty label area then only selects.
  Execute(32791);
  Execute(cmd::kEndInsertMode);
  EXPECT_EQ(view->GetInsertMode().editMode, InsertMode::kSelecting);
  EXPECT_EQ(view->GetInsertMode().insertType, 0);
  drag(Rect{20, 100, 100, 160});
  EXPECT_EQ(log.preselected.size(), asked);
  EXPECT_EQ(label->GetFieldCount(true), 0);

  // CONTROL and SHIFT create through the dialog with nothing armed.
  drag(Rect{20, 100, 100, 160}, wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_EQ(log.preselected.size(), asked + 1);
  EXPECT_EQ(log.preselected.back(), rectVar); // the last created
  EXPECT_EQ(label->GetFieldCount(true), 1);

  // The user field makes its variable without asking.
  view->Commands().userButtonVariable = rectVar;
  ASSERT_TRUE(Update(32800).enabled);
  Execute(32800);
  drag(Rect{150, 20, 250, 60});
  EXPECT_EQ(log.preselected.size(), asked + 1);
  ASSERT_EQ(label->GetFieldCount(true), 2);
  EXPECT_EQ(Dots(Visible(1)), (Rect{150, 20, 250, 60}));

  // With the grid on, the new field's corners snap to the grid within the layout area.
  QelGetDefaults().AlignToGrid = true;
  QelGetDefaults().GridWidth = 5000; // 40 dots
  const Rect area = label->GetLabelRectDots();
  const Point corner = view->LabelToClientPoint(area.BottomRight());
  ASSERT_TRUE(wxRect(view->GetClientSize()).Contains(corner.x, corner.y)) << "the layout area in sight";
  Execute(cmd::kNewField);
  drag(Rect{area.right - 90, area.bottom - 90, area.right - 1, area.bottom - 1});
  ASSERT_EQ(label->GetFieldCount(true), 3);
  const Rect snapped = Dots(Visible(2));
  EXPECT_EQ(snapped.left % 40, 0);
  EXPECT_EQ(snapped.top % 40, 0);
  EXPECT_TRUE(snapped.right % 40 == 0 || snapped.right == area.right) << snapped.right;
  EXPECT_TRUE(snapped.bottom % 40 == 0 || snapped.bottom == area.bottom) << snapped.bottom;
  EXPECT_EQ(IntersectRects(snapped, area), snapped) << "inside the layout area";
}

TEST_F(View, ClipboardCarriesFieldsInItsOwnFormat) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  CLayoutField *f = Put(Rect{40, 40, 120, 100});
  // Nothing selected: nothing to copy.
  EXPECT_FALSE(Update(cmd::kEditCopy).enabled);
  label->SelectOnly(f);
  ASSERT_TRUE(Update(cmd::kEditCopy).enabled);
  Execute(cmd::kEditCopy);
  // On the system clipboard under "Qelstudio": the archive's bytes.
  {
    wxClipboardLocker lock;
    ASSERT_TRUE(!!lock);
    ASSERT_TRUE(wxTheClipboard->IsSupported(wxDataFormat("Qelstudio")));
    wxCustomDataObject data(wxDataFormat("Qelstudio"));
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    CArchive copied;
    ASSERT_TRUE(label->CopySelection(copied));
    EXPECT_EQ(data.GetSize(), copied.TakeBuffer().size());
  }
  EXPECT_TRUE(Update(cmd::kEditPaste).enabled);
  Execute(cmd::kEditPaste);
  ASSERT_EQ(label->GetFieldCount(true), 2);
  EXPECT_EQ(Visible(1)->GetFieldAttrs()->rect, f->GetFieldAttrs()->rect);
  // Cut: on the clipboard and gone from the label, one undo brings it back.
  label->SelectOnly(f);
  Execute(cmd::kEditCut);
  EXPECT_EQ(label->GetFieldCount(true), 1);
  Execute(cmd::kEditUndo);
  EXPECT_EQ(label->GetFieldCount(true), 2);

  // Another program's record under the format: a count of a million and three
  // bytes. The reader stops at the end of the bytes; the label keeps its
  // fields.
  {
    wxClipboardLocker lock;
    auto *foreign = new wxCustomDataObject(wxDataFormat("Qelstudio"));
    const unsigned char bytes[] = {0x40, 0x42, 0x0F, 0x00, 1, 2, 3};
    foreign->SetData(sizeof bytes, bytes);
    wxTheClipboard->SetData(foreign);
  }
  EXPECT_FALSE(view->PasteFromClipboard());
  EXPECT_EQ(label->GetFieldCount(true), 2);
  // Something else on the clipboard: paste is off.
  {
    wxClipboardLocker lock;
    wxTheClipboard->SetData(new wxTextDataObject("text"));
  }
  CQelView::ForgetPasteAnswer();
  EXPECT_FALSE(Update(cmd::kEditPaste).enabled);
}

TEST_F(View, ContextMenuOnAFieldWithItsStates) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  CLayoutField *f = Put(Rect{40, 40, 120, 100});
  // A field above it, elsewhere: bringing f to the front has something to do.
  ASSERT_NE(Put(Rect{200, 40, 260, 100}), nullptr);
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  std::map<int, CommandUi> shown;
  int menus = 0;
  std::function<void(wxMenu &)> walk = [&](wxMenu &m) {
    for (wxMenuItem *i : m.GetMenuItems()) {
      if (i->GetSubMenu())
        walk(*i->GetSubMenu());
      else if (!i->IsSeparator())
        shown[FromWxId(i->GetId())] = {i->IsEnabled(),
                                       i->IsCheckable() && i->IsChecked()};
    }
  };
  view->showMenu = [&](wxMenu &m, wxPoint) {
    ++menus;
    walk(m);
  };
  // A right click on the field selects it and shows the menu.
  RightClick(view->LabelToClientPoint(Point{80, 70}));
  ASSERT_EQ(menus, 1);
  EXPECT_TRUE(f->IsSelected());
  EXPECT_TRUE(shown.at(cmd::kEditClear).enabled);
  EXPECT_TRUE(shown.at(32838).enabled); // to the front
  EXPECT_FALSE(shown.at(32778).enabled); // to each other: one field only
  // Not a barcode: no code-structure items.
  EXPECT_EQ(shown.count(cmd::kEditCodeStructure), 0u);
  EXPECT_EQ(shown.count(cmd::kSaveCodeAsVyNet), 0u);
  // Chosen from the menu, a command reaches the view as from the main menu.
  wxCommandEvent delete_(wxEVT_MENU, ToWxId(cmd::kEditClear));
  view->GetEventHandler()->ProcessEvent(delete_);
  EXPECT_EQ(label->GetFieldCount(true), 1) << "the selected field gone, the other kept";
  EXPECT_TRUE(f->IsHidden());
  // Outside the layout area no menu.
  RightClick(Point{CQelViewRuler::kRulerSize + 5, CQelViewRuler::kRulerSize + 5});
  EXPECT_EQ(menus, 1);
}

TEST_F(View, CrosshairFollowsThePointerOverTheLabel) {
  QelGetDefaults().ShowCross = true;
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  const Point at = view->LabelToClientPoint(Point{60, 50});
  wxUIActionSimulator sim;
  sim.MouseMove(Screen(at));
  ASSERT_TRUE(WaitFor([&] { return !IsRectEmpty(view->CrosshairRow()); }));
  EXPECT_EQ(view->CrosshairColumn().left, at.x);
  EXPECT_EQ(view->CrosshairRow().top, at.y);
  // The picture under the lines is shown inverted.
  const wxImage img = Pixels();
  const wxImage &dots = view->GetLogicalImage();
  const int y = at.y + 20;
  const int lx = view->DeviceToLogicalX(at.x), ly = view->DeviceToLogicalY(y);
  EXPECT_EQ(img.GetRed(at.x, y), 255 - dots.GetRed(lx, ly));
  // Away from the label the crosshair goes.
  sim.MouseMove(Screen(Point{CQelViewRuler::kRulerSize + 4, 300}));
  EXPECT_TRUE(WaitFor([&] { return IsRectEmpty(view->CrosshairRow()); }));
}

TEST_F(View, HeadBandOnlyOnQoLabelsOutsidePreview) {
  // Below the top 2 mm band, inside the HEAD_LENGTH band, mid-width.
  CLayoutAttrs a = label->GetLayoutAttrs();
  const int x = CQelView::kMargin + label->MicrometresToDots(a.SIZE_X) / 2;
  const int y = CQelView::kMargin + label->MicrometresToDots(3000);
  ASSERT_GT(a.HEAD_LENGTH, 3000);
  struct Case {
    DeviceType type;
    bool preview;
    int red;
  } cases[] = {{kDeviceQo, false, 225}, {kDeviceVy, false, 255}, {kDeviceQo, true, 255}};
  for (const Case &c : cases) {
    a.DEVICE_TYPE = c.type;
    label->ApplyLayoutAttrs(a);
    view->SetPreview(c.preview);
    view->OnUpdate();
    EXPECT_EQ(view->GetLogicalImage().GetRed(x, y), c.red) << c.type;
  }
  view->SetPreview(false);
}

TEST_F(View, FieldListFollowsTheFieldsAndTheSelection) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  CFieldListComboBox *list = frame().GetFieldListCombo();
  ASSERT_NE(list, nullptr);
  CLayoutField *a = Put(Rect{20, 20, 60, 60});
  CLayoutField *b = Put(Rect{100, 20, 140, 60});
  // The no-selection entry and the two fields.
  ASSERT_TRUE(WaitFor([&] { return list->GetCount() == 3; }));
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  const Point onB = view->LabelToClientPoint(Point{120, 40});
  Drag(onB, onB);
  ASSERT_TRUE(b->IsSelected());
  EXPECT_TRUE(WaitFor([&] { return list->FieldAt(list->GetSelection()) == b; }));
  label->SelectOnly(a);
  EXPECT_TRUE(WaitFor([&] { return list->FieldAt(list->GetSelection()) == a; }));
  // A deleted field leaves the list.
  Execute(cmd::kEditClear);
  EXPECT_TRUE(WaitFor([&] { return list->GetCount() == 2; }));
}

TEST_F(View, DecorativePictureLoadedShownAndRefused) {
  qeltest::AnswerFileDialogs files;
  // No picture yet: asked whether to load one; cancelled, nothing shows.
  messages->Answer(IDCANCEL);
  Execute(cmd::kShowDecorative);
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), "Kein Schmucketikett geladen!\nLaden?");
  EXPECT_FALSE(Update(cmd::kShowDecorative).checked);
  // A file that is not there: told so under the command's caption, still off.
  messages->clear();
  files.Choose(Utf8ToUtf16(dir.file("missing.png")));
  Execute(cmd::kLoadDecorative);
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->caption(0), "Lade Schmucketikett");
  EXPECT_TRUE(label->GetDecorativeLabelFile().empty());
  // A picture: a dark square over the whole label, combined with the label's
  // white.
  wxImage dark(8, 8);
  dark.SetRGB(wxRect(0, 0, 8, 8), 40, 40, 40);
  const std::string path = dir.file("dark.png");
  ASSERT_TRUE(uitest::SavePng(dark, path));
  files.Choose(Utf8ToUtf16(path));
  Execute(cmd::kLoadDecorative);
  EXPECT_EQ(Utf16ToUtf8(label->GetDecorativeLabelFile()), path);
  EXPECT_EQ(Utf16ToUtf8(QelGetDefaults().LastSchmucketikettFile), path);
  Execute(cmd::kShowDecorative);
  EXPECT_TRUE(Update(cmd::kShowDecorative).checked);
  const Size area = label->GetLabelSizeDots();
  const Point mid = label->GetPosDots();
  const int x = CQelView::kMargin + mid.x + area.cx / 2,
            y = CQelView::kMargin + mid.y + area.cy / 2;
  EXPECT_EQ(view->GetLogicalImage().GetRed(x, y), 40);
  Execute(cmd::kShowDecorative);
  EXPECT_EQ(view->GetLogicalImage().GetRed(x, y), 255);
}

// Without a chooser of the test's own the view asks through the variable tree.
TEST_F(View, ANewFieldsVariableComesFromTheCreationDialog) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  const auto drag = [&](Rect dots) {
    Drag(view->LabelToClientPoint(dots.TopLeft()),
         view->LabelToClientPoint(dots.BottomRight()));
  };
  // The tree holds the database's own variables (below 900): a text one.
  std::vector<CLayoutFieldVar *> vars;
  label->ListVariables(&vars);
  VariableId text = 0;
  for (const CLayoutFieldVar *v : vars)
    if (!text && v->GetVariableId() < 900 && v->GetKind() == 4)
      text = v->GetVariableId();
  if (!text)
    GTEST_SKIP() << "no text variable";
  Execute(cmd::kNewField);
  wxTEST_DIALOG(drag(Rect{20, 20, 220, 80}),
                uitest::Expect<CDlgLayoutFieldCreation>(
                    [&](CDlgLayoutFieldCreation *d) {
                      wxTreeItemIdValue cookie;
                      EXPECT_TRUE(d->SelectVariableInTree(
                          d->Tree()->GetFirstChild(d->Tree()->GetRootItem(), cookie),
                          text));
                      EXPECT_TRUE(d->Confirm());
                      return wxID_OK;
                    }));
  ASSERT_EQ(label->GetFieldCount(true), 1);
  ASSERT_NE(Visible(0), nullptr);
  EXPECT_EQ(Visible(0)->GetVariable()->GetVariableId(), text);
  EXPECT_EQ(view->Commands().lastCreatedVariable, text);
}

// On a scale label a new barcode starts with what the creation dialog showed as its content,
// with a code structure ("Code 01") and without one ("Code 02"), and draws at once.
class ScaleView : public View {
protected:
  DeviceType Family() const override { return kDeviceQo; }
};

TEST_F(ScaleView, ANewBarcodeStartsAsTheCreationDialogShowedIt) {
  if (!fieldsWork)
    GTEST_SKIP() << "the label takes no fields in the stand-in project";
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  for (VariableId id : {31, 32}) {
    SCOPED_TRACE(id);
    std::string shown;
    Execute(cmd::kNewField);
    const Rect dots{20, 20, 420, 180};
    wxTEST_DIALOG(Drag(view->LabelToClientPoint(dots.TopLeft()), view->LabelToClientPoint(dots.BottomRight())),
                  uitest::Expect<CDlgLayoutFieldCreation>([&](CDlgLayoutFieldCreation *d) {
                    wxTreeItemIdValue cookie;
                    EXPECT_TRUE(d->SelectVariableInTree(d->Tree()->GetFirstChild(d->Tree()->GetRootItem(), cookie), id));
                    shown = d->DefaultText()->GetLabel().utf8_string();
                    EXPECT_TRUE(d->Confirm());
                    return wxID_OK;
                  }));
    ASSERT_EQ(label->GetFieldCount(true), 1);
    CLayoutField *code = Visible(0);
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(code->GetVariable()->GetVariableId(), id);
    EXPECT_EQ(shown.size(), 13u) << shown;
    EXPECT_EQ(code->GetLastDrawResult(), 0) << "drawn, not a red frame";
    const LabelBitmap &b = label->GetComposedBitmap();
    label->SelectAll(false);
    const qeltest::Decoded read = qeltest::DecodeBitmap(qeltest::Bitmap1View{b.width, b.height, b.stride, b.bits.data()});
    EXPECT_NE(read.text.find(shown), std::string::npos) << "read " << read.text;
    label->UndoCommands();  // the next one alone on the label
  }
}

// Whether the screen shows a dark pixel over the label dot.
bool DarkAt(const wxImage &img, CQelView &view, Point dot) {
  const Point c = view.LabelToClientPoint(dot);
  return c.x >= 0 && c.y >= 0 && c.x < img.GetWidth() && c.y < img.GetHeight() &&
         img.GetRed(c.x, c.y) < 128;
}

// A value committed in the properties pane shows in the view at once: no move, no
// update of the view's own.
TEST_F(View, PropertyChangesShowInTheViewAtOnce) {
  CLayoutField *f = ClickedRect();
  ASSERT_NE(f, nullptr);
  CPropertiesPane *pane = frame().GetPropertiesPane();
  ASSERT_TRUE(pane->Group() && pane->Group()->GetType() == kGridRect);
  auto prop = [&](int id) {
    CGridItem *g = pane->Group();
    return pane->PropertyAt(g->IndexOf(g->Find(id)));
  };
  EXPECT_FALSE(DarkAt(Pixels(), *view, Point{140, 130}));
  // An inverted fill: the empty rectangle turns dark.
  const std::int32_t fill = f->GetFieldAttrs()->FILL;
  ASSERT_TRUE(pane->Grid()->ChangePropertyValue(prop(30), wxString("Invertiert")));
  ASSERT_TRUE(WaitFor([&] { return f->GetFieldAttrs()->FILL != fill; }));
  EXPECT_TRUE(WaitFor([&] { return DarkAt(Pixels(), *view, Point{140, 130}); }));
  // A size: the filled field reaches further right.
  EXPECT_FALSE(DarkAt(Pixels(), *view, Point{210, 130}));
  pane->SetUnit(kUnitDots);
  ASSERT_TRUE(pane->Grid()->ChangePropertyValue(prop(kPropWidth), wxString("120")));
  ASSERT_TRUE(WaitFor([&] { return Dots(f).right == 220; }));
  EXPECT_TRUE(WaitFor([&] { return DarkAt(Pixels(), *view, Point{210, 130}); }));
  // Undone from the label's history: both go again.
  label->UndoCommands();
  label->UndoCommands();
  EXPECT_TRUE(WaitFor([&] { return !DarkAt(Pixels(), *view, Point{140, 130}); }));
  EXPECT_FALSE(DarkAt(Pixels(), *view, Point{210, 130}));
}

// The label pane lists a field the moment it is made and drops it the moment it is deleted.
TEST_F(View, LabelPaneFollowsNewAndDeletedFields) {
  CLabelTreePane *pane = frame().GetLabelPane();
  ASSERT_NE(pane, nullptr);
  ASSERT_TRUE(WaitFor([&] { return pane->Tree().GetListener() == label; }));
  ASSERT_TRUE(label->CreateField(902, Rect{12500, 12500, 22500, 20000}));
  label->RedoCommands();
  CLayoutField *f = label->GetFirstSelectedField();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(WaitFor([&] { return pane->Tree().FindChildByData(pane->Tree().Root(), f) != 0; }));
  EXPECT_TRUE(pane->Tree().ListsFieldsOf(*label));
  label->SelectOnly(f);
  Execute(cmd::kEditClear);
  EXPECT_TRUE(WaitFor([&] { return pane->Tree().FindChildByData(pane->Tree().Root(), f) == 0; }));
  EXPECT_TRUE(pane->Tree().ListsFieldsOf(*label));
  Execute(cmd::kEditUndo);
  EXPECT_TRUE(WaitFor([&] { return pane->Tree().FindChildByData(pane->Tree().Root(), f) != 0; }));
}

// A new free text takes the family's start font and draws its default text; a field the
// engine cannot draw tells why, in its tooltip and in the status bar.
TEST_F(View, NewTextDrawsAndAFieldNotDrawnSaysWhy) {
  const VariableId text = 904;
  ASSERT_TRUE(label->CreateField(text, Rect{12500, 12500, 42500, 20000}));  // 100..340 x 100..160
  label->RedoCommands();
  CLayoutField *f = label->GetFirstSelectedField();
  ASSERT_NE(f, nullptr);
  label->SelectAll(false);
  view->OnUpdate();
  view->SetZoom(100);
  view->ScrollToPosition(Point{0, 0});
  EXPECT_EQ(f->GetFieldAttrs()->FONT, 4);
  EXPECT_EQ(f->GetLastDrawResult(), 0);
  const wxImage img = Pixels();
  int dark = 0;
  for (int y = 100; y < 160; ++y)
    for (int x = 100; x < 340; ++x)
      dark += DarkAt(img, *view, Point{x, y});
  EXPECT_GT(dark, 20) << "the text \"Text\" is drawn";
  const Point inside = view->LabelToClientPoint(Point{200, 130});
  EXPECT_TRUE(view->DrawProblemAt(wxPoint(inside.x, inside.y)).empty());

  // A font the size table lacks.
  CLayoutFieldAttrs attrs = *f->GetFieldAttrs();
  attrs.FONT = 99;
  ASSERT_TRUE(label->SetFieldProperties(f, nullptr, &attrs, nullptr, 0));
  ASSERT_NE(f->GetLastDrawResult(), 0);
  EXPECT_EQ(Utf16ToUtf8(view->DrawProblemAt(wxPoint(inside.x, inside.y))), "Schrift 99 fehlt");
  wxUIActionSimulator sim;
  sim.MouseMove(Screen(Point{inside.x + 3, inside.y}));
  uitest::Pump(20);
  EXPECT_TRUE(WaitFor([&] {
    sim.MouseMove(Screen(inside));
    return view->GetToolTipText() == "Schrift 99 fehlt";
  }));
  EXPECT_EQ(frame().GetStatusBar()->GetStatusText(0), "Schrift 99 fehlt");
  // Off the field both go.
  const Point off = view->LabelToClientPoint(Point{60, 60});
  EXPECT_TRUE(WaitFor([&] {
    sim.MouseMove(Screen(off));
    return view->GetToolTipText().empty();
  }));
  EXPECT_EQ(frame().GetStatusBar()->GetStatusText(0), "");
}

} // namespace
