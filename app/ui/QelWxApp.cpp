/*
 * Runs one session of the program: it builds the project host, the label documents and the main
 * window, carries out command lines, and turns menu commands into project and label operations.
 * Recent files and later starts go through ProcessCommandLine, drops and prompts through
 * OpenDocumentFile, which decides between a label and a project from the file itself. A label
 * needs a project with a combination, and since NewProject returns nothing, callers test
 * HasCombination again after it. The documents and the project can outlive the window, so code
 * here checks m_frame before using it. At the end the window goes first, then the labels, then the
 * project they point to.
 */
#include "app/ui/QelWxApp.h"
#include "app/ui/LabelDialogs.h"
#include "app/ui/ProjectQuestions.h"
#include "app/ui/SolutionDeviceDialogs.h"
#include "devres/ui/CodeStructureDialogs.h"
#include "exchange/ui/DeviceOptionsEditor.h"

#include <gtk/gtk.h>
#include <wx/aui/auibook.h>

#include <cstdio>
#include <filesystem>

#include "app/CommandIds.h"
#include "app/LabelFileSniff.h"
#include "app/LanguageCatalogue.h"
#include "app/DirectPrint.h"
#include "app/QelApp.h"
#include "app/SolutionProject.h"
#include "app/SingleInstance.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/DlgLanguageSelection.h"
#include "app/ui/UiLanguage.h"
#include "app/ui/DlgVarlistSelect.h"
#include "app/ui/FrameDialogs.h"
#include "app/ui/FieldListComboBox.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PropertiesPane.h"
#include "app/ui/QelViewPrint.h"
#include "devres/ui/DeviceResourceDialogs.h"
#include "devres/fonts/FontConverterException.h"
#include "exchange/vynet/LabelVyNet.h"
#include "foundation/DataFolder.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/ProgramVersion.h"
#include "foundation/Registry.h"
#include "foundation/StringTable.h"
#include "foundation/UtilsSystemOps.h"
#include "foundation/VersionInfo.h"
#include "label/Label.h"
#include "platform/File.h"
#include "foundation/ui/EditControls.h"
#include "foundation/ui/MessageBoxes.h"
#include "foundation/ui/WxText.h"
#include "project/ui/DlgSolutionNew.h"
#include "exchange/ui/ExchangeWindows.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

// Registry value names for the path chosen last, one for projects and one for labels, so each
// prompt starts from its own last file.
constexpr char16_t kLastOpenQelFile[] = u"LastOpenQelFile";
constexpr char16_t kLastOpenLayFile[] = u"LastOpenLayFile";

std::vector<std::u16string> ToU16(const std::vector<std::string>& args) {
  std::vector<std::u16string> out;
  for (const auto& a : args) out.push_back(Utf8ToUtf16(a));
  return out;
}

}  // namespace

// The cast is unchecked: it holds only once CreateQelRun has made a CQelWxApp wx's application
// object.
CQelWxApp& QelWxApp() { return *static_cast<CQelWxApp*>(wxTheApp); }

// wx deletes the application object during its own clean-up, so the caller must not; the
// single-instance socket stays the caller's and has to outlive the run.
CQelWxApp* CreateQelRun(std::vector<std::string> args, CSingleInstance* instance) {
  InstallDirectPrinting();
  InitNumericLocaleFromSystem();
  auto* app = new CQelWxApp;
  app->SetArguments(std::move(args));
  app->SetInstance(instance);
  wxApp::SetInstance(app);
  return app;
}

CQelWxApp::CQelWxApp() {
  // Windows follow documents through these two callbacks. Without a frame they do nothing, which
  // lets ShutDown close the labels after the window has gone.
  m_docs.onAdded = [this](CQelDoc* doc) {
    if (m_frame) m_frame->AddLabelWindow(doc);
  };
  m_docs.onClosing = [this](CQelDoc* doc) {
    if (m_frame) m_frame->RemoveLabelWindow(doc);
  };
}

// Defined here because the header only declares the project host and the device dialogs, and their
// unique_ptr members need the complete types to delete them.
CQelWxApp::~CQelWxApp() = default;

void CQelWxApp::OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                                const wxChar* msg) {
  // The converted texts are temporaries that live until the call ends, so their data pointers stay
  // valid while fprintf reads them.
  std::fprintf(stderr, "wx assert %s:%d %s: %s %s\n", wxString(file).utf8_str().data(), line,
               wxString(func).utf8_str().data(), wxString(cond).utf8_str().data(), wxString(msg).utf8_str().data());
}

// Labels close first because each label document was built with a pointer to the project host that
// is deleted below.
void CQelWxApp::ResetProject() {
  m_docs.CloseAll();
  // The pane shows nothing of the project that goes: its objects are deleted with it.
  if (m_frame && m_frame->GetPropertiesPane()) m_frame->GetPropertiesPane()->ShowNothing();
  // The old host goes before its document, so the document's end reaches no window.
  m_project.reset();
  QelGetApp().NewProject();
  m_project = std::make_unique<CSolutionProject>(QelGetApp(), m_docs);
  m_project->openLabel = [this](std::uint32_t number) { OpenLabelResource(number); };
  m_project->treeChanged = [this] {
    if (m_frame) m_frame->UpdateProjectTree();
  };
  m_project->treeEmptied = [this] {
    if (m_frame) m_frame->RefreshProjectTree();
  };
  // NewProject can be left by cancelling and reports nothing, so the answer is whether the project
  // has a combination now. One that was there before a cancelled dialog also counts.
  m_project->newProjectDialog = [this] {
    NewProject(0);
    return m_project->HasCombination();
  };
  // The parent is handed over as a function, not a pointer: the first reset happens before the
  // frame exists, and a restart makes another frame.
  InstallProjectQuestions(*m_project, [this]() -> wxWindow* { return m_frame; });
  InstallDeviceResourceDialogs(*m_project, [this]() -> wxWindow* { return m_frame; });
  InstallFrameDialogs(*m_project, [this]() -> wxWindow* { return m_frame; });
  InstallCodeStructureEditor([this]() -> wxWindow* { return m_frame; });
  InstallLabelDialogs(*m_project, [this]() -> wxWindow* { return m_frame; });
}

// Can run again in the same process after ShutDown. Values of the former run are cleared, while
// the locale, the timer and the idle handler are guarded so that they are not set up twice.
// Returns false when the language choice is cancelled or when ProcessCommandLine ends the run.
bool CQelWxApp::StartUp() {
  // What a killed run left in the temporary folder goes before this run makes its own.
  CUtilsSystemOps::DeleteStaleTempFolders();
  // m_startupComplete stays false until the last step; ShutDown saves the recent files and deletes
  // the temporary folders only when it is true.
  m_firstStart = m_startupComplete = false;
  m_lastTitle.clear();
  m_handed = 0;
  QelGetDefaults().Load();
  // German is the program's own language; wx's stock texts follow when the locale exists.
  // With another language chosen the process keeps the user's own locale.
  if (!m_locale && GettextLanguage(QelGetDefaults().LanguageDLL).empty() &&
      wxLocale::IsAvailable(wxLANGUAGE_GERMAN)) {
    m_locale = std::make_unique<wxLocale>();
    // The flag stops Init from loading wx's standard catalogue by itself; the next line adds it by
    // its name.
    m_locale->Init(wxLANGUAGE_GERMAN, wxLOCALE_DONT_LOAD_DEFAULT);
    m_locale->AddCatalog("wxstd-3.2");
  }
  // Files are read and written in the C locale, whatever the user interface shows.
  std::setlocale(LC_NUMERIC, "C");
  SetAppName("Qelstudio");
  InstallWxMessageHandler();
  InitNumericLocaleFromSystem();
  SetFileDialogs(&m_fileDialogs);
  if (!m_deviceDialogs) m_deviceDialogs = std::make_unique<CWxSolutionDeviceDialogs>([this] { return m_frame; });
  InstallExchangeWindows([this]() -> wxWindow* { return m_frame; });
  InstallDeviceOptionsEditor([this]() -> wxWindow* { return m_frame; });
  InstallViewPrinting();

  CLineCommand line;
  line.Parse(ToU16(m_args));

  m_recent.Load();
  if (!SelectLanguage()) return false;
  // After the language: the new project takes its name ("unbenannt") in it.
  ResetProject();

  // The mode has to be known before the frame is made, which takes it in its constructor, and
  // before files are opened, since OpenDocumentFile and NewProject behave differently in a
  // preview.
  m_preview = line.previewFlag;
  m_print = line.printFlag;
  if (m_preview) m_previewSize = wxSize(line.windowWidth, line.windowHeight);

  // wx deletes the frame after Destroy, so m_frame is a plain pointer that does not own it and
  // that OnFrameDestroyed clears.
  m_frame = new CMainFrame(*this, m_preview, m_firstStart);
  SetTopWindow(m_frame);
  // Files dropped on the window open as the command line's file does.
  m_frame->DragAcceptFiles(true);
  m_frame->Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& e) {
    for (int i = 0; i < e.GetNumberOfFiles(); ++i) OpenDocumentFile(Utf8ToUtf16(e.GetFiles()[i].utf8_string()));
  });
  m_frame->RefreshRecentFiles(m_recent.Entries());

  CVersionInfo info;
  m_version = DecodeVersion(info.fileVersion.empty() ? ProgramVersionText() : info.fileVersion);

  // False also means that printing is finished, so a PRINT run ends here, before
  // InitialShowWindow.
  if (!ProcessCommandLine(line)) {
    m_frame->Destroy();
    return false;
  }
  m_frame->InitialShowWindow();

  // Requests of later starts are polled every 150 ms. ShutDown leaves the timer running and only
  // OnExit stops it, so a restart must not bind a second handler, which would run the poll twice
  // per tick.
  if (m_instance && !m_instanceTimer.IsRunning()) {
    m_instanceTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TakeHandedRequests(); });
    m_instanceTimer.Start(150);
  }
  // The application object survives a restart, so the handler is bound only once. Skip lets the
  // other idle handlers run as well.
  if (!m_idleBound) {
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
      UpdateMainTitle();
      if (m_frame) m_frame->UpdateIndicators();
      e.Skip();
    });
    m_idleBound = true;
  }
  m_startupComplete = true;
  return true;
}

// Close(true) cannot be vetoed, and DeletePendingObjects deletes the frame now instead of at the
// next idle time. Only then do the labels close and the project go, so neither reaches a window.
void CQelWxApp::ShutDown() {
  if (m_frame) {
    m_frame->Close(true);
    DeletePendingObjects();
  }
  m_frame = nullptr;
  m_docs.CloseAll();
  // The project goes with the run: its engine ends and its working folder is deleted.
  m_project.reset();
  QelGetApp().CloseProject();
  m_deviceDialogs.reset();
  if (m_startupComplete) {
    m_recent.Save();
    CUtilsSystemOps::DeleteTempFolders();
  }
  m_startupComplete = false;
}

// The timer stops first so that no request arrives while things are taken down. The file dialogs
// are a member of this object, so the global pointer to them must be cleared before the object is
// deleted.
int CQelWxApp::OnExit() {
  m_instanceTimer.Stop();
  ShutDown();
  SetMessageHandler(nullptr);
  SetFileDialogs(nullptr);
  return wxApp::OnExit();
}

bool CQelWxApp::SelectLanguage() {
  CDefaultAttributes& defaults = QelGetDefaults();
  // An empty setting marks the first start. Cancelling returns before Save, so the next start asks
  // again.
  if (defaults.LanguageDLL.empty()) {
    m_firstStart = true;
    CDlgLanguageSelection dlg(nullptr, FindLanguageCatalogues(LanguageFolder()));
    if (dlg.ShowModal() != wxID_OK) return false;
    defaults.LanguageDLL = dlg.GetPath();
    defaults.ShownDevices = ShownDevicesFromGroups(dlg.IsIndustry(), dlg.IsRetail());
    defaults.Save();
  }
  // The German locale was taken before the choice; another language gives the process its
  // user's own locale back, so that GTK's texts (stock buttons, key names) are not German.
  if (m_locale && !GettextLanguage(defaults.LanguageDLL).empty()) {
    m_locale.reset();
    std::setlocale(LC_NUMERIC, "C");
    InitNumericLocaleFromSystem();
  }
  UseUiLanguage(GettextLanguage(defaults.LanguageDLL));
  // A catalogue that cannot be loaded costs only a warning; the start goes on.
  if (LoadLanguageCatalogue(defaults.LanguageDLL) == LanguageLoad::kNotLoaded)
    QelAppMessageBox(LoadQelString(1011), MB_OK | MB_ICONWARNING);
  return true;
}

// Called at every idle time, so the title is set only when its text changed. StartUp clears
// m_lastTitle, because a new frame needs its title even if the text is the same. Project "A" with
// label "B" active gives "A - Qelstudio - B".
void CQelWxApp::UpdateMainTitle() {
  if (!m_project || !m_frame) return;
  std::u16string title = m_project->GetTitle() + u" - Qelstudio";
  CChildFrame* child = m_frame->ActiveChild();
  std::u16string text = child ? title + u" - " + child->GetDocument()->GetTitle() : title;
  if (text == m_lastTitle) return;
  m_lastTitle = text;
  m_frame->SetTitle(ToWx(text));
}

// With update set, the call only asks whether the command is enabled; with null it carries the
// command out. True means the id belongs here, even when the command is disabled; false leaves it
// to others.
bool CQelWxApp::OnCmdMsg(int id, CommandUi* update) {
  if (id >= cmd::kRecentFile1 && id < cmd::kRecentFile1 + static_cast<int>(CRecentFileList::kSize)) {
    // The id kRecentFile1 + 2 gives index 2, the third entry. With only two entries it is disabled
    // and does nothing, but still counts as handled.
    const size_t index = static_cast<size_t>(id - cmd::kRecentFile1);
    if (update) {
      update->enabled = index < m_recent.Entries().size();
    } else if (index < m_recent.Entries().size()) {
      // The entry is opened like a file on a command line. The result is ignored, so a file that
      // fails to open does not end the program.
      CLineCommand line;
      line.fileName = m_recent.Entries()[index];
      line.openFile = true;
      ProcessCommandLine(line);
    }
    return true;
  }
  switch (id) {
    case cmd::kPrintSetup:
      if (update) update->enabled = true;
      else RunPrinterSetup(m_frame);
      return true;
    case cmd::kAppAbout:
      if (update) update->enabled = true;
      else OnAppAbout();
      return true;
    case cmd::kAppExit:
      if (update) update->enabled = true;
      else if (m_frame) m_frame->Close();
      return true;
    case cmd::kThirdParty: {
      // The list of outside software beside the program's data; without it the entry is off.
      const std::u16string file = GetDataFolder() + u"/3rd_party.txt";
      // With an error code the test does not throw; a path that cannot be examined simply counts
      // as not there.
      std::error_code ec;
      const bool there = std::filesystem::is_regular_file(Utf16ToUtf8(file), ec);
      if (update) update->enabled = there;
      else if (there) wxLaunchDefaultApplication(ToWx(file));
      return true;
    }
    case cmd::kFileNew:  // the shell's own "new" creates no document
      if (update) update->enabled = true;
      return true;
    default:
      return false;
  }
}

void CQelWxApp::OnAppAbout() {
  CAboutDlg dlg(m_frame, m_version);
  dlg.ShowModal();
}

// Ids not listed here go on to RunProjectCommand, which ignores those it does not know and does
// nothing without a project.
void CQelWxApp::RunFrameCommand(int id) {
  switch (id) {
    case cmd::kNewProject: NewProject(0); break;
    case cmd::kNewLabel: NewLabel(); break;
    case cmd::kSaveProject: SaveProject(); break;
    case cmd::kSaveProjectAs: SaveProjectAs(); break;
    case cmd::kResetLayout: if (m_frame) m_frame->ResetWindowLayout(); break;
    case cmd::kOpenProject: OpenWithPrompt(kLastOpenQelFile, FromWx(_("Projektdatei (*.qel)|*.qel||")), false); break;
    case cmd::kOpenLabel: OpenWithPrompt(kLastOpenLayFile, LoadQelString(1200), true); break;
    case cmd::kPreferences: if (m_frame) m_frame->ShowPreferences(); break;
    case cmd::kVariableView: if (m_frame) m_frame->ShowVariableView(); break;
    case cmd::kUsableChars: if (m_frame) m_frame->ShowUsableChars(); break;
    case cmd::kStandardLabels: if (m_frame) m_frame->CreateStandardLabels(); break;
    default: RunProjectCommand(id); break;
  }
}

void CQelWxApp::RunProjectCommand(int id) {
  if (!m_project) return;
  CSolutionDoc& doc = m_project->Doc();
  switch (id) {
    case cmd::kImportCodeStructures: doc.ImportFromFolder(kResourceCode); break;
    case cmd::kImportGofFonts: doc.ImportFromFolder(kResourceFont); break;
    case cmd::kImportGofLogos: doc.ImportFromFolder(kResourceLogo); break;
    case cmd::kImportLabels: doc.ImportFromFolder(kResourceLabel); break;
    case cmd::kOpenVyLabel: doc.OpenVyLabel(); break;
    case cmd::kImportQoFiles: doc.ImportQoFiles(); break;
    case cmd::kNewCodeStructure: doc.NewItem(kResourceCode, false); break;
    case cmd::kNewDevice: doc.NewItem(kResourceDevice, false); break;
    case cmd::kNewFont: doc.NewItem(kResourceFont, false); break;
    case cmd::kNewLogo: doc.NewItem(kResourceLogo, false); break;
    case cmd::kImportFromDevices: doc.ImportFromDevices(); break;
    case cmd::kImportFromProject: doc.ImportFromProject(); break;
    case cmd::kPymPreviewFiles: doc.CreatePymPreviewFiles(); break;
    case cmd::kNuxDevices: doc.ImportDevicesFromNux(); break;
    case cmd::kDeleteInDevices: doc.DeleteResourcesInDevices(); break;
    default: break;  // "Löschen" belongs to the project pane when it is active
  }
}

// The label flag only adds a check that the file is a label. Without it, a label picked in the
// project prompt still opens as a label, as OpenDocumentFile decides that itself.
void CQelWxApp::OpenWithPrompt(const char16_t* lastValue, const std::u16string& filter, bool label) {
  CRegistry reg(HKEY_CURRENT_USER);
  FileDialogRequest request;
  request.initialPath = reg.ReadStringOr(kQelSettingsKey, lastValue, u"");
  request.filter = filter;
  request.hideReadOnly = true;
  const std::optional<std::u16string> path = AskOpenPath(request);
  if (!path) return;
  // Stored before the file is checked, so the next prompt starts here even if this file is
  // refused.
  reg.WriteString(kQelSettingsKey, lastValue, *path);
  if (label && !SniffLabelFile(*path, nullptr)) {
    QelAppMessageBox(LoadQelString(1268), MB_OK | MB_ICONWARNING);
    return;
  }
  OpenDocumentFile(*path);
}

// Null when the document is not open or has no window. OpenLabelResource uses this as its test for
// a label that is already open.
CChildFrame* CQelWxApp::ActivateLabelDoc(std::uint32_t number) {
  CQelDoc* doc = m_docs.Find(number);
  CChildFrame* child = doc && m_frame ? m_frame->ChildOf(doc) : nullptr;
  if (!child) return nullptr;
  m_frame->ActivateChild(child);
  if (!m_frame->IsActive()) m_frame->Raise();
  return child;
}

// Returns a window only for a label opened by this call; null means either a failure or that the
// label was already open and has been brought to the front.
CChildFrame* CQelWxApp::OpenLabelResource(std::uint32_t number) {
  if (!m_frame || !m_project) return nullptr;
  if (ActivateLabelDoc(number)) return nullptr;  // that document is now in front
  LabelResourceInfo info;
  if (!m_project->FindLabelResource(number, info)) return nullptr;
  auto doc = std::make_unique<CQelDoc>(m_project.get(), info.deviceType);
  // The label is loaded while the document is still held locally, so a failure discards it without
  // a window ever being made.
  if (!m_project->LoadLabel(number, *doc->GetLabel())) return nullptr;
  doc->AttachLabelResource(info);
  // The window comes from the onAdded callback set in the constructor; the last line looks it up
  // by the label's number.
  m_docs.Add(std::move(doc));
  if (m_preview) m_project->SetModified(false);
  return ActivateLabelDoc(number);
}

bool CQelWxApp::CloseLabelDoc(CQelDoc* doc) {
  if (m_frame && m_frame->GetFieldListCombo()) m_frame->GetFieldListCombo()->Clear();
  return m_docs.Close(doc);
}

bool CQelWxApp::CloseOtherLabels(CQelDoc* doc) { return m_docs.CloseOthers(doc); }

// True means the caller may go on, which includes the answer "no". Cancelling or a save that fails
// gives false, and NewProject and OpenDocumentFile then keep the current project.
bool CQelWxApp::SaveModifiedProject() {
  if (!m_project) return true;
  if (!m_project->IsModified() && !m_docs.AnyModified()) return true;
  const int answer = QelMessageBox(FormatMessageInserts(LoadQelString(61707), {m_project->GetTitle()}), kAppCaption,
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  if (answer == IDNO) return true;
  return SaveProject();
}

// The labels are saved before the project; if one of them fails, the project file is not written.
bool CQelWxApp::SaveProject() {
  if (!m_project || !m_docs.SaveAll()) return false;
  if (!m_project->SaveProject(m_project->GetPathName())) return false;
  AddRecentFile(m_project->GetPathName());
  return true;
}

bool CQelWxApp::SaveProjectAs() {
  if (!m_project || !m_project->HasCombination() || !m_docs.SaveAll()) return false;
  // The empty path makes the host ask for a file. The path is read afterwards, so the recent list
  // gets the newly chosen name.
  if (!m_project->SaveProject(u"")) return false;
  AddRecentFile(m_project->GetPathName());
  return true;
}

// A type other than 0 skips both dialogs: the project gets the default name and no variable list,
// even for a Ry terminal. Every cancel returns before CloseAll, so the open labels and the project
// stay as they were.
void CQelWxApp::NewProject(DeviceType type) {
  if (!m_frame || !m_project || !SaveModifiedProject()) return;
  std::u16string name = LoadQelString(1168);
  std::u16string varListFile, section;
  int variant = 0;
  if (type == 0) {
    CDlgSolutionNew dlg(m_frame);
    if (dlg.ShowModal() != wxID_OK) return;
    name = dlg.GetProjectName();
    type = dlg.GetDeviceType();
    // A Ry terminal's variables start with the texts of a language or the user's own file.
    if (type == kDeviceRy) {
      CDlgVarlistSelect varList(m_frame);
      if (varList.ShowModal() != wxID_OK) return;
      varListFile = varList.GetVarListFile();
      section = varList.GetSection();
      // Language 2 gives variant 2, language 4 gives variant 1, and any other, such as 3, gives 0.
      variant = varList.GetLanguage() == 2 ? 2 : varList.GetLanguage() == 4 ? 1 : 0;
    }
  }
  m_docs.CloseAll();
  if (!m_project->NewProject(name, type, varListFile, section, variant)) return;
  m_project->SetTitle(name);
  std::u16string folder = QelGetDefaults().SaveFolder;
  if (folder.empty()) folder = Utf8ToUtf16(wxGetHomeDir().utf8_string());
  // This becomes the target that SaveProject uses later. The user's home directory stands in when
  // no save folder is set.
  m_project->SetPathName(CUtilsSystemOps::AddTrailingSlash(folder, true) + CleanFileNamePart(name));
  // A preview shows the label alone.
  if (!m_preview) m_frame->ShowAllPanes();
}

void CQelWxApp::NewLabel() {
  if (!m_project) return;
  if (!m_project->HasCombination()) NewProject(0);
  // The dialog may have been cancelled, so the combination is tested again. A resource number of 0
  // below means that no label was added.
  if (!m_project->HasCombination()) return;
  const std::uint32_t number = m_project->AddLabelResource();
  if (number) OpenLabelResource(number);
}

bool CQelWxApp::OpenDocumentFile(const std::u16string& path) {
  if (!m_project || path.empty()) return false;
  DeviceType type = 0;
  // For a label file the test also fills in the device type, which is used below to make a
  // matching project when there is none.
  if (!SniffLabelFile(path, &type)) {
    // Anything but a label file is taken for a project; its reader says what is wrong.
    if (!SaveModifiedProject() || !m_project->OpenProject(path)) return false;
    AddRecentFile(path);
    if (m_frame && !m_preview) m_frame->ShowAllPanes();
    return true;
  }
  // A label file goes into the project, a new one of its type when there is none.
  if (!m_project->HasCombination()) NewProject(type);
  if (!m_project->HasCombination() || !m_project->AddLabelFile(path)) return false;
  if (m_preview) m_project->SetModified(false);
  AddRecentFile(path);
  return true;
}

// Only a failure of the first file stops the line; the results of the later steps are not looked
// at. Data loads after the import because it goes into the labels open by then, and printing comes
// last. The false after printing ends a start, but the recent-file menu and handed-over requests
// ignore it.
bool CQelWxApp::ProcessCommandLine(const CLineCommand& line) {
  if (line.openFile && !line.fileName.empty() && !OpenDocumentFile(line.fileName)) return false;
  if (line.projectFlag && !line.projectFile.empty()) OpenDocumentFile(line.projectFile);
  if (line.importFlag) ImportVyFile(line);
  if (line.dataFlag) LoadDataFile(line);
  if (line.printFlag) {
    m_print = true;
    PrintDirect(line);
    return false;
  }
  return true;
}

bool CQelWxApp::FindProjectForLabel(const std::u16string& path) {
  if (!m_project) return false;
  const size_t slash = path.find_last_of(u"/\\");
  const std::u16string folder = slash == std::u16string::npos ? u"" : path.substr(0, slash + 1);
  std::u16string title = slash == std::u16string::npos ? path : path.substr(slash + 1);
  // A dot in first place is not taken for an extension, so such a name does not become empty.
  if (const size_t dot = title.rfind(u'.'); dot != std::u16string::npos && dot > 0) title.resize(dot);
  const auto exists = [](const std::u16string& p) { return !p.empty() && plat::FileExists(Utf16ToUtf8(p)); };
  const CDefaultAttributes& defaults = QelGetDefaults();
  const size_t at = title.find(u'@');
  if (at == std::u16string::npos) {
    if (exists(defaults.WinPYMStandard)) OpenDocumentFile(defaults.WinPYMStandard);
    return m_project->HasCombination();
  }
  // The shop's name before the "@" names its project.
  const std::u16string prefix = title.substr(0, at);
  if (exists(folder + prefix + u".qel")) OpenDocumentFile(folder + prefix + u".qel");
  if (!m_project->HasCombination() && !defaults.SaveFolder.empty()) {
    // Trailing separators are removed before one is added: "/s//" becomes "/s" and the candidate
    // "/s/shop.qel".
    std::u16string saveFolder = defaults.SaveFolder;
    while (!saveFolder.empty() && (saveFolder.back() == u'/' || saveFolder.back() == u'\\')) saveFolder.pop_back();
    const std::u16string candidate = saveFolder + u"/" + prefix + u".qel";
    if (exists(candidate)) OpenDocumentFile(candidate);
  }
  return m_project->HasCombination();
}

void CQelWxApp::ImportVyFile(const CLineCommand& line) {
  if (!m_project) return;
  if (!m_project->HasCombination()) FindProjectForLabel(line.vyNetFile);
  // A project of another device type does not suit the file, so NewProject is called with the
  // line's type, even if a project was found by name.
  if (!m_project->HasCombination() || m_project->GetDeviceType() != line.deviceType) NewProject(line.deviceType);
  if (!m_project->HasCombination()) return;
  m_project->ImportVyNetFile(line.vyNetFile, line.dataFile);
  // The import alone should not lead to the question about saving changes.
  m_project->SetModified(false);
}

void CQelWxApp::LoadDataFile(const CLineCommand& line) {
  for (int i = 0; i < m_docs.Count(); ++i) {
    CLabel* label = m_docs.At(i)->GetLabel();
    if (!label) continue;
    LoadVyNetDataFile(*label, line.dataFile, nullptr, false);
    label->RenderFields(true);
    // Labels are filled and rendered without a frame too; only the redraw needs a window.
    if (m_frame) {
      if (CChildFrame* child = m_frame->ChildOf(m_docs.At(i))) child->GetView()->Refresh();
    }
  }
}

// Prints the active label or, with no label window active, the first open one. With no label open
// a message is shown and nothing is printed.
bool CQelWxApp::PrintDirect(const CLineCommand& line) {
  // Printed labels carry no grey frame for the rest of the run (not saved).
  QelGetDefaults().ShowFrame = false;
  CChildFrame* child = m_frame ? m_frame->ActiveChild() : nullptr;
  CQelDoc* doc = child ? child->GetDocument() : (m_docs.Count() > 0 ? m_docs.At(0) : nullptr);
  if (!doc) {
    QelAppMessageBox(LoadQelString(39005), MB_OK | MB_ICONWARNING);
    return false;
  }
  // This holds the function registered at the start of the run; an empty one is reported with the
  // label's title instead of being called.
  const DirectPrintFunction& print = GetDirectPrint();
  if (!print) {
    QelAppMessageBox(FormatMessageInserts(LoadQelString(39003), {doc->GetTitle()}), MB_OK | MB_ICONWARNING);
    return false;
  }
  return print(*doc, line.printerName);
}

// Each request brings the window to the front before its line is carried out, restoring it first
// if it is minimised. The result of the line is ignored, so a handed-over PRINT leaves this
// program running.
void CQelWxApp::TakeHandedRequests() {
  if (!m_instance) return;
  for (const auto& args : m_instance->TakeRequests()) {
    ++m_handed;
    if (m_frame) {
      if (m_frame->IsIconized()) m_frame->Iconize(false);
      m_frame->Show();
      m_frame->Raise();
    }
    CLineCommand line;
    line.Parse(ToU16(args));
    ProcessCommandLine(line);
  }
}

void CQelWxApp::AddRecentFile(const std::u16string& path) {
  if (path.empty()) return;
  m_recent.Add(path);
  // Saved at once, so the entry does not depend on an orderly ShutDown.
  m_recent.Save();
  if (m_frame) m_frame->RefreshRecentFiles(m_recent.Entries());
  // The desktop's own list of recent files as well.
  std::error_code ec;
  // g_filename_to_uri accepts only absolute paths and returns null otherwise, in which case the
  // desktop's list is left alone. The returned text belongs to the caller, hence g_free.
  const std::filesystem::path absolute = std::filesystem::absolute(Utf16ToUtf8(path), ec);
  if (gchar* uri = g_filename_to_uri(absolute.c_str(), nullptr, nullptr)) {
    gtk_recent_manager_add_item(gtk_recent_manager_get_default(), uri);
    g_free(uri);
  }
}

}  // namespace qel
