#pragma once
// The one application object, as far as the non-window parts of qel reach it.
namespace qel {

class CQelApp {
 public:
  // TRUE when qel was started with the switch "PREVIEW" and runs as a label preview. A
  // preview keeps its own temporary working folders apart from a normal run's.
  bool IsPreviewMode() const { return m_previewMode; }
  // Noted once by the start-up from the command line.
  void SetPreviewMode(bool preview) { m_previewMode = preview; }

 private:
  bool m_previewMode = false;
};

// The application object of this run.
CQelApp& QelGetApp();

}  // namespace qel
