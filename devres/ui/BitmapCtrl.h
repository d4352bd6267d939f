#pragma once
// CBitmapCtrl: a child window that shows one bitmap at its natural size from its top left
// corner on grey, with scroll bars when the bitmap is larger than the window. CBitmapCtrlDual
// follows a partner's scrolling while locked, so that a picture and its conversion can be
// compared dot for dot. Bitmaps are never smoothed: what is seen is what is printed.
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

#include <optional>

#include "devres/logos/BitmapScroll.h"
#include "foundation/PixelBitmap.h"

namespace qel {

// A picture of the picture kit (1 to 8 bits with colours, 16, 24 or 32 bits) as an image
// and as a bitmap; an invalid one for a picture without pixels.
wxImage ToWxImage(const PixelBitmap& picture);
wxBitmap ToWxBitmap(const PixelBitmap& picture);

class CBitmapCtrl : public wxWindow {
 public:
  CBitmapCtrl() = default;
  ~CBitmapCtrl() override = default;

  // The window on rect of the parent's client area, with a sunken border; the view is grey.
  virtual bool Create(long style, const wxRect& rect, wxWindow* parent);
  // Shows the bitmap from its top left corner, or "File not found." on grey without one. The
  // bitmap is shared, not copied: wx bitmaps count their references.
  virtual void SetBitmap(const wxBitmap* bitmap);
  // Draws the bitmap at the scroll position again.
  virtual void Redraw();

  // The scroll position in pixels and the arrangement of the bars.
  int GetScrollX() const { return m_scroll.x; }
  int GetScrollY() const { return m_scroll.y; }
  const BitmapScroll& GetScrollState() const { return m_scroll; }
  bool HasBitmap() const { return m_bitmap.has_value(); }
  // One scroll request as a scroll bar sends it; the position is the thumb's for kThumb.
  void ScrollBy(bool horizontal, ScrollCode code, int thumb = 0);
  // Sets the position on the axis (not limited) and its bar, and redraws.
  void SetScrollPosition(bool horizontal, int position);
  // The back buffer as drawn.
  const wxBitmap& GetBuffer() const { return m_buffer; }

 protected:
  virtual void OnScrolled(bool horizontal, ScrollCode code, int thumb);

 private:
  void FillGrey();
  void OnPaint(wxPaintEvent& event);
  void OnScrollWin(wxScrollWinEvent& event);

  BitmapScroll m_scroll;
  std::optional<wxBitmap> m_bitmap;
  wxBitmap m_buffer;
  int m_barWidth = 0;
};

class CBitmapCtrlDual : public CBitmapCtrl {
 public:
  explicit CBitmapCtrlDual(CBitmapCtrlDual* partner = nullptr) : m_partner(partner) {}
  ~CBitmapCtrlDual() override;

  virtual void SetLocked(bool locked) { m_locked = locked; }
  virtual void SetPartner(CBitmapCtrlDual* partner) { m_partner = partner; }
  bool IsLocked() const { return m_locked; }

 protected:
  void OnScrolled(bool horizontal, ScrollCode code, int thumb) override;

 private:
  bool m_locked = true;
  CBitmapCtrlDual* m_partner = nullptr;
};

}  // namespace qel
