#pragma once
// The project pane's logic without its window: what selecting, double-clicking and
// right-clicking an item of the project tree does, the context menus of the five kinds, and
// the project-item commands the pane routes to the project document while it is the active
// pane, with their enable rules.
#include <functional>
#include <string>
#include <vector>

#include "app/CommandRouter.h"
#include "app/SolutionTree.h"
#include "devres/resources/HalvornResource.h"



namespace qel {

class CSolutionDoc;

// What the pane's commands ask of the project document. The operations whose dialogs and
// device paths are built elsewhere answer false here until a subclass reaches them.
class CProjectItemCommands {
 public:
  virtual ~CProjectItemCommands() = default;
  virtual bool CheckProjectExists(bool ask) = 0;
  virtual bool IsVyProject() = 0;
  virtual CCombination* GetCombination() = 0;
  // True while the clipboard holds project items.
  virtual bool ClipboardHasItems() = 0;
  virtual bool CopyToClipboard(const CHalvornResource* resource) = 0;
  virtual bool PasteItems(CHalvornResource* target) = 0;

  virtual bool NewItem(ResourceKind /*kind*/, CHalvornResource* /*parent*/) { return false; }
  virtual bool EditItem(const ResourceList& /*list*/) { return false; }
  virtual bool DeleteItems(const ResourceList& /*list*/, CHalvornResource* /*parent*/) { return false; }
  virtual bool ShowItemProperties(const ResourceList& /*list*/, bool /*flag*/) { return false; }
  virtual bool SendToDevices(const ResourceList& /*list*/, bool /*flag*/) { return false; }
  virtual bool ExamineLabels(const ResourceList& /*list*/) { return false; }
  virtual bool PreviewLogo(const ResourceList& /*list*/) { return false; }
  virtual bool SaveLabelsAsXml(const ResourceList& /*list*/) { return false; }
  virtual bool ImportFromDevices() { return false; }
  virtual bool ImportFromFolder(ResourceKind /*kind*/) { return false; }
  virtual bool ImportDevicesFromNux() { return false; }
  // The resource written as a VyNet command file the user chooses.
  virtual bool ExportVyNetFile(CHalvornResource* resource) { return resource && resource->ExportVyNetFile(); }
};

// The project document's operations as the pane reaches them; null document: nothing exists.
class CSolutionDocCommands : public CProjectItemCommands {
 public:
  explicit CSolutionDocCommands(std::function<CSolutionDoc*()> document) : m_document(std::move(document)) {}
  bool CheckProjectExists(bool ask) override;
  bool IsVyProject() override;
  CCombination* GetCombination() override;
  bool ClipboardHasItems() override;
  bool CopyToClipboard(const CHalvornResource* resource) override;
  bool PasteItems(CHalvornResource* target) override;
  bool NewItem(ResourceKind kind, CHalvornResource* parent) override;
  bool EditItem(const ResourceList& list) override;
  bool DeleteItems(const ResourceList& list, CHalvornResource* parent) override;
  bool ShowItemProperties(const ResourceList& list, bool displayOnly) override;
  bool SendToDevices(const ResourceList& list, bool mark) override;
  bool ExamineLabels(const ResourceList& list) override;
  bool PreviewLogo(const ResourceList& list) override;
  bool SaveLabelsAsXml(const ResourceList& list) override;
  bool ImportFromDevices() override;
  bool ImportFromFolder(ResourceKind kind) override;
  bool ImportDevicesFromNux() override;

 private:
  std::function<CSolutionDoc*()> m_document;
};

// The pane's commands: 32854..32874 and 32927, 32956.
namespace solutioncmd {
inline constexpr int kNewCode = 32854, kCopy = 32855, kNewDevice = 32858, kEdit = 32859, kDelete = 32860;
inline constexpr int kNewFont = 32861, kFromDevices = 32862, kFromFolder = 32863, kNewLabel = 32865;
inline constexpr int kExamine = 32867, kSaveXml = 32868, kNewLogo = 32869, kPreviewLogo = 32870;
inline constexpr int kProperties = 32871, kPaste = 32872, kReplace = 32873, kSendToDevices = 32874;
inline constexpr int kNuxDevices = 32927, kSaveVyNet = 32956;
}  // namespace solutioncmd
// The 20 ids in order.
const std::vector<int>& SolutionPaneCommandIds();

// A context menu's line: a command id, or 0 for a separator.
struct MenuLine {
  int id;
  const char* text;
};
// The menu of a kind (groups show their kind's menu too); empty for other kinds.
const std::vector<MenuLine>& SolutionContextMenu(ResourceKind kind);

class CSolutionPaneLogic : public CCommandStop {
 public:
  CSolutionPaneLogic(CSolutionTree& tree, CProjectItemCommands& commands);

  // The main frame's side: the properties of a resource (null with the kind: a group), the
  // project pane to the front, a context menu to show at a screen point.
  std::function<void(CHalvornResource* resource, ResourceKind kind)> showResourceProperties;
  std::function<void()> activateProjectPane;
  std::function<void(const std::vector<MenuLine>& menu, int x, int y)> showContextMenu;
  // Whether the tree window exists; the commands are disabled without it.
  std::function<bool()> treeExists = [] { return true; };

  bool OnCmdMsg(int id, CommandUi* update) override;

  // Notifications of the tree.
  void OnSelectionChanged(TreeHandle item);
  // A double click on an item's picture or text.
  void OnDoubleClick(TreeHandle item);
  void OnReturn() { EditSelected(); }
  // A right click on an item at a screen point; items inside a label get no menu.
  void OnRightClick(TreeHandle item, int x, int y);
  void OnRightButtonDown(TreeHandle item);
  void OnTreeFocus();

  void SetLocked(bool locked) {
    m_locked = locked;
    m_tree.SetLocked(locked);
  }
  bool IsLocked() const { return m_locked; }

  void EditSelected();
  void DeleteSelected();
  void ShowProperties();
  void SendToDevices();
  void ExamineLabels();
  void PreviewLogo();
  void SaveLabelsAsXml();
  void SaveAsVyNet();
  bool OnUpdateEdit() const;
  bool OnUpdateProperties() const;
  bool OnUpdateSendToDevices() const;
  bool OnUpdatePaste() const;
  bool OnUpdateReplace() const;
  bool OnUpdateSaveLabelsAsXml() const;
  bool OnUpdateSaveAsVyNet() const;

 private:
  bool Enabled(int id) const;
  void Run(int id);
  CHalvornResource* ResourceOf(const CTreeItem* record) const;
  CHalvornResource* SelectedOfKind(ResourceKind kind) const;

  CSolutionTree& m_tree;
  CProjectItemCommands& m_commands;
  bool m_locked = false;
};

}  // namespace qel
