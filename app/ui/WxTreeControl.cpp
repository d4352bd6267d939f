/*
 * Lets the tree logic work with plain handles on a wxTreeCtrl, and draws the image lists that the
 * trees use. A handle is the wx item's own pointer, and 0 stands for the hidden root or for no
 * item, depending on the call. While the code selects or deletes, a counter in the control is
 * raised, so that event handlers can tell these changes from the user's. The image lists are
 * addressed by position, so the order in which their pictures are added matters.
 */
#include "app/ui/WxTreeControl.h"

#include <wx/dcmemory.h>

#include "app/ui/ToolIcons.h"
#include "foundation/ui/WxText.h"

namespace qel {

namespace {

// The tree deletes this object together with its item, but not what data points to; the record
// stays with whoever made it.
class CItemData : public wxTreeItemData {
 public:
  explicit CItemData(void* data) : data(data) {}
  void* data;
};

// Holds off the selection events while the code changes the tree.
struct Changing {
  // A counter and not a flag: with nested scopes the control counts as changing until the
  // outermost one ends.
  explicit Changing(int& counter) : counter(counter) { ++counter; }
  ~Changing() { --counter; }
  int& counter;
};

}  // namespace

CQelTreeCtrl::CQelTreeCtrl(wxWindow* parent, int id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE) {}

int CQelTreeCtrl::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) {
  return GetItemText(a).CmpNoCase(GetItemText(b));
}

CWxTreeControl::CWxTreeControl(CQelTreeCtrl* tree) : m_tree(tree) { m_root = m_tree->AddRoot(""); }

// Handle 0 means the root, so inserting under 0 makes a top level entry. Calls for which the root
// would be a wrong target test for 0 before they come here.
wxTreeItemId CWxTreeControl::Id(TreeHandle item) const {
  return item ? wxTreeItemId(reinterpret_cast<void*>(item)) : m_root;
}

TreeHandle CWxTreeControl::InsertItem(TreeHandle parent, const std::u16string& text, int image, void* data) {
  // The image is given twice, for the normal and for the selected state; otherwise the picture
  // could change on selection.
  const wxTreeItemId id = m_tree->AppendItem(Id(parent), ToWx(text), image, image, new CItemData(data));
  return id.IsOk() ? Handle(id) : 0;
}

void CWxTreeControl::DeleteItem(TreeHandle item) {
  if (!item) return;
  // Deleting the selected item can move the selection and raise an event, which the guard marks as
  // the code's own.
  Changing c(m_tree->m_changing);
  m_tree->Delete(Id(item));
}

void CWxTreeControl::DeleteAllItems() {
  Changing c(m_tree->m_changing);
  // Only the children go: m_root must stay valid, as every handle 0 leads to it.
  m_tree->DeleteChildren(m_root);
}

TreeHandle CWxTreeControl::FirstChild(TreeHandle parent) const {
  wxTreeItemIdValue cookie;
  const wxTreeItemId c = m_tree->GetFirstChild(Id(parent), cookie);
  return c.IsOk() ? Handle(c) : 0;
}

TreeHandle CWxTreeControl::NextSibling(TreeHandle item) const {
  if (!item) return 0;
  const wxTreeItemId n = m_tree->GetNextSibling(Id(item));
  return n.IsOk() ? Handle(n) : 0;
}

TreeHandle CWxTreeControl::Parent(TreeHandle item) const {
  if (!item) return 0;
  const wxTreeItemId p = m_tree->GetItemParent(Id(item));
  // The hidden root is reported as 0, so a walk upward ends at the top level entries.
  return p.IsOk() && p != m_root ? Handle(p) : 0;
}

std::u16string CWxTreeControl::GetText(TreeHandle item) const {
  return item ? FromWx(m_tree->GetItemText(Id(item))) : u"";
}

void CWxTreeControl::SetText(TreeHandle item, const std::u16string& text) {
  if (item) m_tree->SetItemText(Id(item), ToWx(text));
}

int CWxTreeControl::GetImage(TreeHandle item) const { return item ? m_tree->GetItemImage(Id(item)) : -1; }

void CWxTreeControl::SetImage(TreeHandle item, int image) {
  if (!item) return;
  m_tree->SetItemImage(Id(item), image, wxTreeItemIcon_Normal);
  m_tree->SetItemImage(Id(item), image, wxTreeItemIcon_Selected);
}

void* CWxTreeControl::GetData(TreeHandle item) const {
  auto* d = item ? static_cast<CItemData*>(m_tree->GetItemData(Id(item))) : nullptr;
  return d ? d->data : nullptr;
}

void CWxTreeControl::SetBold(TreeHandle item, bool bold) {
  if (item) m_tree->SetItemBold(Id(item), bold);
}

void CWxTreeControl::SortChildren(TreeHandle parent) {
  if (m_tree->GetChildrenCount(Id(parent), false) > 1) m_tree->SortChildren(Id(parent));
}

void CWxTreeControl::Expand(TreeHandle item) {
  if (item && m_tree->ItemHasChildren(Id(item))) m_tree->Expand(Id(item));
}

bool CWxTreeControl::IsExpanded(TreeHandle item) const { return item && m_tree->IsExpanded(Id(item)); }

TreeHandle CWxTreeControl::GetSelection() const {
  const wxTreeItemId s = m_tree->GetSelection();
  return s.IsOk() && s != m_root ? Handle(s) : 0;
}

void CWxTreeControl::Select(TreeHandle item) {
  Changing c(m_tree->m_changing);
  if (!item) {
    m_tree->UnselectAll();
    return;
  }
  m_tree->SelectItem(Id(item));
  // Opens closed parents and scrolls where needed, still under the guard.
  m_tree->EnsureVisible(Id(item));
}

// Calls may nest: off, off, on, on freezes at the first and thaws at the last. An extra on is
// ignored, so the count never falls below zero.
void CWxTreeControl::SetRedraw(bool on) {
  if (!on) {
    if (m_frozen++ == 0) m_tree->Freeze();
  } else if (m_frozen > 0 && --m_frozen == 0) {
    m_tree->Thaw();
  }
}

void CWxTreeControl::Invalidate() { m_tree->Refresh(); }

namespace {

// Draws one picture into a 16 x 16 bitmap with a mask.
template <typename Draw>
wxBitmap Picture(Draw draw) {
  wxBitmap bmp(16, 16, 24);
  {
    // The inner block ends the DC's hold on the bitmap before the mask is made from it. Magenta is
    // the transparent colour, so a drawing must not use it.
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
    dc.Clear();
    draw(dc);
  }
  bmp.SetMask(new wxMask(bmp, wxColour(255, 0, 255)));
  return bmp;
}

void Page(wxDC& dc) {
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(3, 1, 10, 14);
  for (int y = 4; y < 13; y += 3) dc.DrawLine(5, y, 11, y);
}

// The picture with a red cross over it: a resource the project does not use.
wxBitmap Crossed(const wxBitmap& picture) {
  wxImage img = picture.ConvertToImage();
  if (!img.HasAlpha()) img.InitAlpha();
  // Two strokes, each two pixels wide: row 1 colours x = 1 and 2 for the one, 14 and 13 for the
  // other. The alpha is set as well, or the cross would not show on transparent parts.
  for (int i = 1; i < 15; ++i)
    for (int d = 0; d < 2; ++d)
      for (const wxPoint p : {wxPoint(i + d, i), wxPoint(15 - i - d, i)}) {
        if (p.x < 0 || p.x > 15) continue;
        img.SetRGB(p.x, p.y, 200, 0, 0);
        img.SetAlpha(p.x, p.y, 255);
      }
  return wxBitmap(img);
}

// The pictures of the resource kinds: device, label, logo, font, code structure.
constexpr const char* kKindIcons[] = {"tree-device", "tree-label", "tree-logo", "tree-font", "tree-code-structure"};

}  // namespace

// The positions are 0 to 4 for the kinds, 5 to 9 for the same kinds crossed out, 10 for the group
// and 11 for the page with the bolt. The crossed picture of a kind is thus its number plus 5. The
// caller owns the list.
wxImageList* CreateSolutionTreeImages() {
  auto* list = new wxImageList(16, 16, false, 12);
  for (const char* kind : kKindIcons) list->Add(DesignerBitmap(kind));
  for (const char* kind : kKindIcons) list->Add(Crossed(DesignerBitmap(kind)));
  list->Add(DesignerBitmap("tree-group"));
  list->Add(Picture([](wxDC& dc) {
    Page(dc);
    dc.SetPen(wxPen(wxColour(230, 160, 0), 2));
    const wxPoint bolt[] = {{11, 1}, {7, 8}, {11, 8}, {6, 15}};
    dc.DrawLines(4, bolt);
  }));
  return list;
}

wxImageList* CreateLabelTreeImages() {
  auto* list = new wxImageList(16, 16, false, 10);
  list->Add(DesignerBitmap("tree-label"));
  // The field groups 1 to 9: weight, price, date, code, text, special text, number,
  // special number, graphic.
  for (const char* group : {"field-weight", "field-price", "field-date", "field-code", "field-text",
                            "field-special-text", "field-number", "field-special-number", "field-graphic"})
    list->Add(DesignerBitmap(group));
  return list;
}

}  // namespace qel
