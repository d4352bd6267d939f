/*
 * Hosts the tree window and connects it to CLabelTree, which drives it through the m_control
 * adapter. FillFromLabel clears, fills and enables the tree within one frozen update. Clear(true)
 * leaves that freeze open, and EndUpdate has to close it.
 */
#include "app/ui/LabelTreePane.h"

#include <wx/sizer.h>

#include "label/Label.h"

namespace qel {

CLabelTreePane::CLabelTreePane(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
  m_tree = new CQelTreeCtrl(this, wxID_ANY);
  m_images.reset(CreateLabelTreeImages());
  m_tree->SetImageList(m_images.get());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_tree, 1, wxEXPAND);
  SetSizer(sizer);
  m_control = std::make_unique<CWxTreeControl>(m_tree);
  m_labelTree = std::make_unique<CLabelTree>(*m_control);
  m_tree->Disable();
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
    if (!m_tree->IsChanging()) m_labelTree->OnSelectionChanged(CWxTreeControl::Handle(e.GetItem()));
    e.Skip();
  });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_tree->SetFocus(); });
}

// Listener and notification go first, so deleting the tree reports nothing to a label. The tree is
// deleted here because the panel base would do it after m_images and m_control are gone.
CLabelTreePane::~CLabelTreePane() {
  m_labelTree->SetListener(nullptr);
  m_labelTree->SetNotify(false);
  if (m_frozen) m_tree->Thaw();
  m_tree->SetImageList(nullptr);
  delete m_tree;
}

void CLabelTreePane::SelectField(const CLayoutField* field) {
  m_labelTree->SelectField(field);
}

void CLabelTreePane::AddField(CLayoutField* field, const CLabel* label) {
  m_labelTree->AddField(field, label);
  m_tree->Enable(!(field && label));
}

void CLabelTreePane::Clear(bool keepOff) {
  // wx counts nested Freeze calls; m_frozen keeps one Freeze to one Thaw, even when Clear runs
  // twice.
  if (!m_frozen) {
    m_tree->Freeze();
    m_frozen = true;
  }
  m_labelTree->SetNotify(false);
  m_labelTree->Clear();
  m_tree->Disable();
  if (!keepOff) {
    EndUpdate();
    m_labelTree->SetNotify(true);
  }
}

void CLabelTreePane::EndUpdate() {
  if (m_frozen) {
    m_tree->Thaw();
    m_frozen = false;
  }
}

void CLabelTreePane::FillFromLabel(CLabel* label) {
  Clear(true);
  m_labelTree->Fill(label);
  m_tree->Enable(label != nullptr);
  EndUpdate();
}

}  // namespace qel
