/*
 * Withdraws the application object's global registrations before its members die, and builds that
 * single object on first use.
 */
#include "app/QelApp.h"

namespace qel {

CQelApp::~CQelApp() {
  UninstallSolutionExchange();
  UninstallVyNetExchange();
  SetLabelHost(nullptr);
  SetCurrentCombinationSource(nullptr);
  SetAppMode(nullptr);
}

CSolutionDoc& CQelApp::NewProject() {
  m_solution = std::make_unique<CSolutionDoc>();
  return *m_solution;
}

CQelApp& QelGetApp() {
  static CQelApp app;
  return app;
}

}  // namespace qel
