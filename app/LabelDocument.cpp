/*
 * Connects an open label with its resource in the project and with the files the user picks.
 * AttachLabelResource sets number, name and path; the number later finds the resource to store
 * into, while the path supplies the title and the default file names. Of the save operations here,
 * only a successful store into the project clears the modified flag. OnCmdMsg starts the file
 * operations when the router offers their ids.
 */
#include "app/LabelDocument.h"

#include <cstdio>

#include "app/CommandIds.h"
#include "app/ProjectDocument.h"
#include "devres/fonts/FontConverterException.h"
#include "exchange/manager/ExportManager.h"
#include "exchange/vynet/LabelVyNet.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"
#include "label/Label.h"
#include "platform/File.h"

namespace qel {

namespace {

// Counted in UTF-16 units: a path of 259 units is accepted, one of 260 is refused.
constexpr size_t kMaxPath = 260;

// Folder with its trailing separator, file title without extension, extension with its dot.
void SplitPath(const std::u16string& path, std::u16string& folder, std::u16string& title, std::u16string& ext) {
  const size_t slash = path.find_last_of(u"/\\");
  folder = slash == std::u16string::npos ? u"" : path.substr(0, slash + 1);
  std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  // Only the last dot splits: "/data/a.b.lay" gives "/data/", "a.b" and ".lay". A name that merely
  // starts with a dot, such as ".lay", is all title. Joining the three parts gives the path back.
  const size_t dot = name.rfind(u'.');
  title = dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
  ext = dot == std::u16string::npos || dot == 0 ? u"" : name.substr(dot);
}

}  // namespace

CQelDoc::CQelDoc(CProjectDocument* project, DeviceType type)
    : m_project(project),
      m_label(std::make_unique<CLabel>(type, project ? project->GetLabelEnvironment() : nullptr)) {
  // m_views is declared before m_label, so it exists before the label and is destroyed after it;
  // the pointer handed over here does not outlive its target.
  m_label->SetDocument(&m_views);
}

CQelDoc::~CQelDoc() {
  // The label outlives this body by a moment: it must not reach the window or the flag.
  viewsChanged = nullptr;
  m_label->SetDocument(nullptr);
}

void CQelDoc::SetTitle(const std::u16string& title) {
  m_title = title;
  const std::u16string untitled = LoadQelString(1168);
  static const std::u16string kMark = u"DOC_TITLE";
  // The search resumes behind the inserted text, so the loop ends even if the replacement itself
  // contains the mark.
  for (size_t pos = 0; (pos = m_title.find(kMark, pos)) != std::u16string::npos; pos += untitled.size())
    m_title.replace(pos, kMark.size(), untitled);
}

bool CQelDoc::SetPathName(const std::u16string& path) {
  if (path.empty() || path.size() >= kMaxPath) return false;
  m_path = path;
  std::u16string folder, title, ext;
  SplitPath(path, folder, title, ext);
  // A path that ends in a separator has no file title; the path is taken and the old title stays.
  if (!title.empty()) SetTitle(title + ext);
  return true;
}

void CQelDoc::AttachLabelResource(const LabelResourceInfo& resource) {
  if (!m_project) return;
  std::u16string folder, title, ext;
  SplitPath(m_project->GetPathName(), folder, title, ext);
  std::u16string numberText = resource.numberText;
  if (numberText.empty()) {
    // The number is padded to at least three digits: 7 becomes "007", while 1234 stays whole.
    char number[16];
    std::snprintf(number, sizeof number, "%03u", resource.number);
    numberText = Utf8ToUtf16(number);
  }
  m_fromResource = true;
  // The path serves for display and for default file names; UpdateLabelInProject finds the
  // resource by m_number instead.
  SetPathName(folder + CleanFileNamePart(numberText) + u"-" + CleanFileNamePart(resource.name));
  m_name = resource.name;
  m_number = resource.number;
  // The attributes are changed in a copy that keeps all the others, and applied only when name or
  // number differ, so a label that already matches is left alone.
  CLayoutAttrs attrs = m_label->GetLayoutAttrs();
  if (attrs.NAME != resource.name || attrs.ID != static_cast<std::int32_t>(resource.number)) {
    attrs.NAME = resource.name;
    attrs.ID = static_cast<std::int32_t>(resource.number);
    m_label->ApplyLayoutAttrs(attrs);
  }
}

bool CQelDoc::UpdateLabelInProject() {
  // A missing project and a refused store end in the same message, with the modified flag
  // untouched. After a store the unsaved change lives in the project, so that is marked modified
  // instead.
  if (m_project && m_project->StoreLabel(m_number, *m_label)) {
    m_modified = false;
    m_project->SetModified(true);
    return true;
  }
  std::u16string folder, title, ext;
  SplitPath(m_path, folder, title, ext);
  QelMessageBox(FormatMessageInserts(LoadQelString(1143), {title, ext}), LoadQelString(1142),
                MB_OK | MB_ICONWARNING);
  return false;
}

bool CQelDoc::SaveLabelAs() {
  FileDialogRequest request;
  std::u16string folder, title, ext;
  SplitPath(m_path, folder, title, ext);
  // The suggestion ends in ".lay" whatever extension the document's path has.
  request.initialPath = folder + title + u".lay";
  request.filter = LoadQelString(1200);
  request.defaultExtension = u"lay";
  request.hideReadOnly = true;
  request.overwritePrompt = true;
  const std::optional<std::u16string> path = AskSavePath(request);
  if (!path || !m_label->SaveFile(*path)) return false;
  // The VyNet text goes beside the file chosen, not beside the document's own path, and
  // never over a file unasked.
  const std::u16string vyNet = VyNetFileNameFor(*path);
  // Declining to replace the text file still counts as success, because the label file has been
  // written by then.
  if (plat::FileExists(Utf16ToUtf8(vyNet)) &&
      QelAppMessageBox(FormatMessageInserts(LoadQelString(39006), {vyNet}), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return true;
  return SaveVyNetFile(*m_label, vyNet, false);
}

bool CQelDoc::LoadVyNetData() {
  // The label asks, starting where its last data file was.
  if (!m_label->LoadVyNetDataFileDlg(nullptr)) return false;
  // Runs only after data was loaded, so that the layout is made from the new contents.
  m_label->CreateDeviceLayout();
  return true;
}

bool CQelDoc::ExportVyNet() { return CExportManager(nullptr, nullptr).ExportLabelData(*m_label); }

// The results of the operations are dropped. True means that the id belongs here, so the router
// stops even when the user cancelled the dialog.
bool CQelDoc::OnCmdMsg(int id, CommandUi* update) {
  switch (id) {
    case cmd::kSaveLabelAs:
      if (update) update->enabled = true;
      else SaveLabelAs();
      return true;
    case cmd::kSaveLabelVyNet:
      if (update) update->enabled = true;
      else SaveAsVyNet();
      return true;
    case cmd::kLoadVyNetData:
      if (update) update->enabled = true;
      else LoadVyNetData();
      return true;
    case cmd::kExportVyNetData:
      if (update) update->enabled = true;
      else ExportVyNet();
      return true;
    default:
      return false;
  }
}

std::optional<std::u16string> CQelDoc::AskVyNetSavePath() const {
  FileDialogRequest request;
  request.initialPath = GetVyNetFileName();
  request.filter = LoadQelString(1201);
  request.hideReadOnly = true;
  request.overwritePrompt = true;
  return AskSavePath(request);
}

bool CQelDoc::SaveAsVyNet() {
  const std::optional<std::u16string> path = AskVyNetSavePath();
  return path && SaveVyNetFile(*m_label, *path, true);
}

std::u16string CQelDoc::GetVyNetFileName() const { return VyNetFileNameFor(m_path); }

// For "/p/007-Milk" and a combination "Line1" the result is "/p/Line1@007-Milk.txt"; without a
// combination it is "/p/007-Milk.txt".
std::u16string CQelDoc::VyNetFileNameFor(const std::u16string& path) const {
  std::u16string prefix;
  if (m_project && m_project->HasCombination()) prefix = m_project->GetCombinationName() + u"@";
  std::u16string folder, title, ext;
  SplitPath(path, folder, title, ext);
  return folder + prefix + title + u".txt";
}

}  // namespace qel
