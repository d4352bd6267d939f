#pragma once
// What the exchange wizards do to the project besides their own work: new devices and item
// properties go through the project document when it holds the project, so that it marks
// itself modified and refreshes its tree; a bare project (tests, tools) is asked directly.
// Also the wizards' progress bars, stepping as the toolkit's bar does.
#include <wx/gauge.h>

#include "devres/resources/HalvornResource.h"
#include "foundation/ProgressControl.h"

class CSolution;

namespace qel {

bool NewDeviceItem(CSolution& project);
bool ShowItemProperties(CSolution& project, const ResourceList& list, bool displayOnly);

// A wxGauge with its own range and a default step of 10.
class CWizardGauge : public CRangeProgressControl {
 public:
  explicit CWizardGauge(wxGauge* gauge) : m_gauge(gauge) {}
  // Past its end a step starts over from the beginning, as the toolkit's bar does.
  void StepIt() override;
  void SetRange(int lower, int upper) override;
  void SetPos(int position) override;
  void SetStep(int step) override { m_step = step; }
  int GetPos() const { return m_pos; }
  int GetRange() const { return m_upper - m_lower; }

 private:
  wxGauge* m_gauge;
  int m_lower = 0, m_upper = 100, m_pos = 0, m_step = 10;
};

}  // namespace qel
