#pragma once
// CDlgDeviceOptionsQo: how a Qo-family device is reached — the DeDoz batch files and folders,
// a direct address, or a Kyt system.
#include <memory>
#include <string>

#include "devres/resources/HalvornDevice.h"
#include "exchange/ui/DlgDeviceOptions.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

namespace qel {
class CFilenameEdit;
}

namespace qel {

class CDlgDeviceOptionsQo : public CDlgDeviceOptions {
 public:
  // type: the project's device type (the Tza families offer only Kyt systems).
  CDlgDeviceOptionsQo(const CHalvornDeviceQo& device, DeviceType type, wxWindow* parent);
  ~CDlgDeviceOptionsQo() override;

  // The edited copy; read after OK.
  const CHalvornDeviceQo& Copy() const { return *m_copy; }

  // OK: every value taken into the copy (none is checked).
  void Confirm();
  // The folders of the batch files taken where a "Gleiches ..." box is checked.
  void ApplySameFolders();
  // The controls' states after a change of the system, "Nutze Adresse" or a "Gleiches" box.
  void OnSystemChanged();
  void OnUseAddress();
  void OnSameFolder(bool download);

  wxTextCtrl* NameEdit() const { return m_name; }
  wxChoice* SystemChoice() const { return m_system; }
  CFilenameEdit* DownloadEdit() const { return m_down; }
  CFilenameEdit* ExportEdit() const { return m_export; }
  CFilenameEdit* UploadEdit() const { return m_up; }
  CFilenameEdit* ImportEdit() const { return m_import; }
  wxCheckBox* SameExportBox() const { return m_sameExport; }
  wxCheckBox* SameImportBox() const { return m_sameImport; }
  wxCheckBox* UseAddressBox() const { return m_useAddress; }
  wxTextCtrl* AddressEdit() const { return m_address; }
  wxButton* DownloadBrowseButton() const { return m_downBrowse; }

 private:
  void BrowseBatch(bool download);
  void BrowseFolder(bool download);

  std::unique_ptr<CHalvornDeviceQo> m_copy;
  wxTextCtrl* m_name = nullptr;
  wxChoice* m_system = nullptr;
  CFilenameEdit *m_down = nullptr, *m_export = nullptr, *m_up = nullptr, *m_import = nullptr;
  wxButton *m_downBrowse = nullptr, *m_exportBrowse = nullptr, *m_upBrowse = nullptr, *m_importBrowse = nullptr;
  wxCheckBox *m_sameExport = nullptr, *m_sameImport = nullptr, *m_useAddress = nullptr;
  wxTextCtrl* m_address = nullptr;
};

// The address as the dotted text and back (fields that are missing or no number count as 0,
// larger ones as 255).
std::u16string FormatAddress(std::int32_t address);
std::int32_t ParseAddress(const std::u16string& text);

}  // namespace qel
