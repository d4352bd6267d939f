// The logo preview.
#include "app/ui/SolutionDeviceDialogs.h"

namespace qel {

void CWxSolutionDeviceDialogs::PreviewLogo(const CGofLogo& logo) { CSolutionDeviceDialogs::PreviewLogo(logo); }

}  // namespace qel
