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

}  // namespace qel
