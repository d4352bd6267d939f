#pragma once
// The command ids of qel's menus, toolbars and accelerators. wx's stock ids (4999..5999)
// and these never meet: the window layer maps nothing, it uses these numbers as they are.
namespace qel::cmd {

// The class library's commands.
inline constexpr int kFileNew = 57600, kFileOpen = 57601, kFileClose = 57602, kFileSave = 57603;
inline constexpr int kPrintSetup = 57606, kPrint = 57607, kPrintDirect = 57608, kPrintPreview = 57609;
inline constexpr int kRecentFile1 = 57616;  // the four recent files: 57616 .. 57619
inline constexpr int kEditClear = 57632, kEditCopy = 57634, kEditCut = 57635, kEditPaste = 57637;
inline constexpr int kEditSelectAll = 57642, kEditUndo = 57643, kEditRedo = 57644;
inline constexpr int kWindowCascade = 57650, kWindowTile = 57651, kWindowArrange = 57649;
inline constexpr int kAppAbout = 57664, kAppExit = 57665;
inline constexpr int kHelpFinder = 57667, kContextHelp = 57669, kHelp = 57670, kDefaultHelp = 57671;
inline constexpr int kNextPane = 57680, kPrevPane = 57681;
inline constexpr int kViewToolbar = 59392, kViewStatusBar = 59393;

// The program's own.
inline constexpr int kNewProject = 32806, kOpenLabel = 32807, kOpenProject = 32808;
inline constexpr int kPreferences = 32809, kSaveLabelAs = 32810, kSaveLabelVyNet = 32811;
inline constexpr int kSaveProject = 32812, kSaveProjectAs = 32813;
inline constexpr int kUpdateLabelInProject = 32805, kCloseLabel = 32803, kCloseOtherLabels = 32966;
inline constexpr int kLoadVyNetData = 32829, kExportVyNetData = 32787;
inline constexpr int kImportCodeStructures = 32839, kImportGofFonts = 32840, kOpenVyLabel = 32841;
inline constexpr int kImportGofLogos = 32842, kImportLabels = 32843, kImportQoFiles = 32844;
inline constexpr int kNewCodeStructure = 32854, kNewDevice = 32858, kProjectDelete = 32860;
inline constexpr int kNewFont = 32861, kImportFromDevices = 32862, kImportFromProject = 32864;
inline constexpr int kNewLabel = 32865, kNewField = 32866, kNewLogo = 32869, kExportToDevices = 32874;
inline constexpr int kPymPreviewFiles = 32878, kVariableView = 32905, kStandardLabels = 32911;
inline constexpr int kUsableChars = 32913, kNuxDevices = 32927, kDeleteInDevices = 32946;
inline constexpr int kResetLayout = 32951, kThirdParty = 32967, kEscape = 32782;
inline constexpr int kMoreWindows = 32926, kCustomize = 35001;

// Docking panes; their ids are commands as well (show and activate).
inline constexpr int kPaneProject = 32897, kPaneProperties = 32898, kPaneLabels = 32899, kPaneTextEdit = 32901;
inline constexpr int kPaneFirst = 32885, kPaneLast = 32901;
// The pane menu (1397) of a pane's caption.
inline constexpr int kPaneFloating = 32921, kPaneDockable = 32922, kPaneAutoHide = 32923, kPaneHide = 32924;

// Status-bar indicators.
inline constexpr int kIndicatorZoom = 32833, kIndicatorDevice = 32830, kIndicatorPosition = 32831;
inline constexpr int kIndicatorProgress = 32832;
inline constexpr int kZoomIn = 32902, kZoomOut = 32903, kZoomToWindow = 32904, kZoom100 = 32935;

// The label view's settings and selection.
inline constexpr int kShowCross = 32880, kShowGrid = 32882, kShowFrame = 32881, kAlignToGrid = 32879;
inline constexpr int kShowDecorative = 32884, kLoadDecorative = 32883, kEditSelectNone = 32785;
inline constexpr int kEditCodeStructure = 32953, kSaveCodeAsVyNet = 32956;
inline constexpr int kChangeFieldType = 32788, kDefineUserButton = 32792, kEndInsertMode = 32834;

// The field list on the "Ansicht" toolbar.
inline constexpr int kFieldList = 48;

}  // namespace qel::cmd
