// qeltool new PROJECT.qel DEVICE-TYPE [--name NAME]: a new project of one combination of the
// device family, written as a project file. An existing file is never replaced.
#include <cstring>
#include <string>

#include "foundation/TextConv.h"
#include "platform/FileOps.h"
#include "tools/qeltool/DeviceTypeArg.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolProject.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

namespace {
constexpr char kUsage[] = "new PROJECT.qel DEVICE-TYPE [--name NAME]";
}

int RunNew(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--name") == 0)) return Usage(kUsage);
  const std::string path = argv[0];
  const DeviceType type = ParseDeviceType(argv[1]);
  if (path.empty() || type == 0) return Usage(kUsage);
  plat::FileStatus st;
  if (plat::GetFileStatus(path, st)) return Fail(path + " exists already");
  CollectMessages messages;
  ToolProject project;
  auto combination = std::make_unique<CCombination>(u"", qel::Utf8ToUtf16(argc == 4 ? argv[3] : "Projekt"), type);
  combination->CreateDefaultCodeStructures();
  project.Add(std::move(combination));
  if (!project.Save(path)) return Fail("cannot write " + path);
  return kExitOk;
}

}  // namespace qeltool
