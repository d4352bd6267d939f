/*
 * Carries out document commands on one project object and keeps the modified flag, the path, the
 * title and the project tree in step with it. Editing commands go to m_solution first and mark the
 * document modified only after it reports success. Dialogs, open label windows and the tree are
 * reached through m_solution.Host(). A save runs from DoSave, by way of AskSavePath when no path
 * is given, to OnSaveDocument, which has the open labels saved before the project is written.
 */
#include "project/SolutionDoc.h"

#include "devres/fonts/FontConverterException.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/Registry.h"
#include "foundation/UtilsSystemOps.h"
#include "devres/resources/HalvornLabel.h"
#include "devres/resources/LabelResourceHost.h"
#include "label/Label.h"
#include "label/LabelXml.h"
#include "platform/File.h"

namespace qel {

namespace {

constexpr uint32_t kIdsNoProject = 1029;
constexpr uint32_t kIdsNoProjectCaption = 1181;
constexpr uint32_t kIdsNoResourceFiles = 1291;
constexpr uint32_t kIdsProjectNotSaved = 61720;
constexpr char16_t kPathesKey[] = u"SOFTWARE\\HALVORN\\Qelstudio\\Pathes";
constexpr char16_t kSaveXmlToValue[] = u"SAVEXMLTO";

// Both kinds of slash count, whichever comes last: jobs/old\line.qel gives line.qel. A path
// without a slash is returned whole.
std::u16string FileNameOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void CQelDocument::SetPathName(const std::u16string& path) {
  m_path = path;
  m_title = FileNameOf(path);
}

void CQelDocument::OnCloseDocument() {
  DeleteContents();
  m_open = false;
}

// An empty path means that the user has to be asked; if that is cancelled, nothing is written and
// the result is false.
bool CQelDocument::DoSave(const std::u16string& path, bool replace) {
  std::u16string name = path;
  if (name.empty() && !AskSavePath(name, replace)) return false;
  return OnSaveDocument(name);
}

CSolutionDoc::CSolutionDoc() = default;

// The labels are closed in the destructor body because m_solution, and the host reached through
// it, are still alive there; members are destroyed afterwards.
CSolutionDoc::~CSolutionDoc() { m_solution.Host().CloseAllLabels(); }

void CSolutionDoc::DeleteContents() {
  m_solution.Host().RefreshProjectTree();
  m_solution.Clear();
  UpdateProjectTree();
}

bool CSolutionDoc::OnOpenDocument(const std::u16string& path) {
  // A missing file is refused before the project now loaded is touched.
  if (!plat::FileExists(Utf16ToUtf8(path))) return false;
  m_solution.Host().RefreshProjectTree();
  const bool loaded = m_solution.Load(path);
  if (loaded) {
    SetModifiedFlag(false);
    SetPathName(path);
  }
  // Refreshed after a failed load as well, whereas the path, the title and the modified flag
  // change only on success.
  UpdateProjectTree();
  return loaded;
}

bool CSolutionDoc::OnSaveDocument(const std::u16string& path) {
  // Comes first so that edits in open labels are in the project before it is written. A refusal
  // here ends the save without a message.
  if (!m_solution.Host().SaveAllLabels()) return false;
  if (!m_solution.Save(path)) {
    QelAppMessageBox(FormatMessageInserts(LoadQelString(kIdsProjectNotSaved), {path}), MB_OK | MB_ICONERROR);
    return false;
  }
  SetPathName(path);
  // Not simply false: a label that still counts as modified after the save keeps the document
  // modified.
  SetModifiedFlag(m_solution.Host().AnyLabelModified());
  return true;
}

// Offers a suggestion and writes path only once the host has confirmed. UpdatePathFromSaveFolder
// runs first because it may change the path and title the suggestion is made from.
bool CSolutionDoc::AskSavePath(std::u16string& path, bool replace) {
  UpdatePathFromSaveFolder();
  std::u16string suggested = GetPathName();
  if (replace && suggested.empty()) {
    // Cuts the title at the first colon or slash: Line:2 suggests Line.qel. A title without one is
    // used whole, and an empty result gets no extension.
    suggested = GetTitle().substr(0, GetTitle().find_first_of(u":/\\"));
    if (!suggested.empty()) suggested += u".qel";
  }
  if (!m_solution.Host().AskSavePath(suggested, replace)) return false;
  path = suggested;
  return !path.empty();
}

CCombination* CSolutionDoc::AddCombination(DeviceType type) {
  m_solution.AddCombination(std::make_unique<CCombination>(u"", u"", type));
  return m_solution.GetCombination();
}

// Without a combination the result is null and *count is left as it was, so test the pointer
// before using the count.
const std::uint8_t* CSolutionDoc::GetZgr(int* count) const {
  CCombination* c = m_solution.GetCombination();
  return c ? c->GetSizeTable(count) : nullptr;
}

CCodeStructureSource* CSolutionDoc::GetCodeStructureManager() const {
  CCombination* c = m_solution.GetCombination();
  return c ? c->GetCodeStructureManager() : nullptr;
}

// With ask false this is a plain test. Otherwise the user is offered a new project, and No counts
// the same as Cancel.
bool CSolutionDoc::CheckProjectExists(bool ask) {
  if (ask && !m_solution.HasCombination()) {
    if (QelMessageBox(LoadQelString(kIdsNoProject), LoadQelString(kIdsNoProjectCaption),
                      MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
      return false;
    m_solution.Host().NewProject();
  }
  // Tested again instead of returning true, as NewProject may end without a combination.
  return m_solution.HasCombination();
}

bool CSolutionDoc::IsVyProject() const {
  CCombination* c = m_solution.GetCombination();
  return c && (c->GetDeviceType() == kDeviceVy || c->GetDeviceType() == kDeviceLabelPrinter);
}

CHalvornResource* CSolutionDoc::FindResource(ResourceKind kind, int32_t number) const {
  return m_solution.FindResource(kind, number);
}

size_t CSolutionDoc::ListResources(ResourceList& list, ResourceKind kind, bool includeInternal) const {
  return m_solution.ListResources(list, kind, includeInternal);
}

bool CSolutionDoc::RebuildDeviceResources(bool showError, bool withCodeStructures) {
  const bool built = m_solution.BuildDeviceResources(withCodeStructures);
  UpdateProjectTree();
  // The warning names the combination's folder, so it needs a combination; without one, false is
  // returned silently.
  if (!built && showError && m_solution.HasCombination())
    QelAppMessageBox(
        FormatMessageInserts(LoadQelString(kIdsNoResourceFiles), {m_solution.GetCombination()->GetFolder()}),
        MB_OK | MB_ICONWARNING);
  return built;
}

bool CSolutionDoc::PasteItems(CHalvornResource* target) {
  if (!m_solution.PasteItems(target)) return false;
  Modified();
  UpdateProjectTree();
  return true;
}

bool CSolutionDoc::CopyToClipboard(const CHalvornResource* resource) { return m_solution.CopyToClipboard(resource); }

void CSolutionDoc::UpdateProjectTree() { m_solution.Host().UpdateProjectTree(); }

// Moves the document into the default save folder when that setting is on. Folder D:/Jobs and
// title Line.qel are joined as D:/Jobs/ and the parts Line and .qel. The split is at the last dot;
// without a dot the extension is empty. SetPathName then derives the title anew.
void CSolutionDoc::UpdatePathFromSaveFolder() {
  const CDefaultAttributes& defaults = QelGetDefaults();
  if (!defaults.ChangeSaveFolder) return;
  std::u16string title = GetTitle();
  if (title.empty()) return;
  // The title names a file in the save folder; it must not lead out of it.
  const size_t dot = title.rfind(u'.');
  std::u16string stem = dot == std::u16string::npos ? title : title.substr(0, dot);
  std::u16string ext = dot == std::u16string::npos ? u"" : title.substr(dot);
  std::u16string folder = defaults.SaveFolder;
  if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
  SetPathName(folder + SafeFileNamePart(stem) + SafeFileNamePart(ext));
}

// Null is allowed because NewItem passes on whatever it got, and not every new item has to be a
// label.
void CSolutionDoc::OpenNewLabel(::CHalvornLabel* label) {
  if (!label) return;
  label->VerifyResourceUse(nullptr, true);
  m_solution.Host().OpenLabelResource(label);
}

bool CSolutionDoc::AddLabelFile(const std::u16string& path, CLabel* label, bool replace) {
  ::CHalvornLabel* added = nullptr;
  const bool result = m_solution.AddLabelFile(path, label, &added, replace);
  if (result && added) {
    Modified();
    UpdateProjectTree();
    m_solution.Host().OpenLabelResource(added);
  }
  return result;
}

// Writes one XML file per label in the list; null entries and other kinds are skipped. The folder
// is asked for at the first label, so a list without labels opens no dialog, and cancelling it
// writes nothing.
void CSolutionDoc::SaveLabelsAsXml(const ResourceList* list) {
  if (!list) return;
  CRegistry user(HKEY_CURRENT_USER);
  std::u16string folder = user.ReadStringOr(kPathesKey, kSaveXmlToValue, u"");
  bool asked = false;
  for (CHalvornResource* r : *list) {
    if (!r || r->GetKind() != kResourceLabel) continue;
    // Asked once: every further label goes into the folder chosen for the first.
    if (!asked && !m_solution.Host().BrowseFolder(folder)) return;
    asked = true;
    auto* resource = static_cast<::CHalvornLabel*>(r);
    CLabelXmlCodec* codec = GetLabelXmlCodec();
    CCombination* combination = m_solution.GetCombination();
    std::unique_ptr<CLabel> label =
        codec ? codec->Load(resource->GetDeviceType(), combination, resource->GetLayoutXml()) : nullptr;
    folder = CUtilsSystemOps::AddTrailingSlash(folder, true);
    user.WriteString(kPathesKey, kSaveXmlToValue, folder);
    // A label that cannot be loaded is left out and the others are still saved.
    if (!label) continue;
    // Number and name come from the project: they must not lead out of the folder.
    const std::u16string path =
        folder + SafeFileNamePart(resource->GetNumberText()) + u"-" + SafeFileNamePart(resource->GetName()) + u".xml";
    CXmlLabel(combination).SaveFile(path, label.get());
  }
}

bool CSolutionDoc::NewItem(ResourceKind kind, bool storeDevice) {
  // The answer is not tested here: if there is still no project, m_solution.NewItem decides what
  // happens.
  if (kind == kResourceLabel) CheckProjectExists(true);
  ::CHalvornLabel* created = nullptr;
  if (!m_solution.NewItem(kind, storeDevice, &created)) return false;
  Rebuild();
  Modified();
  OpenNewLabel(created);
  return true;
}

bool CSolutionDoc::DeleteItems(ResourceList& list, CHalvornResource* parent) {
  if (!m_solution.DeleteItems(list, parent)) return false;
  Modified();
  UpdateProjectTree();
  return true;
}

bool CSolutionDoc::EditItem(const ResourceList& list) {
  bool rebuild = false;
  const bool result = m_solution.EditItem(list, &rebuild);
  // An edit that asks for no rebuild leaves the modified flag alone, while the tree is refreshed
  // in every case, even after a failure.
  if (result && rebuild) Modified();
  UpdateProjectTree();
  return result;
}

bool CSolutionDoc::ShowItemProperties(const ResourceList& list, bool displayOnly) {
  // The rebuild flag starts as true, so the device resources are rebuilt unless ShowItemProperties
  // clears it.
  bool codes = false, rebuild = true;
  if (!m_solution.ShowItemProperties(list, displayOnly, &codes, &rebuild)) return false;
  // RebuildDeviceResources refreshes the tree itself, so the other branch has to do it separately.
  // With codes false and rebuild true, the build leaves out the code structures.
  if ((codes || rebuild) && !displayOnly)
    RebuildDeviceResources(false, codes);
  else
    UpdateProjectTree();  // the project's views
  Modified();
  return true;
}

}  // namespace qel
