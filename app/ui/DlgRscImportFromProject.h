#pragma once
// CDlgRscImportFromProject: copies labels, logos, fonts and code structures of another
// project file into a staging combination that starts as a read-only copy of the current
// one. The caller adds the staging combination's new resources after OK.
#include <wx/dialog.h>

#include <memory>
#include <string>

#include "app/ui/WxTreeControl.h"
#include "project/Combination.h"
#include "project/file/XmlSolution.h"

class wxButton;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;
class wxTreeEvent;

namespace qel {
class CFilenameEdit;
}

namespace qel {

class CSolutionTree;

// The staging combination on a working folder of its own, which goes with it.
class CImportStaging {
 public:
  // A read-only copy of every resource of current, under their own numbers.
  explicit CImportStaging(CCombination& current);
  ~CImportStaging();
  CImportStaging(const CImportStaging&) = delete;
  CImportStaging& operator=(const CImportStaging&) = delete;

  CCombination& Combination() { return *m_combination; }
  const std::u16string& Folder() const { return m_folder; }

 private:
  std::u16string m_folder;
  std::unique_ptr<CCombination> m_combination;
};

class CDlgRscImportFromProject : public wxDialog {
 public:
  CDlgRscImportFromProject(CCombination& current, wxWindow* parent);
  ~CDlgRscImportFromProject() override;

  CCombination& Staging() { return m_staging->Combination(); }
  // The staging combination handed to the caller, who keeps it while it copies from it.
  std::unique_ptr<CImportStaging> TakeStaging() { return std::move(m_staging); }

  // What "..." does once a file is chosen: the file read and its first combination shown.
  void OpenSourceFile(const std::u16string& path);
  void Browse();
  // ">>" and "Entf"; false when nothing was copied or removed.
  bool CopySelected();
  bool RemoveSelected();
  // OK: the import file remembered ("ImportFile").
  void Confirm();
  // Whether the resource may be copied: labels and code structures, logos and fonts that have
  // their file.
  static bool IsCopyable(const CHalvornResource* resource);

  CSolutionTree& SourceTree() { return *m_sourceTree; }
  CSolutionTree& TargetTree() { return *m_targetTree; }
  wxButton* CopyButton() const { return m_copy; }
  wxButton* RemoveButton() const { return m_remove; }
  CFilenameEdit* PathEdit() const { return m_path; }
  wxTextCtrl* SourceTypeEdit() const { return m_sourceType; }
  wxTextCtrl* TargetTypeEdit() const { return m_targetType; }
  wxStaticBitmap* WarningIcon() const { return m_warning; }
  // The words beside the triangle: why the other family's resources are not taken as they are.
  wxStaticText* WarningText() const { return m_warningText; }
  wxButton* BrowseButton() const { return m_browse; }
  CCombination* SourceCombination() const { return m_source; }

 private:
  bool LoadSourceProject();
  bool UpdateCopyButton();
  // The triangle with its words, or neither.
  void ShowFamilyWarning(bool show);
  void UpdateRemoveButton();

  std::u16string m_importFile;
  std::unique_ptr<CImportStaging> m_staging;
  CombinationList m_loaded;
  CCombination* m_source = nullptr;

  CQelTreeCtrl* m_sourceCtrl = nullptr;
  CQelTreeCtrl* m_targetCtrl = nullptr;
  std::unique_ptr<wxImageList> m_sourceImages, m_targetImages;
  std::unique_ptr<CWxTreeControl> m_sourceControl, m_targetControl;
  std::unique_ptr<CSolutionTree> m_sourceTree, m_targetTree;
  CFilenameEdit* m_path = nullptr;
  wxTextCtrl* m_sourceType = nullptr;
  wxTextCtrl* m_targetType = nullptr;
  wxStaticBitmap* m_warning = nullptr;
  wxStaticText* m_warningText = nullptr;
  wxButton* m_browse = nullptr;
  wxButton* m_copy = nullptr;
  wxButton* m_remove = nullptr;
};

}  // namespace qel
