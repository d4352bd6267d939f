#pragma once
// The send-to wizard: the resources to send, the target devices, then the progress page on
// which the export runs. The selection pages fill the two lists the export manager was given;
// each row's check mark is kept in the resource's SENDSELECT flag.
#include <wx/listctrl.h>

#include <string>

#include "devres/resources/HalvornResource.h"
#include "exchange/manager/ExportManager.h"
#include "exchange/ui/WizardSheet.h"

class CCombination;
class CSolution;
class wxButton;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

namespace qel {

class CPshSendTo : public CWizardSheet {
 public:
  CPshSendTo(std::uint32_t titleId, wxWindow* parent);
};

class CPpgSendToSelect : public CWizardPage {
 public:
  // items: what the page offers (may be rebuilt by "Neues Gerät"); result: the checked ones.
  CPpgSendToSelect(CWizardSheet& sheet, CSolution& project, ResourceList* items, ResourceList* result,
                   int wizardButtons, std::uint32_t captionId);

  bool OnSetActive() override;
  bool OnKillActive() override;

  virtual void SetupColumns(ResourceKind kind);
  virtual void FillList();
  virtual void CollectChecked();
  virtual void RefreshRows(ResourceUid id);
  virtual void SetCheck(long row, bool on);
  virtual void SetRowTexts(long row, const CHalvornResource& item);

  wxListCtrl* List() const { return m_list; }
  wxButton* NewDeviceButton() const { return m_newDevice; }
  wxButton* LabelPropertiesButton() const { return m_labelProps; }
  wxButton* CheckAllButton() const { return m_checkAll; }
  wxButton* UncheckAllButton() const { return m_uncheckAll; }
  wxButton* PropertiesButton() const { return m_props; }
  // Sorts as a click on the column header does.
  void SortByColumn(int column, bool ascending);
  void OnNewDevice();
  void OnProperties();
  void OnLabelProperties();

 private:
  CHalvornResource* RowItem(long row) const;
  void OnColumnClick(wxListEvent& event);

  CSolution& m_project;
  ResourceList* m_items;
  ResourceList* m_result;
  int m_wizardButtons;
  int m_sortColumn = -1;
  bool m_sortAscending = true;
  wxStaticText* m_caption = nullptr;
  wxListCtrl* m_list = nullptr;
  wxButton *m_checkAll = nullptr, *m_uncheckAll = nullptr, *m_props = nullptr, *m_newDevice = nullptr,
           *m_labelProps = nullptr;
};

class CPpgSendToProgress : public CWizardPage, public CExportProgress {
 public:
  CPpgSendToProgress(CWizardSheet& sheet, CExportManager* manager);

  bool OnSetActive() override;
  // The export run: on the user-interface thread, with the sheet's buttons off.
  void OnExportRsc();

  // The progress sink; the send worker calls it from its own thread.
  void SetOverallRange(int range) override;
  void StepOverall() override;
  void SetCurrentRange(int range) override;
  void StepCurrent() override;
  void SetOverallText(const std::u16string& text) override;
  void AddLog(const std::u16string* text1, const std::u16string* text2, const std::u16string* text3) override;
  void ShowLog() override;

  wxGauge* OverallBar() const { return m_overall; }
  wxGauge* CurrentBar() const { return m_current; }
  wxStaticText* CurrentLine() const { return m_currentLine; }
  wxStaticText* OverallLine() const { return m_overallLine; }
  wxTextCtrl* LogWindow() const { return m_logWindow; }
  const std::u16string& Log() const { return m_log; }
  bool Running() const { return m_running; }

 private:
  void ResetTexts();
  void ShowWholeLog();
  // The calls of another thread are carried out on the user-interface thread, in order.
  bool Queued(std::function<void()> fn);

  CExportManager* m_manager;
  std::u16string m_log;
  unsigned m_spinner = 0;
  bool m_spinnerShown = false;
  bool m_running = false;
  wxGauge *m_overall = nullptr, *m_current = nullptr;
  wxStaticText *m_message = nullptr, *m_currentLine = nullptr, *m_overallLine = nullptr;
  wxTextCtrl* m_logWindow = nullptr;
};

}  // namespace qel
