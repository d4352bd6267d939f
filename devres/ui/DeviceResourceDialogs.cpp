/*
 * Connects the project and its logos and fonts to their dialogs. Conversions are installed as
 * callbacks in the project, while the options editors are static objects registered through
 * setters. Each path opens a modal dialog, copies its values into the caller's objects on OK and
 * reports false otherwise.
 */
#include "devres/ui/DeviceResourceDialogs.h"

#include "app/SolutionProject.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/LogoOptionsEditor.h"
#include "devres/resources/HalvornFont.h"
#include "devres/ui/DlgFontConvert.h"
#include "devres/ui/DlgFontOptions.h"
#include "devres/ui/DlgLogoConvert.h"
#include "devres/ui/DlgLogoOptions.h"

namespace qel {

namespace {

class CWxLogoOptionsEditor : public CLogoOptionsEditor {
 public:
  std::function<wxWindow*()> parent;
  bool Edit(CResourceOwner*, const CHalvornLogo& logo, TYLogoOptions& result) override {
    CDlgLogoOptions dialog(&logo, parent ? parent() : nullptr);
    // Leaving before the assignments keeps result as the caller passed it when the dialog is
    // cancelled.
    if (dialog.ShowModal() != wxID_OK) return false;
    result.name = dialog.GetLogoName();
    result.number = dialog.GetNumber();
    result.compression = dialog.GetMode();
    return true;
  }
};

class CWxFontOptionsEditor : public CFontOptionsEditor {
 public:
  std::function<wxWindow*()> parent;
  bool Edit(CHalvornFont& font, std::u16string& name, int32_t& number) override {
    CDlgFontOptions dialog(&font, parent ? parent() : nullptr);
    if (dialog.ShowModal() != wxID_OK) return false;
    name = dialog.GetFontName();
    number = dialog.GetNumber();
    return true;
  }
};

}  // namespace

void InstallDeviceResourceDialogs(CSolutionProject& project, std::function<wxWindow*()> parent) {
  // The callback holds its own copy of parent and calls it at each opening, so the window is
  // looked up when needed and not at installation.
  project.convertLogo = [parent](int32_t number, CGofLogo& logo) {
    CDlgLogoConvert dialog(number, parent ? parent() : nullptr);
    if (dialog.ShowModal() != wxID_OK) return false;
    logo = dialog.GetLogo();
    return true;
  };
  project.convertFont = [parent](DeviceType type, int32_t number, CVyFont& font, TrueTypeSource& source) {
    CDlgFontConvert dialog(type, number, font, parent ? parent() : nullptr);
    if (dialog.ShowModal() != wxID_OK) return false;
    // The chosen values are copied into source while the dialog still exists.
    const ChosenFont& chosen = dialog.GetChosenFont();
    source.sizeTenths = chosen.sizeTenths;
    source.face = chosen.font.faceName;
    source.weight = chosen.font.weight;
    source.italic = chosen.font.italic;
    source.strikeOut = chosen.strikeOut;
    source.underline = chosen.underline;
    return true;
  };
  // One editor of each for the run; a new project only gives them its window again.
  static CWxLogoOptionsEditor logoEditor;
  // The setters receive the addresses of these objects, so they must outlive this function; a
  // repeated call registers the same two objects and replaces their parent callbacks.
  static CWxFontOptionsEditor fontEditor;
  logoEditor.parent = parent;
  fontEditor.parent = parent;
  SetLogoOptionsEditor(&logoEditor);
  SetFontOptionsEditor(&fontEditor);
}

}  // namespace qel
