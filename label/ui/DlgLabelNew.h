#pragma once
// CDlgLabelNew ("Neues Etikett erstellen"): the attributes of a new label of every device
// type but Ry — number, name, font page, resolution, label and layout geometry, gap, form feed,
// reverse mode — optionally started from a standard layout of the catalogue. It opens with
// the type's stored default layout and stores what was confirmed as the new default.
#include <wx/dialog.h>

#include <array>

#include "label/LayoutAttrs.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSizer;
class wxStaticText;
class wxTextCtrl;

namespace qel {

class CEditDimension;

class CDlgLabelNew : public wxDialog {
 public:
  // The lengths in the order the dialog fills them.
  enum Length { kSizeX, kSizeY, kDistance, kLabelX, kLabelY, kPosY, kPosX, kFormFeed, kLengths };

  CDlgLabelNew(wxWindow* parent, std::int32_t labelNumber, DeviceType type);

  // After OK: the attributes (ID the label number), the catalogue index (-1 for none), its
  // size variant and resolution.
  const CLayoutAttrs& GetAttrs() const { return m_attrs; }
  int GetStdLayout() const { return m_stdLayout; }
  int GetSizeVariant() const { return m_variant; }
  DotsPerMetre GetStdResolution() const { return m_stdResolution; }

  virtual void FillStdLayoutList(bool foreignCurrency);
  virtual void SetUnitMm();
  virtual void SetUnitDots();
  virtual void SetResolution(DotsPerMetre dpm);
  // Offsets into the label first, then the layout size into what is left (offsetsFirst);
  // else the layout size first, then the offsets.
  virtual void ClampLayout(bool offsetsFirst);

  // The OK step: false (with the message) when the layout does not fit the label.
  bool Confirm();

  CEditDimension* LengthEdit(Length which) const { return m_lengths[which]; }
  wxChoice* NumberCombo() const { return m_number; }
  wxTextCtrl* NameEdit() const { return m_name; }
  wxChoice* FontPageCombo() const { return m_fontPage; }
  wxChoice* ResolutionCombo() const { return m_resolution; }
  wxChoice* StdLayoutCombo() const { return m_stdCombo; }
  wxChoice* SizeCombo() const { return m_sizeCombo; }
  wxChoice* StdResolutionCombo() const { return m_stdResCombo; }
  wxCheckBox* ReverseBox() const { return m_reverse; }
  wxCheckBox* UseStdBox() const { return m_useStd; }
  wxCheckBox* ForeignBox() const { return m_foreign; }
  wxCheckBox* ExtendedBox() const { return m_extended; }
  wxRadioButton* MmButton() const { return m_mm; }
  wxRadioButton* DotButton() const { return m_dot; }

  // The events of the controls, for the controls and for tests.
  void OnLengthLeft(Length which);
  void OnResolutionChanged();
  void OnExtendedClicked();
  void OnUseStdClicked();
  void OnStdChoiceChanged(bool foreignToggled);
  void OnNameLeft();

 private:
  void EnableLayoutEdits();
  void TakeStdLayout();

  int m_stdLayout = -1;
  int m_variant = 0;
  DotsPerMetre m_stdResolution = 8000;
  CLayoutAttrs m_attrs;
  bool m_extendedFlag = false;
  DeviceType m_type;

  std::array<CEditDimension*, kLengths> m_lengths{};
  wxChoice* m_number = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxChoice* m_fontPage = nullptr;
  wxChoice* m_resolution = nullptr;
  wxChoice* m_stdCombo = nullptr;
  wxChoice* m_sizeCombo = nullptr;
  wxChoice* m_stdResCombo = nullptr;
  wxCheckBox* m_reverse = nullptr;
  wxCheckBox* m_useStd = nullptr;
  wxCheckBox* m_foreign = nullptr;
  wxCheckBox* m_extended = nullptr;
  wxRadioButton* m_mm = nullptr;
  wxRadioButton* m_dot = nullptr;
  wxStaticText* m_distanceLabel = nullptr;
  wxStaticText* m_formFeedLabel = nullptr;
};

// The "mm" and "Dot" buttons of the length dialogs, in a row.
wxSizer* NewUnitButtons(wxWindow* parent, wxRadioButton*& mm, wxRadioButton*& dot);

// The name as a label may carry it: without '\' and '/'.
std::u16string LabelNameWithoutSlashes(std::u16string name);

}  // namespace qel
