#include "devres/ui/BitmapCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

const wxColour kGrey(128, 128, 128);

// The pixel's colour from the row's bytes.
PaletteColour PixelAt(const PixelBitmap& p, const std::uint8_t* row, int x) {
  auto colour = [&p](std::size_t index) {
    return index < p.colours.size() ? p.colours[index] : PaletteColour{};
  };
  switch (p.bitsPerPixel) {
    case 1: return colour((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return colour((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
    case 8: return colour(row[x]);
    case 16: {
      const unsigned v = row[2 * x] | row[2 * x + 1] << 8;
      auto five = [](unsigned c) { return static_cast<std::uint8_t>((c & 31) * 255 / 31); };
      return {five(v >> 10), five(v >> 5), five(v)};
    }
    case 24: return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    case 32: return {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
    default: return {};
  }
}

}  // namespace

wxImage ToWxImage(const PixelBitmap& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.bits.size() < static_cast<std::size_t>(picture.stride) * static_cast<std::size_t>(picture.height))
    return wxImage();
  wxImage image(picture.width, picture.height, false);
  unsigned char* out = image.GetData();
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = picture.bits.data() + static_cast<std::size_t>(y) * picture.stride;
    for (int x = 0; x < picture.width; ++x) {
      const PaletteColour c = PixelAt(picture, row, x);
      *out++ = c.red;
      *out++ = c.green;
      *out++ = c.blue;
    }
  }
  return image;
}

wxBitmap ToWxBitmap(const PixelBitmap& picture) {
  const wxImage image = ToWxImage(picture);
  return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

bool CBitmapCtrl::Create(long style, const wxRect& rect, wxWindow* parent) {
  m_barWidth = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, parent);
  if (m_barWidth <= 0) m_barWidth = 16;
  if (!wxWindow::Create(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(),
                        style | wxBORDER_SUNKEN | wxHSCROLL | wxVSCROLL))
    return false;
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CBitmapCtrl::OnPaint, this);
  Bind(wxEVT_SCROLLWIN_TOP, &CBitmapCtrl::OnScrollWin, this);
  Bind(wxEVT_SCROLLWIN_BOTTOM, &CBitmapCtrl::OnScrollWin, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &CBitmapCtrl::OnScrollWin, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &CBitmapCtrl::OnScrollWin, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &CBitmapCtrl::OnScrollWin, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CBitmapCtrl::OnScrollWin, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CBitmapCtrl::OnScrollWin, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CBitmapCtrl::OnScrollWin, this);
  SetScrollbar(wxHORIZONTAL, 0, 0, 0);
  SetScrollbar(wxVERTICAL, 0, 0, 0);
  m_scroll = BitmapScroll{};
  FillGrey();
  return true;
}

void CBitmapCtrl::FillGrey() {
  // The whole view without bars: the bars come and go with the bitmap.
  const wxSize view = GetSize() - GetWindowBorderSize();
  m_scroll.clientWidth = std::max(view.x, 0);
  m_scroll.clientHeight = std::max(view.y, 0);
  m_buffer = wxBitmap(std::max(view.x, 1), std::max(view.y, 1));
  wxMemoryDC dc(m_buffer);
  dc.SetBackground(wxBrush(kGrey));
  dc.Clear();
}

void CBitmapCtrl::SetBitmap(const wxBitmap* bitmap) {
  SetScrollbar(wxHORIZONTAL, 0, 0, 0);
  SetScrollbar(wxVERTICAL, 0, 0, 0);
  FillGrey();
  m_scroll.x = m_scroll.y = 0;
  if (!bitmap || !bitmap->IsOk()) {
    m_bitmap.reset();
    m_scroll.bitmapWidth = m_scroll.bitmapHeight = 0;
    m_scroll.horizontalBar = m_scroll.verticalBar = false;
    wxMemoryDC dc(m_buffer);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(_("File not found."), 0, 0);
    Refresh();
    return;
  }
  m_bitmap = *bitmap;
  m_scroll.Arrange(m_scroll.clientWidth, m_scroll.clientHeight, bitmap->GetWidth(), bitmap->GetHeight(), m_barWidth);
  if (m_scroll.horizontalBar) SetScrollbar(wxHORIZONTAL, 0, m_scroll.clientWidth, m_scroll.bitmapWidth);
  if (m_scroll.verticalBar) SetScrollbar(wxVERTICAL, 0, m_scroll.clientHeight, m_scroll.bitmapHeight);
  Redraw();
}

void CBitmapCtrl::Redraw() {
  if (!m_buffer.IsOk()) return;
  wxMemoryDC dc(m_buffer);
  dc.SetBackground(wxBrush(kGrey));
  dc.Clear();
  if (m_bitmap) dc.DrawBitmap(*m_bitmap, -m_scroll.x, -m_scroll.y, false);
  dc.SelectObject(wxNullBitmap);
  Refresh(true);
}

void CBitmapCtrl::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  if (m_buffer.IsOk()) dc.DrawBitmap(m_buffer, 0, 0, false);
}

void CBitmapCtrl::ScrollBy(bool horizontal, ScrollCode code, int thumb) { OnScrolled(horizontal, code, thumb); }

void CBitmapCtrl::SetScrollPosition(bool horizontal, int position) {
  (horizontal ? m_scroll.x : m_scroll.y) = position;
  SetScrollPos(horizontal ? wxHORIZONTAL : wxVERTICAL, position, true);
  Redraw();
}

void CBitmapCtrl::OnScrolled(bool horizontal, ScrollCode code, int thumb) {
  SetScrollPosition(horizontal, m_scroll.Scroll(horizontal, code, thumb));
}

void CBitmapCtrl::OnScrollWin(wxScrollWinEvent& event) {
  const wxEventType t = event.GetEventType();
  ScrollCode code = ScrollCode::kThumb;
  if (t == wxEVT_SCROLLWIN_TOP) code = ScrollCode::kTop;
  else if (t == wxEVT_SCROLLWIN_BOTTOM) code = ScrollCode::kBottom;
  else if (t == wxEVT_SCROLLWIN_LINEUP) code = ScrollCode::kLineUp;
  else if (t == wxEVT_SCROLLWIN_LINEDOWN) code = ScrollCode::kLineDown;
  else if (t == wxEVT_SCROLLWIN_PAGEUP) code = ScrollCode::kPageUp;
  else if (t == wxEVT_SCROLLWIN_PAGEDOWN) code = ScrollCode::kPageDown;
  OnScrolled(event.GetOrientation() == wxHORIZONTAL, code, event.GetPosition());
}

CBitmapCtrlDual::~CBitmapCtrlDual() {
  if (m_partner && m_partner->m_partner == this) m_partner->m_partner = nullptr;
}

void CBitmapCtrlDual::OnScrolled(bool horizontal, ScrollCode code, int thumb) {
  CBitmapCtrl::OnScrolled(horizontal, code, thumb);
  if (m_partner && m_locked) m_partner->SetScrollPosition(horizontal, horizontal ? GetScrollX() : GetScrollY());
}

}  // namespace qel
