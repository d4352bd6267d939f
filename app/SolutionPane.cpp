/*
 * Decides which commands of the project tree are available and carries them out. A command id
 * enters through OnCmdMsg, which either asks Enabled or calls Run; both consult the tree's current
 * selection where a command needs it and go through the command interface, whose implementation
 * here forwards to the open project document. That document is fetched anew for each call, and
 * without one a call fails or yields null. Tree events take a shorter way: they show properties,
 * open a menu or start editing directly.
 */
#include "app/SolutionPane.h"

#include <algorithm>

#include "devres/resources/HalvornLabel.h"
#include "foundation/DefaultAttributes.h"
#include "project/Combination.h"
#include "project/SolutionDoc.h"

namespace qel {

using namespace solutioncmd;

// m_document is called each time instead of keeping its result, so no pointer outlives a closed or
// replaced project.
bool CSolutionDocCommands::CheckProjectExists(bool ask) {
  CSolutionDoc* doc = m_document();
  return doc && doc->CheckProjectExists(ask);
}

bool CSolutionDocCommands::IsVyProject() {
  CSolutionDoc* doc = m_document();
  return doc && doc->IsVyProject();
}

CCombination* CSolutionDocCommands::GetCombination() {
  CSolutionDoc* doc = m_document();
  return doc ? doc->GetCombination() : nullptr;
}

bool CSolutionDocCommands::ClipboardHasItems() {
  CSolutionDoc* doc = m_document();
  // A record that does not read back is nothing to paste.
  return doc && doc->GetCombination() && doc->GetSolution().ReadClipboard() != nullptr;
}

bool CSolutionDocCommands::CopyToClipboard(const CHalvornResource* resource) {
  CSolutionDoc* doc = m_document();
  return doc && doc->CopyToClipboard(resource);
}

bool CSolutionDocCommands::PasteItems(CHalvornResource* target) {
  CSolutionDoc* doc = m_document();
  return doc && doc->PasteItems(target);
}

// The project document's own operations; each keeps its contract of modified flag, tree and
// rebuild.
bool CSolutionDocCommands::NewItem(ResourceKind kind, CHalvornResource* /*parent*/) {
  // The parent is not passed on; the document learns the kind only.
  CSolutionDoc* doc = m_document();
  return doc && doc->NewItem(kind, false);
}

bool CSolutionDocCommands::EditItem(const ResourceList& list) {
  CSolutionDoc* doc = m_document();
  return doc && !list.empty() && doc->EditItem(list);
}

bool CSolutionDocCommands::DeleteItems(const ResourceList& list, CHalvornResource* parent) {
  CSolutionDoc* doc = m_document();
  // The document works on a copy, so the caller's list stays as it was whatever is done to the
  // items.
  ResourceList items = list;
  return doc && !items.empty() && doc->DeleteItems(items, parent);
}

bool CSolutionDocCommands::ShowItemProperties(const ResourceList& list, bool displayOnly) {
  CSolutionDoc* doc = m_document();
  return doc && !list.empty() && doc->ShowItemProperties(list, displayOnly);
}

bool CSolutionDocCommands::SendToDevices(const ResourceList& list, bool mark) {
  CSolutionDoc* doc = m_document();
  if (!doc) return false;
  // The list goes on even when empty, and nothing is reported back: the true below means only that
  // there was a document.
  doc->SendToDevices(list, mark);
  return true;
}

bool CSolutionDocCommands::ExamineLabels(const ResourceList& list) {
  CSolutionDoc* doc = m_document();
  // An empty selection reaches the document as null, not as an empty list.
  return doc && doc->ExamineLabels(list.empty() ? nullptr : &list);
}

bool CSolutionDocCommands::PreviewLogo(const ResourceList& list) {
  CSolutionDoc* doc = m_document();
  if (!doc || list.empty()) return false;
  doc->PreviewLogo(list);
  return true;
}

bool CSolutionDocCommands::SaveLabelsAsXml(const ResourceList& list) {
  CSolutionDoc* doc = m_document();
  if (!doc) return false;
  doc->SaveLabelsAsXml(list.empty() ? nullptr : &list);
  return true;
}

bool CSolutionDocCommands::ImportFromDevices() {
  CSolutionDoc* doc = m_document();
  return doc && doc->ImportFromDevices();
}

bool CSolutionDocCommands::ImportFromFolder(ResourceKind kind) {
  CSolutionDoc* doc = m_document();
  return doc && doc->ImportFromFolder(kind);
}

bool CSolutionDocCommands::ImportDevicesFromNux() {
  CSolutionDoc* doc = m_document();
  return doc && doc->ImportDevicesFromNux() > 0;
}

// The ids that OnCmdMsg accepts. A new command needs an entry here as well as a case in Enabled
// and one in Run: without the entry it is passed over, without the case in Enabled it stays
// disabled.
const std::vector<int>& SolutionPaneCommandIds() {
  static const std::vector<int> ids = {kNewCode,  kCopy,     kNewDevice,   kEdit,       kDelete,
                                       kNewFont,  kFromDevices, kFromFolder, kNewLabel, kExamine,
                                       kSaveXml,  kNewLogo,  kPreviewLogo, kProperties, kPaste,
                                       kReplace,  kSendToDevices, kNuxDevices, kSaveVyNet};
  return ids;
}

// The lists are built on first use and live until the program ends, so callers may keep the
// reference. Entries with id 0 only separate blocks of commands. A kind without a menu gives an
// empty list, for which OnRightClick shows nothing.
const std::vector<MenuLine>& SolutionContextMenu(ResourceKind kind) {
  static const std::vector<MenuLine> code = {
      {kNewCode, "Neue Codestruktur"}, {kEdit, "Bearbeiten"}, {kSaveVyNet, "Speichern als VyNet..."}, {0, ""},
      {kDelete, "Löschen"}};
  static const std::vector<MenuLine> device = {{kNewDevice, "Neues Gerät"},
                                               {kNuxDevices, "Geräte von NUX importieren"},
                                               {kProperties, "Eigenschaften"}, {0, ""}, {kDelete, "Löschen"}};
  static const std::vector<MenuLine> font = {
      {kNewFont, "Neue Schrift"}, {kSendToDevices, "An Geräte senden"}, {kFromDevices, "Ressourcen aus Gerät holen"},
      {kSaveVyNet, "Speichern als VyNet..."}, {0, ""}, {kDelete, "Löschen"}};
  static const std::vector<MenuLine> label = {
      {kNewLabel, "Neues Etikett"}, {kSendToDevices, "An Geräte senden"}, {kFromDevices, "Ressourcen aus Gerät holen"},
      {kSaveVyNet, "Speichern als VyNet..."}, {kExamine, "Informationen aktualisieren"}, {0, ""},
      {kCopy, "Etikett kopieren"}, {kReplace, "Etikett ersetzen"}, {kPaste, "Etikett einfügen"}, {0, ""},
      {kDelete, "Löschen"}};
  static const std::vector<MenuLine> logo = {
      {kNewLogo, "Neues Logo"}, {kSendToDevices, "An Geräte senden"}, {kFromDevices, "Ressourcen aus Gerät holen"},
      {kSaveVyNet, "Speichern als VyNet..."}, {kPreviewLogo, "Vorschau"}, {0, ""}, {kDelete, "Löschen"}};
  static const std::vector<MenuLine> none;
  switch (kind) {
    case kResourceCode: return code;
    case kResourceDevice: return device;
    case kResourceFont: return font;
    case kResourceLabel: return label;
    case kResourceLogo: return logo;
    default: return none;
  }
}

CSolutionPaneLogic::CSolutionPaneLogic(CSolutionTree& tree, CProjectItemCommands& commands)
    : m_tree(tree), m_commands(commands) {}

// A group row has no resource of its own, so null is an ordinary result here; callers go by
// record->kind for such rows.
CHalvornResource* CSolutionPaneLogic::ResourceOf(const CTreeItem* record) const {
  return record && !record->IsGroup() ? m_tree.FindResource(record->uid) : nullptr;
}

CHalvornResource* CSolutionPaneLogic::SelectedOfKind(ResourceKind kind) const {
  CHalvornResource* r = m_tree.GetSelectedResource();
  return r && r->GetKind() == kind ? r : nullptr;
}

// First shows the properties of the row, with a null resource for a group, then opens a label for
// editing if the option is on. A row with a parent opens the parent instead: parentUid 7 edits
// resource 7. A group row without a parent leaves the list empty, and nothing opens.
void CSolutionPaneLogic::OnSelectionChanged(TreeHandle item) {
  // While m_locked is set a change of selection does nothing at all, not even to the properties.
  if (m_locked) return;
  const CTreeItem* record = m_tree.GetItemData(item);
  if (!record) return;
  CHalvornResource* resource = ResourceOf(record);
  if (showResourceProperties) showResourceProperties(resource, record->kind);
  if (!QelGetDefaults().OnChangeOpen || record->kind != kResourceLabel) return;
  ResourceList list;
  if (record->parentUid) {
    if (CHalvornResource* parent = m_tree.FindResource(record->parentUid)) list.push_back(parent);
  } else if (resource) {
    list.push_back(resource);
  }
  if (!list.empty()) m_commands.EditItem(list);
}

void CSolutionPaneLogic::OnDoubleClick(TreeHandle item) {
  if (!item) return;
  // Comes first because EditSelected works on the tree's selection, not on the item passed in.
  m_tree.Control().Select(item);
  EditSelected();
}

void CSolutionPaneLogic::OnRightClick(TreeHandle item, int x, int y) {
  const CTreeItem* record = m_tree.GetItemData(item);
  if (!record || record->parentUid != 0) return;
  const std::vector<MenuLine>& menu = SolutionContextMenu(record->kind);
  if (!menu.empty() && showContextMenu) showContextMenu(menu, x, y);
}

void CSolutionPaneLogic::OnRightButtonDown(TreeHandle item) {
  if (item && m_tree.ActivatesPane() && activateProjectPane) activateProjectPane();
}

// Only shows the properties again: unlike OnSelectionChanged it never opens a label and does not
// heed m_locked.
void CSolutionPaneLogic::OnTreeFocus() {
  const CTreeItem* record = m_tree.GetSelectedItemData();
  if (record && showResourceProperties) showResourceProperties(ResourceOf(record), record->kind);
}

void CSolutionPaneLogic::EditSelected() {
  if (CHalvornResource* r = m_tree.GetSelectedResource()) m_commands.EditItem(ResourceList{r});
}

void CSolutionPaneLogic::DeleteSelected() {
  ResourceList list;
  CHalvornResource* parent = nullptr;
  if (m_tree.GetSelectedResources(list, false, &parent)) m_commands.DeleteItems(list, parent);
}

void CSolutionPaneLogic::ShowProperties() {
  ResourceList list;
  m_tree.GetSelectedResources(list, false, nullptr);
  m_commands.ShowItemProperties(list, false);
}

void CSolutionPaneLogic::SendToDevices() {
  ResourceList list;
  m_tree.GetSelectedResources(list, false, nullptr);
  m_commands.SendToDevices(list, false);
}

void CSolutionPaneLogic::ExamineLabels() {
  ResourceList list;
  m_tree.GetSelectedResources(list, true, nullptr);
  m_commands.ExamineLabels(list);
}

void CSolutionPaneLogic::PreviewLogo() {
  ResourceList list;
  m_tree.GetSelectedResources(list, true, nullptr);
  m_commands.PreviewLogo(list);
}

void CSolutionPaneLogic::SaveLabelsAsXml() {
  ResourceList list;
  m_tree.GetSelectedResources(list, true, nullptr);
  m_commands.SaveLabelsAsXml(list);
}

void CSolutionPaneLogic::SaveAsVyNet() {
  if (CHalvornResource* r = m_tree.GetSelectedResource()) m_commands.ExportVyNetFile(r);
}

bool CSolutionPaneLogic::OnUpdateEdit() const {
  return SelectedOfKind(kResourceCode) || SelectedOfKind(kResourceLabel);
}

// A selected resource is enough. A group row qualifies only if it is the labels' group and has
// children, so an empty label group or the group of the fonts has no properties.
bool CSolutionPaneLogic::OnUpdateProperties() const {
  const CTreeItem* record = m_tree.GetSelectedItemData();
  if (!record) return false;
  if (m_tree.GetSelectedResource()) return true;
  return record->IsGroup() && record->kind == kResourceLabel && m_tree.Control().HasChildren(m_tree.Control().GetSelection());
}

// Needs at least one selected resource, no code structure or device among them, and a selection at
// the top level. A single device in the list disables the command for the whole list.
bool CSolutionPaneLogic::OnUpdateSendToDevices() const {
  ResourceList list;
  CHalvornResource* parent = nullptr;
  if (m_tree.GetSelectedResources(list, false, &parent) == 0) return false;
  for (const CHalvornResource* r : list)
    if (r->GetKind() == kResourceCode || r->GetKind() == kResourceDevice) return false;
  const CTreeItem* record = m_tree.GetSelectedItemData();
  return parent == nullptr && record && record->parentUid == 0;
}

// Pasting and replacing exclude each other: this one needs a selection without a resource,
// OnUpdateReplace one with a resource. Both also need a clipboard record that reads back.
bool CSolutionPaneLogic::OnUpdatePaste() const {
  return !m_tree.GetSelectedResource() && m_commands.ClipboardHasItems();
}

bool CSolutionPaneLogic::OnUpdateReplace() const {
  return m_tree.GetSelectedResource() && m_commands.ClipboardHasItems();
}

bool CSolutionPaneLogic::OnUpdateSaveLabelsAsXml() const { return SelectedOfKind(kResourceLabel) != nullptr; }

// A device has no VyNet form: the entry would do nothing.
bool CSolutionPaneLogic::OnUpdateSaveAsVyNet() const {
  const CHalvornResource* r = m_tree.GetSelectedResource();
  return r && r->GetKind() != kResourceDevice;
}

// The tree is tested ahead of each use of m_tree, which is thus read only while treeExists holds.
// Commands that need the project alone, such as the new items or the import from devices, leave
// the tree out.
bool CSolutionPaneLogic::Enabled(int id) const {
  const bool tree = treeExists();
  switch (id) {
    case kNewCode:
    case kNewDevice:
    case kNewLabel:
    case kNewLogo: return m_commands.CheckProjectExists(false);
    case kNewFont: return m_commands.IsVyProject();
    case kCopy:
    case kPreviewLogo: return tree && m_tree.GetSelectedResource();
    case kEdit: return tree && OnUpdateEdit();
    case kDelete: {
      ResourceList list;
      return tree && m_tree.GetSelectedResources(list, false, nullptr) > 0;
    }
    case kFromDevices: {
      const CCombination* c = m_commands.GetCombination();
      return c && c->GetDeviceType() != 8 && c->GetDeviceType() != 16;
    }
    case kFromFolder: return tree && !m_tree.GetSelectedResource();
    case kExamine:
    // Both commands share one condition, so a change to OnUpdateSendToDevices affects examining
    // too.
    case kSendToDevices: return tree && OnUpdateSendToDevices();
    case kSaveXml: return tree && OnUpdateSaveLabelsAsXml();
    case kProperties: return tree && OnUpdateProperties();
    case kPaste: return tree && OnUpdatePaste();
    case kReplace: return tree && OnUpdateReplace();
    case kNuxDevices: {
      CCombination* c = m_commands.GetCombination();
      return c && GetDevicePlatform(c->GetDeviceType()) != 1;
    }
    case kSaveVyNet: return tree && OnUpdateSaveAsVyNet();
    default: return false;
  }
}

// Does not ask Enabled, so each branch that reads the selection tests the tree itself, and the
// document's side copes with an absent project.
void CSolutionPaneLogic::Run(int id) {
  const bool tree = treeExists();
  switch (id) {
    case kNewCode: m_commands.NewItem(kResourceCode, nullptr); break;
    case kNewDevice: m_commands.NewItem(kResourceDevice, nullptr); break;
    case kNewFont: m_commands.NewItem(kResourceFont, nullptr); break;
    case kNewLabel: m_commands.NewItem(kResourceLabel, nullptr); break;
    case kNewLogo: m_commands.NewItem(kResourceLogo, nullptr); break;
    case kCopy:
      if (CHalvornResource* r = tree ? m_tree.GetSelectedResource() : nullptr) m_commands.CopyToClipboard(r);
      break;
    case kEdit: if (tree) EditSelected(); break;
    case kDelete: if (tree) DeleteSelected(); break;
    case kFromDevices: m_commands.ImportFromDevices(); break;
    case kFromFolder:
      // The kind comes from the record and not from a resource, since Enabled allows this command
      // only while no resource is selected.
      if (const CTreeItem* record = tree ? m_tree.GetSelectedItemData() : nullptr)
        m_commands.ImportFromFolder(record->kind);
      break;
    case kExamine: if (tree) ExamineLabels(); break;
    case kSaveXml: if (tree) SaveLabelsAsXml(); break;
    case kPreviewLogo: if (tree) PreviewLogo(); break;
    case kProperties: if (tree) ShowProperties(); break;
    // A null target means a plain paste, while kReplace below hands over the selected resource.
    case kPaste: m_commands.PasteItems(nullptr); break;
    case kReplace:
      if (tree) m_commands.PasteItems(m_tree.GetSelectedResource());
      break;
    case kSendToDevices: if (tree) SendToDevices(); break;
    case kNuxDevices: m_commands.ImportDevicesFromNux(); break;
    case kSaveVyNet: if (tree) SaveAsVyNet(); break;
    default: break;
  }
}

// With an update object the call only asks whether the command is available; without one it runs
// it. True means that the id belongs to this pane, even if the command is disabled or did nothing.
bool CSolutionPaneLogic::OnCmdMsg(int id, CommandUi* update) {
  const auto& ids = SolutionPaneCommandIds();
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
  if (update)
    update->enabled = Enabled(id);
  else
    Run(id);
  return true;
}

}  // namespace qel
