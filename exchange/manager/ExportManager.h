#pragma once
// CExportManager: one send run. For each target device it gathers the labels, logos and fonts
// the chosen resources need, converts them into what that device family takes, and delivers
// them: VyNet records through the communication server or a transfer file for Vy devices,
// Qo table texts through Kyt, a transfer batch or a store-software package for Qo devices.
// What went wrong goes into the progress page's log; the run goes on with the next device.
#include <cstdint>
#include <string>

#include "devres/resources/HalvornResource.h"
#include "exchange/nux/NuxThread.h"
#include "exchange/qo/QoExportPaths.h"
#include "exchange/qo/QoTableRecords.h"
#include "exchange/vynet/VyNetCommands.h"

class CHalvornDevice;
class CHalvornDeviceVy;
class CHalvornDeviceQo;
class CHalvornLabel;

namespace qel {

class CLabel;

// The send-to wizard's progress page; every call may be left as it is.
class CExportProgress : public INuxProgressPage {
 public:
  virtual void SetOverallRange(int /*range*/) {}
  virtual void StepOverall() {}
  virtual void SetCurrentRange(int /*range*/) {}
  void StepCurrent() override {}
  virtual void SetOverallText(const std::u16string& /*text*/) {}
  void AddLog(const std::u16string* /*text1*/, const std::u16string* /*text2*/, const std::u16string* /*text3*/) override {}
  void ShowLog() override {}
  void Log(const std::u16string& text) { AddLog(&text, nullptr, nullptr); }
};

class CExportManager {
 public:
  // Both lists borrowed; either may be null (a label-data export has none).
  CExportManager(const ResourceList* resources, const ResourceList* devices);
  CExportManager(const CExportManager&) = delete;
  CExportManager& operator=(const CExportManager&) = delete;
  virtual ~CExportManager() = default;

  // The label's variable contents as a VyNet data file the user chooses; the dialog starts at
  // the path chosen last and keeps the new one. False when cancelled, or (message 1075) when
  // the label gives none or the file cannot be written.
  virtual bool ExportLabelData(CLabel& label);
  virtual void Export(CExportProgress* page);
  virtual bool StartCommApp(std::int32_t transferKind);
  virtual bool PrepareTransferFile(const std::u16string& path);
  virtual void CollectLogos(const CHalvornDevice* device);
  virtual void CollectFonts(const CHalvornDevice* device);
  virtual void CollectLabels(const CHalvornDevice* device);
  virtual bool ExportToNux(const CHalvornDeviceVy* device);
  virtual bool ExportToTransferFile(const CHalvornDeviceVy* device);
  virtual bool ExportToQoDevice(const CHalvornDeviceQo* device);
  virtual bool ExportQoPackages(const CHalvornDeviceQo* device);
  virtual void CollectDeviceResources(const CHalvornDevice* device);
  virtual int AddUsedResources(::CHalvornLabel* label);
  virtual bool ExportVyNetText(const std::u16string& name);
  // The Qo paths' own steps, as the send run uses them.
  virtual void AddFileToZip(const std::u16string& file, const std::u16string& package) {
    CQoExportPaths::AddFileToZip(file, package);
  }
  virtual std::int32_t SetPymTouchKeyFile(const std::u16string& package) { return m_qo.SetPymTouchKeyFile(package); }
  virtual int CheckDeDozVersion(const std::u16string& path) { return CQoExportPaths::CheckDeDozVersion(path); }
  virtual void WriteExportBatch(const std::u16string& path, std::uint32_t address);
  virtual bool WriteTransferFile(const std::u16string& path);

  // The store software's exchange folder; the application default when not set.
  void SetExchangeFolder(std::u16string folder) { m_exchange = std::move(folder); }
  const CVyNetCommands& GetCommands() const { return m_commands; }
  CQoExportPaths& QoPaths() { return m_qo; }
  // The devices whose delivery failed in the last run, in run order.
  const std::vector<const CHalvornDevice*>& GetFailedDevices() const { return m_failed; }
  // What did not arrive, "<device>: <kind> '<name>'", in run order.
  const std::vector<std::u16string>& GetUndelivered() const { return m_undelivered; }

 private:
  void Log(const std::u16string& text);
  void SetOverallText(std::uint32_t kindString, const std::u16string& name);
  // Notes that the resource's records end here.
  void AddPart(std::uint32_t kindString, const std::u16string& name);
  // Every resource whose records did not all arrive: those past the first done commands.
  void ReportUndelivered(const CHalvornDevice* device, int done);
  // The label's table texts onto the device's; a label that cannot be written whole adds
  // nothing and is reported as undelivered with the reason.
  bool CollectQoTables(CLabel& label, TableTextForm form, bool narrow, const CHalvornDevice* device,
                       const std::u16string& name);

  const ResourceList* m_resources;
  const ResourceList* m_devices;
  CExportProgress* m_page = nullptr;
  ResourceList m_labels, m_logos, m_fonts;
  CVyNetCommands m_commands;
  CQoExportPaths m_qo;
  std::u16string m_exchange;
  // The transfer file whose replacement the user agreed to in PrepareTransferFile.
  std::u16string m_confirmed;
  std::vector<const CHalvornDevice*> m_failed;
  struct Part {
    std::u16string what;
    int end;  // commands of the list up to and with this resource's
  };
  std::vector<Part> m_parts;
  std::vector<std::u16string> m_undelivered;
  int m_undeliveredFrom = -1;  // the failed server run has reported already
};

}  // namespace qel
