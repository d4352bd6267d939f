// qel: the designer. A later ordinary start hands its command line to the running one and
// ends; PREVIEW and PRINT starts always run on their own.
#include <wx/app.h>

#include <string>
#include <vector>

#include "app/LineCommand.h"
#include "app/SingleInstance.h"
#include "app/ui/QelWxApp.h"
#include "foundation/TextConv.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  qel::CLineCommand line;
  {
    std::vector<std::u16string> wide;
    for (const auto& a : args) wide.push_back(qel::Utf8ToUtf16(a));
    line.Parse(wide);
  }
  qel::CSingleInstance instance;
  if (!line.previewFlag && !line.printFlag && instance.HandOffOrListen(args)) return 0;

  qel::CreateQelRun(args, instance.IsListening() ? &instance : nullptr);
  return wxEntry(argc, argv);
}
