/*
 * Lets the user pick an installed face and its options, shows a sample of it and drives the
 * conversion into the caller's font object. A new face enters through SetChosenFont, whether it
 * comes from the constructor or the font chooser, and m_chosen then feeds both preview and
 * conversion. Convert gathers the controls and m_advanced, hands them to m_font and runs the
 * conversion with the gauge as its progress display; OK and the advanced properties both go
 * through it. m_advanced keeps range, threshold and table options from one conversion to the next.
 */
#include "devres/ui/DlgFontConvert.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/fontdlg.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include <cmath>
#include <memory>

#include "devres/fonts/CorrelationTable.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/fonts/FontDialogRules.h"
#include "devres/fonts/VyFont.h"
#include "devres/resources/HalvornFont.h"
#include "devres/ui/DialogRows.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/Translate.h"

namespace qel {

using namespace dlgrows;

namespace {

constexpr char16_t kSettings[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Settings";
constexpr char16_t kFontPages[] = u"Fontpages";
constexpr std::uint32_t kIdsAdvanced = 1002;  // "Erweiterte Eigenschaften..."
constexpr std::uint32_t kIdsFaceMissing = 39251;  // "Die Schrift '%1!s!' ist nicht installiert..."
constexpr std::uint32_t kAllPages = kFontPage0 | kFontPage1 | kFontPage2 | kFontPage3 | kFontPage4;
// Serves twice: as the entry preselected in the resolution list and as the fallback in Convert
// when the list yields no positive number.
constexpr int kDefaultResolution = 8000;
// The boxes in the order of the dialog, with their page bits.
constexpr struct {
  // The table is constant, so N_ only marks the text for translation; the constructor looks the
  // translation up with _ when it creates the box.
  const char* text;
  std::uint32_t bit;
} kPages[5] = {{N_("Europa West"), kFontPage0},
               {N_("Kyrillisch"), kFontPage1},
               {N_("Ost"), kFontPage2},
               {N_("Griechisch"), kFontPage3},
               {N_("Ost2"), kFontPage4}};

// The gauge as the conversion steps it.
class CGaugeProgress : public CRangeProgressControl {
 public:
  explicit CGaugeProgress(wxGauge* gauge) : m_gauge(gauge) {}
  void SetRange(int lower, int upper) override {
    // wxGauge counts from 0, so the lower bound is kept here and subtracted in Move. The range is
    // at least 1, even when both bounds are equal.
    m_lower = lower;
    m_gauge->SetRange(std::max(upper - lower, 1));
  }
  void SetPos(int position) override { Move(position); }
  void SetStep(int step) override { m_step = step; }
  void StepIt() override { Move(m_position + m_step); }

 private:
  void Move(int position) {
    m_position = position;
    // With a range of 32 to 767 the gauge runs to 735 and position 100 shows as 68. Positions
    // outside the range are clamped to its ends.
    m_gauge->SetValue(std::clamp(position - m_lower, 0, m_gauge->GetRange()));
    // Repaint the bar now and then; a full event loop here would let the user close the dialog.
    if ((position & 63) == 0) m_gauge->Update();
  }
  wxGauge* m_gauge;
  int m_lower = 0, m_position = 0, m_step = 1;
};

// The initial face: "Arial" at 12 pixels, 7 points; where it is not installed, one of the
// faces that stand in for it on this system.
ChosenFont InitialFont() {
  ChosenFont chosen;
  chosen.font.height = 12;
  chosen.font.weight = 400;
  chosen.font.faceName = u"Arial";
  chosen.sizeTenths = 70;
  LogicalFont probe = chosen.font;
  probe.height = -12;
  if (!CTrueTypeFont::Create(probe)) {
    for (const char16_t* face : {u"Liberation Sans", u"DejaVu Sans"}) {
      probe.faceName = face;
      if (CTrueTypeFont::Create(probe)) {
        chosen.font.faceName = face;
        break;
      }
    }
  }
  return chosen;
}

}  // namespace

// The dialog itself needs no device type.
CDlgFontConvert::CDlgFontConvert(DeviceType /*type*/, std::int32_t proposedNumber, CVyFont& font, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Neue Schrift")), m_font(font) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* chooseRow = new wxBoxSizer(wxHORIZONTAL);
  auto* choose = new wxButton(this, wxID_ANY, _("Wähle Schrift"));
  m_description = new wxStaticText(this, wxID_ANY, wxEmptyString);
  chooseRow->Add(choose, 0, wxRIGHT, 8);
  chooseRow->Add(m_description, 1, wxALIGN_CENTER_VERTICAL);
  top->Add(chooseRow, 0, wxEXPAND | wxALL, 8);
  m_preview = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(300, 48), wxBORDER_SUNKEN);
  top->Add(m_preview, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  wxFlexGridSizer* grid = NewGrid();
  grid->Add(new wxStaticText(this, wxID_ANY, _("Schriftnummer")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_number = new wxChoice(this, wxID_ANY);
  grid->Add(m_number, 1, wxEXPAND);
  m_name = AddField(this, grid, _("Schriftname"));
  grid->Add(new wxStaticText(this, wxID_ANY, _("Druckleiste")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_resolution = new wxChoice(this, wxID_ANY);
  grid->Add(m_resolution, 1, wxEXPAND);
  top->Add(grid, 0, wxEXPAND | wxALL, 8);

  // The third state can be reached by clicking, so the box yields 0 (off), 1 (on) or 2
  // (undetermined), and that number is passed to the font as the vector mode.
  m_vectors = new wxCheckBox(this, wxID_ANY, _("Vektorentabelle erzeugen"), wxDefaultPosition, wxDefaultSize,
                             wxCHK_3STATE | wxCHK_ALLOW_3RD_STATE_FOR_USER);
  top->Add(m_vectors, 0, wxLEFT | wxRIGHT, 8);
  auto* pages = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Fontpages"));
  for (int i = 0; i < 5; ++i) {
    m_pages[i] = new wxCheckBox(pages->GetStaticBox(), wxID_ANY, _(kPages[i].text));
    pages->Add(m_pages[i], 0, wxALL, 3);
  }
  top->Add(pages, 0, wxEXPAND | wxALL, 8);
  m_compatibility = new wxCheckBox(this, wxID_ANY, _("Kompatibilitätsmodus"));
  top->Add(m_compatibility, 0, wxLEFT | wxRIGHT, 8);
  m_progress = new wxGauge(this, wxID_ANY, 100);
  top->Add(m_progress, 0, wxEXPAND | wxALL, 8);
  // GTK has no system menu to carry the advanced properties: a button stands in for it.
  auto* advanced = new wxButton(this, wxID_ANY, QelText(kIdsAdvanced));
  top->Add(advanced, 0, wxLEFT | wxRIGHT, 8);
  AddOkCancelRow(this, top);
  SetSizerAndFit(top);
  // Hidden only after the dialog was fitted, so its size already includes the gauge and Convert
  // can show it without enlarging the window.
  m_progress->Hide();
  Centre();

  for (int n = kFirstFontNumber; n <= kLastFontNumber; ++n) {
    const int at = m_number->Append(wxString::Format("%02d", n));
    // The font number itself travels as client data, since the list index starts at 0 whatever
    // kFirstFontNumber is.
    m_number->SetClientData(at, reinterpret_cast<void*>(static_cast<std::intptr_t>(n)));
  }
  // The entries are consecutive, so number minus kFirstFontNumber is the index; a proposal outside
  // the range selects the first entry. SetSelection sends no event, so m_font keeps its number
  // until the user picks one or Convert runs.
  m_number->SetSelection(proposedNumber >= kFirstFontNumber && proposedNumber <= kLastFontNumber
                             ? proposedNumber - kFirstFontNumber
                             : 0);
  std::uint32_t bits = kAllPages;
  // Without a stored value all five boxes start ticked; the reset also discards whatever a failed
  // read may have left in bits.
  if (!CRegistry(HKEY_CURRENT_USER).ReadDword(kSettings, kFontPages, bits)) bits = kAllPages;
  for (int i = 0; i < 5; ++i) m_pages[i]->SetValue((bits & kPages[i].bit) != 0);
  CUtilsDlgItems::FillDotsPerMeterCombo(m_resolution, kDefaultResolution);
  // Must come after the description, name field and preview are created, because SetChosenFont
  // writes to all three.
  SetChosenFont(InitialFont());

  choose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFont(); });
  advanced->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenAdvanced(); });
  m_number->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    m_font.SetFontNumber(static_cast<int>(CUtilsDlgItems::SelectedNumber(m_number)));
  });
  m_vectors->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnVectorClicked(); });
  m_compatibility->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCompatibilityClicked(); });
  m_preview->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { DrawPreview(); });
  BindOk(this, [this] { return Confirm(); });
}

CDlgFontConvert::~CDlgFontConvert() = default;

// Replaces the whole choice at once. The name field is overwritten too, so a name the user typed
// is lost when another face is chosen.
void CDlgFontConvert::SetChosenFont(const ChosenFont& chosen) {
  m_chosen = chosen;
  m_description->SetLabel(ToWx(FontDescription(chosen.font.faceName, chosen.sizeTenths)));
  m_name->ChangeValue(ToWx(DeviceFontNameOf(chosen.font.faceName)));
  m_preview->Refresh();
}

void CDlgFontConvert::ChooseFont() {
  wxFontData data;
  // The chooser is preset in whole points: 70 tenths give 7, 75 also give 7, and anything below 10
  // is raised to 1.
  wxFont current(wxFontInfo(std::max(m_chosen.sizeTenths / 10, 1))
                     .FaceName(ToWx(m_chosen.font.faceName))
                     .Italic(m_chosen.font.italic)
                     .Underlined(m_chosen.underline)
                     .Strikethrough(m_chosen.strikeOut));
  current.SetNumericWeight(m_chosen.font.weight);
  data.SetInitialFont(current);
  data.EnableEffects(false);
  wxFontDialog dialog(this, data);
  // Cancel leaves m_chosen and the controls as they were.
  if (dialog.ShowModal() != wxID_OK) return;
  const wxFont f = dialog.GetFontData().GetChosenFont();
  ChosenFont chosen;
  chosen.font.faceName = FromWx(f.GetFaceName());
  chosen.font.weight = f.GetNumericWeight();
  chosen.font.italic = f.GetStyle() != wxFONTSTYLE_NORMAL;
  chosen.underline = f.GetUnderlined();
  chosen.strikeOut = f.GetStrikethrough();
  const double points = f.GetFractionalPointSize();
  // Kept in tenths so that fractional sizes survive: 7.5 points become 75 here and a height of -10
  // pixels below, 12 points become 120 and -16.
  chosen.sizeTenths = static_cast<std::int32_t>(std::lround(points * 10));
  // The chooser's own height: pixels of the screen at 96 per inch.
  chosen.font.height = -static_cast<std::int32_t>(std::lround(points * 96 / 72));
  SetChosenFont(chosen);
}

void CDlgFontConvert::DrawPreview() {
  // A paint handler has to create its wxPaintDC even if it draws nothing, so this stands before
  // the early return.
  wxPaintDC dc(m_preview);
  if (IsIconized()) return;
  // The height may carry either sign, 12 from InitialFont or a negative value from ChooseFont; the
  // preview needs only its size, and at least one pixel.
  const int pixels = std::max(std::abs(m_chosen.font.height), 1);
  wxFont font(wxFontInfo(wxSize(0, pixels)).FaceName(ToWx(m_chosen.font.faceName)).Italic(m_chosen.font.italic));
  font.SetNumericWeight(m_chosen.font.weight > 0 ? m_chosen.font.weight : 400);
  dc.SetFont(font);
  // The theme's text colours as a pair: the tooltip's text alone is white on GTK.
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
  dc.Clear();
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  const wxString text = ToWx(m_chosen.font.faceName);
  const wxSize extent = dc.GetTextExtent(text);
  const wxSize area = m_preview->GetClientSize();
  // Centres the face name, drawn in its own face. A name wider than the panel gets a negative x
  // and is cut off equally on both sides.
  dc.DrawText(text, (area.x - extent.x) / 2, (area.y - extent.y) / 2);
}

std::uint32_t CDlgFontConvert::GetFontPageBits() const {
  // The arguments don't follow the box order: box 2 (Ost) is passed before box 1 (Kyrillisch).
  // Keep this in mind when boxes are added or moved.
  return FontPageBitsOf(m_pages[0]->GetValue(), m_pages[2]->GetValue(), m_pages[1]->GetValue(),
                        m_pages[3]->GetValue(), m_pages[4]->GetValue());
}

void CDlgFontConvert::OnVectorClicked() {
  // Goes to the font at once, with the threshold last confirmed in the advanced properties;
  // Convert passes state and threshold again.
  m_font.ApplyVectorMode(static_cast<int>(m_vectors->Get3StateValue()), m_advanced.threshold);
}

void CDlgFontConvert::OnCompatibilityClicked() {
  // Only a range that starts exactly at 32 is moved to 33; any other start is kept. Clearing the
  // box doesn't bring 32 back.
  if (m_compatibility->GetValue() && m_advanced.first == 32) m_advanced.first = 33;
}

std::uint32_t CDlgFontConvert::Convert() {
  // A negative result of SelectedNumber is turned into 0 before it is used as the font number.
  const int number = static_cast<int>(std::max<std::int64_t>(CUtilsDlgItems::SelectedNumber(m_number), 0));
  const int vectorState = static_cast<int>(m_vectors->Get3StateValue());
  const std::int64_t chosen = CUtilsDlgItems::SelectedNumber(m_resolution);
  const int resolution = chosen > 0 ? static_cast<int>(chosen) : kDefaultResolution;
  // Without the face every glyph would fail and the font would come out empty.
  if (!m_font.CreateGdiFont(m_chosen.font, m_chosen.sizeTenths, resolution)) {
    QelAppMessageBox(FormatMessageInserts(LoadQelString(kIdsFaceMissing), {m_chosen.font.faceName}),
                     MB_OK | MB_ICONWARNING);
    // Returns before the gauge is shown and before name, number and options are set on the font.
    return FontConvErrFailed;
  }
  m_progress->Show();
  Layout();
  wxBusyCursor wait;
  // The Vy table serves every family.
  CHalvornCorrelationTable table(1);
  table.Fill();
  // Name, number, table options and vector mode are set on the font first, so they are in place
  // when ConvertFromTrueType runs.
  m_font.SetName(FromWx(m_name->GetValue()));
  m_font.SetFontNumber(number);
  m_font.SetTableOptions(m_advanced.longVectorOffsets, m_advanced.wordTables);
  m_font.SetVectorMode(vectorState, m_advanced.threshold);
  CGaugeProgress progress(m_progress);
  const std::uint32_t result =
      m_font.ConvertFromTrueType(&table, m_compatibility->GetValue(), static_cast<std::uint16_t>(m_advanced.first),
                                 static_cast<std::uint16_t>(m_advanced.last), GetFontPageBits(), &progress);
  // Updated on success only, so after a failure the advanced properties still show the count of
  // the last conversion that worked.
  if (result == 0) m_advanced.vectorCount = static_cast<std::int32_t>(m_font.GetMaxVectorCount());
  m_progress->Hide();
  Layout();
  return result;
}

bool CDlgFontConvert::Confirm() {
  // Stored before converting, so the page selection is remembered even when the conversion fails
  // and the dialog stays open.
  CRegistry(HKEY_CURRENT_USER).WriteDword(kSettings, kFontPages, GetFontPageBits());
  return Convert() == 0;
}

void CDlgFontConvert::OpenAdvanced() {
  // The result isn't checked: the advanced properties open after a failed conversion as well.
  Convert();
  FontConvertSettings settings = m_advanced;
  bool confirmed = false;
  if (askAdvanced) {
    confirmed = askAdvanced(settings);
  } else {
    CDlgFontConvertOpt dialog(&m_font, settings, this);
    confirmed = dialog.ShowModal() == wxID_OK;
    // Copied out here because the dialog, which owns its settings, is destroyed at the end of this
    // block.
    settings = dialog.GetSettings();
  }
  if (!confirmed) return;
  // Taken over one by one, leaving out vectorCount, which only Convert sets. The new values reach
  // the font with the next conversion, not here.
  m_advanced.longVectorOffsets = settings.longVectorOffsets;
  m_advanced.wordTables = settings.wordTables;
  m_advanced.threshold = settings.threshold;
  // The positions are 16-bit values.
  m_advanced.first = static_cast<std::uint16_t>(settings.first);
  // The cast keeps the low 16 bits: an entered 65568 becomes 32, and -1 becomes 65535.
  m_advanced.last = static_cast<std::uint16_t>(settings.last);
}

}  // namespace qel
