#pragma once
// CDlgRscImportFrom: imports the files of one resource kind (labels, logos, fonts, older
// code-structure files) into the current combination, from one file or a whole folder. Every
// press of "Import" adds its report lines and its count; only "Schließen" ends the dialog.
#include <wx/dialog.h>

#include <memory>
#include <string>

#include "devres/resources/ResourceKind.h"
#include "project/Solution.h"

class wxCheckBox;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

namespace qel {
class CFilenameEdit;
}

namespace qel {

class CWxGaugeProgress;

class CDlgRscImportFrom : public wxDialog, public CImportWindow {
 public:
  CDlgRscImportFrom(ResourceKind kind, CSolution* project, wxWindow* parent);
  ~CDlgRscImportFrom() override;

  // Resources added during the dialog's life.
  int GetImportedCount() const { return m_imported; }

  // "Import": the path checked (messages 1089, 1173, 1174) and imported; false when refused.
  bool Import();
  // "...": a folder or a file, as the whole-folder box says.
  void Browse();

  // CImportWindow: the status line and the progress bar during an import.
  void SetItemName(const std::u16string& name) override;
  CRangeProgressControl* GetProgress() override;

  CFilenameEdit* PathEdit() const { return m_path; }
  wxCheckBox* WholeFolderBox() const { return m_wholeFolder; }
  wxTextCtrl* ReportEdit() const { return m_report; }
  wxStaticText* StatusLine() const { return m_status; }

 private:
  void DoImport();
  std::u16string FieldPath() const;

  ResourceKind m_kind;
  CSolution* m_project;
  std::u16string m_pathText;
  int m_imported = 0;
  CFilenameEdit* m_path = nullptr;
  wxCheckBox* m_wholeFolder = nullptr;
  wxTextCtrl* m_report = nullptr;
  wxStaticText* m_status = nullptr;
  wxGauge* m_gauge = nullptr;
  std::unique_ptr<CWxGaugeProgress> m_progress;
};

}  // namespace qel
