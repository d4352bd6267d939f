/*
 * Joins a tool bar and a multi-line edit to the logic that moves text between the edit and a
 * layout field. Typing is reported to the logic, and the text is applied on the apply command or
 * when the edit loses the focus. Tool bar clicks and enable queries go through the same OnCmdMsg
 * that the command router calls, so both ways behave alike. The logic reaches the edit through an
 * adapter, which has to exist before it.
 */
#include "app/ui/TextEditPane.h"

#include <wx/artprov.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/CommandIds.h"
#include "app/ui/Menus.h"
#include "foundation/ui/WxText.h"

namespace qel {

class CTextEditPane::CEditAdapter : public CTextEditControl {
 public:
  explicit CEditAdapter(wxTextCtrl* edit) : m_edit(edit) {}
  std::u16string GetText() const override { return FromWx(m_edit->GetValue()); }
  // ChangeValue sends no wxEVT_TEXT, whereas SetValue would, and the logic would then take its own
  // text for typing by the user.
  void SetText(const std::u16string& text) override { m_edit->ChangeValue(ToWx(text)); }
  void Enable(bool on) override { m_edit->Enable(on); }
  bool IsEnabled() const override { return m_edit->IsEnabled(); }

 private:
  wxTextCtrl* m_edit;
};

namespace {

// The two buttons' pictures: a tick and a circular arrow.
wxBitmap ApplyIcon() {
  wxBitmap b = wxArtProvider::GetBitmap(wxART_TICK_MARK, wxART_TOOLBAR, wxSize(16, 16));
  // Without a picture from the art provider the tool gets a blank bitmap of the same size.
  return b.IsOk() ? b : wxBitmap(16, 16);
}
wxBitmap RefreshIcon() {
  wxBitmap b = wxArtProvider::GetBitmap(wxART_REDO, wxART_TOOLBAR, wxSize(16, 16));
  return b.IsOk() ? b : wxBitmap(16, 16);
}

}  // namespace

CTextEditPane::CTextEditPane(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  m_tools = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT);
  m_tools->SetToolBitmapSize(wxSize(16, 15));
  m_tools->AddTool(ToWxId(kApply), wxEmptyString, ApplyIcon());
  m_tools->AddSeparator();
  m_tools->AddTool(ToWxId(kRefresh), wxEmptyString, RefreshIcon(), wxString("Refresh"));
  m_tools->Realize();
  m_edit = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxTE_MULTILINE | wxTE_PROCESS_TAB | wxHSCROLL | wxVSCROLL);
  m_edit->Disable();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_tools, 0, wxEXPAND);
  sizer->Add(m_edit, 1, wxEXPAND);
  SetSizer(sizer);

  m_adapter = std::make_unique<CEditAdapter>(m_edit);
  m_logic = std::make_unique<CTextEditLogic>(m_adapter.get());

  m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_logic->OnEditChanged(); });
  m_edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    m_logic->OnApply();
    // The native control needs its focus events, so the event goes on after the apply.
    e.Skip();
  });
  // Escape and Tab do nothing in the edit; every other key is the edit's.
  m_edit->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) return;
    e.Skip();
  });
  m_edit->Bind(wxEVT_CHAR, [](wxKeyEvent& e) {
    // wxTE_PROCESS_TAB makes Tab arrive here as a character instead of moving the focus; not
    // skipping it keeps it out of the text.
    if (e.GetKeyCode() == WXK_TAB) return;
    e.Skip();
  });
  m_tools->Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { OnCmdMsg(FromWxId(e.GetId()), nullptr); });
  m_tools->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
    CommandUi ui;
    if (OnCmdMsg(FromWxId(e.GetId()), &ui)) e.Enable(ui.enabled);
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_edit->SetFocus(); });
}

CTextEditPane::~CTextEditPane() {
  // No apply while the windows go.
  m_logic->SetField(nullptr);
}

// Returns true when the pane claims the command, false to leave it to others. With update set it
// only fills in the enable state and changes nothing. Apply and refresh are claimed whatever has
// the focus, the edit commands only while the edit has it.
bool CTextEditPane::OnCmdMsg(int id, CommandUi* update) {
  if (id == kApply || id == kRefresh) {
    if (update)
      update->enabled = m_logic->CommandsEnabled();
    else if (id == kApply)
      m_logic->OnApply();
    else
      m_logic->OnRefresh();
    return true;
  }
  // While the edit has the focus, the text takes these.
  if (wxWindow::FindFocus() != m_edit) return false;
  switch (id) {
    case cmd::kEditClear:
    case cmd::kEditCopy:
    case cmd::kEditCut:
    case cmd::kEditPaste:
    case cmd::kEditSelectAll: break;
    default: return false;
  }
  if (update) {
    // Copy, cut and paste depend on the selection or the clipboard; clear and select all need only
    // an editable text.
    update->enabled = id == cmd::kEditCopy ? m_edit->CanCopy()
                      : id == cmd::kEditCut ? m_edit->CanCut()
                      : id == cmd::kEditPaste ? m_edit->CanPaste()
                                              : m_edit->IsEditable();
    return true;
  }
  long from = 0, to = 0;
  switch (id) {
    case cmd::kEditClear:
      m_edit->GetSelection(&from, &to);
      // Without a selection, clear deletes the character after the caret: a caret at 5 gives the
      // range 5 to 6. At the end of an 8 character text the range is 8 to 9, past the last
      // position, and nothing is removed.
      if (from == to) to = from + 1;
      if (to <= m_edit->GetLastPosition()) m_edit->Remove(from, to);
      break;
    case cmd::kEditCopy: m_edit->Copy(); break;
    case cmd::kEditCut: m_edit->Cut(); break;
    case cmd::kEditPaste: m_edit->Paste(); break;
    default: m_edit->SelectAll(); break;
  }
  return true;
}

}  // namespace qel
