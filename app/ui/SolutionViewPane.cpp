/*
 * Shows the project tree in a panel and hands what the user does there to the pane's logic object.
 * Tree events arrive as wx items, are turned into handles and passed on; the logic works on the
 * tree through an adapter, so it never sees the wx control. Context menus come back from the logic
 * as lines, are shown as a wx menu, and the choice returns to the logic as a command. The adapter,
 * the tree records, the commands and the logic build on each other in that order.
 */
#include "app/ui/SolutionViewPane.h"

#include <wx/menu.h>
#include <wx/sizer.h>

#include "app/QelApp.h"
#include "app/ui/Menus.h"
#include "devres/resources/HalvornLabel.h"
#include "label/Label.h"
#include "project/SolutionDoc.h"

namespace qel {

CSolutionViewPane::CSolutionViewPane(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  m_tree = new CQelTreeCtrl(this, wxID_ANY);
  m_images.reset(CreateSolutionTreeImages());
  m_tree->SetImageList(m_images.get());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_tree, 1, wxEXPAND);
  SetSizer(sizer);

  m_control = std::make_unique<CWxTreeControl>(m_tree);
  m_solutionTree = std::make_unique<CSolutionTree>(*m_control);
  // The document is looked up on each call and not kept, so the pane follows the application when
  // a project is opened or closed; without a document the answer is null.
  m_solutionTree->currentCombination = [] {
    CSolutionDoc* doc = QelGetApp().GetSolutionDoc();
    return doc ? doc->GetCombination() : nullptr;
  };
  m_docCommands = std::make_unique<CSolutionDocCommands>([] { return QelGetApp().GetSolutionDoc(); });
  m_logic = std::make_unique<CSolutionPaneLogic>(*m_solutionTree, *m_docCommands);
  m_logic->showContextMenu = [this](const std::vector<MenuLine>& lines, int x, int y) {
    ShowContextMenu(lines, x, y);
  };
  chooseFromMenu = [this](wxMenu& menu) { return GetPopupMenuSelectionFromUser(menu); };

  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CSolutionViewPane::OnSelChanged, this);
  m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CSolutionViewPane::OnActivated, this);
  m_tree->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &CSolutionViewPane::OnRightClick, this);
  m_tree->Bind(wxEVT_SET_FOCUS, &CSolutionViewPane::OnTreeFocus, this);
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_tree->SetFocus(); });
}

CSolutionViewPane::~CSolutionViewPane() {
  // The records go before the control's items.
  m_logic->SetLocked(true);
  m_solutionTree->Clear();
  // SetImageList does not pass ownership: m_images still owns the list, so the control lets go of
  // it first.
  m_tree->SetImageList(nullptr);
  // Deleted here and not left to the base class, which destroys child windows only after this
  // object's members are gone, when the bound handlers could no longer use them.
  delete m_tree;
}

// Builds a new logic object around the other commands and carries over the callbacks and the lock
// state, so a callback added to the logic must be copied here too. Null returns to the document's
// commands.
void CSolutionViewPane::SetCommands(CProjectItemCommands* commands) {
  auto logic = std::make_unique<CSolutionPaneLogic>(*m_solutionTree, commands ? *commands : *m_docCommands);
  logic->showResourceProperties = m_logic->showResourceProperties;
  logic->activateProjectPane = m_logic->activateProjectPane;
  logic->showContextMenu = m_logic->showContextMenu;
  logic->SetLocked(m_logic->IsLocked());
  m_logic = std::move(logic);
}

bool CSolutionViewPane::RefreshTree() {
  m_solutionTree->Clear();
  m_tree->Refresh();
  return true;
}

bool CSolutionViewPane::UpdateTree(const CHalvornResource* select) {
  m_solutionTree->Update(select);
  m_tree->Refresh();
  return true;
}

void CSolutionViewPane::SelectLabel(CLabel* label, bool verify) {
  // A null label leaves the selection as it is, and verify then works on whatever is selected.
  if (label) m_solutionTree->SelectItem(kResourceLabel, label->GetLayoutAttrs().ID);
  if (!verify) return;
  if (auto* resource = dynamic_cast<::CHalvornLabel*>(m_solutionTree->GetSelectedResource()))
    resource->VerifyResourceUse(nullptr, true);
}

void CSolutionViewPane::ShowContextMenu(const std::vector<MenuLine>& lines, int x, int y) {
  wxMenu menu;
  for (const MenuLine& line : lines) {
    if (line.id == 0)
      menu.AppendSeparator();
    else
      menu.Append(ToWxId(line.id), wxString::FromUTF8(line.text));
  }
  // The enable states of the pane's own table, as the frame's routing would give them.
  for (const MenuLine& line : lines) {
    if (line.id == 0) continue;
    CommandUi ui;
    // With a CommandUi the call only asks for the state; with null, as below, it runs the command.
    m_logic->OnCmdMsg(line.id, &ui);
    menu.Enable(ToWxId(line.id), ui.enabled);
  }
  (void)x;
  (void)y;
  const int chosen = chooseFromMenu ? chooseFromMenu(menu) : wxID_NONE;
  if (chosen == wxID_NONE) return;
  const int id = FromWxId(chosen);
  // The state is asked again after the popup closes, and a command that is disabled by then is not
  // run.
  CommandUi ui;
  if (m_logic->OnCmdMsg(id, &ui) && ui.enabled) m_logic->OnCmdMsg(id, nullptr);
}

void CSolutionViewPane::OnSelChanged(wxTreeEvent& event) {
  // Selection changes made by the code itself are kept from the logic, which would otherwise take
  // them for the user's.
  if (!m_tree->IsChanging()) m_logic->OnSelectionChanged(CWxTreeControl::Handle(event.GetItem()));
  event.Skip();
}

void CSolutionViewPane::OnActivated(wxTreeEvent& event) {
  m_logic->OnDoubleClick(CWxTreeControl::Handle(event.GetItem()));
}

void CSolutionViewPane::OnRightClick(wxTreeEvent& event) {
  const TreeHandle item = CWxTreeControl::Handle(event.GetItem());
  m_logic->OnRightButtonDown(item);
  const wxPoint screen = m_tree->ClientToScreen(event.GetPoint());
  m_logic->OnRightClick(item, screen.x, screen.y);
}

void CSolutionViewPane::OnTreeFocus(wxFocusEvent& event) {
  m_logic->OnTreeFocus();
  event.Skip();
}

}  // namespace qel
