/*
 * Offers a command id to one stop after another until one handles it, either to run it or to fill
 * in its enable state. Execute and Update are thin wrappers over Route, which differ only in
 * whether they pass a CommandUi. The frame's own commands come from a sorted table and pair an id
 * with a rule that is tested against the current ProjectState.
 */
#include "app/CommandRouter.h"

#include <algorithm>

#include "app/CommandIds.h"

namespace qel {

const std::vector<FrameCommand>& FrameCommandTable() {
  using E = FrameEnable;
  // Built once on the first call and then constant, so the pointers that FindFrameCommand hands
  // out stay valid.
  static const std::vector<FrameCommand> table = [] {
    std::vector<FrameCommand> t = {
        {cmd::kNewProject, E::kAlways},       {cmd::kOpenLabel, E::kAlways},
        {cmd::kOpenProject, E::kAlways},      {cmd::kPreferences, E::kAlways},
        {cmd::kSaveProject, E::kModified},    {cmd::kSaveProjectAs, E::kProject},
        {cmd::kImportCodeStructures, E::kProject}, {cmd::kImportGofFonts, E::kProject},
        {cmd::kOpenVyLabel, E::kProject},     {cmd::kImportGofLogos, E::kProject},
        {cmd::kImportLabels, E::kProject},    {cmd::kImportQoFiles, E::kProject},
        {cmd::kNewCodeStructure, E::kProject}, {cmd::kNewDevice, E::kProject},
        {cmd::kProjectDelete, E::kAlways},    {cmd::kNewFont, E::kVyProject},
        {cmd::kImportFromDevices, E::kDeviceCommands}, {cmd::kImportFromProject, E::kProject},
        {cmd::kNewLabel, E::kAlways},         {cmd::kNewLogo, E::kProject},
        {cmd::kPymPreviewFiles, E::kProject}, {cmd::kVariableView, E::kRyProject},
        {cmd::kStandardLabels, E::kProject},  {cmd::kUsableChars, E::kProject},
        {cmd::kNuxDevices, E::kNotPlatform1}, {cmd::kDeleteInDevices, E::kDeviceCommands},
        {cmd::kResetLayout, E::kAlways},
    };
    // The binary search in FindFrameCommand needs id order; sorting here lets a new row stand
    // anywhere in the list. Each id may appear only once.
    std::sort(t.begin(), t.end(), [](const FrameCommand& a, const FrameCommand& b) { return a.id < b.id; });
    return t;
  }();
  return table;
}

const FrameCommand* FindFrameCommand(int id) {
  const auto& t = FrameCommandTable();
  auto it = std::lower_bound(t.begin(), t.end(), id, [](const FrameCommand& c, int v) { return c.id < v; });
  return it != t.end() && it->id == id ? &*it : nullptr;
}

// With device type 8 and a device present, kRyProject is true and kDeviceCommands is false.
bool FrameCommandEnabled(FrameEnable rule, const ProjectState& s) {
  switch (rule) {
    case FrameEnable::kAlways: return true;
    case FrameEnable::kModified: return s.modified;
    case FrameEnable::kProject: return s.hasCombination;
    case FrameEnable::kVyProject: return s.hasCombination && (s.deviceType == 2 || s.deviceType == 6);
    case FrameEnable::kDeviceCommands:
      // Without a device there is nothing to fetch from or delete in.
      return s.hasCombination && s.hasDevices && s.deviceType != 8 && s.deviceType != 16;
    case FrameEnable::kRyProject: return s.hasCombination && s.deviceType == 8;
    case FrameEnable::kNotPlatform1: return s.hasCombination && GetDevicePlatform(s.deviceType) != 1;
  }
  // Reached only for a value outside the enumerators, which counts as disabled.
  return false;
}

bool CCommandRouter::Route(int id, CommandUi* update) {
  if (CCommandStop* pane = activePane ? activePane() : nullptr; pane && pane->OnCmdMsg(id, update))
    return true;
  if (const FrameCommand* c = FindFrameCommand(id)) {
    // Without a projectState callback a default ProjectState is tested, and that leaves only the
    // kAlways commands enabled.
    if (update) update->enabled = FrameCommandEnabled(c->rule, projectState ? projectState() : ProjectState{});
    else if (runFrameCommand) runFrameCommand(id);
    // An id in the table ends the road here even when its rule says disabled, so no later stop can
    // enable it.
    return true;
  }
  // View and document are both looked up before either is asked.
  for (auto* stop : {activeLabelView ? activeLabelView() : nullptr, activeLabelDoc ? activeLabelDoc() : nullptr,
                     frameRest, application}) {
    if (stop && stop->OnCmdMsg(id, update)) return true;
  }
  return false;
}

bool CCommandRouter::Execute(int id) { return Route(id, nullptr); }

CommandUi CCommandRouter::Update(int id) {
  CommandUi ui;
  // A stop may have written to ui and still declined the id, so the answer is reset to disabled.
  if (!Route(id, &ui)) ui = CommandUi{};
  return ui;
}

}  // namespace qel
