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

#include "label/Clipboard.h"
#include "project/Combination.h"
#include "project/file/XmlSolution.h"

class CCodeStructure;
class CGofLogo;
class CHalvornDevice;
class CHalvornFont;
class CHalvornLabel;
class CVyFont;
namespace qel {
class CLabel;
class CLayoutAttrs;
class CRangeProgressControl;
}  // namespace qel

// The label options dialog's answers. A switch is 0 or 1, any other value leaves the setting
// as it is (several labels that differ).
struct LabelOptionsAnswer {
  std::u16string name;        // "Etikettenname"
  int32_t number = 0;         // "Kundenetikett"
  int sendResources = 2;      // "Logos und Schriften mitsenden"
  int activate = 2;           // "Etikett aktivieren"
  int printImmediately = 2;   // "Sofort drucken"
  int32_t copies = 0;         // "Exemplare"
};

// The standard layout chosen in the new-label dialog: its catalogue index (-1 for none), size
// variant and the resolution of the table it comes from.
struct StdLayoutChoice {
  int layout = -1;
  int variant = 0;
  int32_t resolution = 8000;
};

// The TrueType face a converted font was made from.
struct TrueTypeSource {
  int32_t sizeTenths = 0;
  std::u16string face;
  int32_t weight = 0;
  bool italic = false, strikeOut = false, underline = false;
};

// What an import dialog shows while it adds files: the item at hand and a progress bar.
class CImportWindow {
 public:
  virtual ~CImportWindow() = default;
  virtual void SetItemName(const std::u16string& /*name*/) {}
  // Null for none.
  virtual qel::CRangeProgressControl* GetProgress() { return nullptr; }
};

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

  // The dialogs of new and edited items; each false when cancelled.
  // The new-label dialog for the family and number: the label's attributes and the standard
  // layout chosen.
  virtual bool AskNewLabel(DeviceType /*type*/, int32_t /*number*/, qel::CLayoutAttrs& /*attrs*/,
                           StdLayoutChoice& /*layout*/) {
    return false;
  }
  // The logo converter for the number: the converted logo.
  virtual bool ConvertLogo(int32_t /*number*/, CGofLogo& /*logo*/) { return false; }
  // The font converter for the family and number: the device font and its TrueType face.
  virtual bool ConvertFont(DeviceType /*type*/, int32_t /*number*/, CVyFont& /*font*/, TrueTypeSource& /*source*/) {
    return false;
  }
  // The label options of the labels (the Ry dialog for a Ry project).
  virtual bool AskLabelOptions(const ResourceList& /*labels*/, bool /*displayOnly*/, LabelOptionsAnswer& /*answer*/) {
    return false;
  }
  // A question without check boxes; true for "Ja". Here a Yes/No box.
  virtual bool AskYesNo(const std::u16string& text);
  // The mode hint with its box "Nicht mehr anzeigen"; true when the box was ticked. Here a box.
  virtual bool ShowModeHint(const std::u16string& text);
  virtual void UpdateAllLabelViews() {}
  // A folder, starting at folder; false when cancelled.
  virtual bool BrowseFolder(std::u16string& /*folder*/) { return false; }
};

inline constexpr int kReplaceNo = 0, kReplaceCancelled = 1, kReplaceYes = 2, kReplaceDontAskAgain = 4,
                     kReplaceNewNumber = 8;

// The system clipboard as far as the project uses it: the label model's.
using CSolutionClipboard = qel::CClipboard;
using CMemoryClipboard = qel::CMemoryClipboard;

inline constexpr std::u16string_view kSolutionClipboardFormat = u"QEL Solution";


// The objects of an owning list, as the adding operations take them.
template <class T, class U = T>
std::vector<U*> BorrowedList(const std::vector<std::unique_ptr<T>>& list) {
  std::vector<U*> out;
  out.reserve(list.size());
  for (const std::unique_ptr<T>& item : list) out.push_back(item.get());
  return out;
}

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
  // The folder's logo and font files that the combination lacks, added to it (never asked);
  // a rebuild of a combination that is not the current one adds to that combination.
  virtual void AddFolderResources(CCombination& combination, const std::u16string& folder);
  virtual void Clear();
  virtual CHalvornResource* FindResource(ResourceKind kind, int32_t number) const;
  // The current combination's resources; 0 without one.
  virtual size_t ListResources(ResourceList& list, ResourceKind kind, bool includeInternal) const;
  virtual qel::CGofZgr* GetZgr() const;
  // Replaces the project's content by this one combination, which becomes current.
  virtual void AddCombination(std::unique_ptr<CCombination> combination);
  // False when the file yields no combination (the reader has said why); the project then
  // stays as it was.
  // The resources of the last load whose embedded file was damaged (see CXmlSolution).
  const std::vector<std::u16string>& GetDamagedFiles() const { return m_damagedFiles; }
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
  virtual int AddLogosFromFolder(const std::u16string& folder, bool summary, std::u16string* report,
                                 CImportWindow* window = nullptr);

  // ---- Items of the current combination; of a list, the first element is the item.
  // A new item of the kind; a new label is handed out through created when given.
  virtual bool NewItem(ResourceKind kind, bool storeDevice, CHalvornLabel** created);
  virtual bool NewDevice(bool storeDevice);
  // A new device of the family, named after the highest "Gerät" number plus 1 (and text when
  // given), not yet added; null for a family without devices.
  virtual std::unique_ptr<CHalvornDevice> CreateDevice(bool storeDevice, const std::u16string* text);
  virtual bool NewLabel(CHalvornLabel** created);
  virtual bool NewLogo();
  virtual bool NewFont();
  virtual bool NewCodeStructure();
  // *rebuild: the device folder must be rebuilt.
  virtual bool EditItem(const ResourceList& list, bool* rebuild);
  // True when a label's record of the resources it uses changed.
  virtual bool OpenLabels(const ResourceList& list);
  // *codes: code structures changed; *rebuild: the device folder must be rebuilt.
  virtual bool ShowItemProperties(const ResourceList& list, bool displayOnly, bool* codes, bool* rebuild);
  virtual bool ShowLabelOptions(const ResourceList& list, bool displayOnly);
  // Built-in items leave the list; items in use stop it (message 1232); asks first.
  virtual bool DeleteItems(ResourceList& list, CHalvornResource* parent);
  // True when anything was deleted; the folder is then rebuilt.
  virtual bool DeleteResources(const ResourceList& list, CHalvornResource* parent);

  // ---- Adding labels, fonts and code structures (logos above).
  // A label of the project's family under its ID, replaced, renumbered or as the replace
  // question settles; the new resource through out when given.
  virtual bool AddLabelFileChecked(qel::CLabel* label, const std::u16string& fileName, CHalvornLabel** out,
                                   bool replace, bool newNumber);
  // True without an existing label, else the answer to the replace question.
  virtual bool AskReplaceLabel(CHalvornResource* existing);
  // One label file; its report line is appended to report when given.
  virtual bool AddLabel(const std::u16string& path, const std::u16string& text, CHalvornLabel** out,
                        std::u16string* report);
  // A label file or a label made elsewhere, in a run of its own.
  virtual bool AddLabelFile(const std::u16string& path, qel::CLabel* label, CHalvornLabel** out, bool replace);
  // In one run; the new resources are appended to added when given. The count added.
  virtual int AddLabels(const std::vector<qel::CLabel*>& labels, ResourceList* added);
  virtual int AddLogos(const std::vector<const CGofLogo*>& logos);
  // The font under its number (a Vy font page's number in the Vy families) or as the number
  // conflict settles; the font file is written into the device folder.
  virtual bool AddFontFile(CVyFont& font, CHalvornFont** out);
  // A Tza font file's image under the font's own number, the file kept as it is.
  bool AddTzaFontFile(const std::uint8_t* image, std::size_t size);
  virtual int AddFonts(const std::vector<CVyFont*>& fonts);
  virtual bool ImportFontFile(const std::u16string& path, const std::u16string& text, std::u16string* report);
  // A code structure of the project's family.
  virtual bool AddCodeStructure(CCodeStructure& structure);
  // The structures of an older code file; the count added (message 1015).
  virtual int ImportOldCodeFile(const std::u16string& path, std::u16string* report, CImportWindow* window);
  // Every "*.lay" file of the folder; added + replaced (message 1145).
  virtual int AddLabelsFromFolder(const std::u16string& folder, std::u16string* report, CImportWindow* window);
  // Every "fnt*" device file of the folder; added + replaced. With summary the replace
  // question is asked and the count shown.
  virtual int AddFontsFromFolder(const std::u16string& folder, bool summary, std::u16string* report,
                                 CImportWindow* window = nullptr);

  // Imports and device operations; their wizards and dialogs come through
  // CSolutionDeviceDialogs, the device exchange through CSolutionExchange (SolutionExchange.h).
  virtual bool ImportFromDevices();
  virtual bool DeleteResourcesInDevices();
  virtual bool ImportFromFolder(ResourceKind kind);
  virtual int ImportFromProject();
  // Device entries for the communication server's devices of the project's category; the
  // number added.
  virtual int ImportDevicesFromNux();
  virtual bool OpenVyLabel(CHalvornLabel** added);
  virtual bool ImportQoFiles();
  virtual void CreatePymPreviewFiles();
  virtual void SendToDevices(const ResourceList& preselected, bool mark);
  virtual void PrepareExportResources(const ResourceList& list, bool takeOpenLabels, bool mark);
  virtual bool ExamineLabels(const ResourceList* labels);
  virtual void PreviewLogo(const ResourceList& list);

  // Import state of one adding run.
  bool m_openLabelsAfterImport = false;
  DotsPerMetre m_importResolution = 8000;
  bool m_deleteInDevices = false;
  // Set by the import wizard once a run took something into the project, however it ends.
  bool m_importTookIn = false;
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
  // The import state after an answer to the replace question.
  virtual void TakeReplaceAnswer(int answer);
  // Settles the number conflict of an item of the kind bringing number: false when it must not
  // enter; else m_numberUsed is its number and *existing the resource to replace, or null.
  virtual bool ResolveNumber(ResourceKind kind, int32_t number, uint32_t question, CHalvornResource** existing);
  // The logo or font device files of the folder, as both folder imports do it.
  virtual int AddDeviceFilesFromFolder(const std::u16string& folder, ResourceKind kind, bool summary,
                                       std::u16string* report, CImportWindow* window);
  // Adds the item built under m_numberUsed, replacing existing; on refusal existing stays.
  virtual bool AddResolved(std::unique_ptr<CHalvornResource> resource, CHalvornResource* existing);

 private:
  CombinationList m_combinations;
  std::vector<std::u16string> m_damagedFiles;
  CCombination* m_current = nullptr;
  CSolutionHost* m_host;
  CSolutionClipboard* m_clipboard;
};

// A name made safe to stand in a file name: separators, control characters and ".." become
// "_"; an empty result becomes "_".
std::u16string SafeFileNamePart(std::u16string_view name);

