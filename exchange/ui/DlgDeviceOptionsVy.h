#pragma once
// CDlgDeviceOptionsVy: how a Vy-family device is reached — through the communication server
// or a transfer file for one of the two transfer programs — with the candidates each of them
// knows, the device's program version and the transfer file.
#include <array>
#include <memory>
#include <string>

#include "devres/resources/HalvornDevice.h"
#include "exchange/nux/NuxInterface.h"
#include "exchange/ui/DlgDeviceOptions.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

namespace qel {
class CFilenameEdit;
}

namespace qel {

class CDlgDeviceOptionsVy : public CDlgDeviceOptions {
 public:
  // Transfer kinds as the device stores them (COMMTYPE).
  enum : int { kServer = 1, kKib = 2, kVyRecord = 3 };

  // type: the project's device type; newDevice: the device was just created. The two
  // interfaces are the communication server's (borrowed; null: the program's own).
  CDlgDeviceOptionsVy(const CHalvornDeviceVy& device, DeviceType type, bool newDevice, wxWindow* parent,
                      CNuxInterface* nux = nullptr, CNuxInfoInterface* info = nullptr);
  ~CDlgDeviceOptionsVy() override;

  // The edited copy; read after OK.
  const CHalvornDeviceVy& Copy() const { return *m_copy; }

  // The user's actions, as the controls run them.
  void ChooseKind(int kind);
  // The window's own Refresh stays callable beside this one.
  using wxDialog::Refresh;
  void Refresh(int kind);
  void RefreshVyRecordDevices();
  void OnDeviceSelected(int kind);
  void ReadVersion();
  void UpdateInformation();
  void OnAbsolutePathsClicked();
  void BrowseIniFile();
  void BrowseTransferFile();
  // OK: the chosen entry's settings, the version and the name taken into the copy.
  void Confirm();
  // The entry selected for the checked transfer kind; null for none.
  CHalvornDeviceVy* GetSelectedDevice() const;
  int ChosenKind() const { return m_kind; }

  wxTextCtrl* NameEdit() const { return m_name; }
  wxTextCtrl* VersionEdit() const { return m_version; }
  wxButton* ReadVersionButton() const { return m_readVersion; }
  wxTextCtrl* OriginEdit() const { return m_origin; }
  wxTextCtrl* VersionTextEdit() const { return m_versionText; }
  wxRadioButton* KindButton(int kind) const { return m_radio[kind - 1]; }
  wxChoice* DeviceCombo(int kind) const { return m_combo[kind - 1]; }
  wxButton* RefreshButton(int kind) const { return m_refresh[kind - 1]; }
  CFilenameEdit* IniEdit() const { return m_ini; }
  wxButton* IniBrowseButton() const { return m_iniBrowse; }
  CFilenameEdit* ReceiveEdit() const { return m_receive; }
  wxButton* UpdateInfoButton() const { return m_updateInfo; }
  CFilenameEdit* InputEdit() const { return m_input; }
  wxButton* InputBrowseButton() const { return m_inputBrowse; }
  wxCheckBox* AbsolutePathsBox() const { return m_absolute; }
  wxButton* ProgramsButton() const { return m_programs; }

 private:
  using EntryList = NuxDeviceList;
  void FillDeviceCombo(int kind);
  bool SelectDeviceByName(int kind, const std::u16string& name);
  void ResolveTransferFiles(EntryList& list, const std::u16string& program);
  void ResolveTransferFile(CHalvornDeviceVy& entry, const std::u16string& program);
  CHalvornDeviceVy* SelectedEntry(int kind) const;
  bool IsFixedVersionDevice() const;
  // Takes a fetched list in place of the kind's, when it holds anything.
  void TakeList(int kind, EntryList fetched, const std::u16string& program);

  std::unique_ptr<CHalvornDeviceVy> m_copy;
  int m_kind = kServer;
  DeviceType m_type;
  std::array<EntryList, 3> m_lists;
  bool m_new;
  std::u16string m_openName;
  std::unique_ptr<CNuxInterface> m_ownNux;
  std::unique_ptr<CNuxInfoInterface> m_ownInfo;
  CNuxInterface* m_nux;
  CNuxInfoInterface* m_info;

  wxTextCtrl* m_name = nullptr;
  wxTextCtrl* m_version = nullptr;
  wxButton* m_readVersion = nullptr;
  wxTextCtrl* m_origin = nullptr;
  wxTextCtrl* m_versionText = nullptr;
  std::array<wxRadioButton*, 3> m_radio{};
  wxRadioButton* m_noKind = nullptr;
  std::array<wxChoice*, 3> m_combo{};
  std::array<wxButton*, 3> m_refresh{};
  CFilenameEdit* m_ini = nullptr;
  wxButton* m_iniBrowse = nullptr;
  CFilenameEdit* m_receive = nullptr;
  wxButton* m_updateInfo = nullptr;
  CFilenameEdit* m_input = nullptr;
  wxButton* m_inputBrowse = nullptr;
  wxCheckBox* m_absolute = nullptr;
  wxButton* m_programs = nullptr;
};

}  // namespace qel
