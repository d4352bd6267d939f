#pragma once
// The logo properties dialog, which lies above the resources: it lets the user change a
// logo's name, number and compression. The window side installs its implementation; without
// one, editing a logo's properties counts as cancelled.
#include <cstdint>
#include <string>

class CHalvornLogo;
class CResourceOwner;

struct TYLogoOptions {
  std::u16string name;
  int32_t number = 0;
  int32_t compression = 0;  // the logo's LOGOCOMPRE
};

class CLogoOptionsEditor {
 public:
  virtual ~CLogoOptionsEditor() = default;
  // Shows the dialog for the logo of the combination; true and the chosen values on OK.
  virtual bool Edit(CResourceOwner* combination, const CHalvornLogo& logo, TYLogoOptions& result) = 0;
};

// The window side's implementation (borrowed; null removes it), and the one installed.
void SetLogoOptionsEditor(CLogoOptionsEditor* editor);
CLogoOptionsEditor* GetLogoOptionsEditor();
