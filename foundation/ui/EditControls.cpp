#include "foundation/ui/EditControls.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/textcompleter.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/UtilsGeneral.h"
#include "foundation/UtilsSystemOps.h"
#include "foundation/ui/WxText.h"

namespace qel {

wxDEFINE_EVENT(QEL_EVT_EDIT_COMPLETE, wxCommandEvent);

namespace {

constexpr std::uint32_t kNoInformation = 1363;

bool IsEnterOrEscape(const wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  return key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE;
}

NumericKey ClassifyKey(const wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (event.ControlDown() && (key == 'C' || key == 'X' || key == 'V')) return NumericKey::kCopyCutPaste;
  if ((key >= '0' && key <= '9') || (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)) return NumericKey::kDigit;
  // The keypad's comma of German layouts counts as its decimal key.
  if (key == WXK_NUMPAD_DECIMAL || key == WXK_NUMPAD_SEPARATOR) return NumericKey::kKeypadDecimal;
  if (key == WXK_NUMPAD_SUBTRACT) return NumericKey::kKeypadMinus;
  if (key == WXK_SPACE || key == WXK_NUMPAD_SPACE) return NumericKey::kSpace;
  if (key == WXK_NUMPAD_MULTIPLY || key == WXK_NUMPAD_ADD || key == WXK_NUMPAD_DIVIDE) return NumericKey::kIgnored;
  if (key == WXK_NONE) return NumericKey::kIgnored;
  // Letters and the punctuation of the main keyboard (its minus, comma and period among them).
  if (key > WXK_SPACE && key < WXK_DELETE) return NumericKey::kIgnored;
  if (key >= 0x80 && key < WXK_START) return NumericKey::kIgnored;
  return NumericKey::kOther;
}

std::u16string ClipboardText() {
  std::u16string text;
  if (!wxTheClipboard->Open()) return text;
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) text = FromWx(data.GetText());
  }
  wxTheClipboard->Close();
  return text;
}

}  // namespace

void InitNumericLocaleFromSystem() {
  // The user's locale as the environment names it, without changing the program's own.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  if (std::setlocale(LC_NUMERIC, "")) {
    const lconv* conv = std::localeconv();
    if (conv && conv->decimal_point) SetNumericLocale(U16(conv->decimal_point), {});
    std::setlocale(LC_NUMERIC, previous.c_str());
  }
}

// --- CFilenameEdit ---

void CPathCompleter::GetCompletions(const wxString& prefix, wxArrayString& res) {
  constexpr std::size_t kMostShown = 200;
  const std::string typed = prefix.utf8_string();
  const std::size_t slash = typed.rfind('/');
  if (slash == std::string::npos) return;  // a name alone names no folder
  const std::string folder = typed.substr(0, slash + 1), start = typed.substr(slash + 1);
  std::error_code ec;
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end && names.size() < kMostShown;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, start.size(), start) != 0 || (name[0] == '.' && start.empty())) continue;
    std::error_code dirError;
    names.push_back(folder + name + (it->is_directory(dirError) ? "/" : ""));
  }
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) res.Add(wxString::FromUTF8(n));
}

CFilenameEdit::CFilenameEdit(wxWindow* parent, wxWindowID id, long style)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, style) {
  // wx's own file name completion does nothing on GTK.
  AutoComplete(new CPathCompleter);
  Bind(wxEVT_SET_FOCUS, &CFilenameEdit::OnSetFocus, this);
  Bind(wxEVT_KILL_FOCUS, &CFilenameEdit::OnKillFocus, this);
  Bind(wxEVT_CHAR_HOOK, &CFilenameEdit::OnCharHook, this);
  Bind(wxEVT_SIZE, &CFilenameEdit::OnSize, this);
  UpdatePathText();
}

void CFilenameEdit::SetPath(const std::u16string& path, bool removeTrailingSlash) {
  m_path = removeTrailingSlash ? CUtilsSystemOps::RemoveTrailingSlash(path) : path;
  UpdatePathText();
}

void CFilenameEdit::UpdatePathText() {
  m_showingFull = false;
  if (m_path.empty()) {
    ChangeValue(QelText(kNoInformation));
    return;
  }
  const auto measure = [this](std::u16string_view text) { return GetTextExtent(ToWx(text)).x; };
  ChangeValue(ToWx(CUtilsGeneral::CompactText(measure, GetClientSize().x, m_path, CUtilsGeneral::kCompactPath)));
}

void CFilenameEdit::OnSetFocus(wxFocusEvent& event) {
  if (IsEditable() || !m_path.empty()) {
    ChangeValue(ToWx(m_path));
    m_showingFull = true;
  }
  event.Skip();
}

void CFilenameEdit::OnKillFocus(wxFocusEvent& event) {
  if (IsEditable() && m_showingFull) m_path = FromWx(GetValue());
  UpdatePathText();
  event.Skip();
}

void CFilenameEdit::OnCharHook(wxKeyEvent& event) {
  if (IsEnterOrEscape(event)) return;  // swallowed: no key, no default button, no closing
  event.Skip();
}

void CFilenameEdit::OnSize(wxSizeEvent& event) {
  if (!m_showingFull) UpdatePathText();
  event.Skip();
}

// --- CEnterEdit ---

CEnterEdit::CEnterEdit(wxWindow* parent, wxWindowID id, const wxString& value, long style)
    : wxTextCtrl(parent, id, value, wxDefaultPosition, wxDefaultSize, style | wxTE_PROCESS_ENTER) {
  Bind(wxEVT_CHAR_HOOK, &CEnterEdit::OnCharHook, this);
  Bind(wxEVT_KILL_FOCUS, &CEnterEdit::OnKillFocus, this);
}

void CEnterEdit::Complete() {
  wxWindow* parent = GetParent();
  if (!parent) return;
  wxCommandEvent event(QEL_EVT_EDIT_COMPLETE, GetId());
  event.SetEventObject(this);
  parent->GetEventHandler()->ProcessEvent(event);
}

void CEnterEdit::OnCharHook(wxKeyEvent& event) {
  // Both stay with the control: the dialog neither closes nor presses its default button.
  const int key = event.GetKeyCode();
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    Complete();
    return;
  }
  if (key == WXK_ESCAPE) return;
  event.Skip();
}

void CEnterEdit::OnKillFocus(wxFocusEvent& event) {
  Complete();
  event.Skip();
}

// --- CNumericEdit ---

CNumericEdit::CNumericEdit(wxWindow* parent, wxWindowID id, const wxString& value, long style)
    : wxTextCtrl(parent, id, value, wxDefaultPosition, wxDefaultSize, style) {
  Bind(wxEVT_KEY_DOWN, &CNumericEdit::OnKeyDown, this);
  Bind(wxEVT_CHAR, &CNumericEdit::OnChar, this);
  Bind(wxEVT_TEXT_PASTE, &CNumericEdit::OnPaste, this);
}

void CNumericEdit::OnChar(wxKeyEvent& event) {
  // A digit key with Shift or AltGr gives another character on many layouts.
  const wxChar c = event.GetUnicodeKey();
  const TYNumericLocale& locale = NumericLocale();
  if (c != WXK_NONE && c >= 0x20 && !(c >= '0' && c <= '9') && c != wxChar(locale.decimalSeparator) &&
      c != wxChar(locale.negativeSign))
    return;
  event.Skip();
}

NumericEditState CNumericEdit::State() const {
  NumericEditState state;
  state.text = FromWx(GetValue());
  long from = 0, to = 0;
  GetSelection(&from, &to);
  state.selStart = static_cast<std::int32_t>(from);
  state.selEnd = static_cast<std::int32_t>(to);
  state.allowNegative = m_allowNegative;
  state.decimals = m_decimals;
  return state;
}

void CNumericEdit::OnKeyDown(wxKeyEvent& event) {
  const NumericKey key = ClassifyKey(event);
  switch (JudgeNumericKey(key, State(), NumericLocale())) {
    case KeyVerdict::kRefuse:
      wxBell();
      return;
    case KeyVerdict::kSwallow:
      return;
    case KeyVerdict::kPass:
      break;
  }
  if (key == NumericKey::kKeypadDecimal) {
    // The keypad gives the layout's character; the edit wants the locale's separator.
    WriteText(ToWx(std::u16string(1, NumericLocale().decimalSeparator)));
    return;
  }
  if (key == NumericKey::kKeypadMinus) {
    WriteText(ToWx(std::u16string(1, NumericLocale().negativeSign)));
    return;
  }
  event.Skip();
}

std::u16string CNumericEdit::GetClipboardNumber() const {
  return NumericPrefix(ClipboardText(), m_allowNegative, m_decimals, NumericLocale());
}

void CNumericEdit::PasteNumber(const std::u16string& number) {
  const NumericPasteResult result = qel::PasteNumber(State(), number, NumericLocale());
  if (result.refused) {
    wxBell();
    return;
  }
  ChangeValue(ToWx(result.text));
  SetInsertionPoint(result.caret);
}

void CNumericEdit::OnPaste(wxClipboardTextEvent&) { PasteNumber(GetClipboardNumber()); }

// --- CComboCompletion ---

CComboCompletion::CComboCompletion(wxWindow* parent, wxWindowID id, long style)
    : wxComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, style | wxCB_DROPDOWN) {
  Bind(wxEVT_CHAR_HOOK, &CComboCompletion::OnCharHook, this);
  Bind(wxEVT_TEXT, &CComboCompletion::OnText, this);
  Bind(wxEVT_KILL_FOCUS, &CComboCompletion::OnKillFocus, this);
}

std::vector<std::u16string> CComboCompletion::Entries() const {
  std::vector<std::u16string> entries;
  for (unsigned i = 0; i < GetCount(); ++i) entries.push_back(FromWx(GetString(i)));
  return entries;
}

int CComboCompletion::GetSelectedIndex() const {
  const int selected = GetSelection();
  if (selected == wxNOT_FOUND && GetCount() > 0) return 0;
  return selected;
}

void CComboCompletion::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  m_complete = key != WXK_DELETE && key != WXK_BACK && key != WXK_NUMPAD_DELETE;
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    Navigate();  // on to the next control instead of closing the dialog
    return;
  }
  event.Skip();
}

void CComboCompletion::OnText(wxCommandEvent& event) {
  event.Skip();
  if (m_inCompletion || !m_complete) return;
  // After the edit has taken the key: changing the text inside its own change is refused.
  CallAfter([this] {
    if (m_inCompletion) return;
    const std::u16string text = FromWx(GetValue());
    long from = 0, to = 0;
    GetSelection(&from, &to);
    const auto length = static_cast<long>(text.size());
    const int found = FindEntryStartingWith(Entries(), text);
    if (found < 0) return;  // the typed text and its selection stay
    m_inCompletion = true;
    SetSelection(found);
    if (to >= length) SetSelection(length, static_cast<long>(GetValue().length()));
    else SetSelection(from, to);
    m_inCompletion = false;
  });
}

void CComboCompletion::OnKillFocus(wxFocusEvent& event) {
  const int chosen = ChooseEntryOnLeave(Entries(), FromWx(GetValue()));
  if (chosen >= 0) {
    m_inCompletion = true;
    SetSelection(chosen);
    m_inCompletion = false;
  }
  event.Skip();
}

}  // namespace qel
