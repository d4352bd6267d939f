// qeltool import PROJECT.qel FOLDER: adds the device logo files ("icn" and five digits) of the
// folder to the project's current combination, as a folder import does without asking: a file
// whose number the project holds already is left out. Prints the import report and writes the
// project back; a project that cannot be written stays as it was.
#include <cstdio>
#include <string>

#include "foundation/TextConv.h"
#include "platform/File.h"
#include "project/Solution.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

int RunImport(int argc, char** argv) {
  if (argc != 2) return Usage("import PROJECT.qel FOLDER");
  CollectMessages messages;
  const std::string project = argv[0], folder = argv[1];
  if (!plat::DirectoryExists(folder)) return Fail(folder + ": no such folder");
  CSolution solution;
  if (!solution.Load(qel::Utf8ToUtf16(project)))
    return Fail(project + ": the project does not read" + (messages.FirstLine().empty() ? "" : ": " + messages.FirstLine()));
  std::u16string report;
  const int added = solution.AddLogosFromFolder(qel::Utf8ToUtf16(folder), false, &report);
  std::fputs(qel::Utf16ToUtf8(report).c_str(), stdout);
  std::printf("%d added\n", added);
  if (!solution.Save(qel::Utf8ToUtf16(project))) return Fail(project + ": cannot write the project");
  return kExitOk;
}

}  // namespace qeltool
