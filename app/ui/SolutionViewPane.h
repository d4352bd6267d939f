#pragma once
// CSolutionViewPane: the project pane's window, the project tree in a wxTreeCtrl, with its
// notifications and context menus passed to the pane's logic (app/SolutionPane.h).
#include <wx/panel.h>

#include <functional>
#include <memory>

#include "app/SolutionPane.h"
#include "app/ui/WxTreeControl.h"

class wxMenu;

namespace qel {

class CLabel;

class CSolutionViewPane : public wxPanel, public CCommandStop {
 public:
  explicit CSolutionViewPane(wxWindow* parent);
  ~CSolutionViewPane() override;

  // The main frame's calls.
  bool RefreshTree();
  bool UpdateTree(const CHalvornResource* select);
  void SelectLabel(CLabel* label, bool verify);
  void SetLocked(bool locked) { m_logic->SetLocked(locked); }

  bool OnCmdMsg(int id, CommandUi* update) override { return m_logic->OnCmdMsg(id, update); }

  CSolutionTree& Tree() { return *m_solutionTree; }
  CSolutionPaneLogic& Logic() { return *m_logic; }
  CQelTreeCtrl* TreeCtrl() const { return m_tree; }
  // The model operations the commands reach; by default the application's project document.
  void SetCommands(CProjectItemCommands* commands);

  // How a context menu is shown: by default as a popup; the answer is the chosen wx id or
  // wxID_NONE. The tests answer it themselves.
  std::function<int(wxMenu&)> chooseFromMenu;
  void ShowContextMenu(const std::vector<MenuLine>& lines, int x, int y);

 private:
  void OnSelChanged(wxTreeEvent& event);
  void OnActivated(wxTreeEvent& event);
  void OnRightClick(wxTreeEvent& event);
  void OnTreeFocus(wxFocusEvent& event);

  CQelTreeCtrl* m_tree = nullptr;
  std::unique_ptr<wxImageList> m_images;
  std::unique_ptr<CWxTreeControl> m_control;
  std::unique_ptr<CSolutionTree> m_solutionTree;
  std::unique_ptr<CSolutionDocCommands> m_docCommands;
  std::unique_ptr<CSolutionPaneLogic> m_logic;
};

}  // namespace qel
