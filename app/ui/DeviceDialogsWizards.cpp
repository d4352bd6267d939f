// The import and send-to wizards.
#include "app/ui/SolutionDeviceDialogs.h"

namespace qel {

bool CWxSolutionDeviceDialogs::RunImportWizard(CSolution& project, bool deletion) {
  return CSolutionDeviceDialogs::RunImportWizard(project, deletion);
}

bool CWxSolutionDeviceDialogs::RunSendTo(CSolution& project, const ResourceList& resources, const ResourceList& devices,
                                         ResourceList& chosenResources, ResourceList& chosenDevices) {
  return CSolutionDeviceDialogs::RunSendTo(project, resources, devices, chosenResources, chosenDevices);
}

}  // namespace qel
