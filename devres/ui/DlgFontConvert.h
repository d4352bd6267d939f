#pragma once
// CDlgFontConvert: an installed TrueType face turned into a Vy device font. The user picks
// face and size, font number and name, print-head resolution, the font pages and the vector
// table; OK converts the font and closes only when the conversion succeeded.
#include <wx/dialog.h>
#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <string>

#include "devres/fonts/TrueTypeDc.h"
#include "devres/ui/DlgFontConvertOpt.h"
#include "foundation/DeviceType.h"

class CVyFont;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGauge;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

namespace qel {

// The face of the font chooser as the conversion takes it.
struct ChosenFont {
  LogicalFont font;  // height: the chooser's own (pixels), used by the preview only
  bool underline = false, strikeOut = false;
  std::int32_t sizeTenths = 0;
};

class CDlgFontConvert : public wxDialog {
 public:
  // The font is the caller's and receives the conversion.
  CDlgFontConvert(DeviceType type, std::int32_t proposedNumber, CVyFont& font, wxWindow* parent);
  ~CDlgFontConvert() override;

  const ChosenFont& GetChosenFont() const { return m_chosen; }
  std::int32_t GetSize() const { return m_chosen.sizeTenths; }

  // The face chosen (as the font chooser's OK does): description, name and preview follow.
  void SetChosenFont(const ChosenFont& chosen);
  // 0, or the code of the failed conversion (which has shown its message).
  std::uint32_t Convert();
  std::uint32_t GetFontPageBits() const;
  // OK: the pages kept for next time, then Convert; the dialog closes on success only.
  bool Confirm();
  // The advanced properties: a conversion first, then CDlgFontConvertOpt on copies of the
  // settings, taken back on OK.
  void OpenAdvanced();
  // Replaces the advanced-properties dialog (tests): it gets the settings and says whether
  // they were confirmed.
  std::function<bool(FontConvertSettings&)> askAdvanced;
  const FontConvertSettings& GetAdvanced() const { return m_advanced; }

  wxChoice* NumberChoice() const { return m_number; }
  wxTextCtrl* NameEdit() const { return m_name; }
  wxChoice* ResolutionChoice() const { return m_resolution; }
  wxCheckBox* VectorBox() const { return m_vectors; }
  // 0 "Europa West", 1 "Kyrillisch", 2 "Ost", 3 "Griechisch", 4 "Ost2".
  wxCheckBox* PageBox(int index) const { return m_pages[index]; }
  wxCheckBox* CompatibilityBox() const { return m_compatibility; }
  wxStaticText* Description() const { return m_description; }
  wxGauge* Progress() const { return m_progress; }
  // The sample of the chosen face.
  wxWindow* PreviewPanel() const { return m_preview; }

  void OnVectorClicked();
  void OnCompatibilityClicked();

 private:
  void ChooseFont();
  void DrawPreview();

  CVyFont& m_font;
  ChosenFont m_chosen;
  FontConvertSettings m_advanced;
  wxChoice *m_number = nullptr, *m_resolution = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxCheckBox* m_vectors = nullptr;
  wxCheckBox* m_pages[5] = {};
  wxCheckBox* m_compatibility = nullptr;
  wxStaticText* m_description = nullptr;
  wxPanel* m_preview = nullptr;
  wxGauge* m_progress = nullptr;
};

}  // namespace qel
