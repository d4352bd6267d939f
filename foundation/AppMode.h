#pragma once
// What the foundation asks of the application that runs it. The application object sits far
// above this layer; it announces itself here, and until it does the run is a normal one.
namespace qel {

class CAppMode {
 public:
  virtual ~CAppMode() = default;
  // True when the run is a label preview, which keeps temporary folders of its own.
  virtual bool IsPreviewMode() const = 0;

 protected:
  CAppMode() = default;
};

// Borrowed; null takes the announcement back.
void SetAppMode(const CAppMode* mode);
// The announced application's preview flag; false without one.
bool IsPreviewRun();

}  // namespace qel
