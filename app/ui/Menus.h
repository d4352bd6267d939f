#pragma once
// The menus, toolbars and accelerators of the main frame, from one table of commands, so
// that every bar and menu shows the same text for the same id.
#include <wx/accel.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace qel {

// The menu bar while no label window is active (153) and while one is (256).
wxMenuBar* CreateMainMenuBar(bool labelMenu);
// The tab strip's menu (146): update, close, close the others.
wxMenu* CreateTabMenu();
// The drop-down of the "new" button: the "Neu" submenu's items.
wxMenu* CreateNewMenu();
// The keys without a menu entry of their own (and the second keys of undo, cut, ...);
// preview mode has F1 only.
wxAcceleratorTable CreateAccelerators(bool preview);

// The menu text of a command without "&" and the key, for tool tips; empty when no menu has it.
wxString CommandText(int id);

struct ToolbarDef {
  int resource;             // 153, 1386, ...
  unsigned titleId;         // string id of the title
  std::vector<int> buttons;  // 0: separator
  int row, position;        // where it docks at the top
};
// The ten toolbars in the order of creation, or the print toolbar alone in preview mode.
const std::vector<ToolbarDef>& ToolbarDefs(bool preview);

}  // namespace qel
