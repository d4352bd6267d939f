#pragma once
// What the project's device operations need of the device exchange and of the windows that
// start it. The exchange lies above the project: the application installs its side
// (CSolutionExchange) for its lifetime; without it the operations answer with a clear message.
// The wizards and dialogs come through CSolutionDeviceDialogs, whose defaults choose nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devres/resources/HalvornResource.h"
#include "foundation/DeviceType.h"

class CGofLogo;
class CSolution;
class CCombination;
class CHalvornDevice;
namespace qel {
class CLabel;
}

// One device the communication server knows: its server name and device type text, and the
// program version the device reported (0 when it did not answer).
struct TYServerDevice {
  std::u16string name;
  std::u16string devType;
  std::int32_t version = 0;    // major × 100 + minor
  std::u16string versionText;  // as the device gave it
};

// What a send or fetch run reports beyond its own messages.
struct TYExchangeOutcome {
  int count = 0;                           // resources taken in, or devices reached
  std::vector<std::u16string> failed;      // devices whose run failed
  std::vector<std::u16string> missing;     // "<device>: <kind> '<name>'" that did not arrive
};

class CSolutionExchange {
 public:
  virtual ~CSolutionExchange() = default;
  // The labels of a VyNet file (its data applied from dataPath when given); false when the
  // layout does not read. Labels read are handed out either way.
  virtual bool ImportVyNetFile(CSolution& project, const std::u16string& path, const std::u16string& dataPath,
                               std::vector<std::unique_ptr<qel::CLabel>>& labels) = 0;
  // The labels and logos of a folder of Qo table texts, added to the project; false when none
  // were added.
  virtual bool ImportQoFolder(CSolution& project, const std::u16string& folder) = 0;
  // The resources the device holds, as import entries of kind, number and name.
  struct Entry {
    ResourceKind kind = 0;
    std::int32_t number = 0;
    std::u16string name;
    CHalvornDevice* device = nullptr;
  };
  virtual bool GetDeviceResources(CSolution& project, CHalvornDevice* device, std::vector<Entry>& entries) = 0;
  // The chosen entries fetched into the project.
  virtual TYExchangeOutcome ImportFromDevices(CSolution& project, const std::vector<Entry>& entries) = 0;
  // The resources sent to each device.
  virtual TYExchangeOutcome SendToDevices(const ResourceList& resources, const ResourceList& devices) = 0;
  // The communication server's devices of the project's category.
  virtual bool GetServerDevices(DeviceType type, std::vector<TYServerDevice>& devices) = 0;
  // The label as a VyNet text file for the store software.
  virtual bool SaveVyNetFile(qel::CLabel& label, const std::u16string& path) = 0;
};

// Borrowed; null takes it back.
void SetSolutionExchange(CSolutionExchange* exchange);
CSolutionExchange* GetSolutionExchange();

// The wizards and dialogs of the device operations, which the windows install.
class CSolutionDeviceDialogs {
 public:
  virtual ~CSolutionDeviceDialogs() = default;
  // The import wizard (deletion: the delete wizard); true when it ended with Finish.
  virtual bool RunImportWizard(CSolution& /*project*/, bool /*deletion*/) { return false; }
  // The import dialog for files of one kind; the number of resources it imported.
  virtual int RunImportFromFolder(CSolution& /*project*/, ResourceKind /*kind*/) { return 0; }
  // The resources chosen from another project; false when cancelled.
  virtual bool RunImportFromProject(CCombination& /*current*/, ResourceList& /*chosen*/) { return false; }
  // A VyNet file to open, starting at path; false when cancelled.
  virtual bool ChooseVyNetFile(std::u16string& /*path*/) { return false; }
  // A folder, starting at folder; false when cancelled.
  virtual bool ChooseFolder(std::u16string& /*folder*/) { return false; }
  // The send-to wizard: the resources and devices chosen from the offered ones; true when the
  // project is to send them, false when cancelled or when the wizard has sent them itself.
  virtual bool RunSendTo(CSolution& /*project*/, const ResourceList& /*resources*/, const ResourceList& /*devices*/,
                         ResourceList& /*chosenResources*/, ResourceList& /*chosenDevices*/) {
    return false;
  }
  virtual void PreviewLogo(const CGofLogo& /*logo*/) {}
  // The status bar's progress pane: shown, position within range, text.
  virtual void ShowProgress(bool /*show*/) {}
  virtual void SetProgress(int /*position*/, int /*range*/) {}
  virtual void SetStatusText(const std::u16string& /*text*/) {}
};

// Borrowed; null restores the default.
void SetSolutionDeviceDialogs(CSolutionDeviceDialogs* dialogs);
CSolutionDeviceDialogs& GetSolutionDeviceDialogs();
