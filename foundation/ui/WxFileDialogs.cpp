#include "foundation/ui/WxFileDialogs.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

std::optional<std::u16string> Ask(const FileDialogRequest& request, long style) {
  wxFileName start(ToWx(request.initialPath));
  // wx's own default title stays English: the German one of the system's dialogs.
  const wxString title = !request.title.empty() ? ToWx(request.title)
                         : (style & wxFD_SAVE) ? _("Speichern unter") : _("Öffnen");
  wxFileDialog dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, title, start.GetPath(),
                   start.GetFullName(), ToWx(WxFilter(request.filter)), style);
  if (dlg.ShowModal() != wxID_OK || dlg.GetPath().empty()) return std::nullopt;
  wxFileName chosen(dlg.GetPath());
  if (!request.defaultExtension.empty() && !chosen.HasExt()) {
    std::u16string ext = request.defaultExtension;
    if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
    chosen.SetExt(ToWx(ext));
  }
  return FromWx(chosen.GetFullPath());
}

}  // namespace

std::u16string WxFilter(const std::u16string& filter) {
  std::u16string f = FilterOfEitherCase(filter);
  while (!f.empty() && f.back() == u'|') f.pop_back();
  return f;
}

std::optional<std::u16string> CWxFileDialogs::AskSavePath(const FileDialogRequest& request) {
  return Ask(request, wxFD_SAVE | (request.overwritePrompt ? wxFD_OVERWRITE_PROMPT : 0));
}

std::optional<std::u16string> CWxFileDialogs::AskOpenPath(const FileDialogRequest& request) {
  return Ask(request, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

}  // namespace qel
