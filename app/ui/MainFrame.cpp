/*
 * Builds the main window and keeps its panes in step with the active label tab. Menu, toolbar and
 * accelerator commands enter through OnCommand and OnUpdateUi and go to m_router, which reaches
 * the active pane, label view, document, this frame and the application through the callbacks set
 * in the constructor. A tab change runs OnPageChanged, then UpdateMenuBar, which swaps the menu
 * bar and refills the field list and label pane. m_activePane follows the focus. The window layout
 * is read from the registry at start and written back by a timer and on close.
 */
#include "app/ui/MainFrame.h"

#include "devres/resources/ResourceKind.h"
#include "project/Combination.h"

#include <wx/aui/auibook.h>
#include <wx/choicdlg.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>

#include "app/CommandIds.h"
#include "app/LabelDocument.h"
#include "app/RecentFileList.h"
#include "app/ProjectDocument.h"
#include "app/QelApp.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/FieldListComboBox.h"
#include "app/ui/Menus.h"
#include "app/ui/PropertiesPane.h"
#include "app/QelApp.h"
#include "app/ui/DlgTransferLog.h"
#include "app/ui/FrameShell.h"
#include "app/ui/HelpBook.h"
#include "app/ui/LabelTreePane.h"
#include "app/ui/SolutionViewPane.h"
#include "app/ui/TextEditPane.h"
#include "app/SolutionProject.h"
#include "app/ui/QelWxApp.h"
#include "app/ui/ToolIcons.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/ui/GaugeProgress.h"
#include "foundation/ui/WxText.h"
#include "label/Label.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

// An id serves as key in m_panes, as part of the dock name and as the text number of the caption.
constexpr int kPaneIds[] = {cmd::kPaneLabels, cmd::kPaneProject, cmd::kPaneProperties, cmd::kPaneTextEdit};

// The dock manager matches a stored layout to its panes by these names. Changing the pattern would
// cut the panes off from layouts already in users' registries.
wxString PaneName(int id) { return wxString::Format("pane%d", id); }
wxString ToolbarName(int resource) { return wxString::Format("toolbar%d", resource); }

// Indicators of the status bar after the message field, in order, with their widths.
struct IndicatorDef {
  int id;
  int width;
};
// The position in this array fixes the status field: entry 0 is field 1, because field 0 holds
// messages. The negative ids are no commands; they stand for the lock keys listed in
// UpdateIndicators.
constexpr IndicatorDef kIndicators[] = {{cmd::kIndicatorZoom, 50}, {cmd::kIndicatorDevice, 125},
                                        {cmd::kIndicatorPosition, 90}, {-1, 45}, {-2, 45}, {-3, 45}};

std::u16string ReadLayout(const char16_t* key) {
  return CRegistry(HKEY_CURRENT_USER).ReadStringOr(key, u"Layout", u"");
}

}  // namespace

CPaneWindow::CPaneWindow(wxWindow* parent, int paneId) : wxPanel(parent, wxID_ANY), m_id(paneId) {
  SetBackgroundColour(*wxWHITE);
}

CMainFrame::CMainFrame(CQelWxApp& app, bool preview, bool firstStart)
    : wxFrame(nullptr, wxID_ANY, "Qelstudio", wxDefaultPosition, wxSize(1200, 850)),
      m_app(app),
      m_preview(preview),
      m_firstStart(firstStart) {
  m_aui.SetManagedWindow(this);
  m_aui.SetFlags(wxAUI_MGR_DEFAULT | wxAUI_MGR_ALLOW_ACTIVE_PANE);
  BuildStatusBar();
  // Both menu bars exist for the whole life of the frame and UpdateMenuBar attaches one at a time.
  // wx deletes the attached one, the destructor the other.
  m_menu153 = CreateMainMenuBar(false);
  m_menu256 = CreateMainMenuBar(true);
  // A preview shows the print toolbar and the label alone.
  if (!preview) SetMenuBar(m_menu153);
  SetAcceleratorTable(CreateAccelerators(preview));
  BuildToolbars();
  BuildPanes();
  BuildPaneContents();

  m_tabs = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_CLOSE_ON_ACTIVE_TAB |
                                 wxAUI_NB_WINDOWLIST_BUTTON);
  m_aui.AddPane(m_tabs, wxAuiPaneInfo().Name("tabs").CenterPane().PaneBorder(false));
  if (preview) {
    for (int id : kPaneIds) PaneInfo(id).Hide();
  }
  m_aui.Update();

  // The layout this version builds is kept for "Fensterlayout zurücksetzen"; the user's
  // is taken unless this is the first start.
  m_standardLayout = CurrentLayout();
  if (!preview) {
    CRegistry(HKEY_CURRENT_USER).WriteString(kLayoutStandardKey, u"Layout", Utf8ToUtf16(m_standardLayout));
    CRegistry(HKEY_CURRENT_USER).WriteString(kLayoutStandardKey, u"HiddenButtons", u"");
    // The layout comes before the buttons: refilling the bars gives their panes sizes that fit the
    // buttons really shown, replacing the sizes the layout brought along.
    if (!firstStart) {
      const std::u16string saved = ReadLayout(kLayoutKey);
      if (!saved.empty()) ApplyLayout(Utf16ToUtf8(saved));
      const std::u16string buttons = CRegistry(HKEY_CURRENT_USER).ReadStringOr(kLayoutKey, u"HiddenButtons", u"");
      if (!buttons.empty()) SetHiddenButtons(HiddenButtonsFromText(buttons));
    }
  }
  // A loaded layout carries the captions it was saved with, possibly in another language, so they
  // are set again from the current texts.
  ReloadPaneTitles();

  // The router asks these callbacks when it needs a target, so a command goes to the pane, tab and
  // document current at that moment. Each may return null when there is none.
  m_router.activePane = [this]() -> CCommandStop* { return m_activePane; };
  m_router.activeLabelView = [this]() -> CCommandStop* { return ActiveChild(); };
  m_router.activeLabelDoc = [this]() -> CCommandStop* {
    CChildFrame* child = ActiveChild();
    return child ? child->GetDocument() : nullptr;
  };
  m_router.frameRest = this;
  m_router.application = &m_app;
  // Without a project the defaults of ProjectState are returned. A project counts as modified as
  // well when just one of the open labels is, and as having devices when its combination counts
  // more than zero of them.
  m_router.projectState = [this] {
    ProjectState s;
    if (CSolutionProject* p = m_app.GetSolutionDoc()) {
      s.hasCombination = p->HasCombination();
      s.deviceType = p->GetDeviceType();
      s.modified = p->IsModified() || m_app.AnyLabelModified();
      const CCombination* c = p->Combination();
      s.hasDevices = c && c->CountResources(kResourceDevice, true) > 0;
    }
    return s;
  };
  m_router.runFrameCommand = [this](int id) { m_app.RunFrameCommand(id); };

  if (!preview) {
    // Once a second the layout text and the frame rectangle are compared with those last seen, and
    // a difference is saved. The stored layout is thus nearly current even if the program ends
    // without a regular close. A hidden or minimised frame is skipped, as its rectangle is not one
    // to restore.
    m_watchedLayout = CurrentLayout();
    m_layoutWatch.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (!IsShown() || IsIconized()) return;
      const std::string now = CurrentLayout();
      if (now == m_watchedLayout && GetRect() == m_watchedRect) return;
      SaveLayouts();
      m_watchedLayout = now;
      m_watchedRect = GetRect();
      m_layoutsSaved = false;  // the close writes the last state again
    }, m_layoutWatch.GetId());
    m_layoutWatch.Start(1000);
  }

  Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUi, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_CHILD_FOCUS, &CMainFrame::OnChildFocus, this);
  Bind(wxEVT_RIGHT_DOWN, &CMainFrame::OnFrameRightDown, this);
  // A second click soon after the first is a double click to wx: it opens the menu again.
  Bind(wxEVT_RIGHT_DCLICK, &CMainFrame::OnFrameRightDown, this);
  m_tabs->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CMainFrame::OnPageChanged, this);
  m_tabs->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &CMainFrame::OnPageClose, this);
  m_tabs->Bind(wxEVT_AUINOTEBOOK_TAB_RIGHT_DOWN, &CMainFrame::OnTabRightDown, this);
  // The frame's own paint belongs to the dock manager; the status bar tells when the
  // frame has been drawn.
  GetStatusBar()->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
    ++m_paints;
    e.Skip();
  });
  // The frame's context menus go through this callback, so whoever replaces it receives the
  // finished menu instead of a popup.
  showMenu = [this](wxMenu& menu) { PopupMenu(&menu); };
  // Labels tell their selection to the frame's panes.
  m_shell = std::make_unique<CFrameShell>(*this);
  // F1 in the dialogs reaches the help from the start.
  m_help = std::make_unique<CHelpBook>(this);
  QelGetApp().SetShell(m_shell.get());
}

// The order matters here. The help goes first, because its event filter and window refer to this
// frame. The project tree is locked before its surroundings disappear. The shell is withdrawn only
// if it is still this frame's, so that a newer frame's shell stays. m_properties becomes null so
// that late callbacks skip it, and the log view is unregistered before m_logWindow is freed. wxAUI
// requires UnInit before the managed window is destroyed.
CMainFrame::~CMainFrame() {
  m_help.reset();
  if (m_solutionPane) m_solutionPane->SetLocked(true);
  if (QelGetApp().GetShell() == m_shell.get()) QelGetApp().SetShell(nullptr);
  m_properties = nullptr;
  SetTransferLogView(nullptr);
  m_app.OnFrameDestroyed();
  m_aui.UnInit();
  // The menu bar not attached is ours to delete.
  if (GetMenuBar() != m_menu153) delete m_menu153;
  if (GetMenuBar() != m_menu256) delete m_menu256;
}

void CMainFrame::BuildStatusBar() {
  wxStatusBar* bar = CreateStatusBar(1 + static_cast<int>(std::size(kIndicators)));
  // Each field as wide as the longest text it shows, in the bar's own font.
  const auto fit = [bar](int width, const std::vector<wxString>& texts) {
    // The table width is a minimum: if "1000 %" measures 40 pixels, 40 + 16 = 56 beats the table's
    // 50 for the zoom field, while a text of 30 pixels would leave it at 50.
    for (const wxString& t : texts) width = std::max(width, bar->GetTextExtent(t).x + 16);
    return width;
  };
  std::vector<wxString> modes{_("Device Type")};
  // Tries the type values 0 to 63 and leaves out those without a name, so the device field fits
  // the longest mode name in the current language.
  for (int type = 0; type < 64; ++type)
    if (const std::u16string m = CUtilsDlgItems::GetDeviceModeName(static_cast<DeviceType>(type)); !m.empty())
      modes.push_back(ToWx(m));
  // A negative width tells wx to give the field the space the fixed ones leave, here the message
  // field.
  std::vector<int> widths{-1};
  for (const auto& i : kIndicators) {
    int w = i.width;
    if (i.id == cmd::kIndicatorZoom) w = fit(w, {"1000 %"});
    if (i.id == cmd::kIndicatorDevice) w = fit(w, modes);
    if (i.id == cmd::kIndicatorPosition) w = fit(w, {"-9999.9, -9999.9 [mm]", "-99999, -99999 [Dots]"});
    if (i.id < 0) w = fit(w, {"CAPS", "NUM", "SCRL"});
    widths.push_back(w);
  }
  bar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
  SetIndicator(cmd::kIndicatorDevice, _("Device Type"));
  // The gauge is a child of the status bar and lies hidden over the message field until
  // ShowProgressPane places it.
  m_gauge = new wxGauge(bar, wxID_ANY, 5000, wxDefaultPosition, wxSize(150, -1));
  m_gauge->Hide();
  m_progress = std::make_unique<CWxGaugeProgress>(m_gauge);
}

// Adds 1 for the message field in front: the first indicator, zoom, is field 1. An unknown id
// gives -1, which SetIndicator ignores and Indicator answers with an empty text.
int CMainFrame::IndicatorField(int indicator) const {
  for (size_t i = 0; i < std::size(kIndicators); ++i)
    if (kIndicators[i].id == indicator) return static_cast<int>(i) + 1;
  return -1;
}

void CMainFrame::SetIndicator(int indicator, const wxString& text) {
  if (int f = IndicatorField(indicator); f >= 0 && GetStatusBar()) GetStatusBar()->SetStatusText(text, f);
}

wxString CMainFrame::Indicator(int indicator) const {
  const int f = IndicatorField(indicator);
  return f >= 0 && GetStatusBar() ? GetStatusBar()->GetStatusText(f) : wxString();
}

// The gauge is placed at each call, since the message field's rectangle changes with the window.
// Range, position and step start afresh, so nothing of an earlier run shows. The returned control
// belongs to the frame and must not be deleted by the caller.
CRangeProgressControl* CMainFrame::ShowProgressPane() {
  wxRect r;
  GetStatusBar()->GetFieldRect(0, r);
  m_gauge->SetSize(r.x + 2, r.y + 1, 150, r.height - 2);
  m_gauge->SetValue(0);
  m_gauge->Show();
  m_progressShown = true;
  m_progress->SetRange(0, 5000);
  m_progress->SetPos(0);
  m_progress->SetStep(1);
  return m_progress.get();
}

void CMainFrame::HideProgressPane() {
  m_gauge->Hide();
  m_progressShown = false;
}

void CMainFrame::BuildToolbars() {
  for (const ToolbarDef& def : ToolbarDefs(m_preview)) {
    auto* bar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_OVERFLOW | wxAUI_TB_GRIPPER);
    bar->SetToolBitmapSize(wxSize(16, 16));
    if (def.resource == 153) {
      // "Neues Projekt" with the "new" items as its drop-down.
      bar->Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, [bar](wxAuiToolBarEvent& e) {
        // A click on the button itself is skipped and becomes the normal command; the arrow beside
        // it opens the menu.
        if (!e.IsDropDownClicked()) {
          e.Skip();
          return;
        }
        std::unique_ptr<wxMenu> menu(CreateNewMenu());
        // PopupMenu returns after the menu has closed, so the unique_ptr frees it afterwards.
        bar->PopupMenu(menu.get(), bar->GetToolRect(e.GetId()).GetBottomLeft());
      }, ToWxId(cmd::kNewProject));
    }
    m_toolbars[def.resource] = bar;
    FillToolbar(bar, def);
    m_aui.AddPane(bar, wxAuiPaneInfo()
                           .Name(ToolbarName(def.resource))
                           .Caption(QelText(def.titleId))
                           .ToolbarPane()
                           .Top()
                           .Row(def.row)
                           .Position(def.position)
                           .LeftDockable(true)
                           .RightDockable(false));
  }
}

// Rebuilds one bar from its definition without the hidden buttons. It is used for the first build
// and after each change of m_hiddenButtons, so it has to cope with a bar that already has items
// and with a field list that already exists.
void CMainFrame::FillToolbar(wxAuiToolBar* bar, const ToolbarDef& def) {
  bar->Clear();
  const auto off = m_hiddenButtons.find(def.resource);
  const auto hidden = [&](int id) { return off != m_hiddenButtons.end() && off->second.count(id) > 0; };
  // A separator stands only between two shown buttons.
  bool separate = false, any = false;
  for (int id : def.buttons) {
    if (id == 0) {
      // Id 0 marks a separator, which is just noted here and added before the next shown button.
      // With A, 0, B, 0, C and B hidden, both marks collapse into one separator between A and C.
      // With A hidden, any is still false at the first mark, so the bar does not start with a
      // separator.
      separate = any;
      continue;
    }
    if (hidden(id)) {
      // Clear drops the bar's items but not the combo box window. Without Hide a removed field
      // list would stay visible on the bar.
      if (id == cmd::kFieldList && m_fieldList) m_fieldList->Hide();
      continue;
    }
    if (separate) bar->AddSeparator();
    separate = false;
    any = true;
    if (id == cmd::kFieldList) {
      // Created once and reused on later fills, which keeps its items, its label and its event
      // binding.
      if (!m_fieldList) {
        m_fieldList = new CFieldListComboBox(bar, cmd::kFieldList);
        m_fieldList->Bind(wxEVT_COMBOBOX, &CMainFrame::OnFieldChosen, this);
      }
      m_fieldList->Show();
      bar->AddControl(m_fieldList);
    } else {
      const wxString text = CommandText(id);
      bar->AddTool(ToWxId(id), text, ToolIcon(id), text, IsSwitchCommand(id) ? wxITEM_CHECK : wxITEM_NORMAL);
    }
  }
  // Clear has removed the drop-down mark along with the tool, so it is set again, and before
  // Realize, which measures the tools.
  if (bar->FindTool(ToWxId(cmd::kNewProject))) bar->SetToolDropDown(ToWxId(cmd::kNewProject), true);
  bar->Realize();
  wxAuiPaneInfo& pane = m_aui.GetPane(bar);
  // On the first fill the bar is not yet a pane and IsOk is false; BuildToolbars adds it right
  // afterwards. On a refill the pane would otherwise keep the size of the old button set.
  if (pane.IsOk()) pane.BestSize(bar->GetBestSize()).MinSize(bar->GetBestSize());
}

// Takes over the hidden buttons and refills all bars, including those with no entry in hidden,
// because buttons hidden until now have to come back. Id 0 is rejected, since separators cannot be
// hidden.
void CMainFrame::SetHiddenButtons(const HiddenButtons& hidden) {
  m_hiddenButtons.clear();
  // Only buttons the bars have: a layout of another version keeps nothing else.
  for (const ToolbarDef& def : ToolbarDefs(m_preview)) {
    const auto it = hidden.find(def.resource);
    if (it == hidden.end()) continue;
    for (int id : it->second)
      if (id != 0 && std::find(def.buttons.begin(), def.buttons.end(), id) != def.buttons.end())
        m_hiddenButtons[def.resource].insert(id);
  }
  for (const ToolbarDef& def : ToolbarDefs(m_preview))
    if (wxAuiToolBar* bar = Toolbar(def.resource)) FillToolbar(bar, def);
  m_aui.Update();
}

void CMainFrame::CustomizeToolbars() {
  CDlgToolbarCustomize dlg(this, ToolbarDefs(m_preview), m_hiddenButtons);
  if (dlg.ShowModal() != wxID_OK) return;
  SetHiddenButtons(dlg.Hidden());
  // Writes m_hiddenButtons, which SetHiddenButtons has already reduced to ids the bars really
  // have, and not the dialog's raw answer. A preview changes its bars for this window without
  // storing anything.
  if (!m_preview) CRegistry(HKEY_CURRENT_USER).WriteString(kLayoutKey, u"HiddenButtons", HiddenButtonsText(m_hiddenButtons));
}

void CMainFrame::BuildPanes() {
  struct Def {
    int id, width, height, position;
  };
  // Text editor above the project pane, the label pane below it, the properties last.
  // Wide enough at first start for the properties' names and their values side by side.
  const Def defs[] = {{cmd::kPaneTextEdit, 400, 150, 0}, {cmd::kPaneProject, 400, 300, 1},
                      {cmd::kPaneLabels, 400, 300, 2}, {cmd::kPaneProperties, 400, 500, 3}};
  for (const Def& d : defs) {
    auto* pane = new CPaneWindow(this, d.id);
    m_panes[d.id] = pane;
    // A floating pane has no caption of ours: a context menu its content leaves opens the
    // pane menu.
    pane->Bind(wxEVT_CONTEXT_MENU, [this, id = d.id](wxContextMenuEvent& e) {
      if (PaneInfo(id).IsFloating()) OpenPaneMenu(id);
      else e.Skip();
    });
    m_aui.AddPane(pane, wxAuiPaneInfo()
                            .Name(PaneName(d.id))
                            .Caption(QelText(d.id))
                            .Left()
                            .Layer(1)
                            .Position(d.position)
                            .BestSize(d.width, d.height)
                            .MinSize(120, 60)
                            .CloseButton(true)
                            .MaximizeButton(false)
                            .PinButton(true)
                            .Floatable(true));
  }
  // The properties window is the one content created here; BuildPaneContents makes the other three
  // and depends on these holder panes.
  CPaneWindow* holder = GetPane(cmd::kPaneProperties);
  m_properties = new CPropertiesPane(holder);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_properties, 1, wxEXPAND);
  holder->SetSizer(sizer);
}

void CMainFrame::BuildPaneContents() {
  // The sizer makes the content fill its holder pane, whose size the dock manager controls.
  auto fill = [this](int id, wxWindow* content) {
    CPaneWindow* holder = GetPane(id);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content, 1, wxEXPAND);
    holder->SetSizer(sizer);
  };
  m_solutionPane = new CSolutionViewPane(GetPane(cmd::kPaneProject));
  fill(cmd::kPaneProject, m_solutionPane);
  GetPane(cmd::kPaneProject)->SetContent(m_solutionPane);
  m_solutionPane->Tree().activeLabel = [this] { return ActiveLabel(); };
  m_solutionPane->Logic().activateProjectPane = [this] { ActivateProjectPane(); };
  m_solutionPane->Logic().showResourceProperties = [this](CHalvornResource* resource, ResourceKind kind) {
    // The destructor sets m_properties to null before the panes are destroyed, and the project
    // tree may still call in then.
    if (m_properties) m_properties->ShowResourceProperties(resource, kind);
  };
  m_labelPane = new CLabelTreePane(GetPane(cmd::kPaneLabels));
  fill(cmd::kPaneLabels, m_labelPane);
  m_textPane = new CTextEditPane(GetPane(cmd::kPaneTextEdit));
  fill(cmd::kPaneTextEdit, m_textPane);
  GetPane(cmd::kPaneTextEdit)->SetContent(m_textPane);
  // The log window is owned here but registered globally, so the destructor has to unregister it.
  m_logWindow = std::make_unique<CTransferLogWindow>(this);
  SetTransferLogView(m_logWindow.get());
}

void CMainFrame::RefreshProjectTree() {
  if (m_solutionPane) m_solutionPane->RefreshTree();
  // The tree is emptied when the project's objects go: the properties of none of them stay.
  if (m_properties) m_properties->ShowNothing();
}

void CMainFrame::UpdateProjectTree(const CHalvornResource* select) {
  if (m_solutionPane) m_solutionPane->UpdateTree(select);
}

void CMainFrame::SelectLabelInTree(CLabel* label, bool verify) {
  if (m_solutionPane) m_solutionPane->SelectLabel(label, verify);
}

void CMainFrame::ShowFieldInPanes(CLabel* label, CLayoutField* field) {
  // A label the panes do not show (one loaded in the background) leaves them alone; none
  // is a label going away.
  if (label && m_labelPane && m_labelPane->Tree().GetListener() != label) return;
  if (m_labelPane) m_labelPane->SelectField(field);
  if (m_textPane) m_textPane->SetField(field);
}

void CMainFrame::LabelGoneFromPanes(CLabel* label) {
  // A label in the background (a rebuild's, a window behind) goes without touching them.
  if (!m_labelPane || m_labelPane->Tree().GetListener() != label) return;
  m_labelPane->SelectField(nullptr);
  if (m_textPane) m_textPane->SetField(nullptr);
}

void CMainFrame::RefreshTextPane() {
  if (m_textPane) m_textPane->OnRefresh();
}

// Brings the label and text panes to the active label, doing as little as possible. The same label
// with unchanged fields returns at once, and a reported change returns too if the tree already
// lists those fields. Otherwise the tree is refilled; a null label leaves it empty and disabled
// and takes the field from the text pane.
void CMainFrame::UpdateLabelPanes(bool fieldsChanged) {
  CChildFrame* child = ActiveChild();
  CLabel* label = child && child->GetDocument() ? child->GetDocument()->GetLabel() : nullptr;
  if (!m_labelPane || (m_labelPane->Tree().GetListener() == label && !fieldsChanged)) return;
  // A refill drops the tree's selection; only a field list that really differs needs one.
  if (label && m_labelPane->Tree().GetListener() == label && m_labelPane->Tree().ListsFieldsOf(*label)) return;
  m_labelPane->FillFromLabel(label);
  if (m_textPane) m_textPane->SetField(label ? label->GetFirstSelectedField() : nullptr);
}

CPaneWindow* CMainFrame::GetPane(int id) const {
  auto it = m_panes.find(id);
  return it == m_panes.end() ? nullptr : it->second;
}

// For an unknown name the manager returns its shared null entry, so callers that write to the
// result check IsOk first.
wxAuiPaneInfo& CMainFrame::PaneInfo(int id) { return m_aui.GetPane(PaneName(id)); }

bool CMainFrame::IsPaneShown(int id) {
  wxAuiPaneInfo& p = PaneInfo(id);
  return p.IsOk() && p.IsShown();
}

void CMainFrame::ShowPane(int id, bool show) {
  wxAuiPaneInfo& p = PaneInfo(id);
  if (!p.IsOk()) return;
  p.Show(show);
  // Update has to run before SetFocus, since a pane that is not yet on screen cannot take the
  // focus.
  m_aui.Update();
  if (show) {
    if (CPaneWindow* w = GetPane(id)) w->SetFocus();
  }
}

void CMainFrame::ShowAllPanes() {
  for (int id : kPaneIds) PaneInfo(id).Show();
  m_aui.Update();
  UpdateProjectTree(nullptr);
}

void CMainFrame::ActivateProjectPane() {
  ShowPane(cmd::kPaneProject, true);
  // Active at once, not only when the focus event comes in.
  m_activePane = GetPane(cmd::kPaneProject);
}

wxAuiToolBar* CMainFrame::Toolbar(int resource) const {
  auto it = m_toolbars.find(resource);
  return it == m_toolbars.end() ? nullptr : it->second;
}

CHelpBook& CMainFrame::Help() {
  if (!m_help) m_help = std::make_unique<CHelpBook>(this);
  return *m_help;
}

void CMainFrame::ShowHelpContents() { Help().ShowContents(); }

void CMainFrame::ShowHelpTopic() {
  // Pane id 0 means that no pane has the focus; HelpPageOfFrame then decides by whether a label
  // tab is active.
  Help().ShowPage(HelpPageOfFrame(m_activePane ? m_activePane->PaneId() : 0, ActiveChild() != nullptr));
}

bool CMainFrame::ApplyLayout(const std::string& layout) {
  // A layout that does not load leaves the built one.
  if (layout.rfind("layout2|", 0) != 0) return false;
  // The false argument holds the redraw back to the single Update below, after the tabs are shown.
  // Loading hides the panes first and shows what the layout names, and the centre pane with the
  // label windows must not stay hidden.
  if (!m_aui.LoadPerspective(wxString::FromUTF8(layout), false)) return false;
  // Panes and bars the saved layout does not know keep showing.
  m_aui.GetPane("tabs").Show();
  m_aui.Update();
  return true;
}

void CMainFrame::ResetWindowLayout() {
  if (QelAppMessageBox(LoadQelString(1227), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The registry copy is preferred, and m_standardLayout from this run steps in when it is empty.
  // The buttons are restored before the layout, so the bar sizes in the standard layout, taken
  // with all buttons shown, are the last ones set.
  const std::u16string standard = ReadLayout(kLayoutStandardKey);
  SetHiddenButtons(HiddenButtonsFromText(
      CRegistry(HKEY_CURRENT_USER).ReadStringOr(kLayoutStandardKey, u"HiddenButtons", u"")));
  ApplyLayout(standard.empty() ? m_standardLayout : Utf16ToUtf8(standard));
  ReloadPaneTitles();
}

void CMainFrame::ReloadPaneTitles() {
  for (int id : kPaneIds) PaneInfo(id).Caption(QelText(static_cast<unsigned>(id)));
  for (const ToolbarDef& def : ToolbarDefs(m_preview))
    m_aui.GetPane(ToolbarName(def.resource)).Caption(QelText(def.titleId));
  m_aui.Update();
}

void CMainFrame::SaveLayouts() {
  CRegistry reg(HKEY_CURRENT_USER);
  const wxRect r = GetRect();
  const char16_t* key = m_preview ? kPreviewPlacementKey : kPlacementKey;
  // The rectangle of a maximised or minimised frame is not written, so the last normal size stays
  // stored for when the user restores the window.
  if (!IsMaximized() && !IsIconized()) {
    // Coordinates can be negative, for example on a monitor to the left. -8 is stored as
    // 4294967288, and the cast to int in InitialShowWindow turns it back into -8.
    reg.WriteDword(key, u"Left", static_cast<uint32_t>(r.x));
    reg.WriteDword(key, u"Top", static_cast<uint32_t>(r.y));
    reg.WriteDword(key, u"Width", static_cast<uint32_t>(r.width));
    reg.WriteDword(key, u"Height", static_cast<uint32_t>(r.height));
  }
  reg.WriteDword(key, u"Maximized", IsMaximized() ? 1 : 0);
  if (!m_preview) {
    reg.WriteString(kLayoutKey, u"Layout", Utf8ToUtf16(CurrentLayout()));
    reg.WriteString(kLayoutKey, u"HiddenButtons", HiddenButtonsText(m_hiddenButtons));
  }
  m_layoutsSaved = true;
}

void CMainFrame::InitialShowWindow() {
  CRegistry reg(HKEY_CURRENT_USER);
  const char16_t* key = m_preview ? kPreviewPlacementKey : kPlacementKey;
  uint32_t x, y, w, h;
  // The stored placement is used when all four values exist. It also has to be at least 200 by 150
  // and to touch the display area; otherwise the size from the constructor stays.
  if (reg.ReadDword(key, u"Left", x) && reg.ReadDword(key, u"Top", y) && reg.ReadDword(key, u"Width", w) &&
      reg.ReadDword(key, u"Height", h)) {
    // A placement off every screen (another monitor set-up) is not taken.
    const wxRect placed(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
    const wxRect screen = wxGetClientDisplayRect();
    if (placed.width >= 200 && placed.height >= 150 && screen.Intersects(placed)) SetSize(placed);
  }
  if (m_preview) {
    // The label with its layout position and the view's margin on both sides, and room for
    // the frame and the bar; a label larger than the desktop is scaled down to it, keeping
    // its proportions.
    wxSize wanted = m_app.GetPreviewWindowSize();
    CChildFrame* child = ActiveChild();
    if (const CLabel* label = child ? child->GetView()->GetLabelObject() : nullptr) {
      const Size size = label->GetSizeDots();
      const Point pos = label->GetPosDots();
      // With a label of 800 by 600 dots and position plus margin of 20 both ways, the window
      // becomes 800 + 40 + 2 = 842 wide and 600 + 40 + 42 = 682 high.
      wanted = wxSize(size.cx + 2 * (pos.x + CQelView::kMargin) + 2, size.cy + 2 * (pos.y + CQelView::kMargin) + 42);
      const wxRect desk = wxGetClientDisplayRect();
      const double fx = static_cast<double>(desk.width) / wanted.x;
      const double fy = static_cast<double>(desk.height) / wanted.y;
      if (fx < 1 || fy < 1) {
        // The smaller factor serves both directions. For 2000 by 1800 on a desktop of 1600 by 900,
        // fx is 0.8 and fy 0.5, so 0.5 gives 1000 by 900. The direction that fills the desktop is
        // moved to its edge, the other keeps its position.
        const double f = fy <= fx ? fy : fx;
        wanted = wxSize(static_cast<int>(wanted.x * f), static_cast<int>(wanted.y * f));
        SetPosition(fy <= fx ? wxPoint(GetPosition().x, desk.y) : wxPoint(desk.x, GetPosition().y));
      }
    }
    // In a preview this replaces the stored size, while the stored position stays unless the label
    // was scaled down.
    if (wanted.x > 0 && wanted.y > 0) SetSize(wanted);
  }
  Show();
  // The normal size is set before this, so leaving the maximised state returns to it.
  if (reg.ReadDwordOr(key, u"Maximized", 0)) Maximize();
  if (m_preview) {
    // Once laid out: a label larger than its window is zoomed to the window.
    CallAfter([this] {
      CChildFrame* child = ActiveChild();
      CQelView* view = child ? child->GetView() : nullptr;
      if (!view) return;
      const wxSize virt = view->GetVirtualSize(), client = view->GetClientSize();
      if (virt.x > client.x || virt.y > client.y) view->OnCmdMsg(cmd::kZoomToWindow, nullptr);
    });
  }
}

// The notebook owns the new page, which stays until RemoveLabelWindow deletes it. UpdateMenuBar
// then brings in the label menu and fills the field list and panes.
CChildFrame* CMainFrame::AddLabelWindow(CQelDoc* doc) {
  auto* child = new CChildFrame(m_tabs, m_app, doc);
  m_tabs->AddPage(child, ToWx(doc->GetTitle()), true);
  UpdateMenuBar();
  return child;
}

void CMainFrame::RemoveLabelWindow(CQelDoc* doc) {
  CChildFrame* child = ChildOf(doc);
  if (!child) return;
  // The field list, label pane and text pane hold pointers to this label and its fields. They let
  // go before the page is deleted, provided they show this label; those of another label stay as
  // they are.
  if (m_fieldList && m_fieldList->GetFieldLabel() == doc->GetLabel()) m_fieldList->Empty();
  if (m_labelPane && m_labelPane->Tree().GetListener() == doc->GetLabel()) {
    m_labelPane->Clear(false);
    m_labelPane->SetListener(nullptr);
    if (m_textPane) m_textPane->SetField(nullptr);
  }
  m_tabs->DeletePage(static_cast<size_t>(m_tabs->GetPageIndex(child)));
  UpdateMenuBar();
}

CChildFrame* CMainFrame::ActiveChild() const {
  const int sel = m_tabs ? m_tabs->GetSelection() : wxNOT_FOUND;
  return sel == wxNOT_FOUND ? nullptr : dynamic_cast<CChildFrame*>(m_tabs->GetPage(static_cast<size_t>(sel)));
}

CLabel* CMainFrame::ActiveLabel() const {
  CChildFrame* child = ActiveChild();
  return child && child->GetDocument() ? child->GetDocument()->GetLabel() : nullptr;
}

CChildFrame* CMainFrame::ChildOf(CQelDoc* doc) const {
  for (size_t i = 0; i < m_tabs->GetPageCount(); ++i)
    if (auto* c = dynamic_cast<CChildFrame*>(m_tabs->GetPage(i)); c && c->GetDocument() == doc) return c;
  return nullptr;
}

// A null child or one that is not a page has no index and is ignored, so callers can pass a
// dynamic_cast result directly.
void CMainFrame::ActivateChild(CChildFrame* child) {
  const int index = m_tabs->GetPageIndex(child);
  if (index == wxNOT_FOUND) return;
  m_tabs->SetSelection(static_cast<size_t>(index));
  child->GetView()->SetFocus();
  // Cleared at once, without waiting for the focus event, so a command issued next does not go to
  // the pane that was active before.
  m_activePane = nullptr;
}

// Brings everything that depends on the active tab up to date: menu bar, field list, label pane
// and text pane. It can be called repeatedly, because each part checks whether it already shows
// the right label.
void CMainFrame::UpdateMenuBar() {
  wxMenuBar* wanted = ActiveChild() ? m_menu256 : m_menu153;
  if (!m_preview && GetMenuBar() != wanted) SetMenuBar(wanted);
  // The field list follows the active label.
  bool fieldsChanged = false;
  // The label is asked for a field change only if the list already shows it; a different label is
  // filled in any case, and UpdateLabelPanes notices it by the changed listener. The answer is
  // passed on in fieldsChanged, so both lists act on the same query.
  if (m_fieldList) {
    CChildFrame* child = ActiveChild();
    CLabel* label = child ? child->GetDocument()->GetLabel() : nullptr;
    if (!label) m_fieldList->Empty();
    else if (m_fieldList->GetFieldLabel() != label || (fieldsChanged = label->TakeFieldListChanged())) m_fieldList->Fill(label);
  }
  UpdateLabelPanes(fieldsChanged);
}

void CMainFrame::RefreshRecentFiles(const std::vector<std::u16string>& files) {
  // Both menu bars are changed, since the one not attached now may be shown next.
  for (wxMenuBar* bar : {m_menu153, m_menu256}) {
    wxMenu* menu = nullptr;
    wxMenuItem* first = bar->FindItem(ToWxId(cmd::kRecentFile1), &menu);
    if (!first || !menu) continue;
    for (int i = 1; i < static_cast<int>(CRecentFileList::kSize); ++i)
      if (menu->FindItem(ToWxId(cmd::kRecentFile1 + i))) menu->Destroy(ToWxId(cmd::kRecentFile1 + i));
    // The first entry is never removed, because it marks the place of the list. Without files it
    // shows a plain placeholder text.
    first->SetItemLabel(files.empty() ? _("Letzte Datei") : "&1 " + ToWx(files[0]));
    size_t at = 0;
    for (size_t i = 0; i < menu->GetMenuItemCount(); ++i)
      if (menu->FindItemByPosition(i) == first) at = i;
    // With three files and the first entry at position 6, the second goes in at 7 as "&2 " and the
    // third at 8 as "&3 ". The position was searched after the old entries were destroyed, so it
    // is the current one.
    for (size_t i = 1; i < files.size() && i < CRecentFileList::kSize; ++i)
      menu->Insert(at + i, ToWxId(cmd::kRecentFile1 + static_cast<int>(i)),
                   wxString::Format("&%zu ", i + 1) + ToWx(files[i]));
  }
}

// Each text is compared with the one shown and set only when it differs, which spares the status
// bar needless repaints when this runs often.
void CMainFrame::UpdateIndicators() {
  // Without a label view: zoom 100 %, no position. The label view sets both while it is active.
  if (!ActiveChild()) {
    if (Indicator(cmd::kIndicatorZoom) != "100 %") SetIndicator(cmd::kIndicatorZoom, "100 %");
    if (!Indicator(cmd::kIndicatorPosition).empty()) SetIndicator(cmd::kIndicatorPosition, wxEmptyString);
  }
  // The device mode of the current combination, nothing without one.
  const CProjectDocument* project = m_app.GetSolutionDoc();
  const wxString mode = project && project->HasCombination()
                            ? ToWx(CUtilsDlgItems::GetDeviceModeName(project->GetDeviceType()))
                            : wxString();
  if (Indicator(cmd::kIndicatorDevice) != mode) SetIndicator(cmd::kIndicatorDevice, mode);
  static const struct {
    int id;
    wxKeyCode key;
    const char* text;
  } kLocks[] = {{-1, WXK_CAPITAL, "CAPS"}, {-2, WXK_NUMLOCK, "NUM"}, {-3, WXK_SCROLL, "SCRL"}};
  for (const auto& l : kLocks) {
    // For the three lock keys wxGetKeyState reports whether the lock is switched on, not whether
    // the key is held down.
    const wxString text = wxGetKeyState(l.key) ? l.text : "";
    if (Indicator(l.id) != text) SetIndicator(l.id, text);
  }
}

// Activates the clicked tab before the menu opens, because the menu's commands go through the
// router to the active label. A click beside the tabs, or an index outdated since the click, just
// repaints the strip.
void CMainFrame::OpenTabMenu(int index) {
  if (index < 0 || index >= static_cast<int>(m_tabs->GetPageCount())) {
    m_tabs->Refresh();
    return;
  }
  if (auto* child = dynamic_cast<CChildFrame*>(m_tabs->GetPage(static_cast<size_t>(index)))) ActivateChild(child);
  m_tabs->Refresh();
  std::unique_ptr<wxMenu> menu(CreateTabMenu());
  showMenu(*menu);
  m_tabs->Refresh();
}

void CMainFrame::OnCommand(wxCommandEvent& event) {
  const int id = FromWxId(event.GetId());
  // What is no command of the program, or what no target of the router takes, is skipped so that
  // wx can handle it.
  if (!IsQelCommand(id) || !m_router.Execute(id)) event.Skip();
}

// Searches a menu and its submenus for one enabled entry and stops at the first hit. The optional
// first callback may answer for a command; if it returns false or is not given, the router
// decides. Separators do not count, so an empty menu gives false.
bool AnyEntryEnabled(const wxMenu& menu, CCommandRouter& router,
                     const std::function<bool(int, CommandUi*)>& first) {
  for (const wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator()) continue;
    if (const wxMenu* sub = item->GetSubMenu()) {
      if (AnyEntryEnabled(*sub, router, first)) return true;
      continue;
    }
    const int id = FromWxId(item->GetId());
    CommandUi ui;
    if (!first || !first(id, &ui)) ui = router.Update(id);
    if (ui.enabled) return true;
  }
  return false;
}

void CMainFrame::OnUpdateUi(wxUpdateUIEvent& event) {
  const int id = FromWxId(event.GetId());
  // Only the command ids: controls of the panes and the tab strip have ids of wx's own.
  if (!IsQelCommand(id)) {
    wxMenuItem* item = GetMenuBar() ? GetMenuBar()->FindItem(event.GetId()) : nullptr;
    // The field list is usable when it has items. A menu item that opens a submenu is greyed when
    // nothing inside is enabled, so the user does not open a dead menu.
    if (id == cmd::kFieldList && m_fieldList) event.Enable(m_fieldList->GetCount() > 0);
    else if (item && item->GetSubMenu()) event.Enable(AnyEntryEnabled(*item->GetSubMenu(), m_router));
    else event.Skip();
    return;
  }
  const CommandUi ui = m_router.Update(id);
  event.Enable(ui.enabled);
  if (event.IsCheckable()) event.Check(ui.checked);
}

void CMainFrame::OnFrameRightDown(wxMouseEvent& event) {
  // The captions of docked panes are drawn on the frame itself.
  wxAuiDockUIPart* part = m_aui.HitTest(event.GetX(), event.GetY());
  if (part && part->pane && (part->type == wxAuiDockUIPart::typeCaption || part->type == wxAuiDockUIPart::typeGripper)) {
    // Toolbars have grippers as well but are not among the four panes, so a right click on one
    // falls through to Skip.
    for (int id : kPaneIds)
      if (part->pane->window == GetPane(id)) {
        OpenPaneMenu(id);
        return;
      }
  }
  event.Skip();
}

void CMainFrame::OpenPaneMenu(int paneId) {
  if (!GetPane(paneId)) return;
  // PaneMenuCommand acts on m_menuPane, so it has to be set before the router is asked for the
  // item states, and it stays set for the command chosen afterwards.
  m_menuPane = paneId;
  std::unique_ptr<wxMenu> menu(CreatePaneMenu());
  for (int id : {cmd::kPaneFloating, cmd::kPaneDockable, cmd::kPaneAutoHide, cmd::kPaneHide}) {
    const CommandUi ui = m_router.Update(id);
    if (wxMenuItem* item = menu->FindItem(ToWxId(id))) {
      item->Enable(ui.enabled);
      if (item->IsCheckable()) item->Check(ui.checked);
    }
  }
  showMenu(*menu);
}

// With update it reports the item's state, without it runs the command. It returns true even when
// the pane is missing, so these ids are not passed on to another target.
bool CMainFrame::PaneMenuCommand(int id, CommandUi* update) {
  wxAuiPaneInfo& pane = PaneInfo(m_menuPane);
  const bool ok = GetPane(m_menuPane) && pane.IsOk();
  if (update) {
    // wx 3.2's dock has no auto-hide: never ticked, never offered.
    update->enabled = ok && id != cmd::kPaneAutoHide;
    // The two ticks depend on whether the pane may dock, not on where it is. A pane dragged loose
    // but still dockable shows the tick at "dockable".
    update->checked = ok && ((id == cmd::kPaneFloating && !pane.IsDockable()) ||
                             (id == cmd::kPaneDockable && pane.IsDockable()));
    return true;
  }
  if (!ok) return true;
  switch (id) {
    case cmd::kPaneFloating:
      if (!pane.IsFloating()) pane.Float();
      // Without this the floating pane would dock again when dragged to an edge.
      pane.Dockable(false);
      m_aui.Update();
      break;
    case cmd::kPaneDockable:
      pane.Dockable(true);
      m_aui.Update();
      break;
    case cmd::kPaneHide:
      ShowPane(m_menuPane, false);
      break;
    default:
      break;
  }
  return true;
}

// The frame's own part of the router: update asks for a command's state, null means execute it.
// The two id ranges are tested before the switch, and false hands the id back to the router as not
// ours.
bool CMainFrame::OnCmdMsg(int id, CommandUi* update) {
  if (id >= cmd::kPaneFloating && id <= cmd::kPaneHide) return PaneMenuCommand(id, update);
  if (id >= cmd::kPaneFirst && id <= cmd::kPaneLast) {
    if (!GetPane(id)) return false;
    if (update) {
      update->enabled = true;
      update->checked = IsPaneShown(id);
    } else {
      ShowPane(id, !IsPaneShown(id));
    }
    return true;
  }
  switch (id) {
    case cmd::kViewStatusBar:
      if (update) {
        update->enabled = true;
        update->checked = GetStatusBar() && GetStatusBar()->IsShown();
      } else if (GetStatusBar()) {
        GetStatusBar()->Show(!GetStatusBar()->IsShown());
        // Makes the frame lay itself out again, so the space of the status bar is freed or
        // reserved.
        SendSizeEvent();
      }
      return true;
    case cmd::kViewToolbar: {
      // A preview has its own print toolbar instead of the standard one, hence the two resource
      // numbers.
      wxAuiPaneInfo& p = m_aui.GetPane(ToolbarName(m_preview ? 1383 : 153));
      if (update) {
        update->enabled = p.IsOk();
        update->checked = p.IsOk() && p.IsShown();
      } else if (p.IsOk()) {
        p.Show(!p.IsShown());
        m_aui.Update();
      }
      return true;
    }
    case cmd::kMoreWindows:
      if (update) {
        update->enabled = m_tabs->GetPageCount() > 0;
      } else {
        wxArrayString names;
        for (size_t i = 0; i < m_tabs->GetPageCount(); ++i) names.Add(m_tabs->GetPageText(i));
        const int choice = wxGetSingleChoiceIndex(QelText(39004), "Qelstudio", names, this);
        // Cancelling gives -1 and leaves the active tab alone.
        if (choice >= 0) ActivateChild(dynamic_cast<CChildFrame*>(m_tabs->GetPage(static_cast<size_t>(choice))));
      }
      return true;
    case cmd::kNextPane:
    case cmd::kPrevPane:
      // Both directions lead to the project pane.
      if (update) update->enabled = true;
      else ShowPane(cmd::kPaneProject, true);
      return true;
    case cmd::kCustomize:
      if (update) update->enabled = true;
      else CustomizeToolbars();
      return true;
    case cmd::kHelpFinder:
    case cmd::kDefaultHelp:
      if (update) update->enabled = true;
      else ShowHelpContents();
      return true;
    case cmd::kHelp:
    case cmd::kContextHelp:
      if (update) update->enabled = true;
      else ShowHelpTopic();
      return true;
    case cmd::kIndicatorZoom:
    case cmd::kIndicatorPosition:
    case cmd::kIndicatorDevice:
      // These ids have no action; claiming them as enabled keeps their status fields from being
      // shown as disabled.
      if (update) update->enabled = true;
      return true;
    default:
      return false;
  }
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  // Saved before the question about changes, while panes and tabs are still complete. If the user
  // cancels, the flag is reset so that the next close saves again. A close that cannot be vetoed
  // skips the question.
  if (!m_layoutsSaved) SaveLayouts();
  if (event.CanVeto() && !m_app.SaveModifiedProject()) {
    m_layoutsSaved = false;
    event.Veto();
    return;
  }
  // The tree no longer reacts while the windows are torn down.
  if (m_solutionPane) m_solutionPane->SetLocked(true);
  m_app.Documents().CloseAll();
  Destroy();
}

void CMainFrame::OnPageChanged(wxAuiNotebookEvent& event) {
  m_activePane = nullptr;
  // The properties show the activated label's first selected field, or the label.
  if (CChildFrame* child = ActiveChild(); child && m_properties)
    if (CLabel* label = child->GetDocument()->GetLabel()) m_properties->ShowFieldProperties(label->GetFirstSelectedField(), label);
  // The project tree follows the active label, which checks what it uses; the label is
  // drawn on the resources of its own resolution, whichever label was active before.
  if (CChildFrame* child = ActiveChild())
    if (CLabel* label = child->GetDocument()->GetLabel()) {
      SelectLabelInTree(label, true);
      if (m_app.GetSolutionDoc()) m_app.GetSolutionDoc()->UseLabelResources(*label);
    }
  UpdateMenuBar();
  m_app.UpdateMainTitle();
  event.Skip();
}

void CMainFrame::OnPageClose(wxAuiNotebookEvent& event) {
  // The document decides (it may ask to save); it takes the page away itself.
  event.Veto();
  auto* child = dynamic_cast<CChildFrame*>(m_tabs->GetPage(static_cast<size_t>(event.GetSelection())));
  if (child) CallAfter([this, doc = child->GetDocument()] { m_app.CloseLabelDoc(doc); });
}

void CMainFrame::OnTabRightDown(wxAuiNotebookEvent& event) {
  const int index = event.GetSelection();
  // The menu opens after the notebook has dealt with the click; the index is copied because the
  // event is gone by then.
  CallAfter([this, index] { OpenTabMenu(index); });
}

// Walks from the focused window up to the frame. The first pane window found becomes the active
// pane; reaching the notebook, or neither of them, leaves none active, and commands then go to the
// label or the frame.
void CMainFrame::OnChildFocus(wxChildFocusEvent& event) {
  CPaneWindow* found = nullptr;
  bool inLabelWindow = false;
  for (wxWindow* w = event.GetWindow(); w && w != this; w = w->GetParent()) {
    if (auto* p = dynamic_cast<CPaneWindow*>(w)) {
      found = p;
      break;
    }
    if (w == m_tabs) {
      inLabelWindow = true;
      break;
    }
  }
  m_activePane = found;
  // Back in the label window (a click after the project tree had the focus), the properties
  // show its selection again, even where the click changes none.
  if (inLabelWindow && m_properties)
    if (CLabel* label = ActiveLabel()) m_properties->ShowFieldProperties(label->GetFirstSelectedField(), label);
  event.Skip();
}

void CMainFrame::OnFieldChosen(wxCommandEvent& event) {
  CLabel* label = m_fieldList->GetFieldLabel();
  if (!label) return;
  // The first entry of the list, and an index outside it, give null: the selection is then just
  // cleared. Clearing before selecting leaves the chosen field as the single selected one.
  CLayoutField* field = m_fieldList->FieldAt(event.GetSelection());
  label->SelectAll(false);
  if (field) label->SelectField(field, true);
  if (CChildFrame* child = ActiveChild()) child->GetView()->Refresh();
}

}  // namespace qel
