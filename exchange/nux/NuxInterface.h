#pragma once
// Device operations over the communication server (program version, deletion of resources)
// and the device lists of the server, of the configuration tool Kib and of the record
// program's configuration file.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devres/resources/HalvornDevice.h"
#include "devres/resources/ResourceKind.h"
#include "foundation/DeviceType.h"

namespace qel {

class CRangeProgressControl;

// One resource to delete in a device (the import wizard's selection).
struct TYNuxDeleteEntry {
  ResourceKind kind = 0;
  std::int32_t number = 0;
  std::u16string name;
  const CHalvornDevice* device = nullptr;
};

using NuxDeviceList = std::vector<std::unique_ptr<CHalvornDevice>>;

class CNuxInterface {
 public:
  virtual ~CNuxInterface() = default;
  // True when the device answered with a version; number 0 and empty text otherwise.
  virtual bool GetSoftwareVersion(const std::u16string& device, std::int32_t& number, std::u16string& text);
  // One run per change of device; true only when every device's run succeeded.
  virtual bool DeleteResources(const std::vector<TYNuxDeleteEntry>& entries, CRangeProgressControl* progress);
};

class CNuxInfoInterface {
 public:
  // One section of an information answer; keys stored in upper case.
  struct TYNuxInformation {
    virtual ~TYNuxInformation() = default;
    std::u16string name;
    std::map<std::u16string, std::u16string> values;
  };
  using Sections = std::list<std::unique_ptr<TYNuxInformation>>;

  virtual ~CNuxInfoInterface() = default;
  // The server's usable devices of the project's platform; false when the server could not
  // be asked.
  virtual bool GetDevices(NuxDeviceList& devices, DeviceType projectType);
  virtual bool GetKibDevices(NuxDeviceList& devices);
  virtual bool GetVyRecordDevices(NuxDeviceList& devices, std::u16string& iniPath);
  // True when the file exists, else the user picks it.
  virtual bool LocateVyRecordIni(std::u16string& path);
  virtual int ParseAnswer(const std::u16string& answer, Sections& sections);
  // Number of the system's application slots ("QEL"); the last match's files are stored.
  virtual int GetAppFiles(const std::u16string& answer, std::u16string& file, std::u16string& errorFile);
  // Number of sections holding the key (exact, upper case); the last one's value is stored.
  virtual int FindValue(const std::u16string& answer, const std::u16string& key, std::u16string& value);

 private:
  // One information run of one job; false when the run failed.
  bool Query(const std::u16string& word, const std::u16string& data, std::u16string& answer);
};

}  // namespace qel
