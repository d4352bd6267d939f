#pragma once
// The shell's project on the real project document: CProjectDocument over the application's
// CSolutionDoc, and the two sides the model asks of the application — the project's
// CSolutionHost (label documents closed, saved and opened, the save name) and the label
// resources' CLabelResourceHost (open labels, VyNet export, registration texts). Windows
// follow through the callbacks; without them the operations still work.
#include <functional>
#include <memory>
#include <string>

#include "app/ProjectDocument.h"
#include "devres/resources/LabelResourceHost.h"
#include "project/Solution.h"

class CHalvornLabel;
class CCombination;

namespace qel {

class CLabelDocuments;
class CQelApp;
class CSolutionDoc;

class CSolutionProject : public CProjectDocument, public CSolutionHost, public CLabelResourceHost {
 public:
  // app holds the project document; docs are the open label documents. Both borrowed; the
  // project installs itself as the hosts of the model until it goes.
  CSolutionProject(CQelApp& app, CLabelDocuments& docs);
  ~CSolutionProject() override;
  CSolutionProject(const CSolutionProject&) = delete;
  CSolutionProject& operator=(const CSolutionProject&) = delete;

  // What the windows add.
  std::function<void(std::uint32_t)> openLabel;  // a label resource into a label document
  std::function<void()> treeChanged, treeEmptied;
  std::function<bool()> newProjectDialog;  // creates a new project; false when cancelled
  // The dialogs of the model's questions. One left empty keeps the model's own answer (a
  // message box, or nothing chosen); the new-label question then takes a default label.
  std::function<int(const std::u16string&)> askReplace;
  std::function<bool(const std::u16string&)> showModeHint;
  std::function<bool(DeviceType, int32_t, CLayoutAttrs&, StdLayoutChoice&)> askNewLabel;
  std::function<bool(int32_t, CGofLogo&)> convertLogo;
  std::function<bool(DeviceType, int32_t, CVyFont&, TrueTypeSource&)> convertFont;
  std::function<bool(const ResourceList&, bool, LabelOptionsAnswer&)> askLabelOptions;
  std::function<bool(std::u16string&)> browseFolder;

  CSolutionDoc& Doc() const;
  CCombination* Combination() const;

  // The project document.
  std::u16string GetTitle() const override;
  void SetTitle(const std::u16string& title) override;
  std::u16string GetPathName() const override;
  void SetPathName(const std::u16string& path) override;
  bool IsModified() const override;
  void SetModified(bool modified) override;
  bool HasCombination() const override;
  DeviceType GetDeviceType() const override;
  std::u16string GetCombinationName() const override;
  CLabelEnvironment* GetLabelEnvironment() override;
  bool NewProject(const std::u16string& name, DeviceType type) override;
  // The same with the initial texts of a var-list file's section (none for an empty file)
  // taken into the new combination's variables before its resources are built.
  bool NewProject(const std::u16string& name, DeviceType type, const std::u16string& varListFile,
                  const std::u16string& section, int variant);
  bool OpenProject(const std::u16string& path) override;
  bool SaveProject(const std::u16string& path) override;
  bool AddLabelFile(const std::u16string& path) override;
  std::uint32_t AddLabelResource() override;
  bool FindLabelResource(std::uint32_t number, LabelResourceInfo& info) const override;
  bool LoadLabel(std::uint32_t number, CLabel& label) override;
  // The label is drawn, measured and printed on device resources of its own resolution
  // and sub-model: the combination rebuilds them when they are another's, and the label
  // its engine side then. Opening a label and activating its window ask for it.
  void UseLabelResources(CLabel& label);
  bool StoreLabel(std::uint32_t number, CLabel& label) override;
  bool VerifyLabelResource(std::uint32_t number) override;
  // The label layout of a VyNet file as a label of the current combination (one of the same
  // number replaced), opened; false when the file holds none or it was not added (the user
  // was told).
  bool ImportVyNetFile(const std::u16string& path, const std::u16string& dataPath = u"");

  // The project's host.
  void CloseAllLabels() override;
  void UpdateProjectTree() override;
  void RefreshProjectTree() override;
  bool SaveAllLabels() override;
  bool AnyLabelModified() const override;
  void OpenLabelResource(::CHalvornLabel* label) override;
  std::u16string OpenLabelXml(int32_t labelNumber) override;
  void CloseLabel(int32_t labelNumber) override;
  bool NewProject() override;
  bool AskSavePath(std::u16string& path, bool replace) override;
  int AskReplace(const std::u16string& text) override;
  bool ShowModeHint(const std::u16string& text) override;
  bool AskNewLabel(DeviceType type, int32_t number, CLayoutAttrs& attrs, StdLayoutChoice& layout) override;
  bool ConvertLogo(int32_t number, CGofLogo& logo) override;
  bool ConvertFont(DeviceType type, int32_t number, CVyFont& font, TrueTypeSource& source) override;
  bool AskLabelOptions(const ResourceList& labels, bool displayOnly, LabelOptionsAnswer& answer) override;
  bool BrowseFolder(std::u16string& folder) override;
  void UpdateAllLabelViews() override;

  // The label resources' host.
  CLabel* FindOpenLabel(int32_t storedNumber) override;
  void AttachLabelResource(int32_t storedNumber, ::CHalvornLabel& resource) override;
  bool SaveOpenLabelAsVyNet(int32_t storedNumber) override;
  bool ExportVyNet(CLabel& label) override;
  void SetProjectModified() override;
  std::u16string GetRegistrationText(int32_t storedNumber) override;

 private:
  ::CHalvornLabel* FindLabel(std::uint32_t number) const;

  CQelApp& m_app;
  CLabelDocuments& m_docs;
};

}  // namespace qel
