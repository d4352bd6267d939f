#pragma once
// How the Qo table texts of a device reach it once the export has collected them (the three
// memory files): into Kyt's input folder and Kyt started; into the device's export folder,
// whose version file is checked first, and its download batch or the generated "qel.bat" run;
// or, for the device that stands for the store software, one label's texts as a ZIP package
// in the store software's exchange folder, registered as the picture file of a touch key.
#include <cstdint>
#include <string>
#include <vector>

#include "devres/resources/ResourceArchive.h"
#include "exchange/qo/TableTextFile.h"

namespace qel {

class CLabel;

// What the paths read of a Qo device.
struct QoDeviceTarget {
  TYDeviceQoArchive qo;   // batches, folders, address, Kyt system number, store flag
  bool internal = false;  // the device stands for the store software
};

// One setting the paths read: Kyt's installation folder.
inline constexpr char16_t kKytKey[] = u"SOFTWARE\\Halvorn\\Kyt\\Halvorn Kyt QEL";
inline constexpr char16_t kKytFolderValue[] = u"Installation Directory";

class CQoExportPaths {
 public:
  virtual ~CQoExportPaths() = default;

  // The texts collected for the current device; an empty one writes no file.
  CTableTextMemFile& Etst() { return m_etst; }
  CTableTextMemFile& Fost() { return m_fost; }
  CTableTextMemFile& Lost() { return m_lost; }
  // The store software's exchange folder (the application default WinPYMExchange).
  void SetExchangeFolder(std::u16string folder) { m_exchange = std::move(folder); }
  // The lines of the send run's log.
  const std::vector<std::u16string>& GetLog() const { return m_log; }

  // The texts to the device through Kyt or its folder and batch; true when they were written
  // and the programs ran without an error log.
  virtual bool ExportToQoDevice(const QoDeviceTarget& device);
  // 1 when the version file names Setup >= 7.77, DeDoz >= 8.51 and If == 7.76.
  static int CheckDeDozVersion(const std::u16string& path);
  // The label's texts (device-code form when the store flag is set) with the collected logos
  // as the package "<exchange>/<combination>_<number>_<label>.zip", registered as touch-key
  // picture. The store software's answer, 0 on failure.
  virtual std::int32_t ExportQoPackage(const QoDeviceTarget& device, CLabel& label,
                                       const std::u16string& combination, std::int32_t labelNumber,
                                       const std::u16string& labelName);
  // Adds the file under its bare name, replacing an entry of that name; false on failure.
  static bool AddFileToZip(const std::u16string& file, const std::u16string& package);
  // The package as picture file of a touch key through the store software; its answer or 0.
  virtual std::int32_t SetPymTouchKeyFile(const std::u16string& package);

  void AddLog(std::u16string line) { m_log.push_back(std::move(line)); }

 private:
  CTableTextMemFile m_etst, m_fost, m_lost;
  std::u16string m_exchange;
  std::vector<std::u16string> m_log;
};

}  // namespace qel
