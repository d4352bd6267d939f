#pragma once
// CSolutionDoc: the one project document. It holds the project by value, opens and saves
// project files through it, and after each successful project operation marks itself
// modified, refreshes the project tree or rebuilds the current combination's folder, as the
// operation requires. Windows are reached through the project's CSolutionHost.
#include <cstdint>
#include <memory>
#include <string>

#include "project/Combination.h"
#include "project/Solution.h"

namespace qel {

// The document side the program needs: title, path, modified flag, open, save, close.
class CQelDocument {
 public:
  virtual ~CQelDocument() = default;
  const std::u16string& GetTitle() const { return m_title; }
  void SetTitle(std::u16string title) { m_title = std::move(title); }
  const std::u16string& GetPathName() const { return m_path; }
  // Also sets the title to the file name.
  virtual void SetPathName(const std::u16string& path);
  virtual void SetModifiedFlag(bool modified) { m_modified = modified; }
  bool IsModified() const { return m_modified; }

  virtual void DeleteContents() {}
  virtual bool OnOpenDocument(const std::u16string& path) = 0;
  virtual bool OnSaveDocument(const std::u16string& path) = 0;
  virtual void OnCloseDocument();
  // Saves under path, or under a name asked for when path is empty; false when cancelled or
  // the save failed.
  virtual bool DoSave(const std::u16string& path, bool replace);
  bool IsOpen() const { return m_open; }

 protected:
  // The name for saving; false when cancelled.
  virtual bool AskSavePath(std::u16string& path, bool replace) = 0;

 private:
  std::u16string m_title;
  std::u16string m_path;
  bool m_modified = false;
  bool m_open = true;
};

class CSolutionDoc : public CQelDocument {
 public:
  CSolutionDoc();
  CSolutionDoc(const CSolutionDoc&) = delete;
  CSolutionDoc& operator=(const CSolutionDoc&) = delete;
  ~CSolutionDoc() override;

  // Borrowed; null restores the default.
  void SetHost(CSolutionHost* host) { m_solution.SetHost(host); }

  void DeleteContents() override;
  bool OnOpenDocument(const std::u16string& path) override;
  // A failed write is reported and leaves the project modified and the old file as it was.
  bool OnSaveDocument(const std::u16string& path) override;

  // A new project of one combination of the family; it becomes current.
  CCombination* AddCombination(DeviceType type);
  CCombination* GetCurrentCombination() const { return m_solution.GetCombination(); }
  CCombination* GetCombination() const { return m_solution.GetCombination(); }
  CSolution& GetSolution() { return m_solution; }
  const CSolution& GetSolution() const { return m_solution; }
  // The current combination's character-size table, or none.
  const std::uint8_t* GetZgr(int* count) const;
  CCodeStructureSource* GetCodeStructureManager() const;

  // With ask, offers to create a project when there is none; true when one exists.
  virtual bool CheckProjectExists(bool ask);
  virtual bool IsVyProject() const;
  virtual CHalvornResource* FindResource(ResourceKind kind, int32_t number) const;
  virtual size_t ListResources(ResourceList& list, ResourceKind kind, bool includeInternal) const;
  virtual bool RebuildDeviceResources(bool showError, bool withCodeStructures);
  virtual bool PasteItems(CHalvornResource* target);
  virtual bool CopyToClipboard(const CHalvornResource* resource);
  virtual void UpdateProjectTree();
  // The project's imports and device operations, with what follows a success.
  virtual bool ExamineLabels(const ResourceList* labels);
  virtual void PreviewLogo(const ResourceList& list);
  virtual void SendToDevices(const ResourceList& list, bool mark);
  virtual bool ImportFromDevices();
  virtual bool DeleteResourcesInDevices();
  virtual bool ImportFromFolder(ResourceKind kind);
  virtual int ImportFromProject();
  virtual int ImportDevicesFromNux();
  virtual void CreatePymPreviewFiles();
  virtual bool OpenVyLabel();
  virtual bool ImportQoFiles();
  virtual void UpdatePathFromSaveFolder();

  // A label file (or a label made elsewhere) into the project; the new label is opened.
  virtual bool AddLabelFile(const std::u16string& path, CLabel* label, bool replace);
  // Each label of the list as "NUMBER-NAME.xml" in a folder asked for once.
  virtual void SaveLabelsAsXml(const ResourceList* list);
  virtual bool NewItem(ResourceKind kind, bool storeDevice);
  virtual bool DeleteItems(ResourceList& list, CHalvornResource* parent);
  virtual bool EditItem(const ResourceList& list);
  virtual bool ShowItemProperties(const ResourceList& list, bool displayOnly);

 protected:
  bool AskSavePath(std::u16string& path, bool replace) override;
  // After a successful operation.
  void Modified() { SetModifiedFlag(true); }
  // The rebuild that follows an operation: no message, with code structures.
  void Rebuild() { RebuildDeviceResources(false, true); }
  // The new label's used resources brought up to date and the label opened.
  void OpenNewLabel(::CHalvornLabel* label);

 private:
  CSolution m_solution;
};

}  // namespace qel
