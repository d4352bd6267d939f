#pragma once
// The label property dialogs ("Etiketteneigenschaften"): the print options of one or more
// label resources, in the Ry form with the registration code as the label's number, and the
// layout of a new Ry label ("Neues RY-Etikett anlegen").
#include <wx/dialog.h>

#include <string>
#include <vector>

#include "label/LayoutAttrs.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class CHalvornResource;

namespace qel {

class CComboCompletion;
class CEditDimension;

// 0 off, 1 on, 2 mixed (the labels differ; the caller leaves each as it is).
enum : int { kOptionOff = 0, kOptionOn = 1, kOptionMixed = 2 };

class CDlgLabelOptions : public wxDialog {
 public:
  // secondEntry: name and number from the send entry instead of the resource's own.
  CDlgLabelOptions(const std::vector<CHalvornResource*>* labels, bool secondEntry, wxWindow* parent);

  // The OK step: the members from the controls.
  void Confirm();

  std::u16string name;
  std::int32_t labelNumber = 0;
  int sendResources = 0, activate = 0, printImmediately = 0;
  std::int32_t copies = 0;
  DeviceType deviceType = 0;

  CComboCompletion* NumberCombo() const { return m_number; }
  wxTextCtrl* NameEdit() const { return m_name; }
  wxCheckBox* SendBox() const { return m_send; }
  wxCheckBox* ActivateBox() const { return m_activate; }
  wxCheckBox* ImmediateBox() const { return m_immediate; }
  wxTextCtrl* CopiesEdit() const { return m_copies; }
  wxStaticText* ModeText() const { return m_mode; }
  // A click on a box as the user makes it (the box already toggled).
  void OnImmediateClicked();
  void OnActivateClicked();
  void OnSendClicked();
  void OnNameLeft();

 private:
  CComboCompletion* m_number = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxCheckBox* m_send = nullptr;
  wxCheckBox* m_activate = nullptr;
  wxCheckBox* m_immediate = nullptr;
  wxTextCtrl* m_copies = nullptr;
  wxStaticText* m_mode = nullptr;
};

class CDlgLabelOptionsRy : public wxDialog {
 public:
  CDlgLabelOptionsRy(const std::vector<CHalvornResource*>* labels, bool secondEntry, wxWindow* parent);
  void Confirm();

  std::u16string name;
  std::int32_t registrationCode = 0;
  int printImmediately = 0;
  DeviceType deviceType = 0;

  wxChoice* ApplicationCombo() const { return m_application; }
  wxChoice* FunctionCombo() const { return m_function; }
  wxTextCtrl* NameEdit() const { return m_name; }
  wxCheckBox* ImmediateBox() const { return m_immediate; }

 private:
  wxChoice* m_application = nullptr;
  wxChoice* m_function = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxCheckBox* m_immediate = nullptr;
  wxStaticText* m_mode = nullptr;
};

class CDlgLabelNewRy : public wxDialog {
 public:
  // labelNumber: the next free number of the combination; its index is the registration code.
  CDlgLabelNewRy(std::int32_t labelNumber, wxWindow* parent);

  virtual void SetUnitMm(bool reparse);
  virtual void SetUnitDots(bool reparse);
  virtual void SetResolution(DotsPerMetre dpm);
  // The OK step: the attributes from the controls, stored as the Ry default layout.
  void Confirm();

  const CLayoutAttrs& GetAttrs() const { return m_attrs; }
  wxTextCtrl* NameEdit() const { return m_name; }
  wxChoice* ApplicationCombo() const { return m_application; }
  wxChoice* FunctionCombo() const { return m_function; }
  wxChoice* FontPageCombo() const { return m_fontPage; }
  CEditDimension* WidthEdit() const { return m_width; }
  CEditDimension* HeightEdit() const { return m_height; }
  wxRadioButton* MmButton() const { return m_mm; }
  wxRadioButton* DotButton() const { return m_dot; }
  void OnWidthLeft();
  void OnHeightLeft();

 private:
  CLayoutAttrs m_attrs;
  wxTextCtrl* m_name = nullptr;
  wxChoice* m_application = nullptr;
  wxChoice* m_function = nullptr;
  wxChoice* m_fontPage = nullptr;
  CEditDimension* m_width = nullptr;
  CEditDimension* m_height = nullptr;
  wxRadioButton* m_mm = nullptr;
  wxRadioButton* m_dot = nullptr;
};

// The largest layout of an Ry label, micrometres; a negative length counts as too large.
inline constexpr MicrometreCoord kRyMaxWidth = 54000, kRyMaxHeight = 300000;
MicrometreCoord ClampRyLength(MicrometreCoord value, MicrometreCoord limit);

}  // namespace qel
