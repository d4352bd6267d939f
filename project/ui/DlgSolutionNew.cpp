/*
 * Builds the dialog for a new project's name and device type and keeps its controls in step with
 * the choice. The device mask decides which rows are shown, and the last created type is selected
 * before the event handlers are bound. From then on the handlers keep m_type current, so the
 * result never has to be worked out from the buttons. Confirm takes over the name and stores the
 * type for the next time.
 */
#include "project/ui/DlgSolutionNew.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/ui/WxText.h"
#include "project/SolutionNewChoice.h"
#include "foundation/ui/Translate.h"

namespace qel {

CDlgSolutionNew::CDlgSolutionNew(wxWindow* parent, DeviceTypeMask mask)
    : wxDialog(parent, wxID_ANY, _("Anlegen eines neuen Projektes")) {
  // The resolved mask is used twice, for the rows and for validating the stored type, so both
  // follow the same devices.
  if (mask == 0) {
    CDefaultAttributes defaults;
    defaults.Load();
    mask = defaults.ShownDevices;
  }
  const SolutionNewRows rows = ArrangeSolutionNew(mask);

  auto* top = new wxBoxSizer(wxVERTICAL);
  const int wrap = 300;
  auto* nameText = new wxStaticText(this, wxID_ANY, _("Bitte geben sie den Namen des neuen Projektes ein."));
  nameText->Wrap(wrap);
  top->Add(nameText, 0, wxALL, 8);
  m_nameEdit = new wxTextCtrl(this, wxID_ANY);
  top->Add(m_nameEdit, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
  auto* typeText = new wxStaticText(this, wxID_ANY,
                                    _("Bitte wählen sie den Gerätetyp für das neue Projekt. Die Auswahloptionen "
                                       "können sie in den Grundeinstellungen ändern."));
  typeText->Wrap(wrap);
  top->Add(typeText, 0, wxALL, 8);

  // A hidden row takes no room: the sizer closes the gap, which is the compacting.
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, _("Gerätetypen"));
  wxWindow* box = group->GetStaticBox();
  // wxRB_GROUP starts the group; the radio buttons created after it without the flag join it and
  // exclude one another.
  m_vy = new wxRadioButton(box, wxID_ANY, _("Vy-Auszeichnermodus"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_qo = new wxRadioButton(box, wxID_ANY, _("Qo-Ladenwaagenmodus"));
  m_qoChoice = new wxChoice(box, wxID_ANY);
  m_printer = new wxRadioButton(box, wxID_ANY, _("Etikettendruckermodus"));
  m_ry = new wxRadioButton(box, wxID_ANY, _("RY-Modus"));
  m_fe2 = new wxRadioButton(box, wxID_ANY, _("FE2-Modus"));
  group->Add(m_vy, 0, wxALL, 3);
  group->Add(m_qo, 0, wxALL, 3);
  group->Add(m_qoChoice, 0, wxLEFT | wxEXPAND, 20);
  group->Add(m_printer, 0, wxALL, 3);
  group->Add(m_ry, 0, wxALL, 3);
  group->Add(m_fe2, 0, wxALL, 3);
  top->Add(group, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
  // A check box does not wrap its text itself: it gets line breaks at word ends.
  m_confirm = new wxCheckBox(this, wxID_ANY,
                             _("Im Vy-Auszeichnermodus können nur Etikettenlayouts,\naber keine Dateninhalte an "
                                "die Auszeichner\nexportiert werden."));
  top->Add(m_confirm, 0, wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_ok = new wxButton(this, wxID_OK, "OK");
  m_ok->SetDefault();
  buttons->Add(m_ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, _("Abbrechen")));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);

  // Appended in the order of qoEntries, so a selection index is also an index into that list.
  for (const auto& [text, type] : rows.qoEntries) m_qoChoice->Append(ToWx(text));
  m_vy->Show(rows.vy);
  m_confirm->Show(rows.vy);
  m_qo->Show(rows.qo);
  m_qoChoice->Show(rows.qo);
  m_printer->Show(rows.labelPrinter);
  m_ry->Show(rows.ry);
  m_fe2->Show(rows.fe2);
  // Fitting comes after the Show calls, because the size is computed from the visible rows only.
  SetSizerAndFit(top);
  Centre();

  m_qoChoice->Disable();
  if (!m_qoChoice->IsEmpty()) m_qoChoice->SetSelection(0);
  // SetValue sends no radio event, so UpdateControls must follow to set the OK button and the
  // check box for the first time.
  SelectType(ValidateSolutionType(LoadLastCreatedType(), mask));
  UpdateControls();

  // The handlers outlive the constructor's rows, so the lambda carries its own copy of the
  // entries.
  const std::vector<std::pair<std::u16string, DeviceType>> entries = rows.qoEntries;
  auto qoType = [this, entries] {
    const int sel = m_qoChoice->GetSelection();
    // Without a valid selection (wxNOT_FOUND is -1) the type stays as it was.
    return sel >= 0 && sel < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(sel)].second : m_type;
  };
  m_vy->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRadio(kDeviceVy); });
  m_printer->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRadio(kDeviceLabelPrinter); });
  m_ry->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRadio(kDeviceRy); });
  m_fe2->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRadio(kDeviceFe2); });
  m_qo->Bind(wxEVT_RADIOBUTTON, [this, qoType](wxCommandEvent&) {
    m_qoChoice->Enable();
    m_type = qoType();
    UpdateControls();
  });
  m_qoChoice->Bind(wxEVT_CHOICE, [this, qoType](wxCommandEvent&) { m_type = qoType(); });
  m_confirm->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_ok->Enable(m_confirm->GetValue()); });
  // The event is not skipped, so wxDialog's own OK handling does not run and an empty name leaves
  // the dialog open.
  m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Confirm()) EndModal(wxID_OK);
  });
}

void CDlgSolutionNew::OnRadio(DeviceType type) {
  m_type = type;
  m_qoChoice->Disable();
  UpdateControls();
}

void CDlgSolutionNew::SelectType(DeviceType type) {
  m_type = type;
  switch (type) {
    case kDeviceVy: m_vy->SetValue(true); break;
    case kDeviceLabelPrinter: m_printer->SetValue(true); break;
    case kDeviceRy: m_ry->SetValue(true); break;
    case kDeviceFe2: m_fe2->SetValue(true); break;
    case kDeviceQo: case kDeviceTzaChina: case kDeviceTzaKorea: case kDeviceTzaThailand: {
      m_qo->SetValue(true);
      m_qoChoice->Enable();
      // For kDeviceQo the preselected first entry stays. The other types are found by their text:
      // kDeviceTzaKorea gives string 1388, and its position in the list is selected.
      if (type != kDeviceQo) {
        const uint32_t id = type == kDeviceTzaChina ? 1387 : type == kDeviceTzaKorea ? 1388 : 1389;
        const int at = m_qoChoice->FindString(ToWx(LoadQelString(id)));
        if (at != wxNOT_FOUND) m_qoChoice->SetSelection(at);
      }
      break;
    }
    default: break;
  }
}

void CDlgSolutionNew::UpdateControls() {
  const bool vy = m_type == kDeviceVy;
  m_ok->Enable(!vy);
  m_confirm->Enable(vy);
  // Returning to Vy clears an earlier tick, so OK stays disabled until the box is ticked again.
  if (vy) m_confirm->SetValue(false);
}

bool CDlgSolutionNew::Confirm() {
  m_name = FromWx(m_nameEdit->GetValue());
  if (m_name.empty()) {
    QelAppMessageBox(LoadQelString(1166), MB_OK | MB_ICONWARNING);
    return false;
  }
  // Reached only with a name, so a cancelled or refused dialog leaves the stored type unchanged.
  SaveLastCreatedType(m_type);
  return true;
}

}  // namespace qel
