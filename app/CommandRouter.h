#pragma once
// Who carries out a command, and whether it is enabled: the window of the active docking
// pane first, then the main frame's own table of project and application commands, then
// the active label window (its view, then its document), then the rest of the frame and the
// application. An enable request walks the same road, so a command is enabled by the code
// that would carry it out; a command nobody handles is disabled.
#include <functional>
#include <vector>

#include "foundation/DeviceType.h"

namespace qel {

// An enable request's answer.
struct CommandUi {
  bool enabled = false;
  bool checked = false;
};

// One stop of the road. update null: carry the command out. Else: fill update. True when
// this stop handles the id (and then the road ends).
class CCommandStop {
 public:
  virtual ~CCommandStop() = default;
  virtual bool OnCmdMsg(int id, CommandUi* update) = 0;
};

// What the frame's table needs to know of the project.
struct ProjectState {
  bool hasCombination = false;  // a current combination exists
  DeviceType deviceType = 0;    // its type
  bool modified = false;        // the project document is modified
  bool hasDevices = false;      // the current combination holds a device
};

enum class FrameEnable { kAlways, kModified, kProject, kVyProject, kDeviceCommands, kRyProject, kNotPlatform1 };

struct FrameCommand {
  int id;
  FrameEnable rule;
};

// The frame's own table, in id order.
const std::vector<FrameCommand>& FrameCommandTable();
const FrameCommand* FindFrameCommand(int id);
bool FrameCommandEnabled(FrameEnable rule, const ProjectState& state);

class CCommandRouter {
 public:
  // The stops, each may be null; they are asked for every command afresh.
  std::function<CCommandStop*()> activePane;
  std::function<CCommandStop*()> activeLabelView;
  std::function<CCommandStop*()> activeLabelDoc;
  CCommandStop* frameRest = nullptr;  // the frame's message map
  CCommandStop* application = nullptr;
  // The project for the table's rules, and the table's actions.
  std::function<ProjectState()> projectState;
  std::function<void(int id)> runFrameCommand;

  // True when some stop handled the id.
  bool Execute(int id);
  // The enable state (disabled when nobody handles it).
  CommandUi Update(int id);

 private:
  bool Route(int id, CommandUi* update);
};

}  // namespace qel
