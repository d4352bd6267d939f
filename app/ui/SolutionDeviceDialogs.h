#pragma once
// The windows of the project's device operations: the import and send-to wizards, the import
// dialogs, the logo preview and the status bar's progress pane. The program installs one for
// its run (SetSolutionDeviceDialogs); each window's code lives beside its dialog.
#include <functional>
#include <string>

#include "project/SolutionExchange.h"

class wxWindow;

namespace qel {

class CMainFrame;

class CWxSolutionDeviceDialogs : public CSolutionDeviceDialogs {
 public:
  // frame gives the main window (may be null while there is none).
  explicit CWxSolutionDeviceDialogs(std::function<CMainFrame*()> frame);
  ~CWxSolutionDeviceDialogs() override;
  CWxSolutionDeviceDialogs(const CWxSolutionDeviceDialogs&) = delete;
  CWxSolutionDeviceDialogs& operator=(const CWxSolutionDeviceDialogs&) = delete;

  bool RunImportWizard(CSolution& project, bool deletion) override;
  int RunImportFromFolder(CSolution& project, ResourceKind kind) override;
  bool RunImportFromProject(CCombination& current, ResourceList& chosen) override;
  bool ChooseVyNetFile(std::u16string& path) override;
  bool ChooseFolder(std::u16string& folder) override;
  bool RunSendTo(CSolution& project, const ResourceList& resources, const ResourceList& devices,
                 ResourceList& chosenResources, ResourceList& chosenDevices) override;
  void PreviewLogo(const CGofLogo& logo) override;
  void ShowProgress(bool show) override;
  void SetProgress(int position, int range) override;
  void SetStatusText(const std::u16string& text) override;

 private:
  wxWindow* Parent() const;

  std::function<CMainFrame*()> m_frame;
  std::u16string m_keptStatusText;
};

}  // namespace qel
