/*
 * Builds the preferences sheet, whose four pages edit the program-wide CDefaultAttributes. A page
 * holds its settings twice, in controls and in plain members: LoadValues fills the members from
 * the defaults, the constructor fills the controls, TakeControls reads the controls back and
 * StoreValues writes the members to the defaults. SetModified marks a page and lets the sheet
 * enable its Apply button. OK and Apply both run ApplyAll, which applies the opened pages in turn;
 * each of them has the sheet store the members of all pages and save them together.
 */
#include "app/ui/PshPreferences.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/ui/MainFrame.h"
#include "app/ui/QelWxApp.h"
#include "devres/fonts/FontRegistryUpdate.h"
#include "devres/fonts/UtilsTtf.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/WxText.h"
#include "label/ui/EditDimension.h"
#include "project/ProjectFontReader.h"
#include "project/SolutionExchange.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

// Reads the bytes as UTF-8, whatever encoding the user's locale has.
wxString U8(const char* s) { return wxString::FromUTF8(s); }

// A folder through the program's folder dialog; false when cancelled.
bool ChooseFolderFor(CFilenameEdit* edit) {
  // The variable works both ways: the dialog gets the present path in it and leaves the chosen one
  // there. After a cancel the field is untouched.
  std::u16string folder = edit->GetPath();
  if (!GetSolutionDeviceDialogs().ChooseFolder(folder)) return false;
  edit->SetPath(folder);
  return true;
}

// Accepts both kinds of slash: "a/b\c.x" gives "c.x". A path without a slash is returned whole,
// one that ends in a slash gives an empty name.
std::u16string BaseName(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// ---- the common page ----

CPrefPage::CPrefPage(wxWindow* parent, CPshPreferences& sheet) : wxPanel(parent, wxID_ANY), m_sheet(sheet) {}

// The sheet looks at all pages again, so clearing one page's mark leaves Apply enabled while
// another page is still modified.
void CPrefPage::SetModified(bool modified) {
  m_modified = modified;
  m_sheet.UpdateApplyButton();
}

// The controls are read first, since the sheet stores members only. It stores those of all pages;
// a page not yet applied thereby writes what its members held before.
void CPrefPage::Apply() {
  TakeControls();
  m_sheet.StoreValues();
  SetModified(false);
}

// ---- editor ----

CPpgPrefEditor::CPpgPrefEditor(wxWindow* parent, CPshPreferences& sheet) : CPrefPage(parent, sheet) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* project = new wxStaticBoxSizer(wxVERTICAL, this, _("Projekt"));
  // The controls inside a group are children of its box, not of the page, as wxWidgets wants it
  // for static box sizers.
  wxWindow* pbox = project->GetStaticBox();
  changeSaveFolder = new wxCheckBox(pbox, wxID_ANY, _("Beim Speichern automatisch ins angegebene Verzeichnis wechseln"));
  project->Add(changeSaveFolder, 0, wxALL, 3);
  auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
  saveFolder = new CFilenameEdit(pbox, wxID_ANY);
  folderRow->Add(saveFolder, 1, wxRIGHT, 4);
  browse = new wxButton(pbox, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  folderRow->Add(browse);
  project->Add(folderRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
  scanOnLoad = new wxCheckBox(pbox, wxID_ANY, _("Beim Öffnen eines Projekts dessen Etiketten auf Abhängigkeiten untersuchen"));
  project->Add(scanOnLoad, 0, wxALL, 3);
  onChangeOpen = new wxCheckBox(pbox, wxID_ANY, _("Neue Auswahl im Projektbaum öffnet Etikett"));
  project->Add(onChangeOpen, 0, wxALL, 3);
  top->Add(project, 0, wxEXPAND | wxALL, 6);

  auto* layout = new wxStaticBoxSizer(wxVERTICAL, this, _("Layout"));
  wxWindow* lbox = layout->GetStaticBox();
  showFrame = new wxCheckBox(lbox, wxID_ANY, _("Grauen Rahmen anzeigen"));
  showCross = new wxCheckBox(lbox, wxID_ANY, _("Fadenkreuz anzeigen"));
  showGrid = new wxCheckBox(lbox, wxID_ANY, _("Grid anzeigen"));
  for (wxCheckBox* b : {showFrame, showCross, showGrid}) layout->Add(b, 0, wxALL, 3);
  auto* gridRow = new wxBoxSizer(wxHORIZONTAL);
  gridRow->Add(new wxStaticText(lbox, wxID_ANY, _("Breite des Grid")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  gridWidth = new CEditDimension(lbox, wxID_ANY);
  gridRow->Add(gridWidth);
  layout->Add(gridRow, 0, wxALL, 3);
  alignToGrid = new wxCheckBox(lbox, wxID_ANY, _("Am Grid ausrichten"));
  layout->Add(alignToGrid, 0, wxALL, 3);
  top->Add(layout, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

  auto* size = new wxStaticBoxSizer(wxVERTICAL, this, _("Feldgröße"));
  wxWindow* sbox = size->GetStaticBox();
  auto* sizeGrid = new wxFlexGridSizer(2, 4, 6);
  sizeGrid->Add(new wxStaticText(sbox, wxID_ANY, _("Mindesthöhe eines Feldes")), 0, wxALIGN_CENTER_VERTICAL);
  minHeight = new CEditDimension(sbox, wxID_ANY);
  sizeGrid->Add(minHeight);
  sizeGrid->Add(new wxStaticText(sbox, wxID_ANY, _("Mindestbreite eines Feldes")), 0, wxALIGN_CENTER_VERTICAL);
  minWidth = new CEditDimension(sbox, wxID_ANY);
  sizeGrid->Add(minWidth);
  size->Add(sizeGrid, 0, wxALL, 3);
  top->Add(size, 0, wxEXPAND | wxALL, 6);
  SetSizer(top);

  // The controls are filled before any handler is bound, so filling them does not count as a
  // change by the user.
  LoadValues();
  alignToGrid->SetValue(m_alignToGrid);
  showCross->SetValue(m_showCross);
  showFrame->SetValue(m_showFrame);
  showGrid->SetValue(m_showGrid);
  // The unit is set before the values, which are passed in micrometres: 2000 stands for 2 mm.
  for (CEditDimension* e : {gridWidth, minWidth, minHeight}) e->SetUnit(kUnitMillimetres, true);
  gridWidth->SetMicrometres(m_gridWidth);
  minWidth->SetMicrometres(m_minWidth);
  minHeight->SetMicrometres(m_minHeight);
  saveFolder->SetPath(m_saveFolder);
  changeSaveFolder->SetValue(m_changeSaveFolder);
  onChangeOpen->SetValue(m_onChangeOpen);
  scanOnLoad->SetValue(m_scanOnLoad);
  // As a click would: the folder controls follow, and the sheet opens with Apply enabled.
  OnChangeSaveFolder();

  changeSaveFolder->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChangeSaveFolder(); });
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFolder(); });
  // Only a path other than the last one taken counts as a change, so setting the same text again
  // does not mark the page.
  saveFolder->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (FromWx(saveFolder->GetValue()) != m_saveFolder) SetModified();
  });
  for (wxCheckBox* b : {scanOnLoad, onChangeOpen, showFrame, showCross, showGrid, alignToGrid})
    b->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetModified(); });
  for (CEditDimension* e : {gridWidth, minWidth, minHeight})
    e->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { SetModified(); });
}

// Unlike the other boxes, this one updates its member at once, because the path field and its
// button are enabled by it.
void CPpgPrefEditor::OnChangeSaveFolder() {
  m_changeSaveFolder = changeSaveFolder->GetValue();
  saveFolder->Enable(m_changeSaveFolder);
  browse->Enable(m_changeSaveFolder);
  SetModified();
}

void CPpgPrefEditor::ChooseFolder() {
  // A cancelled dialog leaves the page unmarked.
  if (ChooseFolderFor(saveFolder)) SetModified();
}

// Copies the defaults into the members only; bringing them into the controls is the constructor's
// work.
void CPpgPrefEditor::LoadValues() {
  const CDefaultAttributes& d = QelGetDefaults();
  m_gridWidth = d.GridWidth;
  m_alignToGrid = d.AlignToGrid;
  m_showFrame = d.ShowFrame;
  m_showCross = d.ShowCross;
  m_showGrid = d.ShowGrid;
  m_minWidth = d.MinFieldWidth;
  m_minHeight = d.MinFieldHeight;
  m_changeSaveFolder = d.ChangeSaveFolder;
  m_saveFolder = d.SaveFolder;
  m_scanOnLoad = d.ScanOnLoad;
  m_onChangeOpen = d.OnChangeOpen;
}

// The members change here and not while the user types, apart from the folder switch. Until then a
// store triggered by another page writes the old values.
void CPpgPrefEditor::TakeControls() {
  m_alignToGrid = alignToGrid->GetValue();
  m_showCross = showCross->GetValue();
  m_showFrame = showFrame->GetValue();
  m_showGrid = showGrid->GetValue();
  m_gridWidth = gridWidth->GetMicrometres();
  m_minHeight = minHeight->GetMicrometres();
  m_minWidth = minWidth->GetMicrometres();
  m_saveFolder = saveFolder->GetPath();
  m_changeSaveFolder = changeSaveFolder->GetValue();
  m_onChangeOpen = onChangeOpen->GetValue();
  m_scanOnLoad = scanOnLoad->GetValue();
}

// Without save the values change in memory only; the sheet uses this to write the defaults once
// for all pages.
void CPpgPrefEditor::StoreValues(bool save) {
  CDefaultAttributes& d = QelGetDefaults();
  d.GridWidth = m_gridWidth;
  d.AlignToGrid = m_alignToGrid;
  d.ShowFrame = m_showFrame;
  d.ShowCross = m_showCross;
  d.ShowGrid = m_showGrid;
  d.MinFieldWidth = m_minWidth;
  d.MinFieldHeight = m_minHeight;
  d.ChangeSaveFolder = m_changeSaveFolder;
  d.SaveFolder = m_saveFolder;
  d.ScanOnLoad = m_scanOnLoad;
  d.OnChangeOpen = m_onChangeOpen;
  if (save) d.Save();
}

// ---- device types ----

CPpgPrefDevices::CPpgPrefDevices(wxWindow* parent, CPshPreferences& sheet) : CPrefPage(parent, sheet) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* intro = new wxStaticText(this, wxID_ANY,
                                 _("Bestimmen sie, zwischen welchen Gerätetypen sie beim Anlegen eines neuen "
                                    "Projektes wählen möchten."));
  intro->Wrap(360);
  top->Add(intro, 0, wxALL, 6);
  // One check box: its bit in the mask, its text, and the group it stands in.
  struct Def {
    int bit;
    const char* text;
    bool industry;
  };
  // The eight bits are all different and together make 0xFF, the range GetMask keeps. N_ only
  // marks the texts for translation; they are translated when the boxes are made, in the language
  // then in use.
  static constexpr Def kDefs[] = {{0x02, N_("Vy-Auszeichnermodus"), true}, {0x04, N_("Etikettendruckermodus"), true},
                                  {0x08, N_("RY-Modus"), true},            {0x01, N_("Qo-Ladenwaagenmodus"), false},
                                  {0x20, N_("TZA China"), false},          {0x40, N_("TZA Korea"), false},
                                  {0x80, N_("TZA Thailand"), false},       {0x10, N_("FE2-Modus"), false}};
  auto* industry = new wxStaticBoxSizer(wxVERTICAL, this, _("Industrie-Geräte"));
  auto* retail = new wxStaticBoxSizer(wxVERTICAL, this, _("Retail-Geräte"));
  // The table's order is the order of the boxes within each group.
  for (const Def& def : kDefs) {
    wxStaticBoxSizer* group = def.industry ? industry : retail;
    auto* box = new wxCheckBox(group->GetStaticBox(), wxID_ANY, _(def.text));
    group->Add(box, 0, wxALL, 3);
    m_boxes.push_back({def.bit, box});
    box->Bind(wxEVT_CHECKBOX, [this, box](wxCommandEvent&) { Clicked(box); });
  }
  top->Add(industry, 0, wxEXPAND | wxALL, 6);
  top->Add(retail, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetSizer(top);
  LoadValues();
  // A mask of 0x06, for example, ticks the boxes with the bits 0x02 and 0x04 and clears the
  // others.
  for (const Entry& e : m_boxes) e.box->SetValue((m_mask & e.bit) != 0);
}

// Reads the boxes as they stand now, while m_mask keeps the mask last loaded or taken. Ticked
// boxes 0x02 and 0x08 give 0x0A.
int CPpgPrefDevices::GetMask() const {
  int mask = 0;
  for (const Entry& e : m_boxes)
    if (e.box->GetValue()) mask |= e.bit;
  return mask & 0xFF;
}

// Looks for exactly this bit: a combination such as 0x03 matches no box and gives null.
wxCheckBox* CPpgPrefDevices::Box(int bit) const {
  for (const Entry& e : m_boxes)
    if (e.bit == bit) return e.box;
  return nullptr;
}

// The box has already changed when this runs. If 0x02 was the only one ticked, clearing it gives
// mask 0 and it is ticked again; SetValue raises no event, so this is not entered twice.
void CPpgPrefDevices::Clicked(wxCheckBox* box) {
  SetModified();
  // At least one device type stays chosen.
  if (GetMask() == 0) box->SetValue(true);
}

void CPpgPrefDevices::LoadValues() { m_mask = static_cast<int>(QelGetDefaults().ShownDevices); }
// A page that was never opened is not asked for this, so m_mask stays as loaded and is written
// back unchanged.
void CPpgPrefDevices::TakeControls() { m_mask = GetMask(); }
void CPpgPrefDevices::StoreValues(bool save) {
  QelGetDefaults().ShownDevices = static_cast<DeviceTypeMask>(m_mask);
  if (save) QelGetDefaults().Save();
}

// ---- store software ----

CPpgPrefWinPym::CPpgPrefWinPym(wxWindow* parent, CPshPreferences& sheet) : CPrefPage(parent, sheet) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  // Adds a caption, a path field and a "..." button. The field goes out through the reference; the
  // button is returned, so that its handler can be bound once the page is filled.
  auto pathRow = [&](const char* label, CFilenameEdit*& edit) {
    top->Add(new wxStaticText(this, wxID_ANY, U8(label)), 0, wxLEFT | wxRIGHT | wxTOP, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    edit = new CFilenameEdit(this, wxID_ANY);
    row->Add(edit, 1, wxRIGHT, 4);
    auto* button = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    row->Add(button);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    return button;
  };
  wxButton* chooseProject = pathRow(_("WinPYM Standardprojekt"), standardProject);
  wxButton* chooseFolder = pathRow(_("Austauschverzeichnis"), exchangeFolder);
  auto* group = new wxStaticBoxSizer(wxVERTICAL, this, _("In WinPYM verfügbare Schriften"));
  fonts = new wxListCtrl(group->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(220, 140),
                         wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
  group->Add(fonts, 1, wxEXPAND | wxALL, 3);
  update = new wxButton(group->GetStaticBox(), wxID_ANY, _("Aktualisieren"));
  group->Add(update, 0, wxALIGN_RIGHT | wxALL, 3);
  top->Add(group, 1, wxEXPAND | wxALL, 6);
  SetSizer(top);

  LoadValues();
  standardProject->SetPath(m_standard);
  exchangeFolder->SetPath(m_exchange);
  // The columns must exist before FillFontList puts text into them.
  fonts->AppendColumn(_("Nr"), wxLIST_FORMAT_LEFT, 100);
  fonts->AppendColumn(_("Name"), wxLIST_FORMAT_LEFT, 100);
  FillFontList();

  chooseProject->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseStandardProject(); });
  chooseFolder->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseExchangeFolder(); });
  update->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UpdateFontRegistry(); });
  standardProject->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (FromWx(standardProject->GetValue()) != m_standard) SetModified();
  });
  exchangeFolder->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (FromWx(exchangeFolder->GetValue()) != m_exchange) SetModified();
  });
}

void CPpgPrefWinPym::LoadValues() {
  m_standard = QelGetDefaults().WinPYMStandard;
  m_exchange = QelGetDefaults().WinPYMExchange;
}

void CPpgPrefWinPym::TakeControls() {
  m_standard = standardProject->GetPath();
  m_exchange = exchangeFolder->GetPath();
}

void CPpgPrefWinPym::StoreValues(bool save) {
  QelGetDefaults().WinPYMStandard = m_standard;
  QelGetDefaults().WinPYMExchange = m_exchange;
  if (save) QelGetDefaults().Save();
}

// Replaces the common Apply to ask about the fonts. The question has to come before StoreValues,
// which makes the default equal to m_standard and so hides the change. A "no" skips the fonts
// only; the new path is stored all the same.
void CPpgPrefWinPym::Apply() {
  TakeControls();
  // A new standard project is what the preview uses: its fonts go to the list when agreed.
  if (m_standard != QelGetDefaults().WinPYMStandard &&
      QelAppMessageBox(LoadQelString(1286), MB_YESNO | MB_ICONQUESTION) == IDYES)
    UpdateFontRegistry();
  m_sheet.StoreValues();
  SetModified(false);
}

// Rebuilds the list from the registry: the value's name goes into the first column, its text into
// the second. A name whose value cannot be read is left out.
void CPpgPrefWinPym::FillFontList() {
  fonts->DeleteAllItems();
  std::vector<std::u16string> names;
  CUtilsTtf().GetRegisteredFonts(names);
  CRegistry machine(HKEY_LOCAL_MACHINE);
  for (const std::u16string& name : names) {
    std::u16string face;
    if (!machine.ReadString(kDeviceFontsKey, name, face)) continue;
    // Inserting at the item count appends; the row returned is then used for the second column.
    const long row = fonts->InsertItem(fonts->GetItemCount(), ToWx(name));
    fonts->SetItem(row, 1, ToWx(face));
  }
}

// Works with the path in the field, which need not be applied yet. The list is filled again
// whatever the outcome; the return value tells whether the fonts were rebuilt.
bool CPpgPrefWinPym::UpdateFontRegistry() {
  wxBusyCursor wait;
  CProjectFontReader reader;
  // The leading :: is needed: without it the name would mean this method.
  const FontRegistryResult result = ::UpdateFontRegistry(standardProject->GetPath(), reader);
  FillFontList();
  return result.rebuilt;
}

void CPpgPrefWinPym::ChooseStandardProject() {
  FileDialogRequest request;
  request.initialPath = standardProject->GetPath();
  // The first part ends in "|", so the filter text from the string table can follow directly.
  request.filter = FromWx(_("Projektdatei (*.qel)|*.qel|")) + LoadQelString(1192);
  request.defaultExtension = u"qel";
  request.fileMustExist = true;
  const std::optional<std::u16string> path = AskOpenPath(request);
  // No path means the dialog was cancelled; field and mark stay as they are.
  if (!path) return;
  standardProject->SetPath(*path);
  SetModified();
}

void CPpgPrefWinPym::ChooseExchangeFolder() {
  if (ChooseFolderFor(exchangeFolder)) SetModified();
}

// ---- language ----

CPpgPrefLang::CPpgPrefLang(wxWindow* parent, CPshPreferences& sheet) : CPrefPage(parent, sheet) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, wxID_ANY, _("Bitte wählen sie die gewünschte Sprache für das Tool aus.")), 0,
           wxALL, 6);
  list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(220, 160));
  top->Add(list, 1, wxEXPAND | wxALL, 6);
  SetSizer(top);
  // The setting is loaded before the list is filled, because FillLanguageList looks for it among
  // the catalogues. The handler is bound last, so the preselection does not mark the page.
  LoadValues();
  FillLanguageList();
  list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { SetModified(); });
}

void CPpgPrefLang::FillLanguageList() {
  const std::vector<LanguageLibrary> entries = LanguageEntries(FindLanguageCatalogues(LanguageFolder()));
  m_files.clear();
  // The setting may name the catalogue without its folder.
  std::u16string current;
  for (const LanguageLibrary& e : entries) {
    // Keeps the paths in the order of the entries handed to the list: TakeControls uses the
    // selected row as an index into m_files.
    m_files.push_back(e.path);
    if (!m_chosen.empty() && (e.path == m_chosen || BaseName(e.path) == BaseName(m_chosen))) current = e.path;
  }
  // Else the catalogue of the user's locale, else the built-in German listed first.
  CUtilsDlgItems::FillLanguageList(list, entries, current);
}

void CPpgPrefLang::LoadValues() { m_chosen = QelGetDefaults().LanguageDLL; }

// With no row selected, or one beyond the known files, m_chosen stays empty.
void CPpgPrefLang::TakeControls() {
  m_chosen.clear();
  const int sel = list->GetSelection();
  if (sel >= 0 && sel < static_cast<int>(m_files.size())) m_chosen = m_files[static_cast<size_t>(sel)];
}

void CPpgPrefLang::StoreValues(bool save) {
  CDefaultAttributes& d = QelGetDefaults();
  // Compared before the assignment, after which both would be equal.
  const bool changed = d.LanguageDLL != m_chosen;
  d.LanguageDLL = m_chosen;
  if (save) d.Save();
  // The sheet calls this each time any page is applied. Without the test every one of those calls
  // would load the language and set the pane titles again.
  if (!changed) return;
  // The new texts at once; the panes take their titles again.
  QelWxApp().SelectLanguage();
  if (CMainFrame* frame = QelWxApp().GetMainFrame()) frame->ReloadPaneTitles();
}

// ---- the sheet ----

CPshPreferences::CPshPreferences(wxWindow* parent) {
  Create(parent, wxID_ANY, QelText(1036));
  // The buttons are made before the pages, whose constructors may already call SetModified and so
  // look for the Apply button.
  CreateButtons(wxOK | wxCANCEL | wxAPPLY);
  AddPages();
  LayoutDialog();
  // The editor page marks itself while it is being built, when m_editor does not point to it yet.
  // This call, with all pages in place, counts that mark.
  UpdateApplyButton();
  // The event is not skipped, so it goes no further and the sheet stays open.
  if (wxButton* apply = ApplyButton())
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      ApplyAll();
      UpdateApplyButton();
    });
  // Applies first, then skips, so that the dialog's own OK handling closes it afterwards.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    ApplyAll();
    e.Skip();
  }, wxID_OK);
}

void CPshPreferences::AddPages() {
  wxBookCtrlBase* book = GetBookCtrl();
  m_editor = new CPpgPrefEditor(book, *this);
  book->AddPage(m_editor, _("Editor"));
  m_devices = new CPpgPrefDevices(book, *this);
  book->AddPage(m_devices, _("Gerätetypen"));
  m_winPym = new CPpgPrefWinPym(book, *this);
  book->AddPage(m_winPym, "WinPYM");
  m_lang = new CPpgPrefLang(book, *this);
  book->AddPage(m_lang, _("Sprache wählen"));
  // The first page is in view from the start and needs no page change, so it is marked as opened
  // by hand.
  m_editor->SetOpened();
  // Every page the user turns to is marked as opened; ApplyAll goes by that mark.
  book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [book](wxBookCtrlEvent& e) {
    if (auto* page = dynamic_cast<CPrefPage*>(book->GetPage(static_cast<size_t>(e.GetSelection())))) page->SetOpened();
    e.Skip();
  });
}

// Found by its id among the child windows; null as long as the buttons have not been made.
wxButton* CPshPreferences::ApplyButton() const { return dynamic_cast<wxButton*>(FindWindow(wxID_APPLY)); }

// Apply is enabled while at least one page is modified. Pages still null during construction are
// passed over.
void CPshPreferences::UpdateApplyButton() {
  wxButton* apply = ApplyButton();
  if (!apply) return;
  bool modified = false;
  for (CPrefPage* page : std::initializer_list<CPrefPage*>{m_editor, m_devices, m_winPym, m_lang})
    modified = modified || (page && page->IsModified());
  apply->Enable(modified);
}

// Goes by opened, not by modified, so an opened page is applied even if nothing was changed on it.
// A page never opened is left out, and with it the font question of the WinPYM page. That page can
// still compare old and new path after the pages before it have stored, because its members change
// only in its own TakeControls.
void CPshPreferences::ApplyAll() {
  for (CPrefPage* page : std::initializer_list<CPrefPage*>{m_editor, m_devices, m_winPym, m_lang})
    if (page && page->WasOpened()) page->Apply();
}

// Collects the members of all pages, opened or not, in the defaults and then writes them once. An
// unopened page contributes the values it loaded when the sheet was built.
void CPshPreferences::StoreValues() {
  for (CPrefPage* page : std::initializer_list<CPrefPage*>{m_editor, m_devices, m_winPym, m_lang})
    if (page) page->StoreValues(false);
  QelGetDefaults().Save();
}

}  // namespace qel
