#pragma once
// The progress bar that a long operation steps. The window side implements it; qelcore only
// calls it, and every caller may pass none.
namespace qel {

class CProgressControl {
 public:
  virtual ~CProgressControl() = default;
  // One step further.
  virtual void StepIt() = 0;
};

// A progress bar whose range, position and step the caller sets before stepping it; a step of
// 0 lets later StepIt calls leave the bar where it stands.
class CRangeProgressControl : public CProgressControl {
 public:
  virtual void SetRange(int lower, int upper) = 0;
  virtual void SetPos(int position) = 0;
  virtual void SetStep(int step) = 0;
};

}  // namespace qel
