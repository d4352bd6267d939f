#include "foundation/ui/WxFileDialogs.h"

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include "foundation/ui/WxText.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

// The folder of the last file chosen in this run.
wxString g_lastFolder;

// Where a dialog without a folder of its own starts: the last folder used, else the user's
// documents, never the folder the program was started in.
wxString StartFolder(const wxString& own) {
  if (!own.empty() && wxDirExists(own)) return own;
  if (!g_lastFolder.empty() && wxDirExists(g_lastFolder)) return g_lastFolder;
  return wxStandardPaths::Get().GetDocumentsDir();
}

gboolean IsExecutableFile(const GtkFileFilterInfo* info, gpointer) {
  struct stat st {};
  return info->filename && ::stat(info->filename, &st) == 0 && S_ISREG(st.st_mode) &&
         ::access(info->filename, X_OK) == 0;
}

void OfferExecutables(wxFileDialog& dlg) {
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dlg.GetHandle());
  if (!chooser) return;
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, _("Ausführbare Dateien").utf8_str());
  gtk_file_filter_add_custom(filter, GTK_FILE_FILTER_FILENAME, IsExecutableFile, nullptr, nullptr);
  gtk_file_chooser_add_filter(chooser, filter);
  gtk_file_chooser_set_filter(chooser, filter);
}

std::optional<std::u16string> Ask(const FileDialogRequest& request, long style) {
  wxFileName start(ToWx(request.initialPath));
  // wx's own default title stays English: the German one of the system's dialogs.
  const wxString title = !request.title.empty() ? ToWx(request.title)
                         : (style & wxFD_SAVE) ? _("Speichern unter") : _("Öffnen");
  wxFileDialog dlg(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, title, StartFolder(start.GetPath()),
                   start.GetFullName(), ToWx(WxFilter(request.filter)), style);
  if (request.executables && (style & wxFD_OPEN)) OfferExecutables(dlg);
  if (dlg.ShowModal() != wxID_OK || dlg.GetPath().empty()) return std::nullopt;
  wxFileName chosen(dlg.GetPath());
  g_lastFolder = chosen.GetPath();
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
