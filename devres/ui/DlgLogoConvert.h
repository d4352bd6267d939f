#pragma once
// CDlgLogoConvert: a picture file turned into a new device logo. The picture and its black
// and white conversion are shown side by side; the user picks the dither method, may
// resample the picture and sets the logo's number and name. The logo always reflects the
// last conversion; the caller takes it after OK.
#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "devres/logos/GofLogo.h"
#include "foundation/picture/Picture.h"

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

namespace qel {

class CBitmapCtrlDual;

class CDlgLogoConvert : public wxDialog {
 public:
  CDlgLogoConvert(std::int32_t number, wxWindow* parent);
  ~CDlgLogoConvert() override;

  CGofLogo& GetLogo() { return m_logo; }
  bool HasPicture() const { return m_picture.has_value(); }
  std::int32_t GetDitherMethod() const { return m_dither; }
  std::int32_t GetTargetWidth() const { return m_targetWidth; }
  std::int32_t GetTargetHeight() const { return m_targetHeight; }

  // The commands of the buttons.
  // The file dialog, then the picture loaded and converted.
  void OnLoadPicture();
  void OnResize();
  void OnDither(std::int32_t method);
  void OnLockViews();
  // The file dialog and the loading; whether the dialog now has a picture.
  bool OpenPicture(std::u16string& path);
  void ConvertPicture();
  // Scroll positions of the result view from the picture view's, x and y other than -1 in
  // their place.
  void SyncViews(int x, int y);
  void EnableDitherButtons(bool enable);
  // The number field changed, and left.
  void OnNumberChanged();
  void OnNumberLeft();
  // OK without closing: the name field becomes the logo's name.
  void Confirm();
  // The new size the resize dialog asks for; its answer in width and height, false when
  // cancelled. Tests put their answer here in place of the dialog.
  std::function<bool(std::int32_t&, std::int32_t&)> askSize;

  wxTextCtrl* PathEdit() const { return m_pathEdit; }
  wxTextCtrl* NumberEdit() const { return m_numberEdit; }
  wxTextCtrl* NameEdit() const { return m_nameEdit; }
  wxTextCtrl* PixelSizeEdit() const { return m_pixelSizeEdit; }
  wxTextCtrl* ByteSizeEdit() const { return m_byteSizeEdit; }
  wxRadioButton* DitherButton(std::int32_t method) const { return m_ditherButtons[method]; }
  wxCheckBox* LockBox() const { return m_lock; }
  wxButton* ResizeButton() const { return m_resize; }
  CBitmapCtrlDual* ResultView() const { return m_resultView; }
  CBitmapCtrlDual* PictureView() const { return m_pictureView; }

 private:

  CGofLogo m_logo;
  std::int32_t m_dither = 0;
  std::optional<CPicture> m_picture;
  wxBitmap m_pictureBitmap, m_resultBitmap;
  std::int32_t m_targetWidth = 0, m_targetHeight = 0;
  CBitmapCtrlDual *m_resultView = nullptr, *m_pictureView = nullptr;
  wxTextCtrl *m_pathEdit = nullptr, *m_numberEdit = nullptr, *m_nameEdit = nullptr;
  wxTextCtrl *m_pixelSizeEdit = nullptr, *m_byteSizeEdit = nullptr;
  wxRadioButton* m_ditherButtons[8] = {};
  wxCheckBox* m_lock = nullptr;
  wxButton* m_resize = nullptr;
};

}  // namespace qel
