#pragma once
// The import wizard, which also deletes resources in a device: the device and what to do, the
// device's resources to choose from, and the result. The import manager fetches and creates
// the resources; the communication server's device interface deletes them.
#include <wx/listctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/manager/ImportManager.h"
#include "exchange/ui/WizardProject.h"
#include "exchange/ui/WizardSheet.h"

class CHalvornDevice;
class CSolution;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGauge;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace qel {

class CPshImport : public CWizardSheet {
 public:
  CPshImport(std::uint32_t titleId, wxWindow* parent);
};

// The finish page: the result line of the run.
class CPpgImportFinish : public CWizardPage {
 public:
  explicit CPpgImportFinish(CWizardSheet& sheet);
  void SetResultText(const std::u16string& text) { m_text = text; }
  const std::u16string& GetResultText() const { return m_text; }
  bool OnSetActive() override;
  wxTextCtrl* ResultEdit() const { return m_edit; }

 private:
  std::u16string m_text;
  wxTextCtrl* m_edit = nullptr;
};

// The busy state of a page: its progress bar and status line shown while a run goes on.
class CImportBusyLine : public CImportStatus {
 public:
  void SetText(const std::u16string& text) override;
  wxGauge* bar = nullptr;
  wxStaticText* line = nullptr;
};

class CPpgImportSelect : public CWizardPage {
 public:
  enum Mode : int { kNone = 0, kLoadAll = 1, kChoose = 2, kDelete = 3 };
  CPpgImportSelect(CWizardSheet& sheet, CPpgImportFinish* finish, CSolution* project);

  virtual void SetMode(int mode) { m_mode = mode; }
  virtual void SetDevice(CHalvornDevice* device) { m_device = device; }
  virtual void SetupColumns(ResourceKind kind);
  virtual void FillList();
  virtual int MarkSelected();
  virtual void ClearEntries() { m_entries.clear(); }
  virtual void SetBusy(bool on);
  virtual bool RunAction();
  virtual bool DeleteSelected(const std::vector<const TYImportEntry*>& list);
  void OnImportRscList();

  bool OnSetActive() override;
  int OnWizardBack() override;
  int OnWizardNext() override;

  int GetMode() const { return m_mode; }
  wxListCtrl* List() const { return m_list; }
  wxRadioButton* LabelsButton() const { return m_labels; }
  wxRadioButton* LogosButton() const { return m_logos; }
  wxRadioButton* FontsButton() const { return m_fonts; }
  const ImportEntryList& Entries() const { return m_entries; }
  // True while the resource list is on its way from the device.
  bool Fetching() const { return m_fetching; }

 private:
  CHalvornDevice* m_device = nullptr;
  CPpgImportFinish* m_finish;
  int m_mode = kNone;
  ImportEntryList m_entries;
  CSolution* m_project;
  bool m_fetching = false;
  wxRadioButton *m_labels = nullptr, *m_logos = nullptr, *m_fonts = nullptr;
  wxListCtrl* m_list = nullptr;
  CImportBusyLine m_busy;
  std::unique_ptr<CWizardGauge> m_progress;
};

class CPpgImportDevice : public CWizardPage {
 public:
  CPpgImportDevice(CWizardSheet& sheet, CPpgImportFinish* finish, CPpgImportSelect* select, CSolution* project);

  // The first preparation, once the sheet holds its pages.
  bool InitPage();
  virtual void FillDevices();
  virtual bool GetSelectedDevice(CHalvornDevice*& device) const;
  virtual void SetBusy(bool on);
  virtual void ImportAll(CHalvornDevice* device);
  virtual void SetupColumns();
  virtual void RefreshRow(ResourceUid id);
  virtual void EnableOptions(bool on);

  bool OnSetActive() override;
  int OnWizardNext() override;

  void OnDeviceChanged();
  void OnNewDevice();
  void OnProperties();
  // The handler of the option that is checked.
  void RunCheckedOption();

  int GetMode() const { return m_mode; }
  wxListCtrl* List() const { return m_list; }
  wxChoice* Resolution() const { return m_resolution; }
  wxRadioButton* LoadAllButton() const { return m_loadAll; }
  wxRadioButton* ChooseButton() const { return m_choose; }
  wxRadioButton* DeleteButton() const { return m_delete; }
  wxCheckBox* OpenLabelsBox() const { return m_openLabels; }
  wxButton* PropertiesButton() const { return m_props; }

 private:
  void OnOption(int mode);
  bool DeviceUsable(const CHalvornDevice* device) const;
  bool DeleteMode() const;

  CPpgImportFinish* m_finish;
  CPpgImportSelect* m_select;
  int m_mode = 0;
  CSolution* m_project;
  std::vector<CWizardPage*> m_sequence;
  wxListCtrl* m_list = nullptr;
  wxButton *m_newDevice = nullptr, *m_props = nullptr;
  wxChoice* m_resolution = nullptr;
  wxRadioButton *m_loadAll = nullptr, *m_choose = nullptr, *m_delete = nullptr;
  wxCheckBox* m_openLabels = nullptr;
  CImportBusyLine m_busy;
  std::unique_ptr<CWizardGauge> m_progress;
};

}  // namespace qel
