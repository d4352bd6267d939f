#pragma once
// CSolution: the open project — its combinations, the current one, and the operations on the
// project and its items. It never marks the project modified itself: the project document does
// that after an operation succeeded. What it needs of windows (open label documents, the tree)
// goes through CSolutionHost; the system clipboard through CSolutionClipboard.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "project/Combination.h"
#include "project/file/XmlSolution.h"

class CGofLogo;
class CHalvornLabel;

// The application side of the project. Every call has a harmless default so that a project
// without windows (tests, qeltool) works.
class CSolutionHost {
 public:
  virtual ~CSolutionHost() = default;
  // Closes every label document without asking.
  virtual void CloseAllLabels() {}
  virtual void UpdateProjectTree() {}
  virtual void RefreshProjectTree() {}
  virtual bool IsPreviewMode() const { return false; }
  // Writes the open label documents back into their resources; false when one cannot be saved.
  virtual bool SaveAllLabels() { return true; }
  virtual bool AnyLabelModified() const { return false; }
  virtual void OpenLabelResource(CHalvornLabel* /*label*/) {}
  // The current label XML of the open document of that label number; empty when none is open.
  virtual std::u16string OpenLabelXml(int32_t /*labelNumber*/) { return {}; }
  // Closes the label document of that number without saving.
  virtual void CloseLabel(int32_t /*labelNumber*/) {}
  // Creates a new project through the new-project dialog; false when cancelled.
  virtual bool NewProject() { return false; }
  // The file name to save the project under, starting from the suggestion; false when cancelled.
  virtual bool AskSavePath(std::u16string& /*path*/, bool /*replace*/) { return false; }
  // The replace question: kReplaceYes or kReplaceNo, with kReplaceDontAskAgain and
  // kReplaceNewNumber for the two boxes; kReplaceCancelled when closed. Here a Yes/No/Cancel box.
  virtual int AskReplace(const std::u16string& text);
};

inline constexpr int kReplaceNo = 0, kReplaceCancelled = 1, kReplaceYes = 2, kReplaceDontAskAgain = 4,
                     kReplaceNewNumber = 8;

// The system clipboard as far as the project uses it: one record under one format name.
class CSolutionClipboard {
 public:
  virtual ~CSolutionClipboard() = default;
  virtual bool SetData(std::u16string_view format, std::vector<std::uint8_t> bytes) = 0;
  // False when the clipboard holds nothing of that format.
  virtual bool GetData(std::u16string_view format, std::vector<std::uint8_t>& bytes) = 0;
};

// A clipboard in memory, process-local: the default, and what tests use.
class CMemoryClipboard : public CSolutionClipboard {
 public:
  bool SetData(std::u16string_view format, std::vector<std::uint8_t> bytes) override;
  bool GetData(std::u16string_view format, std::vector<std::uint8_t>& bytes) override;

 private:
  std::u16string m_format;
  std::vector<std::uint8_t> m_bytes;
};

inline constexpr std::u16string_view kSolutionClipboardFormat = u"QEL Solution";

class CSolution {
 public:
  CSolution();
  CSolution(const CSolution&) = delete;
  CSolution& operator=(const CSolution&) = delete;
  virtual ~CSolution();

  // Borrowed; null restores the default.
  void SetHost(CSolutionHost* host);
  void SetClipboard(CSolutionClipboard* clipboard);
  CSolutionHost& Host() const { return *m_host; }

  virtual bool HasCombination() const { return m_current != nullptr; }
  virtual CCombination* GetCombination() const { return m_current; }
  const CombinationList& GetCombinations() const { return m_combinations; }
  virtual bool BuildDeviceResources(bool withCodeStructures);
  virtual void Clear();
  virtual CHalvornResource* FindResource(ResourceKind kind, int32_t number) const;
  // The current combination's resources; 0 without one.
  virtual size_t ListResources(ResourceList& list, ResourceKind kind, bool includeInternal) const;
  virtual qel::CGofZgr* GetZgr() const;
  // Replaces the project's content by this one combination, which becomes current.
  virtual void AddCombination(std::unique_ptr<CCombination> combination);
  // False when the file yields no combination (the reader has said why); the project then
  // stays as it was.
  virtual bool Load(const std::u16string& path);
  // False when the file could not be written; the old file is then untouched.
  virtual bool Save(const std::u16string& path);
  virtual void ResetImportCounters();
  virtual void UpdateLabelDependences();

  // The clipboard record of one item; empty for no item.
  virtual std::vector<std::uint8_t> WriteClipboardRecord(const CHalvornResource* resource) const;
  // The label of a record of a label of the current family; null for any other or damaged record.
  virtual std::unique_ptr<CHalvornLabel> ReadClipboardRecord(std::span<const std::uint8_t> bytes) const;
  virtual bool CopyToClipboard(const CHalvornResource* resource);
  virtual std::unique_ptr<CHalvornLabel> ReadClipboard();
  // The label on the clipboard added to the current combination, or put in place of target
  // when that is a label; false when nothing was pasted.
  virtual bool PasteItems(CHalvornResource* target);
  virtual bool PasteLabels(std::unique_ptr<CHalvornLabel> pasted, CHalvornResource* target);

  // One line of the import report for an item added or not, after the caller's text.
  virtual std::u16string AddImportReportLine(bool added, std::u16string text) const;
  // The report text "NN: name" of a file; true when its name is a device file name (8
  // characters, no extension).
  virtual bool CheckDeviceFileName(const std::u16string& path, int count, std::u16string& text) const;
  // A device logo under its number, or as the number conflict settles; the logo file is
  // written into the combination's device folder.
  virtual bool AddLogoFile(const CGofLogo& logo);
  // One device logo file; its line is appended to report when given.
  virtual bool ImportLogoFile(const std::u16string& path, const std::u16string& text, std::u16string* report,
                              const std::u16string* name);
  // Every "icn*" device file of the folder; added + replaced. With summary the replace question
  // is asked and the count shown.
  virtual int AddLogosFromFolder(const std::u16string& folder, bool summary, std::u16string* report);

  // Import state of one adding run.
  bool m_openLabelsAfterImport = false;
  DotsPerMetre m_importResolution = 8000;
  bool m_deleteInDevices = false;
  bool m_showModeHint = true;
  bool m_existingWasInternal = false;
  bool m_deviceTypeMismatch = false;
  bool m_askBeforeReplacing = true;
  bool m_replace = false;
  bool m_changeNumberAutomatically = false;
  bool m_cancelled = false;
  std::uint16_t m_incomingNumber = 0;
  std::uint16_t m_numberUsed = 0;
  // The last item took the place of an existing one. Kept apart from the remembered answer,
  // so that an item without conflict is never reported or counted as replaced.
  bool m_itemReplaced = false;

 protected:
  // The project file reader and writer; a test may put a failing one in.
  virtual std::unique_ptr<CXmlSolution> CreateFileHandler() const;
  // Adds a label resource to the current combination, renumbering when its number is taken.
  virtual bool AddPastedLabel(std::unique_ptr<CHalvornLabel> label, bool renumber);
  // Settles the number conflict of an item of the kind bringing number: false when it must not
  // enter; else m_numberUsed is its number and *existing the resource to replace, or null.
  virtual bool ResolveNumber(ResourceKind kind, int32_t number, uint32_t question, CHalvornResource** existing);
  // Adds the item built under m_numberUsed, replacing existing; on refusal existing stays.
  virtual bool AddResolved(std::unique_ptr<CHalvornResource> resource, CHalvornResource* existing);

 private:
  CombinationList m_combinations;
  CCombination* m_current = nullptr;
  CSolutionHost* m_host;
  CSolutionClipboard* m_clipboard;
};

// A name made safe to stand in a file name: separators, control characters and ".." become
// "_"; an empty result becomes "_".
std::u16string SafeFileNamePart(std::u16string_view name);
