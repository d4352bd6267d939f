#pragma once
// CDlgLogoResize: the new pixel size of the picture in the picture-to-logo dialog, with what
// it comes to in millimetres at the three print-head resolutions.
#include <wx/dialog.h>

#include <cstdint>

class wxCheckBox;
class wxTextCtrl;

namespace qel {

class CDlgLogoResize : public wxDialog {
 public:
  CDlgLogoResize(std::int32_t pictureWidth, std::int32_t pictureHeight, std::int32_t width, std::int32_t height,
                 wxWindow* parent);

  // After OK: the new size as typed (0 for a field that holds no number).
  std::int32_t GetNewWidth() const { return m_width; }
  std::int32_t GetNewHeight() const { return m_height; }

  wxTextCtrl* WidthEdit() const { return m_widthEdit; }
  wxTextCtrl* HeightEdit() const { return m_heightEdit; }
  wxCheckBox* ProportionalBox() const { return m_proportional; }
  // The millimetres at 7.5, 8 and 12 dots per millimetre.
  wxTextCtrl* MillimetreEdit(int index) const { return m_mm[index]; }

  void UpdateMillimetres();
  // OK without closing: the new size read from the fields.
  void Confirm();

 private:
  void OnSideChanged(bool width);

  std::int32_t m_pictureWidth, m_pictureHeight, m_width, m_height;
  wxTextCtrl *m_widthEdit = nullptr, *m_heightEdit = nullptr;
  wxTextCtrl* m_mm[3] = {};
  wxCheckBox* m_proportional = nullptr;
};

}  // namespace qel
