#pragma once
// CImportManager: labels, logos and fonts into the project from a Vy device through the
// communication server, from a Qo device through Kyt or its upload batch, from a folder of Qo
// table texts and from a VyNet label file. A resource that does not read is dropped and the
// count says so; a device run that failed is remembered, so that a caller never takes an
// empty or partial fetch for a whole one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devres/resources/ResourceKind.h"
#include "exchange/nux/NuxThread.h"
#include "exchange/qo/QoTableRecords.h"
#include "foundation/DeviceType.h"
#include "foundation/Units.h"

class CGofLogo;
class CHalvornDevice;
class CSolution;
class CVyFont;

namespace qel {

class CLabel;
class CRangeProgressControl;

// One importable resource. For a Qo device only device and name count.
struct TYImportEntry {
  ResourceKind kind = 0;
  std::int32_t number = 0;
  std::u16string name;
  CHalvornDevice* device = nullptr;  // borrowed
  bool selected = false;
};
using ImportEntryList = std::vector<TYImportEntry>;

// The import wizard's status line.
class CImportStatus {
 public:
  virtual ~CImportStatus() = default;
  virtual void SetText(const std::u16string& text) = 0;
};

using LabelList = std::vector<std::unique_ptr<CLabel>>;
using LogoList = std::vector<std::unique_ptr<CGofLogo>>;
using FontList = std::vector<std::unique_ptr<CVyFont>>;

class CImportManager {
 public:
  // All borrowed, each may be null.
  CImportManager(CSolution* project, CImportStatus* status, CRangeProgressControl* progress);
  CImportManager(const CImportManager&) = delete;
  CImportManager& operator=(const CImportManager&) = delete;
  virtual ~CImportManager() = default;

  virtual bool ImportFromDevices(const ImportEntryList* entries);
  virtual bool ImportVyNetFile(const std::u16string& path, bool applyData, const std::u16string& dataPath,
                               DeviceType type, LabelList* labels);
  virtual bool ImportQoLogos(const std::u16string& folder, LogoList* logos);
  virtual bool ImportQoLabels(TableTextForm form, const std::u16string& folder, LabelList* labels);
  virtual bool GetDeviceResourceList(const CHalvornDevice* device, ImportEntryList* list);
  virtual int ImportFromVyDevice();
  virtual int ImportFromQoDevice();
  virtual int CreateLabelsFromReplies(const std::vector<TYNuxJob*>& jobs);
  virtual bool QueryResourceLists(const CHalvornDevice* device, CVyNetCommands* logos, CVyNetCommands* fonts,
                                  CVyNetCommands* layouts);
  virtual void WriteImportBatch(const std::u16string& path, std::uint32_t address);

  // The names of the devices whose run failed in the last import, in run order.
  const std::vector<std::u16string>& GetFailedDevices() const { return m_failed; }
  // Resources that came but did not read in the last import.
  int GetDroppedCount() const { return m_dropped; }

  // The queries of QueryResourceLists for a program version: command, data, status text, kind.
  struct ListQuery {
    std::u16string command, data, text;
    ResourceKind kind;
  };
  static std::vector<ListQuery> ResourceListQueries(std::int32_t programVersion);

 private:
  void Status(const std::u16string& name);
  DeviceType ProjectDeviceType(DeviceType fallback) const;
  DotsPerMetre ImportResolution(DotsPerMetre fallback) const;
  // Runs the gathered jobs against the device and takes in what came back.
  int RunGathered(CNuxThread& thread, const std::u16string& device);

  CSolution* m_project;
  CImportStatus* m_status;
  CRangeProgressControl* m_progress;
  const ImportEntryList* m_entries = nullptr;
  std::vector<std::u16string> m_failed;
  int m_dropped = 0;
};

// The name a device is known by at the communication server.
std::u16string ServerDeviceName(const CHalvornDevice* device);

}  // namespace qel
