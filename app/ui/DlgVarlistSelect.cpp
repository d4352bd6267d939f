/*
 * Lets the user choose a language section for the variables' texts and, for the user-defined one,
 * the file that holds them. The constructor reads both choices from the registry, SelectLanguage
 * keeps number, section, buttons and path controls in step, and Confirm writes the choices back.
 * The other languages use a fixed file in place of the chosen path. The path typed in the edit
 * reaches m_path only in Confirm.
 */
#include "app/ui/DlgVarlistSelect.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "foundation/ui/DialogButtons.h"
#include "codes/fielddb/FieldDbFiles.h"
#include "codes/fielddb/VarListStorage.h"
#include "foundation/FileDialog.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"
#include "platform/File.h"

namespace qel {

namespace {

constexpr char16_t kGlobalVarFileValue[] = u"GlobalVarFile";
constexpr char16_t kVarLangValue[] = u"VarLang";
constexpr std::uint32_t kMsgFileNotFound = 61729;
// The position is the language number: the same index picks the text, the button and the language
// passed to SelectLanguage. A new entry has to keep that order.
constexpr const char* kButtonTexts[kVarLanguageCount] = {N_("Deutsch"),  N_("Englisch"),  N_("Französisch"),      N_("Italienisch"),
                                                         N_("Spanisch"), N_("Kyrillisch"), N_("Benutzerdefiniert")};

// Guards the button array, since the number may come from the registry and can be anything there.
bool IsLanguage(std::int32_t language) { return language >= 0 && language < kVarLanguageCount; }

}  // namespace

std::optional<std::u16string> AskVarListFile(const std::u16string& path) {
  FileDialogRequest request;
  request.initialPath = path;
  request.filter = LoadQelString(1192);
  request.hideReadOnly = true;
  request.overwritePrompt = true;
  return AskOpenPath(request);
}

CDlgVarlistSelect::CDlgVarlistSelect(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Variableninitialisierung")) {
  CRegistry reg(HKEY_CURRENT_USER);
  m_path = reg.ReadStringOr(kQelSettingsKey, kGlobalVarFileValue, u"");
  // The stored value is unsigned; 0xFFFFFFFF turns into -1 here and fails IsLanguage. An invalid
  // number takes the German section and ticks the first button.
  m_language = static_cast<std::int32_t>(reg.ReadDwordOr(kQelSettingsKey, kVarLangValue, 0));
  m_section = VarLanguageSection(IsLanguage(m_language) ? m_language : kVarLangGerman);

  auto* top = new wxBoxSizer(wxVERTICAL);
  for (int i = 0; i < kVarLanguageCount; ++i) {
    m_buttons[i] = new wxRadioButton(this, wxID_ANY, _(kButtonTexts[i]), wxDefaultPosition,
                                     wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
    top->Add(m_buttons[i], 0, wxLEFT | wxRIGHT | wxTOP, 8);
    m_buttons[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { SelectLanguage(i); });
  }
  auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
  m_pathEdit = new CFilenameEdit(this, wxID_ANY);
  m_pathEdit->SetMinSize(wxSize(260, -1));
  pathRow->Add(m_pathEdit, 1, wxEXPAND | wxRIGHT, 4);
  m_browse = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  pathRow->Add(m_browse);
  top->Add(pathRow, 0, wxEXPAND | wxALL, 8);
  wxButton* ok = AddOkCancelRow(this, top);
  SetSizerAndFit(top);

  m_pathEdit->SetPath(m_path);
  m_buttons[IsLanguage(m_language) ? m_language : 0]->SetValue(true);
  EnableFileChoice(m_language == kVarLangUser);
  m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // No path came back from the file dialog, so the edit keeps its text.
    if (const auto path = AskVarListFile(m_pathEdit->GetPath())) m_pathEdit->SetPath(*path);
  });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Confirm()) EndModal(wxID_OK);
  });
}

void CDlgVarlistSelect::SelectLanguage(std::int32_t language) {
  if (!IsLanguage(language)) return;
  m_language = language;
  m_section = VarLanguageSection(language);
  // Needed for calls from code; a click has already ticked the button. SetValue sends no event, so
  // the handler does not call itself again.
  m_buttons[language]->SetValue(true);
  EnableFileChoice(language == kVarLangUser);
}

void CDlgVarlistSelect::EnableFileChoice(bool enable) {
  m_pathEdit->Enable(enable);
  m_browse->Enable(enable);
}

wxRadioButton* CDlgVarlistSelect::LanguageButton(std::int32_t language) const {
  return IsLanguage(language) ? m_buttons[language] : nullptr;
}

// For the user's file this is the path read at opening or taken over by Confirm, not the text
// being typed.
std::u16string CDlgVarlistSelect::GetVarListFile() const {
  return m_language == kVarLangUser ? m_path : FieldDbFilePath(kRyVarListFileName);
}

bool CDlgVarlistSelect::Confirm() {
  // The user's own file must be there: without it the terminal's variables would start
  // without their texts and without a word.
  if (m_language == kVarLangUser && !plat::FileExists(Utf16ToUtf8(m_pathEdit->GetPath()))) {
    QelAppMessageBox(FormatMessageInserts(LoadQelString(kMsgFileNotFound), {m_pathEdit->GetPath()}),
                     MB_OK | MB_ICONWARNING);
    // The OK handler then skips EndModal, so the dialog stays open for another path, and nothing
    // has been stored.
    return false;
  }
  // The path is stored for every language, so the user's file is still remembered when another
  // language is chosen.
  m_path = m_pathEdit->GetPath();
  CRegistry reg(HKEY_CURRENT_USER);
  reg.WriteString(kQelSettingsKey, kGlobalVarFileValue, m_path);
  reg.WriteDword(kQelSettingsKey, kVarLangValue, static_cast<std::uint32_t>(m_language));
  return true;
}

}  // namespace qel
