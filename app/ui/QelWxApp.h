#pragma once
// CQelWxApp: the running qel. Start-up in this order: the command line, the single
// instance (done by main before wx starts), the registry and the recent files, the
// application defaults, the user-interface language, the project document, the main frame
// with its saved layout, the program version, the command line carried out, the main frame
// shown. It owns the label documents and the project document for the whole run.
#include <wx/app.h>
#include <wx/intl.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppVersion.h"
#include "app/CommandRouter.h"
#include "app/LabelDocuments.h"
#include "app/LineCommand.h"
#include "app/RecentFileList.h"
#include "foundation/ui/WxFileDialogs.h"

namespace qel {

class CChildFrame;
class CMainFrame;
class CSingleInstance;
class CSolutionProject;
class CWxSolutionDeviceDialogs;

class CQelWxApp : public wxApp, public CCommandStop {
 public:
  CQelWxApp();
  ~CQelWxApp() override;

  // The arguments after the program name; main sets them (tests too) before OnInit.
  void SetArguments(std::vector<std::string> args) { m_args = std::move(args); }
  // The listening single-instance socket of this run, when main took one; borrowed.
  void SetInstance(CSingleInstance* instance) { m_instance = instance; }

  bool OnInit() override { return StartUp(); }
  int OnExit() override;
  // The start-up proper and the end of the main frame, apart from wx's own, so that tests
  // run them again in one process (a restart).
  bool StartUp();
  void ShutDown();
  void OnFrameDestroyed() { m_frame = nullptr; }
  // Asserts go to standard error instead of a dialog that would block a run without a user.
  void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                       const wxChar* msg) override;

  bool IsPreviewMode() const { return m_preview; }
  bool IsPrintMode() const { return m_print; }
  bool IsFirstStart() const { return m_firstStart; }
  const TYAppVersion& GetVersion() const { return m_version; }
  wxSize GetPreviewWindowSize() const { return m_previewSize; }
  CMainFrame* GetMainFrame() const { return m_frame; }
  CSolutionProject* GetSolutionDoc() const { return m_project.get(); }
  CLabelDocuments& Documents() { return m_docs; }
  CRecentFileList& RecentFiles() { return m_recent; }

  // The first-start language choice and the catalogue; false ends the start.
  bool SelectLanguage();
  // The title "<project> - Qelstudio", and " - <label>" with a label window active.
  void UpdateMainTitle();
  bool OnCmdMsg(int id, CommandUi* update) override;
  // The main frame's own table's actions.
  void RunFrameCommand(int id);

  // Label documents.
  CQelDoc* FindLabelDoc(std::uint32_t number) const { return m_docs.Find(number); }
  CChildFrame* ActivateLabelDoc(std::uint32_t number);
  CChildFrame* OpenLabelResource(std::uint32_t number);
  bool CloseLabelDoc(CQelDoc* doc);
  bool CloseOtherLabels(CQelDoc* doc);
  bool SaveAllLabels() { return m_docs.SaveAll(); }
  bool AnyLabelModified() const { return m_docs.AnyModified(); }
  // Asks to save a modified project; false when the user cancels.
  bool SaveModifiedProject();
  bool SaveProject();
  // "Projekt speichern unter...": always asks for the file.
  bool SaveProjectAs();
  // type 0 asks through the new-project dialog.
  void NewProject(DeviceType type);
  void NewLabel();
  void OnAppAbout();

  // A command line of this or a later start, in this order: the file to open, the project,
  // the VyNet import, the data file, printing. False ends the program: a file of the line
  // that did not open, or printing done.
  bool ProcessCommandLine(const CLineCommand& line);
  // A project file opens as the project; a label file is added to it (into a new project
  // of its type when there is none) and opened. False when nothing was opened.
  bool OpenDocumentFile(const std::u16string& path);
  // The project a store-software file belongs to: "<shop>@<label>" looks for shop.qel in
  // the file's folder, then in the save folder; any other name for the standard project.
  // Opened when found; the current combination afterwards.
  bool FindProjectForLabel(const std::u16string& path);
  // IMPVY: the VyNet file's label into the project (a new one when the project's type is
  // not the line's), the project then unmodified.
  void ImportVyFile(const CLineCommand& line);
  // IMPDATA: the data file into every open label.
  void LoadDataFile(const CLineCommand& line);
  // PRINT: the active label printed on the line's printer through the registered printing;
  // false when nothing was printed.
  bool PrintDirect(const CLineCommand& line);
  // The command lines that later starts handed over, carried out now.
  void TakeHandedRequests();
  int HandedRequestCount() const { return m_handed; }
  void AddRecentFile(const std::u16string& path);

 private:
  // "Projekt öffnen" and "Etikett öffnen": the prompt starts at the path chosen last.
  void OpenWithPrompt(const char16_t* lastValue, const std::u16string& filter, bool label);
  // A fresh project document and its host, the old ones gone.
  void ResetProject();
  // The frame table's project operations, on the project document.
  void RunProjectCommand(int id);

  std::vector<std::string> m_args;
  CSingleInstance* m_instance = nullptr;
  wxTimer m_instanceTimer;
  std::unique_ptr<wxLocale> m_locale;
  CWxFileDialogs m_fileDialogs;
  std::unique_ptr<CWxSolutionDeviceDialogs> m_deviceDialogs;
  bool m_preview = false, m_print = false, m_firstStart = false, m_startupComplete = false;
  wxSize m_previewSize;
  TYAppVersion m_version;
  std::unique_ptr<CSolutionProject> m_project;
  CLabelDocuments m_docs;
  CRecentFileList m_recent;
  CMainFrame* m_frame = nullptr;
  std::u16string m_lastTitle;
  int m_handed = 0;
  bool m_idleBound = false;
};

CQelWxApp& QelWxApp();

// The one start of a qel run around its application object, before wx starts: what the
// process needs besides the windows (direct printing of the PRINT switch, the user's
// numeric locale) and the application object with its arguments and single-instance
// socket (null: none), made wx's. The program's main and the window tests both start so;
// OnInit (CQelWxApp::StartUp) does the rest.
CQelWxApp* CreateQelRun(std::vector<std::string> args, CSingleInstance* instance);

}  // namespace qel
