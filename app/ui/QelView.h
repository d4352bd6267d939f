#pragma once
// CQelView: the editing view of one label. One logical unit is one label dot;
// the label lies at the view margin (48, 48), its layout area at POS plus the
// margin. The view shows the label's dots exactly at every zoom (nearest
// neighbour, visible part only), the rulers with the guide lines, and edits the
// label through its commands with mouse and keys.
#include <wx/image.h>
#include <wx/overlay.h>

#include <functional>
#include <memory>
#include <string>

#include "app/CommandRouter.h"
#include "app/LabelViewCommands.h"
#include "app/ui/ZoomView.h"
#include "label/CommandList.h"
#include "label/LabelView.h"

class CHalvornCode;

namespace qel {

class CLabel;
class CLayoutFieldCode;
class CLayoutField;
class CQelDoc;
class CQelTracker;

// The rulers along the top and left edge of the view and the guide lines on
// them; in client pixels, in step with the view's zoom and scroll position.
class CQelViewRuler {
public:
  static constexpr int kRulerSize = 25;
  static constexpr int kGuideTolerance = 7; // logical units

  explicit CQelViewRuler(class CQelView &view) : m_view(view) {}
  void Draw(wxDC &dc, wxSize client) const;
  // Presses, moves and releases in client pixels. True when the ruler takes the
  // press.
  bool OnLButtonDown(wxPoint p);
  void OnMouseMove(wxPoint p, bool leftDown);
  void OnLButtonUp();
  bool OnLButtonDblClk(wxPoint p);
  // The guide within the tolerance of position (dots of the layout area), or
  // -1.
  int FindGuide(int position, int orientation) const;
  int DragOrientation() const { return m_dragOrientation; }
  int DragPosition() const {
    return m_dragOrientation == 1 ? m_dragX : m_dragY;
  }

private:
  int ToGuidePosition(wxPoint p, int orientation) const;
  CQelView &m_view;
  int m_dragOrientation = 0;
  int m_dragX = -1, m_dragY = -1;
};

// The dialogs that choose a variable for the view; replaceable for tests. Each returns
// whether the user confirmed; chosen is 0 when nothing was chosen.
struct VariableChoosers {
  // A new field's variable, `preselect` marked first.
  std::function<bool(CLabel &, VariableId preselect, VariableId &chosen)> newField;
  // The variable of the user field button.
  std::function<bool(CLabel &, VariableId current, VariableId &chosen)> userButton;
};

class CQelView : public CZoomView, public CLabelView, public CCommandStop {
public:
  static constexpr int kMargin = 48;
  static constexpr int kBorder = 2;

  CQelView(wxWindow *parent, CQelDoc *doc);
  ~CQelView() override;

  // The label shown (wxWindow::GetLabel is the window's text).
  CLabel *GetLabelObject() const { return m_label; }
  // A preview shows the label without the bands the device cannot print, and
  // edits nothing.
  void SetPreview(bool preview);
  bool IsPreview() const { return m_preview; }
  // The label changed: sizes, cached picture and trackers anew.
  void OnUpdate();
  // The whole client area as a paint draws it.
  void PaintTo(wxDC &dc);
  // Paints counted, for the start-up benchmark and the tests.
  int PaintCount() const { return m_paints; }

  Point GetLabelOrigin() const { return m_origin; }
  Size GetLabelExtent() const { return m_extent; }
  Point LabelToClientPoint(Point dots) const;
  Point ClientToLabelPoint(Point client) const;
  // CLabelView
  Rect LabelToClientRect(const Rect &dots) const override;
  Rect ClientToLabelRect(const Rect &client) const override;
  Point DeviceToLogical(Point offset) const override;
  CDrawContext *GetDrawContext() override;
  void ReleaseDrawContext(CDrawContext *context) override;
  bool SetTrackerCursor(int hit) override;

  // The grey around the label.
  static wxColour WorkspaceColour();
  // The whole view in logical units as it stands before scaling: background,
  // label, bands, the label's dots; rebuilt only after a change.
  const wxImage &GetLogicalImage();
  // Why the uppermost field under the pointer was not drawn (empty: it was, or none).
  std::u16string DrawProblemAt(wxPoint client) const;
  // Zoom commands: in and out by the factor 1000/707, 100 %, to the window.
  void ZoomIn();
  void ZoomOut();
  // The arrow keys: a step in dots, SHIFT five times, CONTROL resizes. True
  // when the label got an edit.
  bool KeyStep(int dx, int dy, bool shift, bool control);
  // Text of the status-bar indicators.
  wxString PositionText() const;
  wxString ZoomText() const;
  CQelViewRuler &Rulers() { return m_rulers; }

  // The label commands of this view: carried out (update null) or their state.
  bool OnCmdMsg(int id, CommandUi *update) override;
  CLabelViewCommands &Commands() { return m_commands; }
  const InsertMode &GetInsertMode() const { return m_commands.mode; }
  // A field of the armed insert command in a rectangle of label dots.
  void CreateFieldInRect(Rect dots);
  // False, after telling the user, when width x height (micrometres) is below the minimum.
  bool CheckMinFieldSize(int minWidth, int minHeight, int width, int height);
  // The clipboard: the selection in the label-field format, and back.
  bool CopyFields();
  void CutFields();
  bool PasteFromClipboard();
  bool CanPaste() const;
  // The clipboard changed outside the view: the next CanPaste asks it again.
  static void ForgetPasteAnswer();
  // The decorative picture behind the label.
  bool LoadDecorativeImage(const std::u16string &path);
  void LoadDecorativeLabel();
  void ToggleDecorativeLabel();
  void DefineUserButton();
  void ChangeSelectedFieldType();
  // The code structure of the first selected field in its editor; its code data as
  // a VyNet file. Both for barcodes only.
  bool EditSelectedCodeStructure();
  bool SaveSelectedCodeAsVyNet();
  // The first selected field when it is a barcode, and the code structure resource it uses.
  CLayoutFieldCode *SelectedBarcode() const;
  ::CHalvornCode *SelectedCodeResource() const;
  // The field context menu with the states of its commands; what a right click shows.
  wxMenu *CreateContextMenu();
  static void SetVariableChoosers(VariableChoosers choosers);
  // Shows the context menu; replaceable for tests (the menu is modal).
  std::function<void(wxMenu &menu, wxPoint client)> showMenu;
  // The crosshair lines in client pixels; empty when not shown.
  Rect CrosshairRow() const { return m_crossRow; }
  Rect CrosshairColumn() const { return m_crossCol; }

protected:
  void OnZoomChanged() override;
  bool WheelAllowed() const override { return m_drag == Drag::kNone; }

private:
  enum class Drag { kNone, kRubber, kTrack, kRuler };
  void OnPaint(wxPaintEvent &e);
  void OnLeftDown(wxMouseEvent &e);
  void OnLeftUp(wxMouseEvent &e);
  void OnLeftDClick(wxMouseEvent &e);
  void OnMotion(wxMouseEvent &e);
  void OnRightDown(wxMouseEvent &e);
  // A press in the view: the project tree shows this label.
  void SelectInProjectTree();
  void OnRightUp(wxMouseEvent &e);
  void OnMenu(wxCommandEvent &e);
  void UpdateMenuItems(wxMenu &menu);
  void MoveCrosshair(wxPoint p, bool show);
  void SetInsertCursor();
  // Repaints after a change of the label.
  void LabelChanged();
  // The field list on the toolbar (and through the label the panes) follow the
  // label's fields and selection.
  void OnIdle(wxIdleEvent &e);
  void UpdateFieldLists();
  // A setting of every label changed: each open view shows it.
  void UpdateAllLabelViews();
  void OnKeyDown(wxKeyEvent &e);
  void OnCaptureLost(wxMouseCaptureLostEvent &e);
  void OnWheel(wxMouseEvent &e);
  void RefreshTrackers();
  // The printed (black) dots of the picture inside client drawn again over what the view
  // drew there.
  void ShowPrintedDotsOver(wxDC &dc, const Rect &client);
  void BuildLogicalImage();
  // The tracker of the drag in progress, or none.
  CQelTracker *ActiveTracker() const;
  void DrawDragFrames(const Rect &rect);
  void EndDrag(bool apply, wxPoint p, bool control);
  // Runs the label's commands when the operation added any; true then.
  bool RunIfAdded(CommandGroup groupBefore);
  void ShowIndicators();

  // The label changed through its own commands or a rebuild (the property grid, an engine
  // restart): the picture is made again, the label pane follows.
  void OnDocumentChanged();
  // That text as the view's tooltip and in the status bar while the pointer is there.
  void ShowDrawProblem(wxPoint client);
  std::u16string m_shownProblem;

  CQelDoc *m_doc;
  CLabel *m_label;
  // Lets the document's notice find out whether this view still exists.
  std::shared_ptr<CQelView *> m_alive = std::make_shared<CQelView *>(this);
  Point m_origin{kMargin, kMargin};
  Size m_extent;
  CQelViewRuler m_rulers;
  wxImage m_logical;
  wxImage m_decorative;
  bool m_logicalValid = false;
  // The scaled client picture and what it was made for.
  wxBitmap m_scaled;
  wxImage m_scaledImage;
  struct ScaledKey {
    int zoom = 0, sx = 0, sy = 0, w = 0, h = 0;
    friend bool operator==(const ScaledKey &, const ScaledKey &) = default;
  } m_scaledKey;
  // The drag in progress, a state on the mouse capture.
  Drag m_drag = Drag::kNone;
  int m_hit = -1;
  CQelTracker *m_tracker = nullptr;
  std::unique_ptr<CQelTracker> m_rubber;
  wxPoint m_dragFrom;
  Rect m_dragStartDots;
  bool m_rightCancelledDrag = false;
  // The left release being handled, for its keys.
  const wxMouseEvent *m_releaseKeys = nullptr;
  wxOverlay m_overlay;
  class CClientContext *m_overlayContext = nullptr;
  bool m_preview = false;
  bool m_pointerOverLabel = false;
  wxPoint m_pointer;
  CLabelViewCommands m_commands;
  Rect m_crossRow, m_crossCol;
  const CLayoutField *m_listedSelection = nullptr;
  int m_paints = 0;
};

} // namespace qel
