#pragma once
// The devices of a combination to which its labels, logos and fonts are sent: Vy price
// labellers and label printers (CHalvornDeviceVy) and shop scales of the Qo platform
// (CHalvornDeviceQo). A device is known by its name, unique in the combination whatever the
// letter case; its number plays no part in that.
#include <cstdint>
#include <string>
#include <string_view>

#include "devres/resources/HalvornResource.h"

class CHalvornDevice : public CHalvornResource {
 public:
  ~CHalvornDevice() override = default;

  ResourceKind GetKind() const override { return kResourceDevice; }
  ResourceUid GetUniqueId() const override { return MakeUniqueId(); }
  bool Serialize(qel::CArchive& ar) override = 0;
  // Only the name changes, and only to one no other device of the combination has (message
  // 141 otherwise). False without owner.
  bool Rename(std::u16string_view name, int32_t number) override;
  // A device has no file of its own: true, nothing written.
  bool ExportVyNetFile() override { return true; }

  using CHalvornResource::Assign;
  virtual void Assign(const CHalvornDevice& device) { CHalvornResource::Assign(device); }
  // The device option dialog; on OK with a free name the device takes the edited values.
  // newDevice: the device was just made by the new-device command.
  virtual bool EditProperties(DeviceType projectType, bool newDevice = false) = 0;

 protected:
  CHalvornDevice() = default;
  // True when no other device of the owner has the name (any letter case); else message 141.
  bool IsNameFree(std::u16string_view name);
};

class CHalvornDeviceVy : public CHalvornDevice {
 public:
  CHalvornDeviceVy() = default;

  bool Serialize(qel::CArchive& ar) override;
  bool EditProperties(DeviceType projectType, bool newDevice = false) override;
  using CHalvornDevice::Assign;
  // The base data and every setting.
  virtual void Assign(const CHalvornDeviceVy& device);

  int32_t RVT = 940;      // program version, major × 100 + minor
  int32_t COMMTYPE = 1;   // 1 communication server, 2 transfer file (configuration), 3 (record program)
  std::u16string NUX_DEVTYPE;
  std::u16string RVTSTRING;
  std::u16string VYINPUT;      // transfer file
  std::u16string VYRECVINPUT;  // second transfer file
  int32_t RVT_USER_CHANGE = 0;
  std::u16string SYSINIFILE;   // configuration file of the record program
  std::u16string NUX_NAME;

  // The transfer files came from a project file (maybe someone else's) and were not set
  // here: whoever writes or runs what VYINPUT and SYSINIFILE name asks first.
  bool ArePathsFromFile() const { return m_pathsFromFile; }
  void SetPathsFromFile(bool fromFile) { m_pathsFromFile = fromFile; }

 private:
  bool m_pathsFromFile = false;
};

class CHalvornDeviceQo : public CHalvornDevice {
 public:
  // The four paths point at "<parent of AppPath>/DEDoz QEL" when that folder exists.
  CHalvornDeviceQo();

  bool Serialize(qel::CArchive& ar) override;
  bool EditProperties(DeviceType projectType, bool newDevice = false) override;
  using CHalvornDevice::Assign;
  virtual void Assign(const CHalvornDeviceQo& device);

  int32_t KYTSYSTEMNR = 0;
  std::u16string QOCOMDOWN;  // download batch file
  std::u16string QOEXPORT;   // export folder
  std::u16string QOCOMUP;    // upload batch file
  std::u16string QOIMPORT;   // import folder
  int32_t QOIPADR = 0;
  int32_t QOUSEIPADR = 0;
  int32_t PYM_STORE = 0;

  // The batch files and folders came from a project file and were not set here: the
  // exchange asks before it runs or overwrites what they name.
  bool ArePathsFromFile() const { return m_pathsFromFile; }
  void SetPathsFromFile(bool fromFile) { m_pathsFromFile = fromFile; }

  // The default folder for an application folder: its parent and "DEDoz QEL"; empty when
  // that folder does not exist.
  static std::u16string DefaultFolder(const std::u16string& appPath);

 private:
  bool m_pathsFromFile = false;
};

// How a combination tells a resource it already holds: a device by its name whatever the
// letter case, any other kind by its unique id.
bool AreEquivalentResources(const CHalvornResource& a, const CHalvornResource& b);

// The device option dialogs, which the windows install. Each works on the copy it is given;
// true on OK. Without one EditProperties is false.
class CDeviceOptionsEditor {
 public:
  virtual ~CDeviceOptionsEditor() = default;
  virtual bool EditVy(CHalvornDeviceVy& copy, DeviceType projectType, bool newDevice) = 0;
  virtual bool EditQo(CHalvornDeviceQo& copy, DeviceType projectType) = 0;
};
void SetDeviceOptionsEditor(CDeviceOptionsEditor* editor);
CDeviceOptionsEditor* GetDeviceOptionsEditor();
