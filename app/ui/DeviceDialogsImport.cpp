// The import dialogs: resources from files of one kind and from another project.
#include "app/ui/SolutionDeviceDialogs.h"

namespace qel {

int CWxSolutionDeviceDialogs::RunImportFromFolder(CSolution& project, ResourceKind kind) {
  return CSolutionDeviceDialogs::RunImportFromFolder(project, kind);
}

bool CWxSolutionDeviceDialogs::RunImportFromProject(CCombination& current, ResourceList& chosen) {
  return CSolutionDeviceDialogs::RunImportFromProject(current, chosen);
}

}  // namespace qel
