#pragma once
// A wxGauge as the progress bar that the model's long operations step (the status bar's,
// an import dialog's).
#include <wx/gauge.h>

#include <algorithm>

#include "foundation/ProgressControl.h"

namespace qel {

class CWxGaugeProgress : public CRangeProgressControl {
 public:
  explicit CWxGaugeProgress(wxGauge* gauge) : m_gauge(gauge) {}
  void StepIt() override { SetPos(m_position + m_increment); }
  void SetRange(int lower, int upper) override {
    m_first = lower;
    m_gauge->SetRange(std::max(1, upper - lower));
  }
  void SetPos(int position) override {
    m_position = position;
    m_gauge->SetValue(std::min(std::max(0, position - m_first), m_gauge->GetRange()));
  }
  void SetStep(int step) override { m_increment = step; }

 private:
  wxGauge* m_gauge;
  int m_first = 0, m_position = 0, m_increment = 1;
};

}  // namespace qel
