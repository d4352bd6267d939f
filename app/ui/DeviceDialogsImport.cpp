// The import dialogs: resources from files of one kind and from another project.
#include <wx/app.h>

#include <memory>

#include "app/ui/DlgRscImportFromProject.h"
#include "app/ui/SolutionDeviceDialogs.h"
#include "exchange/ui/DlgRscImportFrom.h"

namespace qel {

namespace {

// The staging combination of the last import from a project: the caller copies from it after
// the dialog has gone, so it stays until the event loop runs again.
std::unique_ptr<CImportStaging>& KeptStaging() {
  static std::unique_ptr<CImportStaging> kept;
  return kept;
}

}  // namespace

int CWxSolutionDeviceDialogs::RunImportFromFolder(CSolution& project, ResourceKind kind) {
  CDlgRscImportFrom dlg(kind, &project, Parent());
  dlg.ShowModal();
  return dlg.GetImportedCount();
}

bool CWxSolutionDeviceDialogs::RunImportFromProject(CCombination& current, ResourceList& chosen) {
  KeptStaging().reset();
  std::unique_ptr<CImportStaging> staging;
  {
    CDlgRscImportFromProject dlg(current, Parent());
    if (dlg.ShowModal() != wxID_OK) return false;
    staging = dlg.TakeStaging();
  }
  staging->Combination().ListResources(chosen, kResourceAny, true);
  KeptStaging() = std::move(staging);
  if (wxTheApp) wxTheApp->CallAfter([] { KeptStaging().reset(); });
  return true;
}

}  // namespace qel
