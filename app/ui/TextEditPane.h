#pragma once
// CTextEditPane: the text editor pane's window — a small tool bar (apply, refresh) over a
// multi-line edit — on the logic of app/TextEditPane.h. While the edit has the focus the
// pane claims the clipboard and delete commands, so Delete or Ctrl+C act on the text, not
// on the label.
#include <wx/panel.h>

#include <memory>

#include "app/CommandRouter.h"
#include "app/TextEditPane.h"

class wxTextCtrl;
class wxToolBar;

namespace qel {

class CTextEditPane : public wxPanel, public CCommandStop {
 public:
  // The edit and the tree windows carry no command ids: the frame's enable pass would take
  // them for commands nobody handles.
  static constexpr int kApply = 32943, kRefresh = 32944;
  explicit CTextEditPane(wxWindow* parent);
  ~CTextEditPane() override;

  void SetField(CLayoutField* field) { m_logic->SetField(field); }
  CLayoutField* GetField() const { return m_logic->GetField(); }
  void OnRefresh() { m_logic->OnRefresh(); }
  bool OnApply() { return m_logic->OnApply(); }

  bool OnCmdMsg(int id, CommandUi* update) override;

  wxTextCtrl* Edit() const { return m_edit; }
  wxToolBar* Tools() const { return m_tools; }

 private:
  class CEditAdapter;
  wxToolBar* m_tools = nullptr;
  wxTextCtrl* m_edit = nullptr;
  std::unique_ptr<CEditAdapter> m_adapter;
  std::unique_ptr<CTextEditLogic> m_logic;
};

}  // namespace qel
