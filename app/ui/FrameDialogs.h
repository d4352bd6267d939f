#pragma once
// The combination's windows (usable characters, variable overview), the project's folder
// choice and the redraw of every label view, installed for the program's run.
#include <functional>
#include <vector>

#include "project/Combination.h"

class wxWindow;

namespace qel {

class CSolutionProject;

class CWxCombinationDialogs : public CCombinationDialogs {
 public:
  explicit CWxCombinationDialogs(std::function<wxWindow*()> parent) : m_parent(std::move(parent)) {}
  bool ShowUsableChars(const CCorrelationTable* table) override;
  bool ShowVariableView(std::vector<CLayoutFieldVar*>& copies, std::vector<bool>& changed, bool labelOnly,
                        const std::vector<qel::CLayoutField*>& fields) override;

 private:
  std::function<wxWindow*()> m_parent;
};

// For the project: its folder choice; for the run: the combination's dialogs and the label
// views' redraw.
void InstallFrameDialogs(CSolutionProject& project, std::function<wxWindow*()> parent);

// Every open label view shows its label anew.
void UpdateAllLabelViews();

}  // namespace qel
