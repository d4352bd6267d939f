#pragma once
// CMainFrame: the main window: menu bar, the toolbars, the status bar with its indicators
// and progress bar, the four docking panes, the tab strip of the label windows, and the
// saved layout of all of these. Every command reaches it and goes along the command road
// (CommandRouter.h).
#include <wx/aui/aui.h>
#include <wx/timer.h>
#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandRouter.h"
#include "app/ui/DlgToolbarCustomize.h"
#include "foundation/ProgressControl.h"

class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxGauge;
class CHalvornResource;

class wxMenu;

namespace qel {

class CChildFrame;
class CFrameShell;
class CHelpBook;
class CPropertiesPane;
class CSolutionViewPane;
class CLabelTreePane;
class CTextEditPane;
class CTransferLogWindow;
class CFieldListComboBox;
class CQelDoc;
class CQelView;
class CQelWxApp;
class CLabel;
class CLayoutField;

// The registry places of the layouts (below "SOFTWARE\HALVORN\Qelstudio"). wx keeps the
// bars and the panes in one layout text, so "DockingPanes" holds both.
inline constexpr char16_t kLayoutKey[] = u"SOFTWARE\\HALVORN\\Qelstudio\\DockingPanes";
inline constexpr char16_t kLayoutStandardKey[] = u"SOFTWARE\\HALVORN\\Qelstudio\\DockingPanesStandard";
inline constexpr char16_t kPlacementKey[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Pos\\WindowsPos";
inline constexpr char16_t kPreviewPlacementKey[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Pos\\WindowsPreviewPos";

// wx's dock manager, asked which part of the frame lies under a point (a pane's caption).
class CDockManager : public wxAuiManager {
 public:
  using wxAuiManager::HitTest;
};

// A docking pane's window; its content comes with the pane's own class.
class CPaneWindow : public wxPanel, public CCommandStop {
 public:
  CPaneWindow(wxWindow* parent, int paneId);
  int PaneId() const { return m_id; }
  // The pane's content takes the commands while the pane is active (borrowed).
  void SetContent(CCommandStop* content) { m_content = content; }
  bool OnCmdMsg(int id, CommandUi* update) override { return m_content && m_content->OnCmdMsg(id, update); }

 private:
  int m_id;
  CCommandStop* m_content = nullptr;
};


// A submenu that holds no enabled entry is off: opened, it could do nothing. first asks a
// stop before the router (a view for its own menu), and says whether it answered.
bool AnyEntryEnabled(const wxMenu& menu, CCommandRouter& router,
                     const std::function<bool(int, CommandUi*)>& first = {});

class CMainFrame : public wxFrame, public CCommandStop {
 public:
  CMainFrame(CQelWxApp& app, bool preview, bool firstStart);
  ~CMainFrame() override;

  // The road of every command, and the frame's own commands on it.
  CCommandRouter& Router() { return m_router; }
  bool OnCmdMsg(int id, CommandUi* update) override;

  // Docking panes by id (32897, 32898, 32899, 32901).
  CPaneWindow* GetPane(int id) const;
  CPropertiesPane* GetPropertiesPane() const { return m_properties; }
  CSolutionViewPane* GetSolutionPane() const { return m_solutionPane; }
  CLabelTreePane* GetLabelPane() const { return m_labelPane; }
  CTextEditPane* GetTextEditPane() const { return m_textPane; }
  CTransferLogWindow* GetTransferLogWindow() const { return m_logWindow.get(); }
  // The project tree: emptied, brought in line with the project (and the resource
  // selected), or the label's item selected (verify: its resource links checked).
  void RefreshProjectTree();
  void UpdateProjectTree(const CHalvornResource* select = nullptr);
  void SelectLabelInTree(CLabel* label, bool verify);
  // The label pane and the text pane show the label's field (none: no field).
  void ShowFieldInPanes(CLabel* label, CLayoutField* field);
  // The label going away: the label pane and the text pane let go of it when they show it.
  void LabelGoneFromPanes(CLabel* label);
  void RefreshTextPane();
  wxAuiPaneInfo& PaneInfo(int id);
  bool IsPaneShown(int id);
  void ShowPane(int id, bool show);
  void ShowAllPanes();
  void ActivateProjectPane();
  // The pane whose window holds the focus, else none.
  CPaneWindow* ActivePane() const { return m_activePane; }
  wxAuiManager& Aui() { return m_aui; }
  // The pane menu of a pane, as a right click on its caption opens it (through showMenu); its
  // commands then act on that pane.
  void OpenPaneMenu(int paneId);
  // The buttons each toolbar leaves out ("Anpassen..."), kept with the layout.
  const HiddenButtons& GetHiddenButtons() const { return m_hiddenButtons; }
  void SetHiddenButtons(const HiddenButtons& hidden);
  void CustomizeToolbars();
  wxAuiToolBar* Toolbar(int resource) const;
  // The help book: its contents, or the page of the part of the window the user works in.
  CHelpBook& Help();
  void ShowHelpContents();
  void ShowHelpTopic();

  // The layout as the code builds it, and the user's, as wx writes them.
  std::string CurrentLayout() { return m_aui.SavePerspective().utf8_string(); }
  bool ApplyLayout(const std::string& layout);
  // Asks string 1227; yes: back to the built layout.
  void ResetWindowLayout();
  // The frame's dialogs of the frame table: the preferences (every label view redrawn after
  // OK), the current combination's variable overview and usable characters, and the
  // standard labels of its device type written into a folder chosen.
  void ShowPreferences();
  // The variable overview of the whole family, or of the label of view.
  void ShowVariableView(CQelView* view = nullptr);
  void ShowUsableChars();
  void CreateStandardLabels();
  void ReloadPaneTitles();
  void SaveLayouts();
  // The saved placement applied, then shown.
  void InitialShowWindow();

  // Label windows.
  CChildFrame* AddLabelWindow(CQelDoc* doc);
  void RemoveLabelWindow(CQelDoc* doc);
  CChildFrame* ActiveChild() const;
  // The label of the active label window, or none.
  CLabel* ActiveLabel() const;
  CChildFrame* ChildOf(CQelDoc* doc) const;
  void ActivateChild(CChildFrame* child);
  wxAuiNotebook* Tabs() const { return m_tabs; }
  // The tab strip's menu for the tab at index, as a right click opens it; the menu is shown
  // through showMenu (the tests answer it there), by default as a popup.
  void OpenTabMenu(int index);
  std::function<void(wxMenu&)> showMenu;

  CFieldListComboBox* GetFieldListCombo() const { return m_fieldList; }
  CRangeProgressControl* ShowProgressPane();
  void HideProgressPane();
  CRangeProgressControl* GetProgressCtrl() { return m_progressShown ? m_progress.get() : nullptr; }
  void SetIndicator(int indicator, const wxString& text);
  wxString Indicator(int indicator) const;

  // The recent files in both menus, under "Letzte Datei".
  void RefreshRecentFiles(const std::vector<std::u16string>& files);
  // Zoom, position and the lock keys, on idle.
  void UpdateIndicators();
  // Menu bar 153 without a label window, 256 with one.
  void UpdateMenuBar();
  bool IsPreview() const { return m_preview; }
  // Paints of the frame so far, for the start-up measure.
  int PaintCount() const { return m_paints; }
  // The label pane and the text pane follow the active label window; its fields anew when
  // they may have changed and differ from those listed (a refill drops the selection). A
  // label in the background changes nothing here.
  void UpdateLabelPanes(bool fieldsChanged = false);

 private:
  void BuildStatusBar();
  void BuildToolbars();
  void FillToolbar(wxAuiToolBar* bar, const ToolbarDef& def);
  bool PaneMenuCommand(int id, CommandUi* update);
  void OnFrameRightDown(wxMouseEvent& event);
  void BuildPanes();
  void BuildPaneContents();
  void OnCommand(wxCommandEvent& event);
  void OnUpdateUi(wxUpdateUIEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnPageChanged(wxAuiNotebookEvent& event);
  void OnPageClose(wxAuiNotebookEvent& event);
  void OnTabRightDown(wxAuiNotebookEvent& event);
  void OnChildFocus(wxChildFocusEvent& event);
  void OnFieldChosen(wxCommandEvent& event);
  int IndicatorField(int indicator) const;

  CQelWxApp& m_app;
  bool m_preview, m_firstStart;
  CDockManager m_aui;
  CCommandRouter m_router;
  wxMenuBar* m_menu153 = nullptr;
  wxMenuBar* m_menu256 = nullptr;
  std::map<int, CPaneWindow*> m_panes;
  std::map<int, wxAuiToolBar*> m_toolbars;
  HiddenButtons m_hiddenButtons;
  int m_menuPane = 0;  // the pane the pane menu was opened for
  CPaneWindow* m_activePane = nullptr;
  CPropertiesPane* m_properties = nullptr;
  CSolutionViewPane* m_solutionPane = nullptr;
  CLabelTreePane* m_labelPane = nullptr;
  CTextEditPane* m_textPane = nullptr;
  std::unique_ptr<CTransferLogWindow> m_logWindow;
  wxAuiNotebook* m_tabs = nullptr;
  CFieldListComboBox* m_fieldList = nullptr;
  std::unique_ptr<CRangeProgressControl> m_progress;
  std::unique_ptr<CFrameShell> m_shell;
  std::unique_ptr<CHelpBook> m_help;
  wxGauge* m_gauge = nullptr;
  bool m_progressShown = false;
  std::string m_standardLayout;
  int m_paints = 0;
  bool m_layoutsSaved = false;
  // The layout as last written: a change of panes, bars or placement is saved soon after.
  wxTimer m_layoutWatch;
  std::string m_watchedLayout;
  wxRect m_watchedRect;
};

}  // namespace qel
