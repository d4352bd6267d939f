#include "devres/fonts/FontRegistryUpdate.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "foundation/DataFolder.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "foundation/Translation.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/RegistryStore.h"

namespace {

// The file's own path, as the system resolves it (so "link/.." means what it means to the
// kernel); the path as given when that fails.
std::u16string AbsolutePath(std::u16string_view path) {
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::canonical(qel::Utf16ToUtf8(path), ec);
  return ec ? std::u16string(path) : qel::Utf8ToUtf16(resolved.string());
}

void ShowNotRebuilt(std::u16string_view why) {
  qel::QelAppMessageBox(std::u16string(why) + u" " + qel::QelTr(u"Die Liste der Geräteschriften bleibt, wie sie war."),
                        qel::MB_OK | qel::MB_ICONWARNING);
}

FontRegistryResult RunElevated(const FontRegistryPlan& plan) {
  FontRegistryResult result;
  result.way = plan.way;
  if (plan.argv.empty()) return result;
  const std::vector<std::string> args(plan.argv.begin() + 1, plan.argv.end());
  const pid_t pid = plat::StartProcess(plan.argv.front(), args);
  if (pid < 0) {
    ShowNotRebuilt(qel::Utf8ToUtf16(plan.argv.front() + " kann nicht gestartet werden: " +
                                    std::strerror(errno) + "."));
    return result;
  }
  result.exitCode = plat::WaitProcess(pid);
  result.rebuilt = result.exitCode == kElevationRebuilt;
  if (result.rebuilt || result.exitCode == kPkexecNotAuthorized) return result;
  if (result.exitCode == kPkexecFailed) {
    ShowNotRebuilt(qel::QelTr(u"qelelevation konnte nicht mit Administratorrechten ausgeführt werden."));
  } else {
    ShowNotRebuilt(u"qelelevation hat die Liste nicht neu aufgebaut (Ende mit " +
                   qel::Utf8ToUtf16(std::to_string(result.exitCode)) + u").");
  }
  return result;
}

FontRegistryResult RunInProcess(const FontRegistryPlan& plan, CDeviceFontReader& reader) {
  FontRegistryResult result;
  result.way = plan.way;
  std::vector<DeviceFontEntry> fonts;
  const ProjectFontsRead read = reader.ReadDeviceFonts(plan.project, fonts);
  if (read != ProjectFontsRead::kRead) {
    ShowDeviceFontListKept(plan.project, read);
    return result;
  }
  result.rebuilt = ReplaceDeviceFontList(fonts);
  return result;
}

}  // namespace

FontRegistryRights CurrentFontRegistryRights() {
  FontRegistryRights rights;
  rights.root = ::geteuid() == 0;
  rights.machineHiveWritable = plat::RegStore(plat::RegRoot::kLocalMachine).MayModify();
  return rights;
}

FontRegistryPlan PlanFontRegistryUpdate(std::u16string_view projectPath,
                                        const FontRegistryRights& rights,
                                        const std::string& elevationProgram) {
  FontRegistryPlan plan;
  // Nothing to ask a password for: qelelevation would refuse the path all the same.
  if (projectPath.empty() || !plat::FileExists(qel::Utf16ToUtf8(projectPath))) {
    plan.project = std::u16string(projectPath);
    return plan;
  }
  plan.project = AbsolutePath(projectPath);
  if (rights.root || rights.machineHiveWritable) {
    plan.way = FontRegistryWay::kInProcess;
    return plan;
  }
  plan.way = FontRegistryWay::kElevated;
  plan.argv = {kPkexecProgram, elevationProgram, qel::Utf16ToUtf8(plan.project)};
  return plan;
}

std::string ElevationProgramPath() {
  const std::string self = qel::GetProgramPath();
  return plat::PathJoin(self.empty() ? std::string(".") : plat::PathDirName(self),
                        kElevationProgramName);
}

FontRegistryResult RunFontRegistryUpdate(const FontRegistryPlan& plan, CDeviceFontReader& reader) {
  switch (plan.way) {
    case FontRegistryWay::kElevated: return RunElevated(plan);
    case FontRegistryWay::kInProcess: return RunInProcess(plan, reader);
    case FontRegistryWay::kNone: break;
  }
  ShowDeviceFontListKept(plan.project, ProjectFontsRead::kNoFile);
  return {};
}

FontRegistryResult UpdateFontRegistry(std::u16string_view projectPath, CDeviceFontReader& reader) {
  return RunFontRegistryUpdate(
      PlanFontRegistryUpdate(projectPath, CurrentFontRegistryRights(), ElevationProgramPath()),
      reader);
}
