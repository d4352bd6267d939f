// The import and send-to wizards.
#include "app/ui/SolutionDeviceDialogs.h"
#include "exchange/manager/ExportManager.h"
#include "exchange/ui/PshImport.h"
#include "exchange/ui/PshSendTo.h"
#include "project/Solution.h"

namespace qel {

namespace {
constexpr std::uint32_t kIdsImportTitle = 1126, kIdsSendToTitle = 1077, kIdsChooseDevices = 1244, kIdsChooseResources = 1245;
}

bool CWxSolutionDeviceDialogs::RunImportWizard(CSolution& project, bool deletion) {
  // The project has set its import options and delete mode for this run.
  project.m_deleteInDevices = deletion;
  CPshImport sheet(kIdsImportTitle, Parent());
  auto* finish = new CPpgImportFinish(sheet);
  auto* select = new CPpgImportSelect(sheet, finish, &project);
  auto* device = new CPpgImportDevice(sheet, finish, select, &project);
  sheet.AddPage(device);
  sheet.AddPage(select);
  sheet.AddPage(finish);
  if (!device->InitPage()) return false;
  return sheet.RunWizard();
}

bool CWxSolutionDeviceDialogs::RunSendTo(CSolution& project, const ResourceList& resources, const ResourceList& devices,
                                         ResourceList& chosenResources, ResourceList& chosenDevices) {
  // The pages keep lists of their own: "Neues Gerät" rebuilds the device list.
  ResourceList offered = resources, targets = devices;
  chosenResources.clear();
  chosenDevices.clear();
  CExportManager manager(&chosenResources, &chosenDevices);
  CPshSendTo sheet(kIdsSendToTitle, Parent());
  sheet.AddPage(new CPpgSendToSelect(sheet, project, &offered, &chosenResources, kWizardNext, kIdsChooseResources));
  sheet.AddPage(new CPpgSendToSelect(sheet, project, &targets, &chosenDevices, kWizardBack | kWizardNext,
                                     kIdsChooseDevices));
  sheet.AddPage(new CPpgSendToProgress(sheet, &manager));
  sheet.RunWizard();
  // The progress page has sent them: nothing is left for the project to send.
  return false;
}

}  // namespace qel
