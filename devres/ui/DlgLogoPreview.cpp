/*
 * Shows a logo dot for dot in a dialog that starts tiny and grows by the logo's size. Without a
 * logo it stays empty.
 */
#include "devres/ui/DlgLogoPreview.h"

#include "devres/logos/GofLogo.h"
#include "devres/ui/BitmapCtrl.h"
#include "foundation/ui/Translate.h"
#include "foundation/ui/WxText.h"

namespace qel {

namespace {
constexpr int kMargin = 7;
constexpr int kGrowth = 4;
}  // namespace

CDlgLogoPreview::CDlgLogoPreview(const CGofLogo* logo, wxWindow* parent) : wxDialog(parent, wxID_ANY, _("Dialog")) {
  SetClientSize(ConvertDialogToPixels(wxSize(9, 9)));
  if (!logo) return;
  const std::optional<PixelBitmap> dots = logo->CreateBitmap();
  const TYLogoInfo info = logo->GetInfo();
  SetTitle(ToWx(info.name));
  if (dots) PlaceBitmap(ToWxBitmap(*dots), info.width, info.height);
  CentreOnParent();
}

void CDlgLogoPreview::PlaceBitmap(const wxBitmap& bitmap, int width, int height) {
  m_bitmap = bitmap;
  // With a client width of 18 pixels, a logo 100 wide makes it 18 + 104 = 122, and the view gets
  // 122 - 14 = 108.
  SetSize(GetSize() + wxSize(width + kGrowth, height + kGrowth));
  const wxSize client = GetClientSize();
  m_view = new CBitmapCtrl;
  m_view->Create(0, wxRect(kMargin, kMargin, client.x - 2 * kMargin, client.y - 2 * kMargin), this);
  m_view->SetBitmap(&m_bitmap);
  m_view->Show();
}

}  // namespace qel
