#pragma once
// CSolutionTree: the resources of one combination as a tree — five root groups (labels,
// logos, fonts, code structures, devices), and under every label the logos, fonts and code
// structures it uses. An update pass brings the items in line with the combination as a
// diff: stale items go, new ones come, texts and pictures are set again, existing levels are
// sorted; nothing is rebuilt that still holds. The items live in a CTreeControl.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/TreeControl.h"
#include "devres/resources/ResourceKind.h"
#include "devres/resources/ResourceOwner.h"

class CCombination;
class CHalvornResource;

namespace qel {

class CLabel;

// The record behind every item.
struct CTreeItem {
  ResourceKind kind = 0;     // a group's kind, or the resource's
  ResourceUid parentUid = 0;  // the label the item stands under; 0 in the root groups
  ResourceUid uid = 0;        // the resource; 0 for a group
  bool IsGroup() const { return uid == 0; }
};

// Pictures of the image strip (16 x 16, twelve of them).
enum TreeImage : int {
  kImgDevice = 0, kImgLabel = 1, kImgLogo = 2, kImgFont = 3, kImgCode = 4,
  kImgCrossed = 5,  // + the picture above: the crossed-out form
  kImgLabelDependent = 11
};
// The kind's picture (0..4), -1 for other kinds.
int KindImage(ResourceKind kind);
// The group text of a kind (strings 1144, 1160, 1093, 1017, 1054).
std::u16string GroupText(ResourceKind kind);

class CSolutionTree {
 public:
  explicit CSolutionTree(CTreeControl& tree);
  ~CSolutionTree();
  CSolutionTree(const CSolutionTree&) = delete;
  CSolutionTree& operator=(const CSolutionTree&) = delete;

  // Where Update finds the combination, and the label of the active label document (for
  // the selection after a pass); either may be unset.
  std::function<CCombination*()> currentCombination;
  std::function<CLabel*()> activeLabel;

  // Stores the combination and, unless null, runs the update pass; the first root item.
  TreeHandle SetCombination(CCombination* combination, bool expandNew);
  CCombination* GetCombination() const { return m_combination; }
  // SetCombination with the list's first combination; 0 and no change for none or an empty list.
  TreeHandle SetCombinationList(const std::vector<CCombination*>* list, bool expandNew);
  // The pass on currentCombination, then the resource (if any) selected.
  void Update(const CHalvornResource* select);
  // Every item and record goes; the combination stays.
  void Clear();

  CTreeItem* GetItemData(TreeHandle item) const;
  CTreeItem* GetSelectedItemData() const;
  // Selects the root-group resource of the kind whose uid has the number in its low 16 bits.
  TreeHandle SelectItem(ResourceKind kind, std::int32_t number);
  TreeHandle SelectLabel(const CLabel* label);
  CHalvornResource* GetSelectedResource() const;
  // A resource item: itself (1). A group: every resource of its kind in the combination.
  // *parent: the label the item stands under, or null. 0 without selection or combination.
  size_t GetSelectedResources(ResourceList& list, bool withStandard, CHalvornResource** parent) const;
  CHalvornResource* FindResource(ResourceUid uid) const;
  bool GetItemTextAndImage(const CTreeItem* record, std::u16string& text, int& image) const;
  // The last child of item that is a group of the kind.
  TreeHandle FindGroupItem(TreeHandle item, ResourceKind kind) const;

  void SetLocked(bool locked) { m_locked = locked; }
  bool IsLocked() const { return m_locked; }
  void SetActivatesPane(bool on) { m_activatesPane = on; }
  bool ActivatesPane() const { return m_activatesPane; }
  // Whether a right click in the tree drives the properties pane (through the pane's
  // activation); off for a tree outside the project pane.
  void SetPropertyGridLink(bool on) { m_activatesPane = on; }

  CTreeControl& Control() { return m_tree; }
  size_t RecordCount() const { return m_records.size(); }

 private:
  TreeHandle AddItem(std::unique_ptr<CTreeItem> record, const std::u16string& text, int image, TreeHandle parent);
  TreeHandle InsertGroupItem(ResourceKind kind, const CHalvornResource* parent, int image, TreeHandle parentItem);
  void RemoveItem(TreeHandle item);
  void DeleteChildItems(TreeHandle item);
  void BuildGroups();
  void AddSubGroup(TreeHandle labelItem, const CHalvornResource* label, ResourceKind kind);
  void AddLabelSubGroups(TreeHandle labelItem, const CHalvornResource* label);
  TreeHandle FillGroup(TreeHandle group, const CHalvornResource* parent, ResourceKind kind);
  size_t UpdateGroupImage(TreeHandle item, const CTreeItem& record);
  void RemoveOrphanItems(TreeHandle item);
  void RemoveStaleItems(TreeHandle item);
  void AddUsedGroups(TreeHandle labelItem, const CHalvornResource* label);
  void AddNewItems(TreeHandle item, bool expandNew);
  void MergeItems(TreeHandle parent, bool expandNew, const ResourceList& list, ResourceUid parentUid);
  size_t UsedCount(const CHalvornResource* label, ResourceKind kind) const;
  // The combination shown, or none when it is no longer the current one.
  CCombination* Live() const;
  // What a label uses (recursively) of a kind (kResourceAny: every kind).
  void ListUsed(ResourceList& list, const CHalvornResource* label, ResourceKind kind) const;
  // During a pass the combination does not change: its resources by uid and what each label
  // uses are looked up once, not walked again for every item.
  void BeginPass();
  void EndPass();

  CTreeControl& m_tree;
  CCombination* m_combination = nullptr;
  std::map<TreeHandle, std::unique_ptr<CTreeItem>> m_records;
  bool m_inPass = false;
  std::unordered_map<ResourceUid, CHalvornResource*> m_byUid;
  mutable std::unordered_map<const CHalvornResource*, ResourceList> m_used;
  bool m_locked = false;
  bool m_activatesPane = true;
};

}  // namespace qel
