#pragma once
// What a label tells the world above it: the document that owns it (its modified flag and
// its views) and the application (the current combination, the project document's modified
// flag, the main frame's panes). Both sit far above this layer; they implement these
// interfaces, and without them a label edits, renders and stores all the same.
#include "codes/fielddb/LayoutFieldVar.h"
#include "foundation/Geometry.h"

namespace qel {

class CLabel;
class CLabelEnvironment;
class CLayoutField;

// The label document that owns a label.
class CLabelDocument {
 public:
  virtual ~CLabelDocument() = default;
  virtual void SetModified(bool modified) = 0;
  virtual bool IsModified() const = 0;
  // Every view of the document shows the label anew.
  virtual void UpdateAllViews() = 0;
  // Every view repaints the label's dots of `dots` (none: all of them).
  virtual void InvalidateViews(const Rect* dots) = 0;

 protected:
  CLabelDocument() = default;
};

// The main frame as a label sees it: its panes, the project tree, the property grid, the
// cursor and the field-type dialog. None while qel runs without a window.
class CLabelShell {
 public:
  virtual ~CLabelShell() = default;
  // The label pane, the text pane and the property grid show this field of the label (none:
  // no field; the grid then shows the label).
  virtual void ShowField(CLabel* label, CLayoutField* field) = 0;
  // The label is going away: a pane that shows it or one of its fields lets go of them.
  virtual void LabelGone(CLabel* label) = 0;
  // The project tree selects the label's item (none: the one being edited).
  virtual void SelectLabelInTree(CLabel* label, bool flag) = 0;
  // The property grid reads its object again and the text pane reloads.
  virtual void RefreshPropertiesAndText() = 0;
  virtual void SetWaitCursor(bool on) = 0;
  // The field-type dialog for the field: the variable chosen, 0 when cancelled.
  virtual VariableId ChooseFieldVariable(CLabel* label, CLayoutField* field) = 0;

 protected:
  CLabelShell() = default;
};

// The application as a label sees it.
class CLabelHost {
 public:
  virtual ~CLabelHost() = default;
  // The project's current combination; none when no project is open.
  virtual CLabelEnvironment* GetCurrentEnvironment() const = 0;
  // Marks the project document modified; nothing without a project.
  virtual void SetProjectModified() = 0;
  virtual CLabelShell* GetShell() const = 0;
  // Every open label view shows its label anew (after fields were pasted).
  virtual void UpdateAllLabelViews() {}

 protected:
  CLabelHost() = default;
};

// Borrowed; null takes the announcement back.
void SetLabelHost(CLabelHost* host);
// The announced application, or none.
CLabelHost* GetLabelHost();

}  // namespace qel
