#pragma once
// The one application object, as far as the non-window parts of qel reach it.
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/AppMode.h"

namespace qel {

class CQelApp : public CAppMode {
 public:
  // The VyNet codecs serve the label model and the device resources while the application lives.
  CQelApp() {
    SetAppMode(this);
    InstallVyNetExchange();
  }
  ~CQelApp() override {
    UninstallVyNetExchange();
    SetAppMode(nullptr);
  }
  CQelApp(const CQelApp&) = delete;
  CQelApp& operator=(const CQelApp&) = delete;

  // TRUE when qel was started with the switch "PREVIEW" and runs as a label preview. A
  // preview keeps its own temporary working folders apart from a normal run's.
  bool IsPreviewMode() const override { return m_previewMode; }
  // Noted once by the start-up from the command line.
  void SetPreviewMode(bool preview) { m_previewMode = preview; }

 private:
  bool m_previewMode = false;
};

// The application object of this run.
CQelApp& QelGetApp();

}  // namespace qel
