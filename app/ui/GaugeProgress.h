#pragma once
// A wx gauge as the model's progress control: the status bar's and the dialogs' bars.
#include <wx/gauge.h>

#include <algorithm>

#include "foundation/ProgressControl.h"

namespace qel {

class CGaugeProgress : public CRangeProgressControl {
 public:
  explicit CGaugeProgress(wxGauge* gauge) : m_gauge(gauge) {}
  void StepIt() override { SetPos(m_pos + m_step); }
  void SetRange(int lower, int upper) override {
    m_lower = lower;
    m_gauge->SetRange(std::max(upper - lower, 1));
  }
  void SetPos(int position) override {
    m_pos = position;
    m_gauge->SetValue(std::clamp(position - m_lower, 0, m_gauge->GetRange()));
  }
  void SetStep(int step) override { m_step = step; }

 private:
  wxGauge* m_gauge;
  int m_lower = 0, m_pos = 0, m_step = 1;
};

}  // namespace qel
