// qeltool stdlayouts FOLDER [--device TYPE]: writes the standard layout catalogue as VyNet
// layout files into FOLDER: the labeller set ("vy") and the scale set ("qo", "tzachinese",
// "tzakorean", "tzathai"), or only the set of the device type given. Prints the number of
// files per set.
#include <cstdio>
#include <cstring>
#include <string>

#include "exchange/stdlayouts/StdLayouts.h"
#include "exchange/vynet/VyNetExchange.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/TextConv.h"
#include "platform/FileOps.h"
#include "tools/qeltool/DeviceTypeArg.h"
#include "tools/qeltool/QelTool.h"
#include "tools/qeltool/ToolText.h"

namespace qeltool {

namespace {

constexpr char kUsage[] = "stdlayouts FOLDER [--device TYPE]";
constexpr int kLabellerFiles = 98, kScaleFiles = 72;

}  // namespace

int RunStdLayouts(int argc, char** argv) {
  DeviceType only = 0;
  if (argc == 3 && !std::strcmp(argv[1], "--device")) {
    only = ParseDeviceType(argv[2]);
    if (!only) return Usage(kUsage);
  } else if (argc != 1) {
    return Usage(kUsage);
  }
  const std::string folder = argv[0];
  plat::FileStatus status;
  if (!plat::GetFileStatus(folder, status) || status.kind != plat::FileKind::Directory)
    return Fail("no folder " + folder);
  CollectMessages messages;
  qel::QelGetDefaults().Load();
  qel::InstallVyNetExchange();
  const qel::CStdLayouts catalogue;
  bool complete = true;
  auto write = [&](DeviceType type, const char* set, int expected) {
    const int n = catalogue.WriteLayoutFiles(type, qel::Utf8ToUtf16(folder));
    std::printf("%s: %d files\n", set, n);
    complete = complete && n == expected;
  };
  const bool labeller = only == kDeviceVy || only == kDeviceLabelPrinter;
  if (!only || labeller) write(kDeviceVy, "vy", kLabellerFiles);
  if (!only || !labeller) write(kDeviceQo, "qo tzachinese tzakorean tzathai", kScaleFiles);
  qel::UninstallVyNetExchange();
  if (!complete) return Fail(messages.FirstLine().empty() ? "not every file was written" : messages.FirstLine());
  return kExitOk;
}

}  // namespace qeltool
