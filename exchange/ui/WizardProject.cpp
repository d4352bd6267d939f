/*
 * Routes wizard requests to the application's open document if it holds the given project,
 * otherwise to the project itself, and maps a position in an arbitrary range onto a gauge that
 * starts at 0.
 */
#include "exchange/ui/WizardProject.h"

#include <algorithm>

#include "app/QelApp.h"
#include "project/SolutionDoc.h"

namespace qel {

namespace {

// Compares addresses, so an equal copy of the project does not count as the document's.
CSolutionDoc* DocumentOf(CSolution& project) {
  CSolutionDoc* doc = QelGetApp().GetSolutionDoc();
  return doc && &doc->GetSolution() == &project ? doc : nullptr;
}

}  // namespace

bool NewDeviceItem(CSolution& project) {
  if (CSolutionDoc* doc = DocumentOf(project)) return doc->NewItem(kResourceDevice, false);
  return project.NewItem(kResourceDevice, false, nullptr);
}

bool ShowItemProperties(CSolution& project, const ResourceList& list, bool displayOnly) {
  if (CSolutionDoc* doc = DocumentOf(project)) return doc->ShowItemProperties(list, displayOnly);
  bool codes = false, rebuild = false;
  return project.ShowItemProperties(list, displayOnly, &codes, &rebuild);
}

void CWizardGauge::SetRange(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  m_gauge->SetRange(std::max(upper - lower, 1));
  SetPos(m_pos);
}

void CWizardGauge::StepIt() {
  int next = m_pos + m_step;
  // Range 20 to 120, position 115, step 10: 125 passes the end by 5 and becomes 25.
  if (next > m_upper && m_upper > m_lower) next = m_lower + (next - m_upper);
  SetPos(next);
}

void CWizardGauge::SetPos(int position) {
  m_pos = position;
  m_gauge->SetValue(std::clamp(position - m_lower, 0, m_gauge->GetRange()));
}

}  // namespace qel
