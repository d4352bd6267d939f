/*
 * Holds three dialogs: the properties of existing labels, the same for Ry labels, and the creation
 * of a Ry label. The two property dialogs condense the given list with ReadLabels, show the result
 * and, on OK, put the answers into their own members; they do not write to the labels themselves.
 * The creation dialog starts from stored defaults and keeps its answer in m_attrs, which it also
 * saves as the new defaults. In all three, the shared OK button runs Confirm before it ends the
 * dialog, so the answers are ready when the modal call returns.
 */
#include "label/ui/DlgLabelOptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "devres/resources/HalvornLabel.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/UtilsGeneral.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/WxText.h"
#include "label/LengthText.h"
#include "label/ui/DlgLabelNew.h"
#include "label/ui/EditDimension.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

wxString U8(const char* s) { return wxString::FromUTF8(s); }

// What the labels of a list have in common, from which the dialogs start.
struct LabelListState {
  // Counts the entries that are not null, including resources that are not labels.
  int count = 0;
  int send = 0, active = 0, immediate = 0;  // how many have the option
  // Wide enough that adding up the copies of many labels does not overflow.
  std::int64_t copies = 0;                  // the sum
  DeviceType type = 0;
  std::u16string name;
  std::int32_t number = 0;
};

// Options and copies are added up over the whole list, while type, name and number come from the
// first entry alone. A null or empty list gives zeros and an empty name. With secondEntry the name
// and number are the ones used for sending.
LabelListState ReadLabels(const std::vector<CHalvornResource*>* labels, bool secondEntry) {
  LabelListState s;
  if (!labels || labels->empty()) return s;
  for (CHalvornResource* r : *labels) {
    if (!r) continue;
    ++s.count;
    // A resource of another kind is counted but adds no option, so two labels with an option
    // beside one such resource give 2 of 3, which is shown as mixed.
    if (auto* l = dynamic_cast<const ::CHalvornLabel*>(r)) {
      s.send += l->PRINTSENDD != 0;
      s.active += l->PRINTACTIV != 0;
      s.immediate += l->PRINTIMMED != 0;
      s.copies += l->PRINTCOUNT;
    }
  }
  const CHalvornResource* first = labels->front();
  // With a null first entry the sums stay valid, but type, name and number keep their empty
  // defaults.
  if (!first) return s;
  s.type = first->GetDeviceType();
  if (secondEntry) {
    s.name = first->GetSendName();
    s.number = first->GetSendNumber();
  } else {
    s.name = first->GetName();
    const auto* l = dynamic_cast<const ::CHalvornLabel*>(first);
    s.number = l ? l->GetLabelNumber() : first->GetNumber();
  }
  return s;
}

// Unchecked when none has the option, checked when all have it, mixed otherwise.
void SetTriState(wxCheckBox* box, int have, int count) {
  // Testing for 0 first matters for an empty list: 0 of 0 is shown as unchecked, not as checked.
  box->Set3StateValue(have == 0 ? wxCHK_UNCHECKED : have == count ? wxCHK_CHECKED : wxCHK_UNDETERMINED);
}

// Mixed is kept as a value of its own, so a box that nobody touched is not reported as a plain on
// or off. With two labels of which one has the option, an untouched box gives kOptionMixed.
int TriStateOf(const wxCheckBox* box) {
  switch (box->Get3StateValue()) {
    case wxCHK_CHECKED: return kOptionOn;
    case wxCHK_UNDETERMINED: return kOptionMixed;
    default: return kOptionOff;
  }
}

// A click never leaves a box mixed.
void NoMixedAfterClick(wxCheckBox* box) {
  // The boxes are created so that a click can reach the third state; landing there is turned into
  // unchecked.
  if (box->Get3StateValue() == wxCHK_UNDETERMINED) box->Set3StateValue(wxCHK_UNCHECKED);
}

// The handler captures only the edit it is bound to, so it cannot outlive what it uses. The text
// is replaced only if a slash was removed.
void CleanNameOnLeave(wxTextCtrl* edit) {
  edit->Bind(wxEVT_KILL_FOCUS, [edit](wxFocusEvent& e) {
    e.Skip();
    const wxString cleaned = ToWx(LabelNameWithoutSlashes(FromWx(edit->GetValue())));
    if (cleaned != edit->GetValue()) edit->ChangeValue(cleaned);
  });
}

// The window passed must be a wxDialog, since the cast is not checked. The callback has no way to
// refuse: OK always closes the dialog, so limits have to be applied inside it. It is copied into
// the handler and outlives this call.
wxSizer* Buttons(wxWindow* dlg, std::function<void()> confirm) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(dlg, wxID_OK, "OK");
  ok->SetDefault();
  ok->Bind(wxEVT_BUTTON, [dlg, confirm](wxCommandEvent&) {
    confirm();
    static_cast<wxDialog*>(dlg)->EndModal(wxID_OK);
  });
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(dlg, wxID_CANCEL, _("Abbrechen")));
  return buttons;
}

// Leading decimal digits; 0 without any.
std::int32_t LeadingNumber(const std::u16string& text) {
  // "12abc" gives 12, while "abc", "-5" and a leading blank give 0. The sum is kept in 64 bits and
  // capped after each digit, so an endless row of digits ends at 2147483647 instead of
  // overflowing.
  std::int64_t n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    n = std::min<std::int64_t>(n * 10 + (c - u'0'), INT32_MAX);
  }
  return static_cast<std::int32_t>(n);
}

// The control expands because the callers let the second column of the grid grow.
void AddRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& text, wxWindow* control) {
  grid->Add(new wxStaticText(parent, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(control, 0, wxEXPAND);
}

}  // namespace

// The comparison is unsigned, so a negative length counts as a huge one and also becomes the
// limit. With a limit of 50000, 60000 and -1 both give 50000, while 0 and 20000 pass unchanged.
MicrometreCoord ClampRyLength(MicrometreCoord value, MicrometreCoord limit) {
  return static_cast<std::uint32_t>(value) > static_cast<std::uint32_t>(limit) ? limit : value;
}

// --- CDlgLabelOptions ---

CDlgLabelOptions::CDlgLabelOptions(const std::vector<CHalvornResource*>* labels, bool secondEntry, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Etiketteneigenschaften")), m_labels(labels) {
  const LabelListState s = ReadLabels(labels, secondEntry);
  deviceType = s.type;
  name = s.name;
  labelNumber = s.number;
  // Until OK these three say whether at least one label has the option. Confirm replaces them with
  // the state of the boxes, which can also be mixed.
  printImmediately = s.immediate ? 1 : 0;
  sendResources = s.send ? 1 : 0;
  activate = s.active ? 1 : 0;

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  m_number = new CComboCompletion(this, wxID_ANY, wxCB_READONLY);
  AddRow(this, grid, _("Kundenetikett"), m_number);
  m_name = new wxTextCtrl(this, wxID_ANY);
  AddRow(this, grid, _("Etikettenname"), m_name);
  top->Add(grid, 0, wxALL | wxEXPAND, 8);
  auto* print = new wxStaticBoxSizer(wxVERTICAL, this, _("Druckeigenschaften"));
  wxWindow* box = print->GetStaticBox();
  // The third state is needed to show labels that differ; the click handlers keep the user from
  // choosing it.
  const long tri = wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER;
  m_send = new wxCheckBox(box, wxID_ANY, _("Logos und Schriften mitsenden"), wxDefaultPosition, wxDefaultSize, tri);
  m_activate = new wxCheckBox(box, wxID_ANY, _("Etikett aktivieren"), wxDefaultPosition, wxDefaultSize, tri);
  m_immediate = new wxCheckBox(box, wxID_ANY, _("Sofort drucken"), wxDefaultPosition, wxDefaultSize, tri);
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_send, m_activate, m_immediate}) print->Add(w, 0, wxALL, 3);
  auto* copiesRow = new wxBoxSizer(wxHORIZONTAL);
  copiesRow->Add(new wxStaticText(box, wxID_ANY, _("Exemplare")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_copies = new wxTextCtrl(box, wxID_ANY);
  copiesRow->Add(m_copies, 1);
  print->Add(copiesRow, 0, wxALL | wxEXPAND, 3);
  top->Add(print, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
  m_mode = new wxStaticText(this, wxID_ANY, wxString());
  top->Add(m_mode, 0, wxALL, 8);
  top->Add(Buttons(this, [this] { Confirm(); }), 0, wxALIGN_RIGHT | wxALL, 8);

  const int n = s.count;
  // The rounded-down average: two labels with 3 and 4 copies show 3. The test avoids a division by
  // zero for an empty list.
  copies = static_cast<std::int32_t>(n ? s.copies / n : s.copies);
  m_mode->SetLabel(ToWx(CUtilsDlgItems::GetDeviceModeName(deviceType)));
  m_name->ChangeValue(ToWx(name));
  SetTriState(m_immediate, s.immediate, n);
  SetTriState(m_activate, s.active, n);
  SetTriState(m_send, s.send, n);
  m_copies->ChangeValue(wxString::Format("%d", copies));
  // Disabled boxes keep the state set above, and Confirm still reads it. Sending logos and fonts
  // stays open to change for several labels.
  if (GetDevicePlatform(deviceType) == 1 || n > 1) {
    m_immediate->Disable();
    m_activate->Disable();
  }
  // A name can be edited only for a single label, as several would otherwise end up sharing it.
  if (n != 1) m_name->Disable();
  CUtilsDlgItems::FillLabelNumberCombo(m_number, deviceType, labelNumber);
  // The number is likewise open only for a list of exactly one entry.
  if (!labels || labels->size() != 1) m_number->Disable();
  SetSizerAndFit(top);
  Centre();

  m_immediate->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnImmediateClicked(); });
  m_activate->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnActivateClicked(); });
  m_send->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSendClicked(); });
  CleanNameOnLeave(m_name);
}

// Together with OnActivateClicked this keeps one rule for clicks: printing at once requires
// activation. Checking this box therefore checks the other, while unchecking it leaves activation
// alone.
void CDlgLabelOptions::OnImmediateClicked() {
  if (m_immediate->Get3StateValue() == wxCHK_UNDETERMINED) {
    m_immediate->Set3StateValue(wxCHK_UNCHECKED);
    return;
  }
  if (m_immediate->Get3StateValue() == wxCHK_CHECKED) m_activate->Set3StateValue(wxCHK_CHECKED);
}

// The other half of the rule: without activation there is no immediate printing. Set3StateValue
// raises no event, so the two handlers do not call each other.
void CDlgLabelOptions::OnActivateClicked() {
  NoMixedAfterClick(m_activate);
  if (m_activate->Get3StateValue() == wxCHK_UNCHECKED) m_immediate->Set3StateValue(wxCHK_UNCHECKED);
}

// Sending is independent of the other two options, so only the mixed state is handled.
void CDlgLabelOptions::OnSendClicked() { NoMixedAfterClick(m_send); }

void CDlgLabelOptions::OnNameLeft() { m_name->ChangeValue(ToWx(LabelNameWithoutSlashes(FromWx(m_name->GetValue())))); }

void CDlgLabelOptions::Confirm() {
  // Cleaned again here, because OK pressed with the Enter key can arrive while the name still has
  // the focus.
  name = LabelNameWithoutSlashes(FromWx(m_name->GetValue()));
  // Without a selected number the one read from the label stays.
  if (const std::int64_t n = CUtilsDlgItems::SelectedNumber(m_number); n >= 0) labelNumber = static_cast<std::int32_t>(n);
  sendResources = TriStateOf(m_send);
  activate = TriStateOf(m_activate);
  printImmediately = TriStateOf(m_immediate);
  // An empty or non-numeric text gives 0 copies. For several labels an untouched field returns the
  // average shown, not the individual counts.
  copies = LeadingNumber(FromWx(m_copies->GetValue()));
}

// --- CDlgLabelOptionsRy ---

CDlgLabelOptionsRy::CDlgLabelOptionsRy(const std::vector<CHalvornResource*>* labels, bool secondEntry,
                                       wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Etiketteneigenschaften")), m_labels(labels) {
  const LabelListState s = ReadLabels(labels, secondEntry);
  deviceType = s.type;
  name = s.name;
  // For this device type the number read from the label serves as the registration code, which the
  // two combos below split into application and function.
  registrationCode = s.number;
  printImmediately = s.immediate ? 1 : 0;

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  m_application = new wxChoice(this, wxID_ANY);
  AddRow(this, grid, _("Applikation"), m_application);
  m_function = new wxChoice(this, wxID_ANY);
  AddRow(this, grid, _("Registrierfunktion"), m_function);
  m_name = new wxTextCtrl(this, wxID_ANY);
  AddRow(this, grid, _("Etikettenname"), m_name);
  top->Add(grid, 0, wxALL | wxEXPAND, 8);
  m_immediate = new wxCheckBox(this, wxID_ANY, _("Sofort drucken"), wxDefaultPosition, wxDefaultSize,
                               wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
  top->Add(m_immediate, 0, wxALL, 8);
  m_mode = new wxStaticText(this, wxID_ANY, ToWx(CUtilsDlgItems::GetDeviceModeName(deviceType)));
  top->Add(m_mode, 0, wxALL, 8);
  top->Add(Buttons(this, [this] { Confirm(); }), 0, wxALIGN_RIGHT | wxALL, 8);

  m_name->ChangeValue(ToWx(name));
  SetTriState(m_immediate, s.immediate, s.count);
  if (s.count != 1) m_name->Disable();
  CUtilsDlgItems::FillApplicationCombo(m_application, registrationCode);
  CUtilsDlgItems::FillRegistrationFunctionCombo(m_function, registrationCode);
  SetSizerAndFit(top);
  Centre();
  // There is no activation box here, so a click has no second box to keep in step.
  m_immediate->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { NoMixedAfterClick(m_immediate); });
  CleanNameOnLeave(m_name);
}

void CDlgLabelOptionsRy::Confirm() {
  name = LabelNameWithoutSlashes(FromWx(m_name->GetValue()));
  // Combines both combos into one code again, the reverse of filling them in the constructor.
  registrationCode = CUtilsDlgItems::GetRegistrationCode(m_application, m_function);
  printImmediately = TriStateOf(m_immediate);
}

// --- CDlgLabelNewRy ---

CDlgLabelNewRy::CDlgLabelNewRy(std::int32_t labelNumber, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Neues RY-Etikett anlegen")) {
  CDefaultAttributes::LoadLayoutDefaults(&m_attrs, kDeviceRy);
  // While the dialog is open ID holds the index form, which for Ry is the registration code both
  // combos are filled from. Confirm converts back to a label number.
  m_attrs.ID = CUtilsGeneral::LabelNumberToIndex(kDeviceRy, labelNumber);

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  m_name = new wxTextCtrl(this, wxID_ANY);
  AddRow(this, grid, _("Etikettenname"), m_name);
  m_application = new wxChoice(this, wxID_ANY);
  AddRow(this, grid, _("Applikation"), m_application);
  m_function = new wxChoice(this, wxID_ANY);
  AddRow(this, grid, _("Registrierfunktion"), m_function);
  m_fontPage = new wxChoice(this, wxID_ANY);
  AddRow(this, grid, _("Fontpage"), m_fontPage);
  m_width = new CEditDimension(this, wxID_ANY);
  m_width->SetWindowStyleFlag(m_width->GetWindowStyleFlag() | wxTE_RIGHT);
  AddRow(this, grid, _("Layoutbreite"), m_width);
  m_height = new CEditDimension(this, wxID_ANY);
  m_height->SetWindowStyleFlag(m_height->GetWindowStyleFlag() | wxTE_RIGHT);
  AddRow(this, grid, _("Layouthöhe"), m_height);
  top->Add(grid, 0, wxALL | wxEXPAND, 8);
  top->Add(NewUnitButtons(this, m_mm, m_dot), 0, wxLEFT | wxRIGHT, 8);
  top->Add(Buttons(this, [this] { Confirm(); }), 0, wxALIGN_RIGHT | wxALL, 8);

  CUtilsDlgItems::FillApplicationCombo(m_application, m_attrs.ID);
  CUtilsDlgItems::FillRegistrationFunctionCombo(m_function, m_attrs.ID);
  m_name->ChangeValue(ToWx(m_attrs.NAME));
  CDefaultAttributes defaults;
  defaults.Load();
  // 1 stands for dots; any other value selects millimetres. The radio button is set separately,
  // because setting it from code does not call the unit handler.
  if (defaults.LastUsedUnit == 1) {
    SetUnitDots(false);
    m_dot->SetValue(true);
  } else {
    SetUnitMm(false);
    m_mm->SetValue(true);
  }
  // Set before the lengths, so that they are shown under the right resolution when the unit is
  // dots.
  SetResolution(m_attrs.DPM);
  // The sizes the family allows, as OK will take them: never a wider proposal cut silently.
  m_width->SetMicrometres(ClampRyLength(m_attrs.LABEL_X, kRyMaxWidth));
  m_height->SetMicrometres(ClampRyLength(m_attrs.LABEL_Y, kRyMaxHeight));
  CUtilsDlgItems::FillFontPageCombo(m_fontPage, m_attrs.GetFontpage(true), kDeviceRy);
  SetSizerAndFit(top);
  Centre();

  m_mm->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetUnitMm(true); });
  m_dot->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetUnitDots(true); });
  m_width->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // Deferred until the current event is finished, so that the edit has taken over its text
    // before the limit is checked. The height below does the same.
    CallAfter([this] { OnWidthLeft(); });
  });
  m_height->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    CallAfter([this] { OnHeightLeft(); });
  });
  CleanNameOnLeave(m_name);
}

// At start reparse is false because the edits are still empty; the radio buttons pass true because
// the user may have typed something by then.
void CDlgLabelNewRy::SetUnitMm(bool reparse) {
  m_width->SetUnit(kUnitMillimetres, reparse);
  m_height->SetUnit(kUnitMillimetres, reparse);
}

void CDlgLabelNewRy::SetUnitDots(bool reparse) {
  m_width->SetUnit(kUnitDots, reparse);
  m_height->SetUnit(kUnitDots, reparse);
}

// Neither reads nor rewrites the text, unlike its namesake in CDlgLabelNew. That is enough here,
// as it runs before the lengths are filled in and this dialog offers no choice of resolution.
void CDlgLabelNewRy::SetResolution(DotsPerMetre dpm) {
  m_width->SetResolution(dpm);
  m_height->SetResolution(dpm);
}

// The edit is written only when the limit changes the value. A negative width also ends up at the
// maximum, since ClampRyLength treats it as too large.
void CDlgLabelNewRy::OnWidthLeft() {
  const MicrometreCoord w = m_width->GetMicrometres();
  if (ClampRyLength(w, kRyMaxWidth) != w) m_width->SetMicrometres(kRyMaxWidth);
}

void CDlgLabelNewRy::OnHeightLeft() {
  const MicrometreCoord h = m_height->GetMicrometres();
  if (ClampRyLength(h, kRyMaxHeight) != h) m_height->SetMicrometres(kRyMaxHeight);
}

void CDlgLabelNewRy::Confirm() {
  // Applied again because OK can come before the deferred check has run, for instance by the Enter
  // key from within the edit.
  const MicrometreCoord w = ClampRyLength(m_width->GetMicrometres(), kRyMaxWidth);
  const MicrometreCoord h = ClampRyLength(m_height->GetMicrometres(), kRyMaxHeight);
  // A Ry label is all layout: both sizes are equal, the offsets are 0, and gap, form feed and
  // reverse mode are cleared whatever the loaded defaults held.
  m_attrs.POS_X = m_attrs.POS_Y = 0;
  m_attrs.LABEL_X = m_attrs.SIZE_X = w;
  m_attrs.LABEL_Y = m_attrs.SIZE_Y = h;
  m_attrs.FORM_FEED = 0;
  m_attrs.DISTANCE = 0;
  m_attrs.REVERSION = 0;
  m_attrs.SetName(FromWx(m_name->GetValue()));
  m_attrs.ID = CUtilsGeneral::LabelIndexToNumber(kDeviceRy, CUtilsDlgItems::GetRegistrationCode(m_application, m_function));
  // Without a selected page the loaded one stays.
  if (const std::int64_t page = CUtilsDlgItems::SelectedNumber(m_fontPage); page >= 0)
    m_attrs.SetFontpage(static_cast<int>(page));
  // Comes last, so that the stored defaults include everything set above.
  CDefaultAttributes::SaveLayoutDefaults(&m_attrs);
}

}  // namespace qel
