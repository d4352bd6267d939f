/*
 * Keeps a tree control in step with a combination's resources by comparing stored records with
 * what the combination lists now. SetCombination drives it: BeginPass caches the lookups,
 * BuildGroups fills an empty tree, RemoveStaleItems prunes, AddNewItems merges in what is missing,
 * and EndPass drops the caches. Each item has a record in m_records under its handle, and the
 * control holds only a raw pointer to it, so items and records have to come and go together.
 * Records name resources by uid rather than by pointer, so a resource that is gone is simply not
 * found.
 */
#include "app/SolutionTree.h"

#include <cstdio>

#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "project/Combination.h"

namespace qel {

namespace {

// The root groups in their fixed order; fonts only for the families that have device fonts.
constexpr ResourceKind kRootKinds[] = {kResourceLabel, kResourceLogo, kResourceFont, kResourceCode, kResourceDevice};

bool ShowsFontGroup(const CCombination& c) {
  const DeviceType t = c.GetDeviceType();
  return t == 2 || t == 6;
}

// Zero padding keeps text order equal to number order while the numbers fit the width: with
// "%04d", 12 and 100 become "0012" and "0100", whereas an unpadded "100" would sort ahead of "12".
// A longer number is not cut, so 123 under "%02d" gives "123".
std::u16string Numbered(const char* format, std::int32_t number, const std::u16string& name) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, static_cast<int>(number));
  return Utf8ToUtf16(buffer) + u"." + name;
}

bool IsSubGroupKind(ResourceKind kind) {
  return kind == kResourceLogo || kind == kResourceFont || kind == kResourceCode;
}

}  // namespace

// Rule out -1 before adding kImgCrossed: -1 + 5 is 4, the code picture.
int KindImage(ResourceKind kind) {
  switch (kind) {
    case kResourceDevice: return kImgDevice;
    case kResourceLabel: return kImgLabel;
    case kResourceLogo: return kImgLogo;
    case kResourceFont: return kImgFont;
    case kResourceCode: return kImgCode;
    default: return -1;
  }
}

std::u16string GroupText(ResourceKind kind) {
  switch (kind) {
    case kResourceLabel: return LoadQelString(1144);
    case kResourceLogo: return LoadQelString(1160);
    case kResourceFont: return LoadQelString(1093);
    case kResourceCode: return LoadQelString(1017);
    case kResourceDevice: return LoadQelString(1054);
    default: return {};
  }
}

CSolutionTree::CSolutionTree(CTreeControl& tree) : m_tree(tree) {}

CSolutionTree::~CSolutionTree() = default;

// Pruning runs before adding, so that MergeItems and FindGroupItem meet only items that still
// hold. A null combination is stored and ends the call with the items left as they are; lookups by
// uid then find nothing.
TreeHandle CSolutionTree::SetCombination(CCombination* combination, bool expandNew) {
  m_combination = combination;
  if (!combination) return 0;
  BeginPass();
  // The root groups are built once and then stay, since RemoveStaleItems removes only groups that
  // have a parentUid. The device type is therefore consulted again only after Clear.
  if (!m_tree.FirstChild(0)) BuildGroups();
  RemoveStaleItems(m_tree.FirstChild(0));
  AddNewItems(m_tree.FirstChild(0), expandNew);
  EndPass();
  if (activeLabel) {
    if (CLabel* label = activeLabel()) SelectItem(kResourceLabel, label->GetLayoutAttrs().ID);
  }
  return m_tree.FirstChild(0);
}

TreeHandle CSolutionTree::SetCombinationList(const std::vector<CCombination*>* list, bool expandNew) {
  if (!list || list->empty()) return 0;
  return SetCombination(list->front(), expandNew);
}

// Redrawing is off during the pass, and the Invalidate at the end paints the result. The selection
// comes after the pass because the item for select may only just have been created; when found, it
// replaces the active label's selection.
void CSolutionTree::Update(const CHalvornResource* select) {
  m_tree.SetRedraw(false);
  SetCombination(currentCombination ? currentCombination() : nullptr, false);
  if (select) SelectItem(select->GetKind(), select->GetNumber());
  m_tree.SetRedraw(true);
  m_tree.Invalidate();
}

// The items go first, so the control holds no item whose data pointer leads to a freed record.
void CSolutionTree::Clear() {
  m_tree.DeleteAllItems();
  m_records.clear();
}

CTreeItem* CSolutionTree::GetItemData(TreeHandle item) const {
  auto it = m_records.find(item);
  return it == m_records.end() ? nullptr : it->second.get();
}

CTreeItem* CSolutionTree::GetSelectedItemData() const { return GetItemData(m_tree.GetSelection()); }

// Walks all records, because the number is only the low half of the uid: uid 0x00020005 matches
// number 5. Items under a label have a parentUid and are passed over. With several matches the
// last one in handle order stays selected and is returned; with none the selection is unchanged
// and the result is 0.
TreeHandle CSolutionTree::SelectItem(ResourceKind kind, std::int32_t number) {
  TreeHandle found = 0;
  for (const auto& [handle, record] : m_records) {
    if (record->parentUid != 0 || record->IsGroup() || record->kind != kind) continue;
    if (static_cast<std::int32_t>(record->uid & 0xFFFFu) != (number & 0xFFFF)) continue;
    m_tree.Select(handle);
    found = handle;
  }
  return found;
}

TreeHandle CSolutionTree::SelectLabel(const CLabel* label) {
  if (!label || !Live() || label->GetLayoutAttrs().ID == 0) return 0;
  return SelectItem(kResourceLabel, label->GetLayoutAttrs().ID);
}

// Inside a pass the answer comes from m_byUid alone, outside it from the combination, and there
// only if Live still yields one.
CHalvornResource* CSolutionTree::FindResource(ResourceUid uid) const {
  if (m_inPass) {
    auto it = m_byUid.find(uid);
    return it == m_byUid.end() ? nullptr : it->second;
  }
  CCombination* c = Live();
  return c ? c->FindResourceByUid(uid) : nullptr;
}

CCombination* CSolutionTree::Live() const {
  // The project may have closed since the last pass: its combination is then no longer
  // the current one and is not touched.
  if (!m_inPass && currentCombination && currentCombination() != m_combination) return nullptr;
  return m_combination;
}

// Needs a non-null m_combination. m_inPass is set last, once the index is filled, because from
// then on FindResource no longer asks the combination.
void CSolutionTree::BeginPass() {
  m_byUid.clear();
  m_used.clear();
  ResourceList all;
  m_combination->ListResources(all, kResourceAny, true);
  // The first of equal uids, as the combination's own lookup finds it.
  for (CHalvornResource* r : all) m_byUid.emplace(r->GetUniqueId(), r);
  m_inPass = true;
}

// The caches hold bare resource pointers, which are good only while the combination does not
// change, so they must not outlive the pass.
void CSolutionTree::EndPass() {
  m_inPass = false;
  m_byUid.clear();
  m_used.clear();
}

// Replaces the contents of list. In a pass the first request for a label stores everything it
// uses, and later requests are filtered from that result, so its font, logo and code groups cost
// one walk instead of three.
void CSolutionTree::ListUsed(ResourceList& list, const CHalvornResource* label, ResourceKind kind) const {
  list.clear();
  if (!m_inPass) {
    m_combination->ListUsedResources(list, label, kind, true);
    return;
  }
  auto it = m_used.find(label);
  if (it == m_used.end()) {
    ResourceList any;
    m_combination->ListUsedResources(any, label, kResourceAny, true);
    it = m_used.emplace(label, std::move(any)).first;
  }
  for (CHalvornResource* r : it->second)
    if (kind == kResourceAny || r->GetKind() == kind) list.push_back(r);
}

CHalvornResource* CSolutionTree::GetSelectedResource() const {
  const CTreeItem* r = GetSelectedItemData();
  if (!r || r->IsGroup()) return nullptr;
  return FindResource(r->uid);
}

// Appends to list and returns how many were added; entries already there are not counted. *parent
// is written as soon as there is a selection in a live combination, even if the resource is then
// not found and 0 is returned.
size_t CSolutionTree::GetSelectedResources(ResourceList& list, bool withStandard, CHalvornResource** parent) const {
  const CTreeItem* r = GetSelectedItemData();
  if (!r || !Live()) return 0;
  if (parent) *parent = r->parentUid ? FindResource(r->parentUid) : nullptr;
  if (!r->IsGroup()) {
    CHalvornResource* res = FindResource(r->uid);
    if (!res) return 0;
    list.push_back(res);
    return 1;
  }
  ResourceList kind;
  m_combination->ListResources(kind, r->kind, withStandard);
  list.insert(list.end(), kind.begin(), kind.end());
  return kind.size();
}

// text and image are written only when the result is true. A font without a file gets picture 3 +
// 5 = 8, a logo 2 + 5 = 7. The lookup goes by uid, so a group's record is not meant for this
// method.
bool CSolutionTree::GetItemTextAndImage(const CTreeItem* record, std::u16string& text, int& image) const {
  if (!record || !Live()) return false;
  CHalvornResource* r = FindResource(record->uid);
  if (!r) return false;
  const std::u16string name = r->GetName();
  switch (r->GetKind()) {
    case kResourceLabel: {
      auto* label = dynamic_cast<::CHalvornLabel*>(r);
      text = (label ? label->GetNumberText() : u"") + u"." + name;
      image = label && label->GetDependence() > 0 ? kImgLabelDependent : kImgLabel;
      break;
    }
    case kResourceFont: {
      text = Numbered("%02d", r->GetNumber(), name);
      // A font or logo whose file is not known counts as missing, as the label's
      // dependence count has it.
      auto* font = dynamic_cast<CHalvornFont*>(r);
      image = font && !font->HasFileName() ? kImgFont + kImgCrossed : kImgFont;
      break;
    }
    case kResourceLogo: {
      text = Numbered("%04d", r->GetNumber(), name);
      auto* logo = dynamic_cast<CHalvornLogo*>(r);
      image = logo && !logo->HasFileName() ? kImgLogo + kImgCrossed : kImgLogo;
      break;
    }
    default:
      text = name;
      image = KindImage(r->GetKind());
      // KindImage gives -1 for a kind without a picture; the device picture stands in so that no
      // negative index reaches the control.
      if (image < 0) image = kImgDevice;
  }
  return true;
}

// An item counts as a group here when its uid finds no resource, which a stale resource item would
// also satisfy; AddUsedGroups asks only after the stale items have been removed.
TreeHandle CSolutionTree::FindGroupItem(TreeHandle item, ResourceKind kind) const {
  TreeHandle found = 0;
  for (TreeHandle c = m_tree.FirstChild(item); c; c = m_tree.NextSibling(c)) {
    const CTreeItem* r = GetItemData(c);
    if (r && r->kind == kind && !FindResource(r->uid)) found = c;
  }
  return found;
}

// The control gets the raw pointer before m_records takes ownership. Moving the unique_ptr does
// not move the record, so the pointer stays good. If the control returns 0, no entry is made and
// the record is freed on return.
TreeHandle CSolutionTree::AddItem(std::unique_ptr<CTreeItem> record, const std::u16string& text, int image,
                                  TreeHandle parent) {
  const TreeHandle h = m_tree.InsertItem(parent, text, image, record.get());
  if (h) m_records[h] = std::move(record);
  return h;
}

TreeHandle CSolutionTree::InsertGroupItem(ResourceKind kind, const CHalvornResource* parent, int image,
                                          TreeHandle parentItem) {
  auto record = std::make_unique<CTreeItem>();
  record->kind = kind;
  record->parentUid = parent ? parent->GetUniqueId() : 0;
  return AddItem(std::move(record), GroupText(kind), image, parentItem);
}

// Children go first: deleting the item in the control takes its subtree along, and their entries
// in m_records would stay behind under dead handles. The record is erased last, so the item's data
// pointer is good as long as the item exists.
void CSolutionTree::RemoveItem(TreeHandle item) {
  // The records of the whole subtree go with it.
  DeleteChildItems(item);
  m_tree.DeleteItem(item);
  m_records.erase(item);
}

// The next sibling is read before RemoveItem, since c is a dead handle afterwards. RemoveItem
// calls back here, so the two together clear a subtree of any depth.
void CSolutionTree::DeleteChildItems(TreeHandle item) {
  for (TreeHandle c = m_tree.FirstChild(item); c;) {
    const TreeHandle next = m_tree.NextSibling(c);
    RemoveItem(c);
    c = next;
  }
}

// Groups start crossed out, labels for example as 1 + 5 = 6. Later in the same pass
// UpdateGroupImage gives the plain picture to those with a count above 0.
void CSolutionTree::BuildGroups() {
  for (ResourceKind kind : kRootKinds) {
    if (kind == kResourceFont && !ShowsFontGroup(*m_combination)) continue;
    InsertGroupItem(kind, nullptr, KindImage(kind) + kImgCrossed, 0);
  }
}

size_t CSolutionTree::UsedCount(const CHalvornResource* label, ResourceKind kind) const {
  ResourceList used;
  ListUsed(used, label, kind);
  return used.size();
}

// A label gets a subgroup only for a kind it uses. The new group is filled at once, so AddNewItems
// need not visit it in the same pass.
void CSolutionTree::AddSubGroup(TreeHandle labelItem, const CHalvornResource* label, ResourceKind kind) {
  const size_t count = label ? UsedCount(label, kind) : m_combination->CountResources(kind, false);
  if (label && count < 1) return;
  const TreeHandle group =
      InsertGroupItem(kind, label, KindImage(kind) + (count >= 1 ? 0 : kImgCrossed), labelItem);
  if (group) FillGroup(group, label, kind);
}

void CSolutionTree::AddLabelSubGroups(TreeHandle labelItem, const CHalvornResource* label) {
  AddSubGroup(labelItem, label, kResourceFont);
  AddSubGroup(labelItem, label, kResourceLogo);
  AddSubGroup(labelItem, label, kResourceCode);
}

// Returns the last item added in list order, which after sorting need not be the last child. The
// recursion through AddLabelSubGroups stops after one level, because the groups it fills hold
// fonts, logos or codes and no labels.
TreeHandle CSolutionTree::FillGroup(TreeHandle group, const CHalvornResource* parent, ResourceKind kind) {
  ResourceList list;
  if (parent) {
    if (kind == kResourceDevice)
      parent->GetUsers(list, kind, true);
    else
      ListUsed(list, parent, kind);
  } else {
    m_combination->ListResources(list, kind, true);
  }
  TreeHandle last = 0;
  for (CHalvornResource* r : list) {
    if (r->GetInternal()) continue;
    auto record = std::make_unique<CTreeItem>();
    record->kind = kind;
    record->parentUid = parent ? parent->GetUniqueId() : 0;
    record->uid = r->GetUniqueId();
    std::u16string text;
    int image = 0;
    // Must come after uid is set, since the lookup goes by it, and before the record is moved into
    // AddItem.
    GetItemTextAndImage(record.get(), text, image);
    if (r->GetKind() == kResourceLabel) {
      record->kind = kResourceLabel;
      last = AddItem(std::move(record), text, image, group);
      if (last) AddLabelSubGroups(last, r);
    } else {
      last = AddItem(std::move(record), text, image, group);
    }
  }
  m_tree.SortChildren(group);
  return last;
}

// Returns the count by which RemoveStaleItems decides whether the group keeps its children. A logo
// group shows 2 when the count is above 0 and 2 + 5 = 7 when it is 0.
size_t CSolutionTree::UpdateGroupImage(TreeHandle item, const CTreeItem& record) {
  size_t count = 0;
  switch (record.kind) {
    case kResourceDevice:
    case kResourceLabel:
      count = m_combination->CountResources(record.kind, false);
      break;
    case kResourceLogo:
    case kResourceFont:
    case kResourceCode:
      if (record.parentUid) {
        const CHalvornResource* label = FindResource(record.parentUid);
        if (!label) return 0;  // its label is gone: the picture stays
        count = UsedCount(label, record.kind);
      } else {
        count = m_combination->CountResources(record.kind, false);
      }
      break;
    default:
      return 0;
  }
  m_tree.SetImage(item, KindImage(record.kind) + (count > 0 ? 0 : kImgCrossed));
  return count;
}

// A child goes only if neither its own uid nor its parentUid finds a resource, so a subgroup,
// whose uid is 0, stays while its label exists.
void CSolutionTree::RemoveOrphanItems(TreeHandle item) {
  for (TreeHandle c = m_tree.FirstChild(item); c;) {
    const TreeHandle next = m_tree.NextSibling(c);
    const CTreeItem* r = GetItemData(c);
    if (r && !FindResource(r->uid) && !FindResource(r->parentUid)) {
      RemoveItem(c);
    } else if (m_tree.HasChildren(c)) {
      RemoveOrphanItems(c);
    }
    c = next;
  }
}

// Works from the leaves up, so a group is judged after its children have been checked.
void CSolutionTree::RemoveStaleItems(TreeHandle item) {
  while (item) {
    if (m_tree.HasChildren(item)) RemoveStaleItems(m_tree.FirstChild(item));
    // Read before any removal, because item itself may be gone at the end of this round.
    const TreeHandle next = m_tree.NextSibling(item);
    const CTreeItem* r = GetItemData(item);
    if (!r) {
      item = next;
      continue;
    }
    if (!r->IsGroup()) {
      CHalvornResource* res = FindResource(r->uid);
      bool stays = res != nullptr;
      // Under a label it is not enough that the resource exists: the label must exist too and
      // still use it.
      if (stays && r->parentUid) {
        CHalvornResource* label = FindResource(r->parentUid);
        stays = label && res->IsUsedBy(label);
      }
      if (!stays) RemoveItem(item);
    } else {
      const CTreeItem record = *r;
      // An empty subgroup of a label disappears, while an empty root group only loses its children
      // and stays, crossed out.
      if (UpdateGroupImage(item, record) == 0) {
        DeleteChildItems(item);
        if (record.parentUid) RemoveItem(item);
      } else {
        RemoveOrphanItems(item);
      }
    }
    item = next;
  }
}

// AddSubGroup fills a group with all resources of its kind, so for a label with two new logos the
// first creates the group and the second finds it there and is skipped.
void CSolutionTree::AddUsedGroups(TreeHandle labelItem, const CHalvornResource* label) {
  ResourceList used;
  ListUsed(used, label, kResourceAny);
  for (CHalvornResource* r : used) {
    const ResourceKind kind = r->GetKind();
    if (!IsSubGroupKind(kind) || FindGroupItem(labelItem, kind)) continue;
    AddSubGroup(labelItem, label, kind);
  }
}

// Children are visited first, so subgroups added in this round are not walked again. SortChildren
// reorders only what lies below item, which leaves the walk along NextSibling undisturbed; the
// root level is not sorted and keeps the order of kRootKinds.
void CSolutionTree::AddNewItems(TreeHandle item, bool expandNew) {
  while (item) {
    if (m_tree.HasChildren(item)) AddNewItems(m_tree.FirstChild(item), expandNew);
    const CTreeItem* r = GetItemData(item);
    if (r) {
      const CTreeItem record = *r;
      ResourceList list;
      if (record.IsGroup()) {
        if (!record.parentUid) {
          m_combination->ListResources(list, record.kind, false);
        } else if (const CHalvornResource* label = FindResource(record.parentUid)) {
          ListUsed(list, label, record.kind);
        }
      } else if (record.kind == kResourceLabel && !record.parentUid) {
        // For a label item list stays empty: its missing subgroups are added here, and MergeItems
        // then has nothing to add.
        if (const CHalvornResource* label = FindResource(record.uid)) AddUsedGroups(item, label);
      }
      MergeItems(item, expandNew, list, record.parentUid);
      m_tree.SortChildren(item);
    }
    item = m_tree.NextSibling(item);
  }
}

// Items are matched by uid. Groups are kept out of shown because they all have uid 0.
void CSolutionTree::MergeItems(TreeHandle parent, bool expandNew, const ResourceList& list, ResourceUid parentUid) {
  std::map<ResourceUid, TreeHandle> shown;
  for (TreeHandle c = m_tree.FirstChild(parent); c; c = m_tree.NextSibling(c))
    if (const CTreeItem* r = GetItemData(c); r && !r->IsGroup()) shown[r->uid] = c;
  for (CHalvornResource* res : list) {
    const ResourceUid uid = res->GetUniqueId();
    if (auto it = shown.find(uid); it != shown.end()) {
      std::u16string text;
      int image = 0;
      if (GetItemTextAndImage(GetItemData(it->second), text, image)) {
        if (m_tree.GetText(it->second) != text) m_tree.SetText(it->second, text);
        if (m_tree.GetImage(it->second) != image) m_tree.SetImage(it->second, image);
      }
      continue;
    }
    auto record = std::make_unique<CTreeItem>();
    record->uid = uid;
    // A label keeps parentUid 0, which AddNewItems and SelectItem require before they treat an
    // item as a label of the root group.
    if (res->GetKind() == kResourceLabel) {
      record->kind = kResourceLabel;
    } else {
      record->kind = res->GetKind();
      record->parentUid = parentUid;
    }
    std::u16string text;
    int image = 0;
    GetItemTextAndImage(record.get(), text, image);
    const TreeHandle added = AddItem(std::move(record), text, image, parent);
    if (!added) continue;
    // Entered at once, so a uid that occurs twice in list gets one item; the second occurrence
    // takes the branch for shown items.
    shown[uid] = added;
    // expandNew opens the group that received the item, not the item itself, and a new label does
    // not open its group.
    if (res->GetKind() == kResourceLabel)
      AddLabelSubGroups(added, res);
    else if (expandNew)
      m_tree.Expand(parent);
  }
}

}  // namespace qel
