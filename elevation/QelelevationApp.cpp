#include "elevation/QelelevationApp.h"

#include "devres/fonts/FontRegistryUpdate.h"
#include "elevation/LineCommand.h"
#include "elevation/XmlSolution.h"
#include "foundation/Message.h"

namespace elev {

int CqelelevationApp::InitInstance(const std::vector<std::string>& args) {
  CLineCommand command;
  command.ParseCommandLine(args);
  CXmlSolution solution;
  if (!solution.FileExists(command.m_projectPath)) {
    if (command.m_projectPath.empty()) {
      qel::QelMessageBox(u"Aufruf: qelelevation PROJEKTDATEI", u"qelelevation", qel::MB_OK);
    } else {
      ShowDeviceFontListKept(command.m_projectPath, ProjectFontsRead::kNoFile);
    }
    return kElevationUsage;
  }
  try {
    solution.Load(command.m_projectPath);
  } catch (...) {
    // Nothing is written before the project was read whole, so the list is as it was.
  }
  return solution.Rebuilt() ? kElevationRebuilt : kElevationKept;
}

}  // namespace elev
