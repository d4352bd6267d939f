#pragma once
// The project reader through which qel rebuilds the machine-wide list of device fonts itself:
// the fonts of the last combination of the file whose TrueType face is installed, as the
// elevated program reads them.
#include "devres/fonts/FontRegistryUpdate.h"

class CProjectFontReader : public CDeviceFontReader {
 public:
  ProjectFontsRead ReadDeviceFonts(const std::u16string& projectPath, std::vector<DeviceFontEntry>& fonts) override;
};
