/*
 * Draws one label for editing and turns mouse, keyboard and menu input into edits of it. The
 * picture is built in two steps: one pixel per dot with paper, bands and printed dots, then a
 * nearest-neighbour copy of the visible part at the current zoom; trackers, crosshair and rulers
 * are painted over that. Both steps are cached, so code that changes what the label shows has to
 * clear m_logicalValid and m_scaledKey before it asks for a repaint. A press starts one drag
 * (ruler guide, rubber band or tracker), motion feeds it, and EndDrag alone finishes or cancels
 * it. Moves and resizes only queue commands in the label's history, which RunIfAdded then carries
 * out. Menu commands go through OnCmdMsg, which both reports an item's state and runs it.
 */
#include "app/ui/QelView.h"

#include <utility>

#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "app/CommandIds.h"
#include "app/LabelDocument.h"
#include "app/ProjectDocument.h"
#include "app/QelApp.h"
#include "app/SolutionProject.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/FieldListComboBox.h"
#include "app/ui/MainFrame.h"
#include "app/ui/Menus.h"
#include "app/ui/QelWxApp.h"
#include "codes/fielddb/DbLayoutFields.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/EditRules.h"
#include "foundation/TextConv.h"
#include "foundation/ui/WxText.h"
#include "label/DrawResultText.h"
#include "foundation/UtilsCalcs.h"
#include "foundation/UtilsGeneral.h"
#include "foundation/ui/MessageBoxes.h"
#include "label/Clipboard.h"
#include "label/Label.h"
#include "label/LayoutField.h"
#include "label/LayoutFieldCode.h"
#include "devres/resources/HalvornCode.h"
#include "project/Combination.h"
#include "devres/ui/BitmapCtrl.h"
#include "foundation/picture/Picture.h"
#include "project/SolutionDoc.h"
#include "label/QelTracker.h"
#include "label/ui/FieldDialogs.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

constexpr std::uint32_t kBandGrey =
    0x00E8E8E8; // the 2 mm margin bands, ZEV bands
constexpr std::uint32_t kUvBand =
    0x00FFD6DF; // RGB(223, 214, 255) as 0x00BBGGRR
constexpr int kMarginBandMicrometres = 2000;
constexpr std::uint32_t kHeadBand = 0x00E1E1E1; // RGB(225, 225, 225)
constexpr int kBarcodeKind = 6;
constexpr std::uint32_t kIdsChoosePicture = 1241; // "Wähle Bild"

// Colours arrive as 0x00BBGGRR while wxImage stores red, green, blue, so the low byte goes first:
// 0x00FFD6DF is written as 223, 214, 255. Points outside the image are dropped, which lets Edge
// and Mark pass coordinates beyond the border.
void PutPixel(wxImage &img, int x, int y, std::uint32_t bgr) {
  if (x < 0 || y < 0 || x >= img.GetWidth() || y >= img.GetHeight())
    return;
  unsigned char *p =
      img.GetData() + (static_cast<size_t>(y) * img.GetWidth() + x) * 3;
  p[0] = bgr & 0xFF;
  p[1] = (bgr >> 8) & 0xFF;
  p[2] = (bgr >> 16) & 0xFF;
}

void FillImageRect(wxImage &img, Rect r, std::uint32_t bgr) {
  const int w = img.GetWidth();
  // Cutting to the image comes before the pointer arithmetic below; without it a band reaching
  // past the label's edge would write outside the buffer. Right and bottom are exclusive, so a
  // rectangle from 0 to 10 fills ten pixels.
  r = IntersectRects(NormalizedRect(r), Rect{0, 0, w, img.GetHeight()});
  if (IsRectEmpty(r))
    return;
  // One row pixel by pixel, the others copied from it.
  unsigned char *data = img.GetData();
  const size_t rowBytes = static_cast<size_t>(r.Width()) * 3;
  unsigned char *first = data + (static_cast<size_t>(r.top) * w + r.left) * 3;
  for (int x = 0; x < r.Width(); ++x) {
    first[x * 3] = bgr & 0xFF;
    first[x * 3 + 1] = (bgr >> 8) & 0xFF;
    first[x * 3 + 2] = (bgr >> 16) & 0xFF;
  }
  for (int y = r.top + 1; y < r.bottom; ++y)
    std::memcpy(data + (static_cast<size_t>(y) * w + r.left) * 3, first,
                rowBytes);
}

// A 3-D edge around r (outside it by one unit): raised light top-left, or
// sunken.
void Edge(wxImage &img, const Rect &r, bool raised) {
  const std::uint32_t light = 0x00FFFFFF, dark = 0x00808080;
  const std::uint32_t tl = raised ? light : dark, br = raised ? dark : light;
  // The loops run up to and including r.right and r.bottom because those coordinates already lie
  // just outside the rectangle. The vertical pass comes second and so decides two corners: the top
  // right gets the bottom-right colour, the bottom left the top-left colour.
  for (int x = r.left - 1; x <= r.right; ++x) {
    PutPixel(img, x, r.top - 1, tl);
    PutPixel(img, x, r.bottom, br);
  }
  for (int y = r.top - 1; y <= r.bottom; ++y) {
    PutPixel(img, r.left - 1, y, tl);
    PutPixel(img, r.right, y, br);
  }
}

} // namespace

// The label's own drawing at one pixel per dot, into an image of the layout
// area.
class CDotContext : public CDrawContext {
public:
  explicit CDotContext(wxImage &img) : m_img(img) {}
  // The field outlines and the grid are the designer's marks: they go only on dots the
  // device leaves white, never over a printed one (a frame on the field's edge would
  // vanish under the outline).
  void FrameRect(const Rect &rect, const QelPen &pen) override {
    const Rect r = NormalizedRect(rect);
    // A thick pen grows inward, one ring per pass, so that the frame never leaves the field. With
    // a rectangle from 0 to 10 and width 2 the rings lie at 0 and 9, then at 1 and 8. A width of
    // zero or less still gives one ring.
    for (int w = 0; w < std::max(pen.width, 1); ++w) {
      for (int x = r.left + w; x < r.right - w; ++x) {
        Mark(x, r.top + w, pen.colour);
        Mark(x, r.bottom - 1 - w, pen.colour);
      }
      for (int y = r.top + w; y < r.bottom - w; ++y) {
        Mark(r.left + w, y, pen.colour);
        Mark(r.right - 1 - w, y, pen.colour);
      }
    }
  }
  // Trackers and drag frames are drawn in client pixels by the view, not into
  // the dots.
  void DrawTracker(const Rect &) override {}
  void DrawDragRect(const Rect &, Size, const Rect &) override {}
  void FillRect(const Rect &rect, std::uint32_t colour) override {
    FillImageRect(m_img, rect, colour);
  }
  void XorBitmap(const MonoBitmapView &b, const Rect &area) override {
    // Remembering the view is what lets Mark spare printed dots from here on; a mark drawn earlier
    // finds no dots and goes anywhere. Only the view is kept, so the bits behind it have to stay
    // valid while further marks are drawn.
    m_dots = b;
    // The area is limited to the smaller of bitmap and image, so that neither the read from the
    // bits nor the write into the pixels leaves its buffer.
    const Rect r = IntersectRects(
        NormalizedRect(area), Rect{0, 0, std::min(b.width, m_img.GetWidth()),
                                   std::min(b.height, m_img.GetHeight())});
    unsigned char *data = m_img.GetData();
    const size_t width = static_cast<size_t>(m_img.GetWidth());
    for (int y = r.top; y < r.bottom; ++y) {
      const std::uint8_t *row = b.bits + static_cast<size_t>(y) * b.stride;
      for (int x = r.left; x < r.right; ++x) {
        // Setting the low three bits moves x to the last pixel of the byte, and the loop's
        // increment then reaches the next one: from x = 10 it goes to 15 and on to 16. This also
        // holds when the area starts in the middle of a byte.
        if (!row[x / 8]) {
          x |= 7;  // a byte without dots: on to the next
          continue;
        }
        // The leftmost pixel is the highest bit: x = 10 is bit 0x20 of byte 1.
        if (!(row[x / 8] & (0x80 >> (x % 8))))
          continue;
        unsigned char *p = data + (static_cast<size_t>(y) * width + x) * 3;
        p[0] ^= 0xFF;
        p[1] ^= 0xFF;
        p[2] ^= 0xFF;
      }
    }
  }

private:
  void Mark(int x, int y, std::uint32_t colour) {
    // A dot beyond the bitmap counts as not printed, so the bounds are tested before the bit is
    // read. PutPixel then does the clipping to the image.
    if (m_dots.bits && x >= 0 && y >= 0 && x < m_dots.width && y < m_dots.height &&
        (m_dots.bits[static_cast<size_t>(y) * m_dots.stride + x / 8] & (0x80 >> (x % 8))))
      return;
    PutPixel(m_img, x, y, colour);
  }
  wxImage &m_img;
  // The printed dots, once the label has laid them on.
  MonoBitmapView m_dots{};
};

// Drag frames of the other selected fields onto the overlay, in client pixels.
class CClientContext : public CDrawContext {
public:
  // Only DrawDragRect draws here; the other calls are deliberately empty, since the overlay must
  // carry nothing but frames. DrawDragFrames sets the pen and the brush on the DC beforehand.
  explicit CClientContext(wxDC &dc) : m_dc(dc) {}
  void FrameRect(const Rect &, const QelPen &) override {}
  void DrawTracker(const Rect &) override {}
  void FillRect(const Rect &, std::uint32_t) override {}
  void XorBitmap(const MonoBitmapView &, const Rect &) override {}
  void DrawDragRect(const Rect &rect, Size, const Rect &) override {
    const Rect r = NormalizedRect(rect);
    m_dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
  }

private:
  wxDC &m_dc;
};

// ---- Rulers ----

int CQelViewRuler::ToGuidePosition(wxPoint p, int orientation) const {
  // Orientation 1 measures along x and belongs to the top ruler, orientation 2 along y and to the
  // left one. The result is in dots from the layout area's origin, not from the paper's edge, and
  // is negative left of or above it.
  if (orientation == 1)
    return m_view.DeviceToLogicalX(p.x) - m_view.GetLabelOrigin().x;
  if (orientation == 2)
    return m_view.DeviceToLogicalY(p.y) - m_view.GetLabelOrigin().y;
  return -1;
}

// Returns the guide's own position, not the pointer's, because MoveGuideLine needs the stored
// value to take the guide away. The distance must be smaller than the tolerance on both sides;
// with a tolerance of 3, position 100 would match 98 to 102. The first match in list order wins,
// and -1 means none.
int CQelViewRuler::FindGuide(int position, int orientation) const {
  const CLabel *label = m_view.GetLabelObject();
  const std::vector<std::int32_t> *lines =
      label ? label->GetGuideLines(orientation) : nullptr;
  if (!lines)
    return -1;
  for (std::int32_t g : *lines)
    if (position - kGuideTolerance < g && g < position + kGuideTolerance)
      return g;
  return -1;
}

// A true result tells the view to start a ruler drag. The top strip is tried first, so in the
// corner square it takes the press if the position falls on the layout area; otherwise the left
// strip gets its chance.
bool CQelViewRuler::OnLButtonDown(wxPoint p) {
  CLabel *label = m_view.GetLabelObject();
  if (!label)
    return false;
  const Size area = label->GetLabelSizeDots();
  for (int orientation : {1, 2}) {
    const bool inStrip = orientation == 1 ? p.y >= 0 && p.y < kRulerSize
                                          : p.x >= 0 && p.x < kRulerSize;
    const int pos = ToGuidePosition(p, orientation);
    const int extent = orientation == 1 ? area.cx : area.cy;
    if (!inStrip || pos < 0 || pos > extent)
      continue;
    // The guide under the press leaves the label now and comes back at the
    // release.
    if (const int g = FindGuide(pos, orientation); g != -1)
      label->MoveGuideLine(orientation, -1, g);
    // From here until the release m_dragOrientation marks the drag as running, and just one of
    // m_dragX and m_dragY holds a position; the other stays -1, which Draw and OnLButtonUp read as
    // nothing to show or set down.
    m_dragOrientation = orientation;
    m_dragX = orientation == 1 ? pos : -1;
    m_dragY = orientation == 2 ? pos : -1;
    return true;
  }
  m_dragX = m_dragY = -1;
  return false;
}

void CQelViewRuler::OnMouseMove(wxPoint p, bool leftDown) {
  CLabel *label = m_view.GetLabelObject();
  if (!leftDown || !label || m_dragOrientation == 0)
    return;
  const Size area = label->GetLabelSizeDots();
  const int pos = ToGuidePosition(p, m_dragOrientation);
  const int extent = m_dragOrientation == 1 ? area.cx : area.cy;
  // Outside the layout area or near another guide the marker stays where it
  // was.
  if (pos < 0 || pos >= extent || FindGuide(pos, m_dragOrientation) != -1)
    return;
  (m_dragOrientation == 1 ? m_dragX : m_dragY) = pos;
}

// With -1 as the old position MoveGuideLine puts in a guide instead of moving one, the reverse of
// the call at the press. The drag state is cleared even without a label, so a later motion finds
// no drag.
void CQelViewRuler::OnLButtonUp() {
  CLabel *label = m_view.GetLabelObject();
  if (label && m_dragOrientation == 1 && m_dragX >= 0)
    label->MoveGuideLine(1, m_dragX, -1);
  if (label && m_dragOrientation == 2 && m_dragY >= 0)
    label->MoveGuideLine(2, m_dragY, -1);
  m_dragOrientation = 0;
  m_dragX = m_dragY = -1;
}

// Removes the guide under the pointer for good, without starting a drag. True is returned in a
// strip even if no guide was hit, so that OnLeftDClick does not treat the click as a press on the
// label.
bool CQelViewRuler::OnLButtonDblClk(wxPoint p) {
  CLabel *label = m_view.GetLabelObject();
  if (!label)
    return false;
  const int orientation = p.y >= 0 && p.y < kRulerSize   ? 1
                          : p.x >= 0 && p.x < kRulerSize ? 2
                                                         : 0;
  if (orientation == 0)
    return false;
  if (const int g = FindGuide(ToGuidePosition(p, orientation), orientation);
      g != -1)
    label->MoveGuideLine(orientation, -1, g);
  return true;
}

// Paints the two strips, then the ticks, then the guide markers, so each covers what came before.
// PaintTo calls it last, as the strips must hide the part of the picture that is scrolled beneath
// them.
void CQelViewRuler::Draw(wxDC &dc, wxSize client) const {
  const CLabel *label = m_view.GetLabelObject();
  if (!label)
    return;
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(face));
  dc.DrawRectangle(0, 0, client.x, kRulerSize);
  dc.DrawRectangle(0, 0, kRulerSize, client.y);
  dc.SetPen(wxPen(shadow));
  dc.DrawLine(kRulerSize - 2, client.y, kRulerSize - 2, kRulerSize - 2);
  dc.DrawLine(kRulerSize - 2, kRulerSize - 2, client.x, kRulerSize - 2);
  dc.SetPen(*wxBLACK_PEN);
  dc.DrawLine(kRulerSize - 1, client.y, kRulerSize - 1, kRulerSize - 1);
  dc.DrawLine(kRulerSize - 1, kRulerSize - 1, client.x, kRulerSize - 1);

  const CLayoutAttrs &a = label->GetLayoutAttrs();
  const int dpm = a.DPM;
  // The sizes are in micrometres, so the scales run over whole millimetres only: 52500 gives ticks
  // 0 to 52.
  const int mmX = a.SIZE_X / 1000, mmY = a.SIZE_Y / 1000;
  const int c = (kRulerSize - 2) / 2;
  // The scale's zero is the edge of the paper, whereas the guide markers below count from
  // GetLabelOrigin, which also includes the layout's position on the paper. The two differ
  // whenever that position is not zero.
  const Point labelTopLeft{CQelView::kMargin, CQelView::kMargin};
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  font.SetPixelSize(wxSize(0, 8));
  dc.SetFont(font);
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
  // A 2-unit tick every millimetre, 6 units every 5, the number at whole
  // centimetres.
  for (int i = 0; i <= mmX; ++i) {
    // A millimetre count times dpm over 1000 gives dots: at a dpm of 12000, 5 mm are 60 dots. Each
    // tick is computed from zero rather than by adding a step, so rounding does not pile up along
    // the ruler.
    const int x = m_view.LogicalToDeviceX(
        labelTopLeft.x +
        static_cast<int>(static_cast<long long>(i) * dpm / 1000));
    if (x < kRulerSize || x >= client.x)
      continue;
    if (i % 10 == 0) {
      const wxString t = wxString::Format("%d", i / 10);
      const wxSize e = dc.GetTextExtent(t);
      dc.DrawText(t, x - e.x / 2, c - e.y / 2);
    } else {
      const int len = i % 5 == 0 ? 6 : 2;
      // A line's end point is not drawn, so a length of 6 runs from c - 3 to c + 3 and covers six
      // pixels centred on the strip.
      dc.DrawLine(x, c - len / 2, x, c + len - len / 2);
    }
  }
  for (int i = 0; i <= mmY; ++i) {
    const int y = m_view.LogicalToDeviceY(
        labelTopLeft.y +
        static_cast<int>(static_cast<long long>(i) * dpm / 1000));
    if (y < kRulerSize || y >= client.y)
      continue;
    if (i % 10 == 0) {
      const wxString t = wxString::Format("%d", i / 10);
      const wxSize e = dc.GetTextExtent(t);
      dc.DrawText(t, c - e.x / 2, y - e.y / 2);
    } else {
      const int len = i % 5 == 0 ? 6 : 2;
      dc.DrawLine(c - len / 2, y, c + len - len / 2, y);
    }
  }
  // Guide markers: a pointer with its tip toward the label.
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(face));
  // The marker's tip touches the strip's inner edge at the guide's place. A guide scrolled to the
  // left of the drawing area is left out, as it would otherwise appear in the corner square.
  auto top = [&](int pos) {
    const int x = m_view.LogicalToDeviceX(m_view.GetLabelOrigin().x + pos);
    if (x < kRulerSize)
      return;
    const wxPoint pts[] = {
        {x - 4, kRulerSize - 9}, {x + 4, kRulerSize - 9}, {x, kRulerSize - 1}};
    dc.DrawPolygon(3, pts);
  };
  auto left = [&](int pos) {
    const int y = m_view.LogicalToDeviceY(m_view.GetLabelOrigin().y + pos);
    if (y < kRulerSize)
      return;
    const wxPoint pts[] = {
        {kRulerSize - 9, y - 4}, {kRulerSize - 9, y + 4}, {kRulerSize - 1, y}};
    dc.DrawPolygon(3, pts);
  };
  // The dragged guide left the label's list at the press, so it has to be drawn from the drag
  // state; the lists below no longer contain it.
  if (m_dragOrientation == 1 && m_dragX >= 0)
    top(m_dragX);
  if (m_dragOrientation == 2 && m_dragY >= 0)
    left(m_dragY);
  if (const auto *g = label->GetGuideLines(1))
    for (int p : *g)
      top(p);
  if (const auto *g = label->GetGuideLines(2))
    for (int p : *g)
      left(p);
}

// ---- The view ----

CQelView::CQelView(wxWindow *parent, CQelDoc *doc)
    : CZoomView(parent, wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE), m_doc(doc),
      m_label(doc->GetLabel()), m_rulers(*this) {
  // The buffered paint DC in OnPaint requires this style, and it keeps the system from erasing the
  // background first, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CQelView::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CQelView::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CQelView::OnLeftUp, this);
  Bind(wxEVT_LEFT_DCLICK, &CQelView::OnLeftDClick, this);
  Bind(wxEVT_MOTION, &CQelView::OnMotion, this);
  Bind(wxEVT_RIGHT_DOWN, &CQelView::OnRightDown, this);
  Bind(wxEVT_RIGHT_UP, &CQelView::OnRightUp, this);
  Bind(wxEVT_MENU, &CQelView::OnMenu, this);
  Bind(wxEVT_IDLE, &CQelView::OnIdle, this);
  Bind(wxEVT_KEY_DOWN, &CQelView::OnKeyDown, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CQelView::OnCaptureLost, this);
  Bind(wxEVT_MOUSEWHEEL, &CQelView::OnWheel, this);
  // The base class scrolls first because the event is skipped; the whole window is then repainted,
  // since the rulers stand still while the picture moves, and shifted old pixels would carry the
  // strips along.
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent &e) {
    e.Skip();
    Refresh(false);
  });
  // The decorative picture is read once, when the label comes to the view, not in
  // painting. One that cannot be read is reported and not shown; the label keeps its
  // setting, so that a picture missing on this machine is not lost with the next save.
  if (m_label && m_label->GetShowDecorativeLabel() &&
      !m_label->GetDecorativeLabelFile().empty())
    LoadDecorativeImage(m_label->GetDecorativeLabelFile());
  m_commands.labelChanged = [this] { LabelChanged(); };
  m_commands.updateAllViews = [] {
    auto *app = dynamic_cast<CQelWxApp *>(wxTheApp);
    CMainFrame *frame = app ? app->GetMainFrame() : nullptr;
    if (!frame)
      return;
    // A document without a child window is passed over. Each view found recomputes its extent and
    // trackers, as the change may have altered the label's size.
    for (int i = 0; i < app->Documents().Count(); ++i)
      if (CChildFrame *child = frame->ChildOf(app->Documents().At(i)))
        child->GetView()->OnUpdate();
  };
  showMenu = [this](wxMenu &menu, wxPoint client) { PopupMenu(&menu, client); };
  if (m_doc)
    m_doc->viewsChanged = [alive = std::weak_ptr<CQelView *>(m_alive)](
                              const Rect *) {
      if (const auto view = alive.lock())
        (*view)->OnDocumentChanged();
    };
  // The scroll position can be set only after OnUpdate has computed the extent and handed it to
  // the scrolling base class.
  OnUpdate();
  ScrollToPosition(Point{0, 0});
}

std::u16string CQelView::DrawProblemAt(wxPoint client) const {
  if (!m_label)
    return {};
  // The test runs in label dots, so it holds at each zoom and scroll position. The first field hit
  // ends the search even if it has no problem to tell: a lower field with a problem stays silent
  // beneath it.
  const Point d = ClientToLabelPoint(Point{client.x, client.y});
  // The uppermost field under the pointer speaks.
  for (int i = m_label->GetFieldCount(false) - 1; i >= 0; --i) {
    const CLayoutField *f = m_label->GetFieldAt(i);
    if (f->HitTest(d.x, d.y))
      return DrawResultText(*f);
  }
  return {};
}

void CQelView::ShowDrawProblem(wxPoint client) {
  // In preview the text is empty, which also takes away a message shown before the switch.
  const std::u16string text = m_preview ? std::u16string() : DrawProblemAt(client);
  // Called at each motion without a drag; comparing with the last text keeps the tooltip from
  // being set again while the pointer stays on the same field.
  if (text == m_shownProblem)
    return;
  const bool hadOne = !m_shownProblem.empty();
  m_shownProblem = text;
  const wxString shown = ToWx(text);
  if (text.empty())
    UnsetToolTip();
  else
    SetToolTip(shown);
  // The status bar's message field tells it too, and is emptied only of our own text.
  auto *frame = dynamic_cast<wxFrame *>(wxGetTopLevelParent(this));
  if (wxStatusBar *bar = frame ? frame->GetStatusBar() : nullptr;
      bar && (!text.empty() || hadOne))
    bar->SetStatusText(shown, 0);
}

void CQelView::OnDocumentChanged() {
  // Only the picture: a drag or a tracker in progress keeps its state.
  m_logicalValid = false;
  // The key holds only zoom, scroll and window size, so a change in the label leaves it equal.
  // Without this reset PaintTo would go on showing the old scaled bitmap although the logical
  // image was rebuilt.
  m_scaledKey = ScaledKey{};
  Refresh(false);
  if (auto *frame = dynamic_cast<CMainFrame *>(wxGetTopLevelParent(this)))
    frame->UpdateLabelPanes(true);
}

CQelView::~CQelView() {
  // The label may be gone already (the document closes before the window is
  // destroyed); the next view attaches the trackers to itself.
  if (HasCapture())
    ReleaseMouse();
}

// Derives the geometry anew from the label's present size and position. Needed after each change
// that may alter them; for a change of content alone OnDocumentChanged is enough and leaves a
// running drag in peace.
void CQelView::OnUpdate() {
  if (!m_label)
    return;
  const Point pos = m_label->GetPosDots();
  // The origin is where dot (0, 0) of the layout area lies in the logical picture: the layout's
  // position on the paper plus the margin left around the paper. All conversions between label and
  // window use it.
  m_origin = Point{pos.x + kMargin, pos.y + kMargin};
  const Size size = m_label->SizeMicrometresToDots(
      Size{m_label->GetLayoutAttrs().SIZE_X, m_label->GetLayoutAttrs().SIZE_Y});
  // The margin is added once, for the top and left side, and the doubled border leaves room for
  // the edge on the far side of the paper.
  m_extent =
      Size{size.cx + kMargin + 2 * kBorder, size.cy + kMargin + 2 * kBorder};
  SetScrollSizes(m_extent.cx, m_extent.cy, 25, 5);
  m_label->ResetTrackers(this);
  m_logicalValid = false;
  m_scaledKey = ScaledKey{};
  // A repaint of everything takes the crosshair away until the pointer moves.
  m_crossRow = m_crossCol = Rect{};
  Refresh(false);
}

void CQelView::SetPreview(bool preview) {
  m_preview = preview;
  // The insert mode is reset in both directions, so a half-started insertion does not survive the
  // switch. The logical image has to be rebuilt as well, because preview leaves out the margin
  // bands and the head band.
  m_commands.mode = InsertMode{};
  if (preview)
    m_commands.mode.editMode = InsertMode::kPreview;
  m_logicalValid = false;
  m_scaledKey = ScaledKey{};
  Refresh(false);
}

void CQelView::OnZoomChanged() {
  // The logical image has one pixel per dot at each zoom and stays valid; only the scaled copy is
  // dropped.
  m_scaledKey = ScaledKey{};
  ShowIndicators();
}

// Label dots become logical pixels by adding the origin, and logical pixels become client pixels
// through the base class, which knows zoom and scroll. ClientToLabelPoint takes the same steps
// backwards.
Point CQelView::LabelToClientPoint(Point d) const {
  return {LogicalToDeviceX(d.x + m_origin.x),
          LogicalToDeviceY(d.y + m_origin.y)};
}
Point CQelView::ClientToLabelPoint(Point c) const {
  return {DeviceToLogicalX(c.x) - m_origin.x,
          DeviceToLogicalY(c.y) - m_origin.y};
}
Rect CQelView::LabelToClientRect(const Rect &d) const {
  const Point a = LabelToClientPoint(d.TopLeft()),
              b = LabelToClientPoint(d.BottomRight());
  return NormalizedRect(Rect{a.x, a.y, b.x, b.y});
}
// Unlike LabelToClientRect this does not put the corners in order. A tracker can be dragged past
// its opposite side, so the callers normalise the rectangle before they pass it in.
Rect CQelView::ClientToLabelRect(const Rect &c) const {
  const Point a = ClientToLabelPoint(c.TopLeft()),
              b = ClientToLabelPoint(c.BottomRight());
  return Rect{a.x, a.y, b.x, b.y};
}
// Converts a distance, not a place, so scroll position and origin stay out of it. At 200 % an
// offset of 30 pixels is 15 dots; the division cuts toward zero, and at 300 % two pixels give
// none.
Point CQelView::DeviceToLogical(Point offset) const {
  return {static_cast<int>(static_cast<long long>(offset.x) * 100 / GetZoom()),
          static_cast<int>(static_cast<long long>(offset.y) * 100 / GetZoom())};
}
// Null except while DrawDragFrames lets the label draw the frames of the other selected fields.
// The context lives on that method's stack, which is why there is nothing to release.
CDrawContext *CQelView::GetDrawContext() { return m_overlayContext; }
void CQelView::ReleaseDrawContext(CDrawContext *) {}

bool CQelView::SetTrackerCursor(int hit) {
  // Indexed by the hit code: 0 to 3 are the corners clockwise from the top left, 4 to 7 the top,
  // right, bottom and left edges, 8 the inside. The order has to match the tracker's codes. Other
  // values, such as -1 for no hit, leave the cursor to the caller.
  static const wxStockCursor kCursors[] = {
      wxCURSOR_SIZENWSE, wxCURSOR_SIZENESW, wxCURSOR_SIZENWSE,
      wxCURSOR_SIZENESW, wxCURSOR_SIZENS,   wxCURSOR_SIZEWE,
      wxCURSOR_SIZENS,   wxCURSOR_SIZEWE,   wxCURSOR_SIZING};
  if (hit < 0 || hit > 8)
    return false;
  SetCursor(wxCursor(kCursors[hit]));
  return true;
}

const wxImage &CQelView::GetLogicalImage() {
  if (!m_logicalValid)
    BuildLogicalImage();
  return m_logical;
}

wxColour CQelView::WorkspaceColour() {
  // The theme's workspace is white on GTK: the label's edge would not show. The shadow grey
  // of the theme's buttons then, kept in a middle band.
  for (wxSystemColour c : {wxSYS_COLOUR_APPWORKSPACE, wxSYS_COLOUR_BTNSHADOW}) {
    const wxColour grey = wxSystemSettings::GetColour(c);
    // The mean of the three channels decides: white with 255 is refused, a grey of 160 is taken.
    // If neither theme colour lies between 96 and 200, the fixed grey at the end is used.
    const int light = (grey.Red() + grey.Green() + grey.Blue()) / 3;
    if (light >= 96 && light <= 200)
      return grey;
  }
  return wxColour(0xA0, 0xA0, 0xA0);
}

// Paints in layers: workspace, white paper, bands, decorative picture, edges, and last the label's
// dots. The order matters because the bands overwrite while picture and dots are combined with
// AND; a band painted later would wipe them out.
void CQelView::BuildLogicalImage() {
  m_logicalValid = true;
  const int w = std::max(m_extent.cx, 1), h = std::max(m_extent.cy, 1);
  // The buffer is reused while the size stays the same. It is not cleared on creation, as the fill
  // below covers the whole image.
  if (!m_logical.IsOk() || m_logical.GetWidth() != w ||
      m_logical.GetHeight() != h)
    m_logical.Create(w, h, false);
  const wxColour bg = WorkspaceColour();
  // GetRGB yields 0x00BBGGRR, the same byte order the fill functions expect.
  FillImageRect(m_logical, Rect{0, 0, w, h}, bg.GetRGB());
  if (!m_label)
    return;
  const CLayoutAttrs &a = m_label->GetLayoutAttrs();
  const Size size = m_label->SizeMicrometresToDots(Size{a.SIZE_X, a.SIZE_Y});
  const Rect labelRect =
      OffsetRect(Rect{0, 0, size.cx, size.cy}, Point{kMargin, kMargin});
  FillImageRect(m_logical,
                Rect{labelRect.left - kBorder, labelRect.top - kBorder,
                     labelRect.right + kBorder, labelRect.bottom + kBorder},
                0x00FFFFFF);
  // A device of platform 1 prints nothing under its head: the band from the top edge
  // down to HEAD_LENGTH.
  if (!m_preview && GetDevicePlatform(a.DEVICE_TYPE) == 1)
    FillImageRect(m_logical,
                  Rect{labelRect.left, labelRect.top, labelRect.right,
                       labelRect.top + m_label->MicrometresToDots(a.HEAD_LENGTH)},
                  kHeadBand);
  // The 2 mm bands the device cannot print, top, bottom, left, right.
  const int band =
      m_preview ? 0 : m_label->MicrometresToDots(kMarginBandMicrometres);
  if (band > 0) {
    FillImageRect(m_logical,
                  Rect{labelRect.left, labelRect.top, labelRect.right,
                       labelRect.top + band},
                  kBandGrey);
    FillImageRect(m_logical,
                  Rect{labelRect.left, labelRect.bottom - band, labelRect.right,
                       labelRect.bottom},
                  kBandGrey);
    FillImageRect(m_logical,
                  Rect{labelRect.left, labelRect.top, labelRect.left + band,
                       labelRect.bottom},
                  kBandGrey);
    FillImageRect(m_logical,
                  Rect{labelRect.right - band, labelRect.top, labelRect.right,
                       labelRect.bottom},
                  kBandGrey);
  }
  // The rectangles are counted from the layout area's origin, so they are shifted by its position
  // and the margin before use. A strip rectangle only gives the width; its band runs over the full
  // height of the paper.
  std::vector<Rect> zev, strip;
  m_label->GetTtiFieldRects(zev, strip);
  const Point pos = m_label->GetPosDots();
  for (Rect r : strip) {
    r = OffsetRect(r, Point{pos.x + kMargin, pos.y + kMargin});
    FillImageRect(m_logical,
                  Rect{r.left, labelRect.top, r.right, labelRect.bottom},
                  kUvBand);
  }
  for (Rect r : zev) {
    r = OffsetRect(r, Point{pos.x + kMargin, pos.y + kMargin});
    // Two bands cross at the field: one over the full width at its height, one over the full
    // height at its width.
    FillImageRect(m_logical,
                  Rect{labelRect.left, r.top, labelRect.right, r.bottom},
                  kBandGrey);
    FillImageRect(m_logical,
                  Rect{r.left, labelRect.top, r.right, labelRect.bottom},
                  kBandGrey);
  }
  if (m_decorative.IsOk() && m_label->GetShowDecorativeLabel() &&
      labelRect.Width() > 0 && labelRect.Height() > 0) {
    const wxImage pic = m_decorative.Scale(
        labelRect.Width(), labelRect.Height(), wxIMAGE_QUALITY_NEAREST);
    for (int y = 0; y < pic.GetHeight(); ++y)
      for (int x = 0; x < pic.GetWidth(); ++x) {
        const int lx = labelRect.left + x, ly = labelRect.top + y;
        if (lx >= w || ly >= h)
          continue;
        unsigned char *d =
            m_logical.GetData() + (static_cast<size_t>(ly) * w + lx) * 3;
        // AND per channel lets the picture darken only: where it is white, the bands beneath stay
        // as they were, and where it is black, the result is black.
        d[0] &= pic.GetRed(x, y);
        d[1] &= pic.GetGreen(x, y);
        d[2] &= pic.GetBlue(x, y);
      }
  }
  Edge(m_logical,
       Rect{labelRect.left - kBorder, labelRect.top - kBorder,
            labelRect.right + kBorder, labelRect.bottom + kBorder},
       true);
  // This is the layout area, which can be smaller than the paper and shifted on it. It gets a
  // sunken edge, the paper a raised one.
  const Size area = m_label->GetLabelSizeDots();
  Edge(m_logical,
       Rect{m_origin.x - kBorder, m_origin.y - kBorder,
            m_origin.x + area.cx + kBorder, m_origin.y + area.cy + kBorder},
       false);
  // The label's dots combined with AND: white leaves the bands, black prints
  // over them.
  if (area.cx <= 0 || area.cy <= 0)
    return;
  wxImage dots(area.cx, area.cy, false);
  CDotContext dc(dots);
  m_label->Draw(&dc, false);
  const unsigned char *src = dots.GetData();
  unsigned char *dst = m_logical.GetData();
  for (int y = 0; y < area.cy; ++y) {
    // The layout's position can put rows or columns outside the picture, to the negative side too;
    // they are skipped rather than written past the buffer.
    const int ly = m_origin.y + y;
    if (ly < 0 || ly >= h)
      continue;
    for (int x = 0; x < area.cx; ++x) {
      const int lx = m_origin.x + x;
      if (lx < 0 || lx >= w)
        continue;
      const unsigned char *s = src + (static_cast<size_t>(y) * area.cx + x) * 3;
      unsigned char *d = dst + (static_cast<size_t>(ly) * w + lx) * 3;
      d[0] &= s[0];
      d[1] &= s[1];
      d[2] &= s[2];
    }
  }
}

// Brings the trackers in line with the selection, and has to run before a hit test or a paint,
// since the selection may have changed since. An unselected field gets an empty rectangle, which
// PaintTo passes over.
void CQelView::RefreshTrackers() {
  if (!m_label)
    return;
  std::vector<CLayoutField *> fields;
  m_label->GetFieldList(fields, false, false);
  for (CLayoutField *f : fields) {
    CQelTracker *t = f->GetTracker();
    if (!t)
      continue;
    t->SetOwner(this);
    t->SetTrackRect(f->IsSelected() ? f->GetRectDots() : Rect{});
  }
}

void CQelView::OnPaint(wxPaintEvent &) {
  CPaintScope painting;
  wxAutoBufferedPaintDC dc(this);
  PaintTo(dc);
}

void CQelView::PaintTo(wxDC &dc) {
  const wxSize client = GetClientSize();
  const Point s = GetDeviceScrollPosition();
  // Everything the scaled bitmap depends on, apart from the label's content. If two paints have
  // the same key, for instance while only the crosshair moves, the scaling is skipped and the
  // bitmap drawn again.
  const ScaledKey key{GetZoom(), s.x, s.y, client.x, client.y};
  const wxImage &logical = GetLogicalImage();
  if (!(key == m_scaledKey) || !m_scaled.IsOk()) {
    // Nearest neighbour over the visible part only: every pixel shows exactly
    // one dot.
    wxImage out(std::max(client.x, 1), std::max(client.y, 1), false);
    const wxColour bg = WorkspaceColour();
    const unsigned char bgPixel[3] = {bg.Red(), bg.Green(), bg.Blue()};
    const int lw = logical.GetWidth(), lh = logical.GetHeight();
    const int ow = out.GetWidth(), oh = out.GetHeight();
    // The dot column for each client column is the same in all rows, so it is worked out once
    // instead of for each pixel.
    std::vector<int> cols(ow);
    for (int x = 0; x < ow; ++x)
      cols[x] = DeviceToLogicalX(x);
    const unsigned char *src = logical.GetData();
    unsigned char *dst = out.GetData();
    const size_t outRow = static_cast<size_t>(ow) * 3;
    for (int y = 0; y < oh; ++y) {
      const int ly = DeviceToLogicalY(y);
      unsigned char *d = dst + static_cast<size_t>(y) * outRow;
      // Zoomed in, several client rows show one logical row.
      if (y > 0 && ly == DeviceToLogicalY(y - 1)) {
        std::memcpy(d, d - outRow, outRow);
        continue;
      }
      if (ly < 0 || ly >= lh) {
        for (int x = 0; x < ow; ++x, d += 3)
          std::memcpy(d, bgPixel, 3);
        continue;
      }
      const unsigned char *row = src + static_cast<size_t>(ly) * lw * 3;
      for (int x = 0; x < ow; ++x, d += 3) {
        const int lx = cols[x];
        std::memcpy(d, lx < 0 || lx >= lw ? bgPixel : row + lx * 3, 3);
      }
    }
    m_scaled = wxBitmap(out);
    // The image is kept beside the bitmap because the crosshair and ShowPrintedDotsOver read its
    // pixels, which a bitmap does not offer directly. Both have to be replaced together, or the
    // lines would show an older picture.
    m_scaledImage = out;
    m_scaledKey = key;
  }
  dc.DrawBitmap(m_scaled, 0, 0);
  // Trackers in client pixels: the frame and its eight handles.
  RefreshTrackers();
  if (m_label) {
    std::vector<CLayoutField *> fields;
    m_label->GetFieldList(fields, true, false);
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (CLayoutField *f : fields) {
      const CQelTracker *t = f->GetTracker();
      if (!t || IsRectEmpty(t->m_rect))
        continue;
      // The dotted frame just outside the field, the handles inside it.
      const Rect r = t->GetTrueRect();
      dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(r.left, r.top, r.Width(), r.Height());
      dc.SetPen(*wxBLACK_PEN);
      dc.SetBrush(wxBrush(wxColour(CQelTracker::kHandleColour & 0xFF,
                                   (CQelTracker::kHandleColour >> 8) & 0xFF,
                                   (CQelTracker::kHandleColour >> 16) & 0xFF)));
      // Bit n of the mask stands for handle n: a mask of 0x0F would show the four corners and none
      // of the edges.
      const int mask = t->GetHandleMask();
      for (int hit = 0; hit < 8; ++hit) {
        if (!(mask & (1 << hit)))
          continue;
        const Rect h = t->GetHandleRect(hit);
        dc.DrawRectangle(h.left, h.top, h.Width(), h.Height());
      }
      // The handles lie inside the field: its printed dots stay on top of them.
      ShowPrintedDotsOver(dc, Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
    }
  }
  if (!IsRectEmpty(m_crossRow) && !IsRectEmpty(m_crossCol)) {
    // The picture under the lines inverted, so that they show on black and
    // white alike (GTK draws no inverting pens).
    for (Rect r : {m_crossRow, m_crossCol}) {
      // GetSubImage needs a rectangle that lies wholly inside the image, while the crosshair can
      // reach beyond the window when the label is larger than it.
      r = IntersectRects(r, Rect{0, 0, m_scaledImage.GetWidth(),
                                 m_scaledImage.GetHeight()});
      if (IsRectEmpty(r))
        continue;
      wxImage part =
          m_scaledImage.GetSubImage(wxRect(r.left, r.top, r.Width(), r.Height()));
      unsigned char *px = part.GetData();
      for (size_t i = 0, n = static_cast<size_t>(part.GetWidth()) *
                             part.GetHeight() * 3;
           i < n; ++i)
        px[i] = static_cast<unsigned char>(255 - px[i]);
      dc.DrawBitmap(wxBitmap(part), r.left, r.top);
    }
  }
  m_rulers.Draw(dc, client);
  ++m_paints;
}

void CQelView::ShowPrintedDotsOver(wxDC &dc, const Rect &client) {
  const Rect r = IntersectRects(
      client, Rect{0, 0, m_scaledImage.GetWidth(), m_scaledImage.GetHeight()});
  if (IsRectEmpty(r))
    return;
  // Black is what the device prints (the label's AND leaves no other black): each run of
  // it drawn again.
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(*wxBLACK_BRUSH);
  const unsigned char *data = m_scaledImage.GetData();
  const int w = m_scaledImage.GetWidth();
  for (int y = r.top; y < r.bottom; ++y) {
    const unsigned char *row = data + static_cast<size_t>(y) * w * 3;
    // The loop advances by whole runs: black pixels from 10 to 14 become one rectangle five wide
    // at x = 10, and the scan goes on at 15. One call per run instead of one per pixel keeps
    // painting quick.
    for (int x = r.left; x < r.right;) {
      const auto black = [&](int at) {
        const unsigned char *p = row + static_cast<size_t>(at) * 3;
        return !p[0] && !p[1] && !p[2];
      };
      if (!black(x)) {
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < r.right && black(end))
        ++end;
      dc.DrawRectangle(x, y, end - x, 1);
      x = end;
    }
  }
}

// The caller takes the current group before its operation and passes it here; if the group is
// still the same, nothing was queued. Otherwise the redo is what carries the queued change out for
// the first time, so an edit without this call would stay without effect.
bool CQelView::RunIfAdded(CommandGroup before) {
  // An operation that added nothing must not run the history: after an undo
  // that would carry out the undone group again.
  if (!m_label || m_label->GetCommands().GetCurrentGroup() == before ||
      !m_label->CanRedo())
    return false;
  m_label->RedoCommands();
  m_logicalValid = false;
  m_scaledKey = ScaledKey{};
  Refresh(false);
  return true;
}

// Moves the selection by one dot, or by five with shift; with control the bottom-right corner
// moves instead, which changes the size. Returns false if there is nothing selected, the view is
// in preview or the step is not possible.
bool CQelView::KeyStep(int dx, int dy, bool shift, bool control) {
  if (!m_label || m_preview)
    return false;
  if (shift) {
    dx *= 5;
    dy *= 5;
  }
  const Rect s = m_label->GetSelectionRect();
  if (IsRectEmpty(s))
    return false;
  const CommandGroup before = m_label->GetCommands().GetCurrentGroup();
  if (control) {
    // Never down to no width or height: at least one dot stays.
    const Point old{s.Width(), s.Height()};
    // With a width of 3, control and shift with the left arrow ask for -2 and get 1. A further
    // press leaves the size as it is and returns before queueing an empty command.
    const Point grown{std::max(old.x + dx, 1), std::max(old.y + dy, 1)};
    if (grown == old)
      return false;
    m_label->ResizeSelectedFields(CUtilsCalcs::kHandleBottomRight, old, grown);
  } else {
    const Rect moved = OffsetRect(s, Point{dx, dy});
    // The step is taken whole or not at all: a selection ending at 98 on an area of 100 does not
    // move for a step of 5, nor is it pushed up to the edge.
    const Size area = m_label->GetLabelSizeDots();
    if (moved.left < 0 || moved.top < 0 || moved.right > area.cx ||
        moved.bottom > area.cy)
      return false;
    m_label->MoveSelectedFields(dx, dy);
  }
  return RunIfAdded(before);
}

void CQelView::OnKeyDown(wxKeyEvent &e) {
  int dx = 0, dy = 0;
  switch (e.GetKeyCode()) {
  case WXK_LEFT:
    dx = -1;
    break;
  case WXK_RIGHT:
    dx = 1;
    break;
  case WXK_UP:
    dy = -1;
    break;
  case WXK_DOWN:
    dy = 1;
    break;
  case WXK_ESCAPE:
    // Escape cancels a running drag; without one it falls through and is skipped, so that others
    // can use the key. The arrow keys are consumed here and do nothing during a drag, as the
    // tracker would lose its starting rectangle.
    if (m_drag != Drag::kNone) {
      EndDrag(false, m_dragFrom, false);
      return;
    }
    [[fallthrough]];
  default:
    e.Skip();
    return;
  }
  if (m_drag == Drag::kNone)
    KeyStep(dx, dy, e.ShiftDown(), e.ControlDown());
}

namespace {

// A step of root two, rounded: two steps from 100 % would give 199 % as 707 is not quite
// 1000 / root two, so a result one percent beside a power of root two of 100 % is that power.
int SnapToRootTwoStep(int zoom) {
  // Covers the steps from 9 % to 12800 %. Neighbouring steps are at least four apart, so a zoom
  // lies within one percent of one step at most; other values, such as a fitted zoom, pass through
  // unchanged.
  for (int n = -7; n <= 14; ++n) {
    const int step = static_cast<int>(std::lround(100.0 * std::pow(2.0, n / 2.0)));
    if (std::abs(zoom - step) <= 1) return step;
  }
  return zoom;
}

}  // namespace

void CQelView::ZoomIn() {
  // Adding 353, half of 707, rounds to the nearest value. From 100 % this gives 141, then 199,
  // which the snap turns into 200.
  SetZoom(SnapToRootTwoStep(
      static_cast<int>((static_cast<long long>(GetZoom()) * 1000 + 353) / 707)));
}
void CQelView::ZoomOut() {
  // The inverse step with the same rounding: 141 % gives 100187 / 1000, thus 100 again.
  SetZoom(SnapToRootTwoStep(
      static_cast<int>((static_cast<long long>(GetZoom()) * 707 + 500) / 1000)));
}

void CQelView::OnWheel(wxMouseEvent &e) {
  if (m_drag != Drag::kNone)
    return; // no wheel while a press is handled
  // The base class does its scrolling or zooming only after this handler returns, so the repaint
  // is put off until then; a repaint requested on the spot could still show the old position.
  e.Skip();
  CallAfter([this] { Refresh(false); });
}

void CQelView::SelectInProjectTree() {
  if (auto *frame = dynamic_cast<CMainFrame *>(wxGetTopLevelParent(this));
      frame && m_label)
    frame->SelectLabelInTree(m_label, false);
}

// Decides by where the press lands: a ruler strip, a tracker or empty space. Selection is changed
// first and the drag begun after it, so that one press can both pick a field and move it.
void CQelView::OnLeftDown(wxMouseEvent &e) {
  SetFocus();
  SelectInProjectTree();
  if (!m_label || m_preview || m_drag != Drag::kNone || IsAutoScrolling()) {
    e.Skip();
    return;
  }
  const wxPoint p = e.GetPosition();
  m_dragFrom = p;
  if (m_rulers.OnLButtonDown(p)) {
    m_drag = Drag::kRuler;
    CaptureMouse();
    Refresh(false);
    return;
  }
  // The trackers are set again before the test because scroll, zoom or selection may have changed
  // since the last paint.
  RefreshTrackers();
  CLayoutField *trackerField = nullptr;
  int hit = m_label->HitTestTrackers(p.x, p.y, &trackerField);
  const Point d = ClientToLabelPoint(Point{p.x, p.y});
  CLayoutField *field = m_label->FieldFromPoint(d.x, d.y);
  // Control toggles a field, a plain press on an unselected field selects it alone. A plain press
  // on a selected field changes nothing here, since the whole selection may be about to be
  // dragged.
  if (field) {
    if (hit == -1 && e.ControlDown())
      m_label->SelectField(field, !field->IsSelected());
    else if (hit == -1 && !field->IsSelected())
      m_label->SelectOnly(field);
    else if (hit == CQelTracker::kHitInside && e.ControlDown() && trackerField)
      m_label->SelectField(trackerField, !trackerField->IsSelected());
  }
  // The selection may have just changed: a newly selected field has a tracker only now, and one
  // taken out has lost it. The second test therefore decides what the same press drags.
  RefreshTrackers();
  trackerField = nullptr;
  hit = m_label->HitTestTrackers(p.x, p.y, &trackerField);
  if (hit == -1 && !field) {
    m_rubber = std::make_unique<CQelTracker>(this, false);
    if (m_rubber->TrackRubberBand(p.x, p.y, true))
      m_drag = Drag::kRubber;
  } else if (hit != -1 && trackerField && trackerField->GetTracker()) {
    m_label->ResetTrackers(this);
    CQelTracker *t = trackerField->GetTracker();
    m_hit = hit;
    // Kept in dots, so that EndDrag can work out the change in label units, independent of the
    // zoom. Dragging the inside keeps the size; dragging a handle does not.
    m_dragStartDots = ClientToLabelRect(NormalizedRect(t->m_rect));
    t->SetKeepSize(hit == CQelTracker::kHitInside);
    t->ApplyTrackRect();
    const Size min = trackerField->GetMinSizeDots();
    // The tracker works in client pixels, so the minimum is converted. Subtracting the device
    // position of zero removes the scroll offset: at 200 % a minimum of 20 dots becomes 40 pixels.
    // One pixel is the least.
    t->SetMinSize(
        Size{std::max(1, LogicalToDeviceX(min.cx) - LogicalToDeviceX(0)),
             std::max(1, LogicalToDeviceY(min.cy) - LogicalToDeviceY(0))});
    if (t->Track(p.x, p.y, false)) {
      m_tracker = t;
      m_hit = t->GetTrackHit();
      m_drag = Drag::kTrack;
    }
  }
  // With the mouse captured, motion and release arrive even outside the window; without it a
  // release there would leave the drag hanging.
  if (m_drag != Drag::kNone && !HasCapture())
    CaptureMouse();
  Refresh(false);
}

// Depends on m_drag, so it has to be asked before the drag is marked as ended. A ruler drag has no
// tracker and gives null.
CQelTracker *CQelView::ActiveTracker() const {
  return m_drag == Drag::kRubber ? m_rubber.get()
         : m_drag == Drag::kTrack ? m_tracker
                                  : nullptr;
}

// Clearing the overlay removes the last frame without repainting the label, so the frame can
// follow the pointer cheaply. A side of zero length is drawn one pixel wide, so a flat rubber band
// stays visible.
void CQelView::DrawDragFrames(const Rect &rect) {
  wxClientDC client(this);
  wxDCOverlay overlay(m_overlay, &client);
  overlay.Clear();
  client.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
  client.SetBrush(*wxTRANSPARENT_BRUSH);
  const Rect r = NormalizedRect(rect);
  client.DrawRectangle(r.left, r.top, std::max(r.Width(), 1),
                       std::max(r.Height(), 1));
  if (m_drag == Drag::kTrack && m_tracker) {
    // The other selected fields follow as frames of their own.
    CClientContext context(client);
    // TrackFields reaches this context through GetDrawContext. The pointer must be cleared again
    // before the block ends, since the context is a local variable.
    m_overlayContext = &context;
    m_label->ResetDrawnRects();
    m_label->TrackFields(m_tracker, m_hit, &rect);
    m_overlayContext = nullptr;
  }
}

void CQelView::OnMotion(wxMouseEvent &e) {
  const wxPoint p = e.GetPosition();
  // Pointer and hover state are stored before the indicators are updated, because PositionText
  // reads both.
  m_pointer = p;
  if (m_label) {
    const Rect area = LabelToClientRect(m_label->GetLabelRectDots());
    m_pointerOverLabel = p.x >= area.left && p.x < area.right &&
                         p.y >= area.top && p.y < area.bottom;
    ShowIndicators();
    if (!m_preview)
      MoveCrosshair(p, QelGetDefaults().ShowCross && m_pointerOverLabel);
  }
  switch (m_drag) {
  case Drag::kRuler:
    m_rulers.OnMouseMove(p, e.LeftIsDown());
    Refresh(false);
    return;
  case Drag::kRubber:
  case Drag::kTrack:
    // The frames are drawn anew only if TrackStep reports something to show, so small motions
    // without effect cost nothing.
    if (CQelTracker *t = ActiveTracker(); t && t->TrackStep(p.x, p.y))
      DrawDragFrames(t->m_rect);
    return;
  case Drag::kNone:
    ShowDrawProblem(p);
    if (m_label && m_commands.mode.editMode != InsertMode::kSelecting) {
      SetInsertCursor();
    } else if (m_label) {
      RefreshTrackers();
      const int hit = m_label->HitTestTrackers(p.x, p.y, nullptr);
      if (!(hit >= 0 && SetTrackerCursor(hit)))
        SetCursor(wxNullCursor);
    }
    e.Skip();
    return;
  }
}

// The single end of each drag. With apply false the tracker is told to give up its change; control
// true keeps an unmoved press from altering the selection.
void CQelView::EndDrag(bool apply, wxPoint p, bool control) {
  // Both values are fetched first, as ActiveTracker returns null once m_drag is set back.
  const Drag drag = m_drag;
  CQelTracker *t = ActiveTracker();
  const bool changed = t && t->EndTrack(!apply);
  m_drag = Drag::kNone;
  if (HasCapture())
    ReleaseMouse();
  {
    // The block makes sure that the overlay's DC objects are gone before Reset drops the saved
    // background they work on.
    wxClientDC client(this);
    wxDCOverlay overlay(m_overlay, &client);
    overlay.Clear();
  }
  m_overlay.Reset();
  if (!m_label)
    return;
  if (drag == Drag::kRuler) {
    if (apply)
      m_rulers.OnLButtonUp();
    else
      m_rulers.OnLButtonUp();
  } else if (drag == Drag::kRubber) {
    if (apply && changed) {
      const Rect dots = ClientToLabelRect(NormalizedRect(t->m_rect));
      // The keys as the release found them (the event's own state, which the
      // X server's pointer query does not always carry).
      const wxMouseState ms = wxGetMouseState();
      const bool ctrl = m_releaseKeys ? m_releaseKeys->ControlDown() : ms.ControlDown();
      const bool shift = m_releaseKeys ? m_releaseKeys->ShiftDown() : ms.ShiftDown();
      // In insert mode, or with control and shift together, the rectangle becomes a new field.
      // Otherwise it selects, with the mode argument 1 for shift, 2 for control and 0 for neither.
      if (m_commands.mode.insertType != 0 || (ctrl && shift))
        CreateFieldInRect(dots);
      else
        m_label->SelectFieldsInRect(dots, shift ? 1 : ctrl ? 2 : 0);
    } else {
      // A press on empty space without a drawn rectangle, and a cancelled rubber band, both clear
      // the selection.
      m_label->SelectAll(false);
    }
  } else if (drag == Drag::kTrack) {
    if (apply && changed && t->IsMoved()) {
      const Rect now = ClientToLabelRect(NormalizedRect(t->m_rect));
      Point p1, p2;
      CUtilsCalcs::GetResizePoints(m_hit, m_dragStartDots, now, &p1, &p2);
      // Taken before the operation, so that RunIfAdded can tell whether a command was queued. The
      // codes from top left to left are handles and resize; for the inside p2 is the distance to
      // move, and a zero distance queues nothing.
      const CommandGroup before = m_label->GetCommands().GetCurrentGroup();
      if (m_hit >= CUtilsCalcs::kHandleTopLeft &&
          m_hit <= CUtilsCalcs::kHandleLeft)
        m_label->ResizeSelectedFields(m_hit, p1, p2);
      else if (!(p2 == Point{}))
        m_label->MoveSelectedFields(p2.x, p2.y);
      // A press that did not move the tracker counts as a click here and can only select a field
      // that is not selected yet.
      RunIfAdded(before);
    } else if (apply && !control) {
      const Point d = ClientToLabelPoint(Point{p.x, p.y});
      CLayoutField *field = m_label->FieldFromPoint(d.x, d.y);
      if (field && !field->IsSelected())
        m_label->SelectOnly(field);
    }
    if (m_tracker)
      m_tracker->ApplyTrackRect();
    m_tracker = nullptr;
    m_label->ResetDrawnRects();
  }
  Refresh(false);
}

void CQelView::OnLeftUp(wxMouseEvent &e) {
  if (m_drag == Drag::kNone) {
    e.Skip();
    return;
  }
  // The release may come at a point for which no motion was reported; this last step brings the
  // tracker to it. The event is then lent to EndDrag for its key states and taken back, as the
  // pointer is good only during the call.
  if (CQelTracker *t = ActiveTracker())
    t->TrackStep(e.GetPosition().x, e.GetPosition().y);
  m_releaseKeys = &e;
  EndDrag(true, e.GetPosition(), e.ControlDown());
  m_releaseKeys = nullptr;
}

// The second press of a double click arrives as this event instead of a left-down, so outside the
// rulers it is handled like any press; otherwise a quick second drag would be lost.
void CQelView::OnLeftDClick(wxMouseEvent &e) {
  if (m_label && m_rulers.OnLButtonDblClk(e.GetPosition())) {
    Refresh(false);
    return;
  }
  OnLeftDown(e);
}

void CQelView::OnRightDown(wxMouseEvent &e) {
  SelectInProjectTree();
  if (m_drag != Drag::kNone) {
    EndDrag(false, e.GetPosition(), false); // the right button cancels a drag
    m_rightCancelledDrag = true;             // and its release shows no menu
    return;
  }
  if (m_label) {
    const Point d =
        ClientToLabelPoint(Point{e.GetPosition().x, e.GetPosition().y});
    const Size a = m_label->GetLabelSizeDots();
    // Selecting the field under the pointer makes the menu shown at the release apply to it. On an
    // empty spot the selection stays.
    if (d.x >= 0 && d.y >= 0 && d.x < a.cx && d.y < a.cy) {
      if (CLayoutField *f = m_label->FieldFromPoint(d.x, d.y))
        m_label->SelectOnly(f);
      Refresh(false);
    }
  }
  e.Skip();
}

// Something else took the mouse, so no release will come. The control argument is passed as true,
// by which a press that never moved leaves the selection alone.
void CQelView::OnCaptureLost(wxMouseCaptureLostEvent &e) {
  if (m_drag == Drag::kNone) {
    e.Skip();
    return;
  }
  // The drag ends; a rectangle that had moved keeps its last value.
  EndDrag(true, m_dragFrom, true);
}

wxString CQelView::PositionText() const {
  // Unit 0 is millimetres and 1 is dots. For other values the text is empty off the label but in
  // millimetres on it. A position of 12345 micrometres is divided by 1000 to 12.345 and formatted
  // with one decimal.
  const int unit = QelGetDefaults().StatusBarUnit;
  if (!m_label || !m_pointerOverLabel)
    return unit == 0 ? "0, 0 [mm]" : unit == 1 ? "0, 0 [Dots]" : "";
  const Point d = ClientToLabelPoint(Point{m_pointer.x, m_pointer.y});
  if (unit == 1)
    return wxString::Format("%d, %d [Dots]", d.x, d.y);
  const Size um = m_label->SizeDotsToMicrometres(Size{d.x, d.y});
  return ToWx(DecimalText(um.cx / 1000.0, 1) + u", " + DecimalText(um.cy / 1000.0, 1) + u" [mm]");
}

wxString CQelView::ZoomText() const {
  return wxString::Format("%4i%%", GetZoom());
}

void CQelView::ShowIndicators() {
  if (auto *frame = dynamic_cast<CMainFrame *>(wxGetTopLevelParent(this))) {
    frame->SetIndicator(cmd::kIndicatorPosition, PositionText());
    frame->SetIndicator(cmd::kIndicatorZoom, ZoomText());
  }
}


// ---- Commands ----

namespace {

// One set for all views of the program. If a chooser is set, it is asked instead of the dialog,
// both for new fields and for the user field button.
VariableChoosers &Choosers() {
  static VariableChoosers choosers;
  return choosers;
}

// The variable of a new field, `preselect` marked; false when cancelled.
bool ChooseNewFieldVariable(CLabel &label, VariableId preselect, VariableId &chosen) {
  CDlgLayoutFieldCreation dlg(preselect, &label, nullptr, label.GetLayoutAttrs().DEVICE_TYPE,
                              wxTheApp->GetTopWindow());
  if (dlg.ShowModal() != wxID_OK)
    return false;
  // Confirming without a variable gives 0, which is not the same as cancelling: CreateFieldInRect
  // then keeps the variable it already had.
  chosen = dlg.GetChosen() ? dlg.GetChosen()->GetVariableId() : 0;
  return true;
}

// The user field button's variable; false when cancelled.
bool ChooseUserButtonVariable(CLabel &label, VariableId current, VariableId &chosen) {
  CDlgUserButtonDefine dlg(&label, current, wxTheApp->GetTopWindow());
  if (dlg.ShowModal() != wxID_OK)
    return false;
  chosen = dlg.GetVariableId();
  return true;
}

wxDataFormat LabelFieldsFormat() { return wxDataFormat(ToWx(kLabelFieldsClipboardFormat)); }

// The desktop's clipboard as the label model writes and reads it. Another program may have
// put anything under the format: the label's archive reader stops at the end of what is there.
class CWxClipboard : public CClipboard {
 public:
  bool SetData(std::u16string_view format, std::vector<std::uint8_t> bytes) override {
    auto *data = new wxCustomDataObject(wxDataFormat(ToWx(format)));
    data->SetData(bytes.size(), bytes.data());
    // The locker closes the clipboard at the end of the method. If it could not be opened, nobody
    // has taken over the data object, so it is deleted here.
    wxClipboardLocker lock;
    if (!lock) {
      delete data;
      return false;
    }
    // The clipboard owns the data from here on.
    return wxTheClipboard->SetData(data);
  }
  bool GetData(std::u16string_view format, std::vector<std::uint8_t> &bytes) override {
    const wxDataFormat wanted(ToWx(format));
    wxCustomDataObject data(wanted);
    wxClipboardLocker lock;
    // On failure the caller's bytes stay untouched; they are replaced only once the data has been
    // read.
    if (!lock || !wxTheClipboard->IsSupported(wanted) || !wxTheClipboard->GetData(data))
      return false;
    const auto *first = static_cast<const std::uint8_t *>(data.GetData());
    bytes.assign(first, first + data.GetSize());
    return true;
  }
};

// Shared by all views, as there is only one clipboard. A zero in askedAt means that it has not
// been asked yet or that the answer was discarded.
struct PasteAnswer {
  wxLongLong askedAt = 0;
  bool offered = false;
};
constexpr int kPasteAnswerMs = 500;
PasteAnswer &LastPasteAnswer() {
  static PasteAnswer answer;
  return answer;
}

CProjectDocument *ProjectDoc() {
  auto *app = dynamic_cast<CQelWxApp *>(wxTheApp);
  return app ? app->GetSolutionDoc() : nullptr;
}

// "Export zu Geräten": the label's resource alone, marked, in the send-to wizard.
void SendLabelToDevices(const CLabel &label) {
  auto *app = dynamic_cast<CQelWxApp *>(wxTheApp);
  CSolutionProject *project = app ? app->GetSolutionDoc() : nullptr;
  // The label is looked up by its ID, since the project sends resources, not label objects.
  // Without an open project, or if the label has no resource in it, nothing is sent.
  CHalvornResource *resource =
      project ? project->Doc().FindResource(kResourceLabel,
                                            label.GetLayoutAttrs().ID)
              : nullptr;
  if (resource)
    project->Doc().SendToDevices(ResourceList{resource}, true);
}

// Whether the project has a device to send to.
bool ProjectHasDevices() {
  auto *app = dynamic_cast<CQelWxApp *>(wxTheApp);
  CSolutionProject *project = app ? app->GetSolutionDoc() : nullptr;
  const CCombination *c = project ? project->Combination() : nullptr;
  return c && c->CountResources(kResourceDevice, true) > 0;
}

} // namespace

void CQelView::SetVariableChoosers(VariableChoosers choosers) {
  Choosers() = std::move(choosers);
}

// Done when the program is idle, so a run of edits costs one update of the lists rather than one
// per edit.
void CQelView::OnIdle(wxIdleEvent &e) {
  e.Skip();
  UpdateFieldLists();
}

void CQelView::UpdateFieldLists() {
  auto *frame = dynamic_cast<CMainFrame *>(wxGetTopLevelParent(this));
  CFieldListComboBox *combo = frame ? frame->GetFieldListCombo() : nullptr;
  // Only the active label's view keeps the lists.
  if (!combo || !m_label || !frame->ActiveChild() ||
      frame->ActiveChild()->GetView() != this)
    return;
  const bool listChanged = m_label->TakeFieldListChanged();
  const bool selectionChanged = m_label->TakeSelectionChanged();
  // The label pane lists the fields anew: new ones in, deleted ones out.
  if (listChanged)
    frame->UpdateLabelPanes(true);
  // The combo box belongs to the main frame and may still list another window's label. After
  // filling, m_listedSelection is cleared so that the mark is set again below.
  if (combo->GetFieldLabel() != m_label || listChanged) {
    combo->Fill(m_label);
    m_listedSelection = nullptr;
    combo->SelectField(nullptr);
  }
  const CLayoutField *first = m_label->GetFirstSelectedField();
  if (first != m_listedSelection || listChanged) {
    combo->SelectField(const_cast<CLayoutField *>(first));
    m_listedSelection = first;
  }
  // The label pane, the text pane and the property grid follow the selection.
  if (selectionChanged)
    m_label->NotifySelectionChanged();
}

// The own view is updated in any case, even if no callback is set or the frame does not find this
// window.
void CQelView::UpdateAllLabelViews() {
  if (m_commands.updateAllViews)
    m_commands.updateAllViews();
  LabelChanged();
}

void CQelView::LabelChanged() {
  // An edit may change the label's size (a turn of the whole label).
  OnUpdate();
}

// With an update object the command's state is only filled in; with null the command is run. True
// means that the id was answered here, and false lets the caller try the frame.
bool CQelView::OnCmdMsg(int id, CommandUi *update) {
  if (!m_label)
    return false;
  // The view's own commands: the clipboard, the dialogs, the decorative picture.
  struct ViewCommand {
    int id;
    bool (*enabled)(CQelView &);
    void (*run)(CQelView &);
  };
  static const auto selected = [](CQelView &v) {
    return v.m_label->GetFirstSelectedField() != nullptr;
  };
  static const auto always = [](CQelView &) { return true; };
  // The entries are plain function pointers, so the lambdas can capture nothing; that is why the
  // two helpers above are static and the view comes in as an argument.
  static const ViewCommand kViewCommands[] = {
      {cmd::kEditCut,
       [](CQelView &v) { return selected(v); },
       [](CQelView &v) { v.CutFields(); }},
      {cmd::kEditCopy,
       [](CQelView &v) { return selected(v); },
       [](CQelView &v) { v.CopyFields(); }},
      {cmd::kEditPaste, [](CQelView &v) { return v.CanPaste(); },
       [](CQelView &v) { v.PasteFromClipboard(); }},
      {cmd::kChangeFieldType, selected,
       [](CQelView &v) { v.ChangeSelectedFieldType(); }},
      {cmd::kDefineUserButton, always,
       [](CQelView &v) { v.DefineUserButton(); }},
      {cmd::kLoadDecorative, always,
       [](CQelView &v) { v.LoadDecorativeLabel(); }},
      {cmd::kShowDecorative, always,
       [](CQelView &v) { v.ToggleDecorativeLabel(); }},
      // Off where there is no structure to edit or no code data to save.
      {cmd::kEditCodeStructure,
       [](CQelView &v) { return v.SelectedCodeResource() != nullptr; },
       [](CQelView &v) { v.EditSelectedCodeStructure(); }},
      {cmd::kSaveCodeAsVyNet,
       [](CQelView &v) {
         CLayoutFieldCode *code = v.SelectedBarcode();
         return code && code->HasVyNetCodeData();
       },
       [](CQelView &v) { v.SaveSelectedCodeAsVyNet(); }},
      // The overview of this label's variables; a terminal's only.
      {cmd::kVariableView,
       [](CQelView &v) {
         return v.m_label->GetLayoutAttrs().DEVICE_TYPE == kDeviceRy;
       },
       [](CQelView &v) {
         auto *app = dynamic_cast<CQelWxApp *>(wxTheApp);
         if (CMainFrame *frame = app ? app->GetMainFrame() : nullptr)
           frame->ShowVariableView(&v);
       }},
      {cmd::kExportToDevices, [](CQelView &) { return ProjectHasDevices(); },
       [](CQelView &v) { SendLabelToDevices(*v.m_label); }},
  };
  for (const ViewCommand &c : kViewCommands) {
    if (c.id != id)
      continue;
    // Running does not ask enabled first. ChangeSelectedFieldType, EditSelectedCodeStructure and
    // SaveSelectedCodeAsVyNet therefore check for themselves that a suitable field is selected.
    if (!update) {
      c.run(*this);
      return true;
    }
    update->enabled = c.enabled(*this);
    update->checked =
        id == cmd::kShowDecorative && m_label->GetShowDecorativeLabel() != 0;
    return true;
  }
  // The tables of the label commands, then the variable commands: these come
  // before the zoom, even where their ids meet.
  if (m_commands.OnCmdMsg(m_label, id, update)) {
    // A label command may have changed size, content or selection, so the whole geometry is
    // derived anew. A state query must not do this, as it comes with each update of the menus.
    if (!update)
      LabelChanged();
    return true;
  }
  switch (id) {
  case cmd::kZoomIn:
  case cmd::kZoomOut:
  case cmd::kZoom100:
  case cmd::kZoomToWindow:
    if (update) {
      update->enabled = id == cmd::kZoomIn    ? GetZoom() < kMaxZoom
                        : id == cmd::kZoomOut ? GetZoom() > kMinZoom
                                              : true;
      update->checked = id == cmd::kZoom100 && GetZoom() == 100;
      return true;
    }
    if (id == cmd::kZoomIn)
      ZoomIn();
    else if (id == cmd::kZoomOut)
      ZoomOut();
    else if (id == cmd::kZoom100)
      SetZoom(100);
    else
      ZoomToFit();
    return true;
  default:
    return false;
  }
}

bool CQelView::CheckMinFieldSize(int minWidth, int minHeight, int width,
                                 int height) {
  // A size equal to the minimum passes. A refusal is told to the user here, so callers just
  // return.
  if (width >= minWidth && height >= minHeight)
    return true;
  QelAppMessageBox(LoadQelString(1079), MB_OK | MB_ICONWARNING);
  return false;
}

void CQelView::CreateFieldInRect(Rect dots) {
  if (!m_label)
    return;
  const CDefaultAttributes &defaults = QelGetDefaults();
  dots = NormalizedRect(dots);
  if (defaults.AlignToGrid) {
    // Snapped within the layout area, where the field can live.
    const Rect area = m_label->GetLabelRectDots();
    CUtilsGeneral::SnapRectToGrid(dots,
                                  m_label->MicrometresToDots(defaults.GridWidth),
                                  area.left, area.top, area.right, area.bottom);
  }
  // The uncut rectangle goes to CreateField, while the two size checks use only the part on the
  // layout area. Drawn from -10 to 30 dots, a field counts as 30 wide.
  const Rect um = m_label->RectDotsToMicrometres(dots);
  // A field has only the dots inside the layout area: what lies outside (all of it on a
  // layout 0 mm high) counts for nothing, else the label would refuse the field without a word.
  const Rect inside = m_label->RectDotsToMicrometres(
      IntersectRects(dots, m_label->GetLabelRectDots()));
  // Too small a rectangle keeps the insert mode: the user draws again.
  if (!CheckMinFieldSize(std::max(1, static_cast<int>(defaults.MinFieldWidth)),
                         std::max(1, static_cast<int>(defaults.MinFieldHeight)),
                         inside.Width(), inside.Height()))
    return;
  InsertMode &mode = m_commands.mode;
  // The variable comes from one of three places: the user button's remembered one, which needs no
  // dialog unless it is 0; the first of a group for types 1 to 9, offered as the preselection; or
  // else the one created last.
  bool needDialog = true;
  VariableId preselect = m_commands.lastCreatedVariable;
  if (mode.insertType == CLabelViewCommands::kInsertUserField) {
    mode.insertVariable = m_commands.userButtonVariable;
    needDialog = mode.insertVariable == 0;
  } else if (mode.insertType >= 1 && mode.insertType <= 9) {
    CDbLayoutFields *db = m_label->GetFieldDatabase();
    if (CLayoutFieldVar *first =
            db ? db->FindFirstInGroup(
                     static_cast<FieldGroupId>(mode.insertType),
                     m_label->GetLayoutAttrs().DEVICE_TYPE)
               : nullptr)
      preselect = first->GetVariableId();
  }
  if (needDialog) {
    VariableId chosen = 0;
    const bool confirmed =
        Choosers().newField
            ? Choosers().newField(*m_label, preselect, chosen)
            : ChooseNewFieldVariable(*m_label, preselect, chosen);
    if (!confirmed) {
      mode.End();
      Refresh(false);
      return;
    }
    if (chosen != 0) {
      mode.insertVariable = m_commands.lastCreatedVariable = chosen;
      CLabelViewCommands::WriteSetting(CLabelViewCommands::kLastCreated,
                                       chosen);
    }
  }
  // insertVariable is still read below, so End has to leave it as it is. From here on the
  // insertion is over, whatever the checks say.
  mode.End();
  const CLayoutFieldVar *var = m_label->FindVariable(mode.insertVariable);
  if (!var)
    return;
  // The second check uses the variable's own minimum. Unlike the first one it ends the attempt:
  // the insert mode is already left, and the user has to choose the command again.
  if (!CheckMinFieldSize(static_cast<int>(var->GetMinWidth()),
                         static_cast<int>(var->GetMinHeight()), inside.Width(),
                         inside.Height()))
    return;
  m_label->SelectAll(false);
  const VariableId id = mode.insertVariable;
  RunLabelEdit(*m_label,
               [&](CLabel &l) { return l.CreateField(id, um); });
  LabelChanged();
}

bool CQelView::CopyFields() {
  CWxClipboard clipboard;
  if (!m_label || !m_label->CopySelectionToClipboard(clipboard))
    return false;
  // The clipboard now holds fields; without dropping the kept answer, the paste command could stay
  // disabled for up to half a second.
  ForgetPasteAnswer();
  Refresh(false);
  return true;
}

void CQelView::CutFields() {
  // Fields are deleted only after the copy succeeded, so a clipboard that cannot be opened loses
  // nothing.
  if (!m_label || !CopyFields())
    return;
  if (CProjectDocument *project = ProjectDoc())
    project->SetModified(true);
  RunLabelEdit(*m_label, [](CLabel &l) { return l.DeleteSelectedFields(); });
  LabelChanged();
}

bool CQelView::CanPaste() const {
  if (!m_label)
    return false;
  // Asked at every update of the menus and bars: the clipboard's answer (a
  // round trip to the display server) is kept for a moment.
  PasteAnswer &answer = LastPasteAnswer();
  const wxLongLong now = wxGetLocalTimeMillis();
  // The test against askedAt covers a clock that was set back: the difference would be negative
  // and the old answer would be kept far too long. A clipboard that cannot be opened counts as
  // offering nothing, and that answer is kept as well.
  if (answer.askedAt != 0 && now >= answer.askedAt &&
      now - answer.askedAt < kPasteAnswerMs)
    return answer.offered;
  wxClipboardLocker lock;
  answer.offered = !!lock && wxTheClipboard->IsSupported(LabelFieldsFormat());
  answer.askedAt = now;
  return answer.offered;
}

void CQelView::ForgetPasteAnswer() { LastPasteAnswer() = PasteAnswer{}; }

bool CQelView::PasteFromClipboard() {
  if (!m_label)
    return false;
  CWxClipboard clipboard;
  const bool pasted = m_label->PasteFromClipboard(clipboard);
  // The marks for unsaved changes are set only if something was pasted, so a failed attempt does
  // not make the user save.
  if (pasted) {
    m_doc->SetModified(true);
    if (CProjectDocument *project = ProjectDoc())
      project->SetModified(true);
  }
  LabelChanged();
  return pasted;
}

// Reports its own errors, and on failure keeps the picture it had. Callers can thus try a file and
// leave the label's setting alone if the result is false.
bool CQelView::LoadDecorativeImage(const std::u16string &path) {
  if (path.empty())
    return false;
  const std::string file = Utf16ToUtf8(path);
  std::u16string caption = LoadQelString(32883);
  // The string holds several parts split by line breaks, and the first serves as the caption.
  // Without a line break find gives npos, and substr takes the whole text.
  caption = caption.substr(0, caption.find(u'\n'));
  // Opened only to learn the system's reason when the file cannot be read; the picture decoder
  // opens it again by path.
  if (std::FILE *f = std::fopen(file.c_str(), "rb")) {
    std::fclose(f);
  } else {
    QelMessageBox(Utf8ToUtf16(std::string(std::strerror(errno)) + ": " + file),
                  caption, MB_OK | MB_ICONWARNING);
    return false;
  }
  // The picture kit's own decoders, as for logos: every format they read, judged by the
  // contents.
  CPicture picture;
  if (!picture.Load(path)) {
    QelMessageBox(picture.GetLastError() + u"\n" + path, caption, MB_OK | MB_ICONWARNING);
    return false;
  }
  m_decorative = ToWxImage(picture.GetBitmap());
  m_logicalValid = false;
  m_scaledKey = ScaledKey{};
  return true;
}

void CQelView::LoadDecorativeLabel() {
  FileDialogRequest request;
  request.title = LoadQelString(kIdsChoosePicture);
  request.initialPath = QelGetDefaults().LastSchmucketikettFile;
  request.filter =
      LoadQelString(1003) +
      u"|*.BMP;*.GIF;*.ICO;*.TGA;*.PCX;*.WBMP;*.JPEG;*.JPG;*.PNG||";
  request.hideReadOnly = true;
  const std::optional<std::u16string> path = AskOpenPath(request);
  // The picture is read before anything is stored, so a cancelled dialog or an unreadable file
  // changes neither the label nor the remembered path.
  if (!path || !LoadDecorativeImage(*path))
    return;
  QelGetDefaults().LastSchmucketikettFile = *path;
  QelGetDefaults().Save();
  m_doc->SetModified(true);
  if (CProjectDocument *project = ProjectDoc())
    project->SetModified(true);
  m_label->SetDecorativeLabelFile(*path);
  UpdateAllLabelViews();
}

void CQelView::ToggleDecorativeLabel() {
  if (!m_label)
    return;
  const bool show = !m_label->GetShowDecorativeLabel();
  m_label->SetShowDecorativeLabel(show);
  // Turning the display off, or on again with a picture in memory, needs no file. Otherwise the
  // stored file is tried, and the file dialog opens if that fails. With no file stored the user is
  // asked first, and declining turns the setting off again.
  if (show && !m_decorative.IsOk()) {
    if (m_label->GetDecorativeLabelFile().empty() &&
        QelAppMessageBox(LoadQelString(1182),
                         MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
      m_label->SetShowDecorativeLabel(0);
      LabelChanged();
      return;
    }
    if (!LoadDecorativeImage(m_label->GetDecorativeLabelFile()))
      LoadDecorativeLabel();
    // Shown only with a picture: a label without one would show nothing but
    // claim to.
    m_label->SetShowDecorativeLabel(m_decorative.IsOk() ? 1 : 0);
  }
  UpdateAllLabelViews();
}

void CQelView::DefineUserButton() {
  if (!m_label)
    return;
  VariableId chosen = 0;
  const bool confirmed =
      Choosers().userButton
          ? Choosers().userButton(*m_label, m_commands.userButtonVariable,
                                  chosen)
          : ChooseUserButtonVariable(*m_label, m_commands.userButtonVariable,
                                     chosen);
  // Choosing no variable is treated like cancelling, so the button keeps the one it had. A new one
  // is also written to the settings.
  if (!confirmed || chosen == 0)
    return;
  m_commands.userButtonVariable = chosen;
  CLabelViewCommands::WriteSetting(CLabelViewCommands::kUserButton, chosen);
}

void CQelView::ChangeSelectedFieldType() {
  if (m_label && m_label->GetFirstSelectedField() &&
      m_label->ChangeFieldVariable(m_label->GetFirstSelectedField()))
    LabelChanged();
}

::CHalvornCode *CQelView::SelectedCodeResource() const {
  CLayoutField *first = m_label ? m_label->GetFirstSelectedField() : nullptr;
  const CLayoutFieldVar *var = first ? first->GetVariable() : nullptr;
  if (!var || first->GetKind() != kBarcodeKind)
    return nullptr;
  // A field without a project structure of its own uses its variable's
  // standard structure.
  std::int32_t number = static_cast<std::int32_t>(var->GetCodeStructureNumber());
  // A structure number of 0 means the field has none of its own: variable 12 would then use
  // structure 1012. The field's own number is used as it stands.
  if (number == 0)
    number = static_cast<std::int32_t>(var->GetVariableId()) + 1000;
  CLabelHost *host = GetLabelHost();
  // A missing host or environment, or one that owns no resources, ends in null, as does a resource
  // of another class. The command is then shown as disabled.
  auto *combination = dynamic_cast<CResourceOwner *>(
      host ? host->GetCurrentEnvironment() : nullptr);
  return combination ? dynamic_cast<CHalvornCode *>(combination->FindResource(
                           kResourceCode, number))
                     : nullptr;
}

bool CQelView::EditSelectedCodeStructure() {
  CHalvornCode *code = SelectedCodeResource();
  const bool edited = code && code->EditProperties();
  if (!edited) {
    Refresh();
    return false;
  }
  // Every barcode built from the structure takes its new content, in every window, and the
  // properties offer a structure made in the dialog.
  QelGetApp().UpdateAllLabelViews();
  if (CLabelShell *shell = GetLabelHost() ? GetLabelHost()->GetShell() : nullptr)
    shell->RefreshPropertiesAndText();
  return true;
}

CLayoutFieldCode *CQelView::SelectedBarcode() const {
  auto *code = dynamic_cast<CLayoutFieldCode *>(
      m_label ? m_label->GetFirstSelectedField() : nullptr);
  // The class alone does not settle it, so the kind is compared too; a code field of another kind
  // gives null.
  return code && code->GetKind() == kBarcodeKind ? code : nullptr;
}

bool CQelView::SaveSelectedCodeAsVyNet() {
  CLayoutFieldCode *code = SelectedBarcode();
  return code && code->ExportVyNetCodeData() != 0;
}

// The caller owns the menu; OnRightUp holds it in a unique_ptr until it has been shown.
wxMenu *CQelView::CreateContextMenu() {
  wxMenu *menu = CreateFieldContextMenu();
  const CLayoutField *first =
      m_label ? m_label->GetFirstSelectedField() : nullptr;
  // The code-structure commands belong to barcodes only.
  if (!first || first->GetKind() != kBarcodeKind)
    for (int id : {cmd::kEditCodeStructure, cmd::kSaveCodeAsVyNet})
      if (wxMenuItem *item = menu->FindItem(ToWxId(id)))
        if (wxMenu *owner = item->GetMenu())
          owner->Destroy(item);
  UpdateMenuItems(*menu);
  return menu;
}

// Walks the menu and its submenus. A submenu's title is enabled if at least one entry below it is,
// judged by this view and the frame's router, so its entries are handled first.
void CQelView::UpdateMenuItems(wxMenu &menu) {
  CMainFrame *frame = dynamic_cast<CMainFrame *>(wxGetTopLevelParent(this));
  for (wxMenuItem *item : menu.GetMenuItems()) {
    if (wxMenu *sub = item->GetSubMenu()) {
      UpdateMenuItems(*sub);
      if (frame)
        item->Enable(AnyEntryEnabled(*sub, frame->Router(), [this](int id, CommandUi *ui) { return OnCmdMsg(id, ui); }));
      continue;
    }
    if (item->IsSeparator())
      continue;
    const int id = FromWxId(item->GetId());
    CommandUi ui;
    // The view first, then the frame's road; an item nobody handles keeps its
    // state.
    if (!OnCmdMsg(id, &ui)) {
      if (!frame)
        continue;
      ui = frame->Router().Update(id);
    }
    item->Enable(ui.enabled);
    if (item->IsCheckable())
      item->Check(ui.checked);
  }
}

void CQelView::OnRightUp(wxMouseEvent &e) {
  // The exchange reads the flag and clears it at once, and stands first so that this happens even
  // in preview. It swallows just the one release that belongs to the cancelled drag.
  if (std::exchange(m_rightCancelledDrag, false) || m_preview || !m_label)
    return;
  if (m_commands.mode.editMode != InsertMode::kSelecting) {
    // A right click ends the insert mode, without a menu.
    m_commands.mode.End();
    SetCursor(wxNullCursor);
    return;
  }
  const Point d = ClientToLabelPoint(Point{e.GetPosition().x, e.GetPosition().y});
  const Size a = m_label->GetLabelSizeDots();
  if (d.x < 0 || d.y < 0 || d.x >= a.cx || d.y >= a.cy)
    return;
  std::unique_ptr<wxMenu> menu(CreateContextMenu());
  if (showMenu)
    showMenu(*menu, e.GetPosition());
}

// Same order as in UpdateMenuItems, the view before the frame, so that a command runs where its
// state was asked.
void CQelView::OnMenu(wxCommandEvent &e) {
  const int id = FromWxId(e.GetId());
  if (OnCmdMsg(id, nullptr))
    return;
  // What the view does not answer goes the frame's road.
  if (auto *frame = dynamic_cast<CMainFrame *>(wxGetTopLevelParent(this));
      frame && frame->Router().Execute(id))
    return;
  e.Skip();
}

// Stores two lines one pixel wide and asks for a repaint of their places; PaintTo does the
// inverting. The old places must be included, as their repaint is what removes the previous lines.
void CQelView::MoveCrosshair(wxPoint p, bool show) {
  const Rect oldRow = m_crossRow, oldCol = m_crossCol;
  if (show && m_label) {
    const Rect area = LabelToClientRect(m_label->GetLabelRectDots());
    // Both lines start at the window's edge, so they touch the rulers, and end at the far side of
    // the layout area.
    m_crossCol = Rect{p.x, 0, p.x + 1, area.bottom};
    m_crossRow = Rect{0, p.y, area.right, p.y + 1};
  } else {
    m_crossRow = m_crossCol = Rect{};
  }
  if (oldRow == m_crossRow && oldCol == m_crossCol)
    return;
  // Only the old and the new lines are painted again.
  for (const Rect &r : {oldRow, oldCol, m_crossRow, m_crossCol})
    if (!IsRectEmpty(r)) {
      const wxRect w(r.left, r.top, r.Width(), r.Height());
      RefreshRect(w, false);
    }
}

void CQelView::SetInsertCursor() {
  // The cursor tells what a drag creates: a cross for any field.
  SetCursor(wxCursor(m_commands.mode.editMode == InsertMode::kInserting
                         ? wxCURSOR_CROSS
                         : wxCURSOR_ARROW));
}

} // namespace qel
