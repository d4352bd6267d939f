// qeltool info PROJECT.qel: one line per combination ("combination TYPE NAME") and, below it,
// one per resource of the file ("  KIND NUMBER NAME"), in the order of the file.
#include <cstdio>
#include <string>

#include "foundation/TextConv.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolProject.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

int RunInfo(int argc, char** argv) {
  if (argc != 1) return Usage("info PROJECT.qel");
  CollectMessages messages;
  ToolProject project;
  std::string error;
  if (!project.Load(argv[0], error)) return Fail(messages.FirstLine().empty() ? error : error + ": " + messages.FirstLine());
  const CombinationList& list = project.Combinations();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const CCombination& c = **it;
    std::printf("combination %d %s\n", c.GetDeviceType(), qel::Utf16ToUtf8(c.GetName()).c_str());
    for (const CHalvornResource* r : c.GetResources())
      std::printf("  %s %d %s\n", KindName(r->GetKind()).c_str(), r->GetNumber(), qel::Utf16ToUtf8(r->GetName()).c_str());
  }
  return project.Finish(kExitOk);
}

}  // namespace qeltool
