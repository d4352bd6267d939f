/*
 * Lets the user describe a new label, by hand or from a standard layout, and keeps the answer for
 * the caller. The constructor loads stored defaults into m_attrs, builds and fills the controls,
 * and binds their events last. While the dialog is open, the edits in m_lengths hold the geometry,
 * and the handlers adjust the controls without touching m_attrs, except for the resolution. A
 * standard layout travels from the catalogue through TakeStdLayout into the name and length edits.
 * Confirm checks the geometry, copies the controls into m_attrs and stores the defaults, so the
 * getters hold the user's answer only once it has returned true.
 */
#include "label/ui/DlgLabelNew.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "exchange/stdlayouts/StdLayouts.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/EditRules.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/UtilsGeneral.h"
#include "foundation/ui/WxText.h"
#include "label/ui/EditDimension.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

constexpr char16_t kSettingsKey[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";
// Room a title bar takes beside the title: icon, close and maximise buttons, margins.
constexpr int kTitleBarButtons = 160;
constexpr char16_t kExtLayoutValue[] = u"DlgFlagsExtLayout";
constexpr std::uint32_t kLayoutDoesNotFit = 1146;
// The variants are numbered 0 to 6 in the combo's data and shown as 1 to 7.
constexpr int kSizeVariants = 7;

// Decodes as UTF-8 whatever the locale, which the captions with umlauts need.
wxString U8(const char* s) { return wxString::FromUTF8(s); }

}  // namespace

// wxRB_GROUP starts a new group and the next radio button created joins it, so the two must be
// created one after the other. The caller has to add the returned sizer to its own layout; both
// buttons are handed back through the reference parameters, with the choice between them left to
// the caller.
wxSizer* NewUnitButtons(wxWindow* parent, wxRadioButton*& mm, wxRadioButton*& dot) {
  auto* units = new wxBoxSizer(wxHORIZONTAL);
  mm = new wxRadioButton(parent, wxID_ANY, "mm", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  dot = new wxRadioButton(parent, wxID_ANY, _("Dot"));
  units->Add(mm, 0, wxRIGHT, 8);
  units->Add(dot);
  return units;
}

// Works on its own copy of the name: "A/B\C" becomes "ABC", and a name made of slashes only
// becomes empty.
std::u16string LabelNameWithoutSlashes(std::u16string name) {
  std::erase_if(name, [](char16_t c) { return c == u'\\' || c == u'/'; });
  return name;
}

CDlgLabelNew::CDlgLabelNew(wxWindow* parent, std::int32_t labelNumber, DeviceType type)
    : wxDialog(parent, wxID_ANY, _("Neues Etikett erstellen") + " (" + ToWx(CUtilsDlgItems::GetDeviceModeName(type)) + ")"),
      m_type(type) {
  // Starts at 0, so the extended settings stay off unless the registry read supplies something
  // else.
  std::uint32_t flag = 0;
  CRegistry(HKEY_CURRENT_USER).ReadDword(kSettingsKey, kExtLayoutValue, flag);
  m_extendedFlag = flag != 0;
  CDefaultAttributes::LoadLayoutDefaults(&m_attrs, type);
  // While the dialog is open ID holds the index that the number combo works with; Confirm turns
  // the chosen index back into a label number.
  m_attrs.ID = CUtilsGeneral::LabelNumberToIndex(type, labelNumber);

  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  // Returns the caption so that a row can later be hidden together with its edit, as happens for
  // the gap and the form feed.
  const auto row = [&](const char* text, wxWindow* control) {
    auto* label = new wxStaticText(this, wxID_ANY, U8(text));
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
    return label;
  };
  m_number = new wxChoice(this, wxID_ANY);
  row(_("Kundenetikett"), m_number);
  m_name = new wxTextCtrl(this, wxID_ANY);
  row(_("Etikettenname"), m_name);
  m_fontPage = new wxChoice(this, wxID_ANY);
  row(_("Fontpage"), m_fontPage);
  m_resolution = new wxChoice(this, wxID_ANY);
  row(_("Druckleiste"), m_resolution);
  // Created in the order of the Length enum, which is not the order of the rows below, so an edit
  // must be picked by its enum name and not by its place on the screen.
  for (auto& edit : m_lengths) edit = new CEditDimension(this, wxID_ANY);
  row(_("Layoutbreite"), m_lengths[kLabelX]);
  row(_("Layouthöhe").utf8_str(), m_lengths[kLabelY]);
  row(_("Layoutoffset X"), m_lengths[kPosX]);
  row(_("Layoutoffset Y"), m_lengths[kPosY]);
  row(_("Etikettenbreite"), m_lengths[kSizeX]);
  row(_("Etikettenlänge").utf8_str(), m_lengths[kSizeY]);
  m_distanceLabel = row(_("Etikettenabstand"), m_lengths[kDistance]);
  m_formFeedLabel = row(_("Etikettenversatz"), m_lengths[kFormFeed]);
  top->Add(grid, 0, wxALL | wxEXPAND, 8);

  top->Add(NewUnitButtons(this, m_mm, m_dot), 0, wxLEFT | wxRIGHT, 8);
  m_reverse = new wxCheckBox(this, wxID_ANY, _("Reversierbetrieb"));
  m_extended = new wxCheckBox(this, wxID_ANY, _("Erweiterte Layouteinstellungen"));
  top->Add(m_reverse, 0, wxALL, 4);
  top->Add(m_extended, 0, wxALL, 4);

  auto* std = new wxStaticBoxSizer(wxVERTICAL, this, _("Standardetikett"));
  wxWindow* box = std->GetStaticBox();
  m_useStd = new wxCheckBox(box, wxID_ANY, _("Verwende Standardetikett"));
  m_foreign = new wxCheckBox(box, wxID_ANY, _("Fremdwährung"));
  m_stdCombo = new wxChoice(box, wxID_ANY);
  m_sizeCombo = new wxChoice(box, wxID_ANY);
  m_stdResCombo = new wxChoice(box, wxID_ANY);
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_useStd, m_foreign, m_stdCombo, m_sizeCombo, m_stdResCombo})
    std->Add(w, 0, wxALL | wxEXPAND, 3);
  top->Add(std, 0, wxALL | wxEXPAND, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, _("Abbrechen")));
  top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);

  // Initialisation, in the dialog's order.
  m_name->ChangeValue(ToWx(m_attrs.NAME));
  // Setting a radio button from code raises no event, so the unit is also given to the edits
  // directly. Unit and resolution are set before the lengths are filled in; with no text in the
  // edits yet, there is nothing to read again.
  m_mm->SetValue(true);
  for (auto* edit : m_lengths) {
    edit->SetUnit(kUnitMillimetres, false);
    edit->SetResolution(m_attrs.DPM);
  }
  // These types work without a gap, form feed or reverse mode. The controls are hidden but still
  // exist and are filled below, because Confirm reads them for every type.
  if (type == kDeviceVy || type == kDeviceLabelPrinter) {
    m_attrs.DISTANCE = 0;
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_lengths[kDistance], m_lengths[kFormFeed], m_distanceLabel,
                                                       m_formFeedLabel, m_reverse})
      w->Hide();
  }
  // For this type the layout covers the whole label: it takes the label's size, sits at offset 0,
  // and the extended settings that would allow anything else are off.
  if (type == kDeviceFe2) {
    m_extendedFlag = false;
    m_attrs.LABEL_X = m_attrs.SIZE_X;
    m_attrs.LABEL_Y = m_attrs.SIZE_Y;
    m_attrs.POS_X = m_attrs.POS_Y = 0;
  }
  // Must match the Length enum entry by entry, since the loop pairs them by index. Note that POS_Y
  // comes before POS_X in both.
  const MicrometreCoord values[kLengths] = {m_attrs.SIZE_X,  m_attrs.SIZE_Y, m_attrs.DISTANCE, m_attrs.LABEL_X,
                                            m_attrs.LABEL_Y, m_attrs.POS_Y,  m_attrs.POS_X,    m_attrs.FORM_FEED};
  for (int i = 0; i < kLengths; ++i) m_lengths[i]->SetMicrometres(values[i]);
  m_reverse->SetValue(m_attrs.REVERSION != 0);
  CUtilsDlgItems::FillLabelNumberCombo(m_number, type, m_attrs.ID);
  CUtilsDlgItems::FillFontPageCombo(m_fontPage, m_attrs.FONTPAGE, type);
  CUtilsDlgItems::FillDotsPerMeterCombo(m_resolution, type == kDeviceFe2 ? 8000 : m_attrs.DPM);
  if (type == kDeviceFe2 || type == kDeviceTzaChina || type == kDeviceTzaKorea || type == kDeviceTzaThailand)
    m_fontPage->Disable();
  if (type == kDeviceFe2) {
    m_resolution->Disable();
    m_extended->Disable();
  }
  // SetValue raises no event, so the layout edits are enabled or disabled by the explicit call
  // that follows.
  m_extended->SetValue(m_extendedFlag);
  EnableLayoutEdits();
  FillStdLayoutList(false);
  m_useStd->SetValue(false);
  for (wxWindow* w : std::initializer_list<wxWindow*>{m_stdCombo, m_sizeCombo, m_stdResCombo, m_foreign}) w->Disable();

  // Comes after the hiding above, because a sizer leaves out hidden windows and the dialog then
  // closes up around the remaining rows.
  SetSizerAndFit(top);
  // A window manager cuts a title wider than the window ("Neues Etik…ermodus)"): wide
  // enough for the whole title and the title bar's buttons.
  wxFont bold = GetFont();
  bold.MakeBold();
  int titleWidth = 0, titleHeight = 0;
  GetTextExtent(GetTitle(), &titleWidth, &titleHeight, nullptr, nullptr, &bold);
  // Only ever widens: a title of 300 pixels asks for 460, while a dialog already wider than that
  // keeps its size. The height stays as fitted.
  if (GetSize().x < titleWidth + kTitleBarButtons) SetSize(titleWidth + kTitleBarButtons, GetSize().y);
  Centre();

  m_mm->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetUnitMm(); });
  m_dot->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetUnitDots(); });
  m_resolution->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnResolutionChanged(); });
  for (int i = 0; i < kLengths; ++i)
    m_lengths[i]->Bind(wxEVT_KILL_FOCUS, [this, i](wxFocusEvent& e) {
      // Passes the event on, so that the edit's own handling of the lost focus still runs.
      e.Skip();
      // After the edit has read its own text.
      CallAfter([this, i] { OnLengthLeft(static_cast<Length>(i)); });
    });
  m_name->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    OnNameLeft();
  });
  m_extended->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnExtendedClicked(); });
  m_useStd->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseStdClicked(); });
  m_foreign->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnStdChoiceChanged(true); });
  for (wxChoice* c : {m_stdCombo, m_sizeCombo, m_stdResCombo})
    c->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnStdChoiceChanged(false); });
  // The handler does not skip the event, so the standard OK handling of wxDialog does not close
  // the window. When Confirm refuses, the dialog stays open with the user's entries.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Confirm()) EndModal(wxID_OK);
  });
}

void CDlgLabelNew::FillStdLayoutList(bool foreignCurrency) {
  // This is a row, not a catalogue index. After a refill the same row is chosen again if it
  // exists, otherwise the first: row 5 in a list that now has three entries becomes row 0, and so
  // does -1 for no selection.
  const int remembered = m_stdCombo->GetSelection();
  m_stdCombo->Clear();
  const CStdLayouts catalogue;
  for (int i = 0; i < catalogue.GetCount(m_type); ++i) {
    // The fixed resolution and variant serve only to learn the name and the currency flag; the
    // user's own choices are applied in TakeStdLayout. Because the filter leaves out entries, the
    // row differs from the catalogue index, which is therefore stored with each row.
    const auto info = catalogue.GetLayoutInfo(i, 7500, 0, m_type);
    if (info && (info->foreignCurrency != 0) == foreignCurrency)
      m_stdCombo->Append(ToWx(info->name), reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
  }
  if (!m_stdCombo->IsEmpty())
    m_stdCombo->SetSelection(remembered >= 0 && remembered < static_cast<int>(m_stdCombo->GetCount()) ? remembered : 0);
  // Filled only once, as is the resolution combo below, so that switching the currency keeps the
  // user's size and resolution.
  if (m_sizeCombo->IsEmpty()) {
    for (int v = 0; v < kSizeVariants; ++v)
      m_sizeCombo->Append(wxString::Format(_("Size %d"), v + 1), reinterpret_cast<void*>(static_cast<std::intptr_t>(v)));
    m_sizeCombo->SetSelection(0);
  }
  // The data holds dots per metre: 7.5 dots per millimetre is 7500.
  if (m_stdResCombo->IsEmpty()) {
    m_stdResCombo->Append(ToWx(DecimalText(7.5, 1) + u" Dots / mm"), reinterpret_cast<void*>(static_cast<std::intptr_t>(7500)));
    m_stdResCombo->Append(_("8 Dots / mm"), reinterpret_cast<void*>(static_cast<std::intptr_t>(8000)));
    m_stdResCombo->SetSelection(0);
  }
}

void CDlgLabelNew::SetUnitMm() {
  for (auto* edit : m_lengths) edit->SetUnit(kUnitMillimetres, true);
}

void CDlgLabelNew::SetUnitDots() {
  for (auto* edit : m_lengths) edit->SetUnit(kUnitDots, true);
}

void CDlgLabelNew::SetResolution(DotsPerMetre dpm) {
  for (auto* edit : m_lengths) {
    edit->ParseText(false);
    edit->SetResolution(dpm);
    edit->FormatText();
  }
}

// Makes offset plus layout size at most the label size on each axis. With a label of 100 mm, an
// offset of 30 and a layout of 90, offsetsFirst keeps the offset and cuts the layout to 70;
// otherwise the layout stays 90 and the offset drops to 10.
void CDlgLabelNew::ClampLayout(bool offsetsFirst) {
  const auto clampAxis = [&](Length size, Length pos, Length layout) {
    const MicrometreCoord s = m_lengths[size]->GetMicrometres();
    MicrometreCoord p = m_lengths[pos]->GetMicrometres(), l = m_lengths[layout]->GetMicrometres();
    if (offsetsFirst) {
      p = std::min(p, s);
      l = std::min(l, s - p);
    } else {
      l = std::min(l, s);
      p = std::min(p, s - l);
    }
    // An edit whose value already fits is not written to.
    if (p != m_lengths[pos]->GetMicrometres()) m_lengths[pos]->SetMicrometres(p);
    if (l != m_lengths[layout]->GetMicrometres()) m_lengths[layout]->SetMicrometres(l);
  };
  clampAxis(kSizeX, kPosX, kLabelX);
  clampAxis(kSizeY, kPosY, kLabelY);
}

// A changed label size pulls the layout along only while the extended settings are off, because
// the user cannot then reach the layout edits. With them on, a misfit stays visible until Confirm
// refuses it. Clamping only shrinks: a larger label leaves the layout as it was.
void CDlgLabelNew::OnLengthLeft(Length which) {
  switch (which) {
    case kPosX: case kPosY: case kLabelX: case kLabelY:
      ClampLayout(true);
      break;
    case kSizeX: case kSizeY:
      if (!m_extendedFlag) ClampLayout(true);
      break;
    default:
      break;
  }
}

// The one attribute written to m_attrs at once; Confirm does not read this combo again. A
// selection without a positive number changes nothing.
void CDlgLabelNew::OnResolutionChanged() {
  const std::int64_t dpm = CUtilsDlgItems::SelectedNumber(m_resolution);
  if (dpm <= 0) return;
  m_attrs.DPM = static_cast<DotsPerMetre>(dpm);
  SetResolution(m_attrs.DPM);
}

void CDlgLabelNew::EnableLayoutEdits() {
  for (Length l : {kLabelX, kLabelY, kPosX, kPosY}) m_lengths[l]->Enable(m_extendedFlag);
}

// The flag, not the box, is what the other methods test and what Confirm stores, so code that sets
// the box must call this too.
void CDlgLabelNew::OnExtendedClicked() {
  m_extendedFlag = m_extended->GetValue();
  EnableLayoutEdits();
}

void CDlgLabelNew::OnUseStdClicked() {
  const bool use = m_useStd->GetValue();
  m_stdCombo->Enable(use);
  m_stdResCombo->Enable(use);
  m_foreign->Enable(use);
  m_sizeCombo->Enable(use && GetDevicePlatform(m_type) == 2);
  // Switching the standard layout on or off resets the extended settings both times, and the
  // direct call below carries that into the flag and the layout edits. The label size is locked
  // while the catalogue dictates it. Unticking leaves the values already taken in the edits.
  m_extended->SetValue(false);
  m_extended->Enable(!use && m_type != kDeviceFe2);
  OnExtendedClicked();
  m_lengths[kSizeX]->Enable(!use);
  m_lengths[kSizeY]->Enable(!use);
  if (use) TakeStdLayout();
}

void CDlgLabelNew::OnStdChoiceChanged(bool foreignToggled) {
  // The list has to be refilled first, because TakeStdLayout reads the selected entry from it.
  if (foreignToggled) FillStdLayoutList(m_foreign->GetValue());
  TakeStdLayout();
}

void CDlgLabelNew::TakeStdLayout() {
  const std::int64_t index = CUtilsDlgItems::SelectedNumber(m_stdCombo);
  // Without a selected layout, or when the catalogue has none for this resolution and variant, the
  // edits keep their values.
  if (index < 0) return;
  const auto resolution = static_cast<DotsPerMetre>(CUtilsDlgItems::SelectedNumber(m_stdResCombo));
  const int variant = static_cast<int>(std::max<std::int64_t>(0, CUtilsDlgItems::SelectedNumber(m_sizeCombo)));
  const auto info = CStdLayouts().GetLayoutInfo(static_cast<int>(index), resolution, variant, m_type);
  if (!info) return;
  m_name->ChangeValue(ToWx(info->name));
  // Converted with the resolution the catalogue reports for the layout: 800 dots at 8000 dots per
  // metre give 100000 micrometres. Label and layout get the same size and offset 0, so the result
  // fits by construction.
  const MicrometreCoord width = DotsToMicrometres(info->right - info->left, info->resolution);
  const MicrometreCoord height = DotsToMicrometres(info->bottom - info->top, info->resolution);
  m_lengths[kLabelX]->SetMicrometres(width);
  m_lengths[kSizeX]->SetMicrometres(width);
  m_lengths[kLabelY]->SetMicrometres(height);
  m_lengths[kSizeY]->SetMicrometres(height);
  m_lengths[kPosX]->SetMicrometres(0);
  m_lengths[kPosY]->SetMicrometres(0);
}

void CDlgLabelNew::OnNameLeft() {
  const wxString cleaned = ToWx(LabelNameWithoutSlashes(FromWx(m_name->GetValue())));
  // Written only when something was removed, which spares the caret an unneeded jump.
  if (cleaned != m_name->GetValue()) m_name->ChangeValue(cleaned);
}

bool CDlgLabelNew::Confirm() {
  const MicrometreCoord posX = m_lengths[kPosX]->GetMicrometres(), posY = m_lengths[kPosY]->GetMicrometres();
  const MicrometreCoord labelX = m_lengths[kLabelX]->GetMicrometres(), labelY = m_lengths[kLabelY]->GetMicrometres();
  const MicrometreCoord sizeX = m_lengths[kSizeX]->GetMicrometres(), sizeY = m_lengths[kSizeY]->GetMicrometres();
  // Checked before the attributes below are written, so a refused OK leaves them as they were.
  if (CUtilsGeneral::CheckRectInBounds(posX, posY, labelX, labelY, sizeX, sizeY) != 0) {
    QelAppMessageBox(LoadQelString(kLayoutDoesNotFit), MB_OK | MB_ICONWARNING);
    return false;
  }
  std::int32_t first = 0, last = 0;
  CUtilsGeneral::GetLabelNumberRange(m_type, &first, &last);
  // A missing selection counts as index 1. The upper bound is raised to at least first, because
  // std::clamp is undefined when its lower bound exceeds the upper.
  const auto index = static_cast<std::int32_t>(std::max<std::int64_t>(1, CUtilsDlgItems::SelectedNumber(m_number)));
  m_attrs.ID = std::clamp(CUtilsGeneral::LabelIndexToNumber(m_type, index), first, std::max(first, last));
  m_attrs.POS_X = posX;
  m_attrs.POS_Y = posY;
  m_attrs.LABEL_X = labelX;
  m_attrs.LABEL_Y = labelY;
  m_attrs.SIZE_X = sizeX;
  m_attrs.SIZE_Y = sizeY;
  m_attrs.FORM_FEED = m_lengths[kFormFeed]->GetMicrometres();
  m_attrs.DISTANCE = m_lengths[kDistance]->GetMicrometres();
  m_attrs.REVERSION = m_reverse->GetValue() ? 1 : 0;
  m_attrs.SetName(FromWx(m_name->GetValue()));
  // Without a selected page the one loaded from the defaults stays.
  if (const std::int64_t page = CUtilsDlgItems::SelectedNumber(m_fontPage); page >= 0)
    m_attrs.SetFontpage(static_cast<int>(page));
  // Size variant and resolution are filled in even without a standard layout; -1 here tells the
  // caller to disregard them.
  m_stdLayout = m_useStd->GetValue() ? static_cast<int>(CUtilsDlgItems::SelectedNumber(m_stdCombo)) : -1;
  m_variant = static_cast<int>(std::max<std::int64_t>(0, CUtilsDlgItems::SelectedNumber(m_sizeCombo)));
  const std::int64_t stdRes = CUtilsDlgItems::SelectedNumber(m_stdResCombo);
  m_stdResolution = stdRes > 0 ? static_cast<DotsPerMetre>(stdRes) : 8000;
  CDefaultAttributes::SaveLayoutDefaults(&m_attrs);
  CRegistry(HKEY_CURRENT_USER).WriteDword(kSettingsKey, kExtLayoutValue, m_extendedFlag ? 1 : 0);
  return true;
}

}  // namespace qel
