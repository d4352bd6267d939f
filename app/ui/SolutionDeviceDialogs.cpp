/*
 * Provides the windows behind the project's device operations: choosing a file or folder, and
 * showing progress in the main frame. An object registers itself as the global handler when built
 * and withdraws when destroyed. The frame is fetched through a function at each call, so progress
 * calls do nothing while there is none.
 */
#include "app/ui/SolutionDeviceDialogs.h"

#include <wx/dirdlg.h>
#include <wx/statusbr.h>

#include "app/ui/MainFrame.h"
#include "foundation/FileDialog.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

namespace qel {

namespace {
constexpr uint32_t kIdsVyNetFilter = 1201;
}

CWxSolutionDeviceDialogs::CWxSolutionDeviceDialogs(std::function<CMainFrame*()> frame) : m_frame(std::move(frame)) {
  SetSolutionDeviceDialogs(this);
}

CWxSolutionDeviceDialogs::~CWxSolutionDeviceDialogs() {
  // Withdraws only if this object is still the registered one, so a successor is not removed.
  if (&GetSolutionDeviceDialogs() == this) SetSolutionDeviceDialogs(nullptr);
}

wxWindow* CWxSolutionDeviceDialogs::Parent() const { return m_frame ? m_frame() : nullptr; }

// The path passed in is the prompt's starting point and changes only when a file is chosen.
bool CWxSolutionDeviceDialogs::ChooseVyNetFile(std::u16string& path) {
  FileDialogRequest request;
  request.initialPath = path;
  request.filter = LoadQelString(kIdsVyNetFilter);
  request.hideReadOnly = true;
  request.fileMustExist = true;
  const std::optional<std::u16string> chosen = AskOpenPath(request);
  if (!chosen || chosen->empty()) return false;
  path = *chosen;
  return true;
}

bool CWxSolutionDeviceDialogs::ChooseFolder(std::u16string& folder) {
  wxDirDialog dlg(Parent(), wxDirSelectorPromptStr, wxString::FromUTF8(Utf16ToUtf8(folder)),
                  wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (dlg.ShowModal() != wxID_OK) return false;
  folder = Utf8ToUtf16(dlg.GetPath().utf8_string());
  return true;
}

// Calls must come in pairs: a second show would overwrite the kept text, and hiding without a show
// would write back an old or empty one.
void CWxSolutionDeviceDialogs::ShowProgress(bool show) {
  CMainFrame* frame = m_frame ? m_frame() : nullptr;
  if (!frame) return;
  if (show) {
    // The status text in front of the pane comes back when the pane goes.
    if (wxStatusBar* bar = frame->GetStatusBar()) m_keptStatusText = Utf8ToUtf16(bar->GetStatusText(0).utf8_string());
    frame->ShowProgressPane();
  } else {
    frame->HideProgressPane();
    if (wxStatusBar* bar = frame->GetStatusBar()) bar->SetStatusText(wxString::FromUTF8(Utf16ToUtf8(m_keptStatusText)), 0);
  }
}

void CWxSolutionDeviceDialogs::SetProgress(int position, int range) {
  CMainFrame* frame = m_frame ? m_frame() : nullptr;
  CRangeProgressControl* progress = frame ? frame->GetProgressCtrl() : nullptr;
  if (!progress) return;
  // The range is set before the position that refers to it.
  progress->SetRange(0, range);
  progress->SetPos(position);
}

void CWxSolutionDeviceDialogs::SetStatusText(const std::u16string& text) {
  CMainFrame* frame = m_frame ? m_frame() : nullptr;
  if (wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr) bar->SetStatusText(wxString::FromUTF8(Utf16ToUtf8(text)), 0);
}

}  // namespace qel
