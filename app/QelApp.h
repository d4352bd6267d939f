#pragma once
// The one application object, as far as the non-window parts of qel reach it: the preview
// flag, the project document with its current combination, the VyNet codecs the model
// uses, and the main frame's panes as labels reach them (none until a window announces
// itself).
#include <functional>
#include <memory>

#include "devres/codestructures/CurrentCombination.h"
#include "exchange/manager/SolutionExchangeImpl.h"
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/AppMode.h"
#include "label/LabelHost.h"
#include "project/SolutionDoc.h"

namespace qel {

class CQelApp : public CAppMode, public CLabelHost, public CCurrentCombination {
 public:
  CQelApp() {
    SetAppMode(this);
    SetLabelHost(this);
    SetCurrentCombinationSource(this);
    InstallVyNetExchange();
    InstallSolutionExchange();
  }
  ~CQelApp() override;
  CQelApp(const CQelApp&) = delete;
  CQelApp& operator=(const CQelApp&) = delete;

  // TRUE when qel was started with the switch "PREVIEW" and runs as a label preview. A
  // preview keeps its own temporary working folders apart from a normal run's.
  bool IsPreviewMode() const override { return m_previewMode; }
  // Noted once by the start-up from the command line.
  void SetPreviewMode(bool preview) { m_previewMode = preview; }

  // The open project's document; none when no project is open.
  CSolutionDoc* GetSolutionDoc() const { return m_solution.get(); }
  // A new empty project document in place of the open one, whose labels must be gone.
  CSolutionDoc& NewProject();
  void CloseProject() { m_solution.reset(); }
  CCombination* GetCurrentCombination() const override {
    return m_solution ? m_solution->GetCurrentCombination() : nullptr;
  }

  // The labels' side.
  CLabelEnvironment* GetCurrentEnvironment() const override { return GetCurrentCombination(); }
  void SetProjectModified() override {
    if (m_solution) m_solution->SetModifiedFlag(true);
  }
  CLabelShell* GetShell() const override { return m_shell; }
  // The main frame announces itself (borrowed; none takes it back).
  void SetShell(CLabelShell* shell) { m_shell = shell; }
  // Every open label view redrawn, through what the windows install (nothing without).
  void UpdateAllLabelViews() override {
    if (updateAllLabelViews) updateAllLabelViews();
  }
  std::function<void()> updateAllLabelViews;

 private:
  bool m_previewMode = false;
  std::unique_ptr<CSolutionDoc> m_solution;
  CLabelShell* m_shell = nullptr;
};

// The application object of this run.
CQelApp& QelGetApp();

}  // namespace qel
