#pragma once
// The menus, toolbars and accelerators of the main frame, from one table of commands, so
// that every bar and menu shows the same text for the same id.
#include <wx/accel.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace qel {

// wx takes menu ids below 0x7FFF only: the command ids 32768.. and 57344.. are moved into
// 20000.. and 24000.., clear of wx's stock ids; the field list's 48 stays.
constexpr int ToWxId(int id) {
  if (id >= 32768 && id < 36000) return 20000 + (id - 32768);
  if (id >= 57344 && id < 60000) return 24000 + (id - 57344);
  return id;
}
constexpr int FromWxId(int id) {
  if (id >= 20000 && id < 23232) return 32768 + (id - 20000);
  if (id >= 24000 && id < 26656) return 57344 + (id - 24000);
  return id;
}
// True for ids that are commands of qel (after FromWxId).
constexpr bool IsQelCommand(int id) { return (id >= 32768 && id < 36000) || (id >= 57344 && id < 60000); }

// The menu bar while no label window is active (153) and while one is (256).
wxMenuBar* CreateMainMenuBar(bool labelMenu);
// The tab strip's menu (146): update, close, close the others.
wxMenu* CreateTabMenu();
// The field context menu of the label view (1376).
wxMenu* CreateFieldContextMenu();
// The menu of a docking pane (1397): "&Floating", "Doc&kable", "&Auto Hide", "&Hide".
wxMenu* CreatePaneMenu();
// The drop-down of the "new" button: the "Neu" submenu's items.
wxMenu* CreateNewMenu();
// The keys without a menu entry of their own (and the second keys of undo, cut, ...);
// preview mode has F1 only.
wxAcceleratorTable CreateAccelerators(bool preview);

// The menu text of a command without "&" and the key, for tool tips; empty when no menu has it.
wxString CommandText(int id);
// A command that switches something on and off: its menu item and tool show a check mark.
bool IsSwitchCommand(int id);

struct ToolbarDef {
  int resource;             // 153, 1386, ...
  unsigned titleId;         // string id of the title
  std::vector<int> buttons;  // 0: separator
  int row, position;        // where it docks at the top
};
// The ten toolbars in the order of creation, or the print toolbar alone in preview mode.
const std::vector<ToolbarDef>& ToolbarDefs(bool preview);

}  // namespace qel
