#pragma once
// CCombination: one device family inside a project. It owns the family's project resources
// (numbering them, refusing duplicates, marking the built-in ones, answering the use links),
// its variable database, its code-structure manager, its character correlation table and,
// once its folder has been built, the device resource builder. The one device engine runs on
// the folder of the combination that last restarted it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codes/fielddb/DbLayoutFields.h"
#include "devres/codestructures/CodeStructureHost.h"
#include "devres/codestructures/CsManager.h"
#include "devres/folder/GofResource.h"
#include "devres/fonts/CorrelationTable.h"
#include "devres/resources/HalvornResource.h"
#include "devres/resources/ResourceOwner.h"
#include "label/Label.h"

class CHalvornCode;
class CHalvornLabel;
class CSolution;
class CUtilsTtf;
struct DeviceFontEntry;

// Nothing derives from it and nothing makes one; it only exists.
class CComBase {
 public:
  virtual ~CComBase() = default;
};

// The windows a combination opens; the application fills it. Without it neither dialog runs
// and both report Cancel.
class CCombinationDialogs {
 public:
  virtual ~CCombinationDialogs() = default;
  // The usable characters of the correlation table; true for OK.
  virtual bool ShowUsableChars(const CCorrelationTable* table) = 0;
  // The variable overview over copies the dialog may change, setting changed[i] for each copy
  // it edited; true for OK. labelOnly with the fields of one label.
  virtual bool ShowVariableView(std::vector<CLayoutFieldVar*>& copies, std::vector<bool>& changed,
                                bool labelOnly, const std::vector<qel::CLayoutField*>& fields) = 0;
};
// Borrowed; null takes it back.
void SetCombinationDialogs(CCombinationDialogs* dialogs);

class CCombination : public CResourceOwner, public qel::CLabelEnvironment, public CCodeStructureHost {
 public:
  // An empty folder makes the combination work in a temporary folder of its own, deleted
  // with it.
  CCombination(const std::u16string& folder, const std::u16string& name, DeviceType type);
  CCombination(const CCombination&) = delete;
  CCombination& operator=(const CCombination&) = delete;
  ~CCombination() override;

  virtual CDbLayoutFields* GetFieldDb() const { return m_fieldDb.get(); }
  virtual int ListVariables(std::vector<CLayoutFieldVar*>& list) const;
  virtual CLayoutFieldVar* FindVariable(VariableId id) const;
  virtual bool ShowUsableChars();
  // How many device characters the font page holds for the character.
  virtual int IsCharAvailable(char16_t ch, FontPage page) const;
  // The variable overview of one label (null: of the whole family); true when the changes
  // were taken.
  virtual bool ShowVariableView(qel::CLabel* label);

  // Copies of the resources, read-only and under their own numbers.
  virtual void AddResources(const ResourceList& list);
  // This combination's own copy of a resource of another project, an import or the
  // clipboard; false when nothing was made or it was refused.
  virtual bool CreateResource(const CHalvornResource* source, int32_t readOnly, bool renumber);

  std::u16string GetDeviceFolder() const override;
  // The first number of the kind that no resource holds. None free: kNoFreeNumber, with
  // message 1176 when warn is set.
  int32_t GetNextFreeNumber(ResourceKind kind, bool warn) override;
  DeviceType GetDeviceType() const override { return m_deviceType; }
  virtual std::u16string GetName() const { return m_name; }
  std::u16string GetFolder() const override { return m_folder; }
  CCodeStructureSource* GetCodeStructureManager() const override { return m_csManager.get(); }
  CCsManager* GetCsManager() const { return m_csManager.get(); }
  // What its code-structure resources ask of it: the manager and its variables' texts.
  CCsManager* GetCodeStructureManager() override { return m_csManager.get(); }
  bool FillContentList(CCedListFieldData& list) override;
  void ApplyTexts(const CCedListFieldData& list) override;
  virtual void SetName(std::u16string_view name) { m_name = name; }

  // Resources of the kind (kResourceAny: all), the built-in ones only when asked.
  virtual size_t CountResources(ResourceKind kind, bool includeInternal) const;
  size_t ListResources(ResourceList& list, ResourceKind kind, bool includeInternal) override;
  size_t ListUsedResources(ResourceList& list, const CHalvornResource* resource, ResourceKind kind,
                           bool clear) override;
  size_t ListUsers(ResourceList& list, const CHalvornResource* resource, ResourceKind kind,
                   bool clear) override;
  // Turns the user ids read from a project file into user links; the number of links made.
  virtual size_t ResolveReferences();
  CHalvornResource* FindEquivalentResource(CHalvornResource* resource, bool searchEqual) override;
  virtual CHalvornResource* FindResourceByUid(ResourceUid uid) const;
  CHalvornResource* FindResource(ResourceKind kind, int32_t number) const override;
  int32_t CountResourcesWithNumber(ResourceKind kind, int32_t number) const override;
  bool AddResource(CHalvornResource* resource, CHalvornResource** equal) override;
  bool RemoveResource(CHalvornResource* resource) override;

  // Labels whose engine side follows the engine's restarts on this folder; not owned.
  // Takes the label resource out of the combination and clears its stored label (the open
  // document of it is the application's to close).
  virtual void CloseLabelResource(CHalvornLabel* label);
  void AddChild(qel::CLabel* label) override;
  bool RemoveChild(qel::CLabel* label) override;
  const std::vector<qel::CLabel*>& GetChildren() const { return m_children; }
  virtual void MarkStandardResources();
  static bool IsStandardResource(ResourceUid uid);
  static int32_t NextRyLabelNumber(int32_t number);
  // Registers every font that is not built in under its device-font name in the machine-wide
  // list; a font whose face is not installed is skipped with message 1282.
  virtual void RegisterTrueTypeFonts();
  // The list entries of the fonts that are not built in and whose face is installed.
  std::vector<DeviceFontEntry> DeviceFontEntries(const CUtilsTtf& installed) const;

  // Rebuilds the device resource folder through a new builder of the family (resolution 0:
  // the old builder's, else 8000) and restarts the engine on it. False for a combination
  // without family.
  // With a project, the folder's logo and font files that the project lacks are added to it.
  virtual bool BuildDeviceResources(CSolution* project, bool loadCodeStructures, DotsPerMetre dpm,
                                    std::uint16_t subModel);
  bool BuildDeviceResources(bool loadCodeStructures, DotsPerMetre dpm, std::uint16_t subModel) {
    return BuildDeviceResources(nullptr, loadCodeStructures, dpm, subModel);
  }
  qel::CGofZgr* GetZgr() const { return m_builder ? m_builder->GetZgr() : nullptr; }
  CGofResource* GetBuilder() const { return m_builder.get(); }
  // The font file name the builder gives the font of that character-size record.
  virtual std::u16string GetZgrFontName(int record) const;
  // The builder's table record replaced; the font id of the record replaced, 0 without one.
  virtual int SetZgrRecord(int record, const std::uint8_t* bytes);
  bool OnLabelAttrsChanged(const qel::CLayoutAttrs& attrs) override;

  // The default code structures of the family, as built-in resources; an existing structure
  // of a default number stays as it is.
  virtual void CreateDefaultCodeStructures();
  virtual bool LoadCodeStructures();
  virtual bool InitCodeStructures(int unused);
  // Deletes the folder's files that no resource needs; the number of files selected.
  virtual int DeleteUnusedFiles();
  // Drops every child's engine side, starts the engine on this folder, rebuilds them.
  virtual void RestartDeviceEngine();
  bool IsEngineStarted() const { return m_engineStarted != 0; }
  // The combination on whose folder the engine runs; none while it is stopped.
  static const CCombination* EngineOwner();

  // The label's side.
  CDbLayoutFields* GetFieldDatabase() const override { return m_fieldDb.get(); }
  const std::uint8_t* GetSizeTable(int* count) const override;

  const CCorrelationTable* GetCorrelationTable() const { return m_correlation.get(); }
  const ResourceList& GetResources() const { return m_resources; }

  // The file name of a logo or font resource without folder; empty for other kinds.
  static std::u16string ResourceFileName(const CHalvornResource* resource);
  // The XML text of default code structure i (1-based) of the family, as it is stored.
  static std::u16string DefaultCodeStructureXml(DeviceType type, int32_t number, int i);

 protected:
  // The folder's files for the engine: "resource.inf" from the logos and fonts.
  virtual bool WriteResourceList();
  // The file names that "resource.inf" lists, in resource order.
  virtual std::vector<std::u16string> ResourceListNames() const;

 private:
  // Counts (and, with a list, collects) the resources reached from `from` one use step at a
  // time; `path` holds the resources on the way, so that a cycle of links read from a file
  // ends instead of recursing for ever.
  size_t WalkLinks(ResourceList* list, const CHalvornResource* from, ResourceKind kind, bool towardsUsers,
                   std::vector<const CHalvornResource*>& path) const;
  void StopEngine();

  std::u16string m_name;
  DeviceType m_deviceType;
  std::u16string m_folder;
  int m_engineStarted = 0;
  int m_ownsTempFolder = 0;
  std::vector<qel::CLabel*> m_children;
  ResourceList m_resources;
  std::unique_ptr<CDbLayoutFields> m_fieldDb;
  std::unique_ptr<CCsManager> m_csManager;
  std::unique_ptr<CCorrelationTable> m_correlation;
  std::unique_ptr<CGofResource> m_builder;
};
