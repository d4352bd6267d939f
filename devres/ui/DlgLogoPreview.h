#pragma once
// CDlgLogoPreview: a logo shown at its own size, one screen pixel per dot; the dialog grows
// to the logo and its caption is the logo's name.
#include <wx/bitmap.h>
#include <wx/dialog.h>

class CGofLogo;

namespace qel {

class CBitmapCtrl;

class CDlgLogoPreview : public wxDialog {
 public:
  // The logo is borrowed for the construction only; null leaves the dialog empty.
  CDlgLogoPreview(const CGofLogo* logo, wxWindow* parent);

  // The dialog grows by width + 4 and height + 4 pixels; the control fills it within 7 pixels.
  void PlaceBitmap(const wxBitmap& bitmap, int width, int height);
  CBitmapCtrl* View() const { return m_view; }

 private:
  CBitmapCtrl* m_view = nullptr;
  wxBitmap m_bitmap;
};

}  // namespace qel
