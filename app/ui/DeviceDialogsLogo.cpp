// The logo preview.
#include "app/ui/SolutionDeviceDialogs.h"
#include "devres/ui/DlgLogoPreview.h"

namespace qel {

void CWxSolutionDeviceDialogs::PreviewLogo(const CGofLogo& logo) {
  CDlgLogoPreview dialog(&logo, Parent());
  dialog.ShowModal();
}

}  // namespace qel
