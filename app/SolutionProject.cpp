/*
 * Carries the shell's project operations to the application's CSolutionDoc and answers the calls
 * that this document and the label resources make back. The constructor makes sure a document
 * exists and installs the object as host on both sides; the destructor withdraws it. Document,
 * combination and label resource are looked up again on each call instead of being kept, so
 * several methods have to cope with finding none. Label resources and open label documents are
 * both found by the label's stored number. Calls from the model end in the open documents, in the
 * application, or in an optional callback with a fallback when it is empty.
 */
#include "app/SolutionProject.h"

#include <algorithm>
#include <cstdio>

#include "app/LabelDocument.h"
#include "app/LabelDocuments.h"
#include "app/QelApp.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/resources/HalvornLabel.h"
#include "exchange/manager/ImportManager.h"
#include "exchange/vynet/LabelVyNet.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/VyNetCommands.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/Translation.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/UtilsGeneral.h"
#include "label/Label.h"
#include "label/LabelXml.h"
#include "platform/File.h"
#include "project/SolutionDoc.h"

namespace qel {

namespace {

constexpr uint32_t kIdsNoProjectFile = 39001;
constexpr uint32_t kIdsNoVyNetLabel = 39002;
// Only marked for translation here; AskSavePath passes it through QelTr when it builds the dialog.
constexpr char16_t kProjectFilter[] = QEL_N_(u"Projektdatei (*.qel)|*.qel||");

}  // namespace

CSolutionProject::CSolutionProject(CQelApp& app, CLabelDocuments& docs) : m_app(app), m_docs(docs) {
  // Has to come first: Doc() dereferences the application's pointer without a check, and the next
  // lines use it.
  if (!m_app.GetSolutionDoc()) m_app.NewProject();
  Doc().SetHost(this);
  Doc().SetTitle(LoadQelString(1168));
  SetLabelResourceHost(this);
}

CSolutionProject::~CSolutionProject() {
  // The label resource host is one shared slot. Comparing with this keeps a host installed later
  // by someone else in place.
  if (GetLabelResourceHost() == this) SetLabelResourceHost(nullptr);
  // The application may already have dropped its document, and Doc() must not be called then.
  if (m_app.GetSolutionDoc()) Doc().SetHost(nullptr);
}

// Precondition: the application holds a document. Code that can run without one uses Combination()
// or FindLabel(), which test the pointer.
CSolutionDoc& CSolutionProject::Doc() const { return *m_app.GetSolutionDoc(); }
// Both are asked while the document goes away (its end closes the label documents), when the
// application no longer holds it.
CCombination* CSolutionProject::Combination() const {
  CSolutionDoc* doc = m_app.GetSolutionDoc();
  return doc ? doc->GetCurrentCombination() : nullptr;
}

std::u16string CSolutionProject::GetTitle() const { return Doc().GetTitle(); }
void CSolutionProject::SetTitle(const std::u16string& title) { Doc().SetTitle(title); }
std::u16string CSolutionProject::GetPathName() const { return Doc().GetPathName(); }
void CSolutionProject::SetPathName(const std::u16string& path) {
  // The title stays: a new project keeps its name while its path names no file yet.
  const std::u16string title = Doc().GetTitle();
  Doc().SetPathName(path);
  Doc().SetTitle(title);
}
bool CSolutionProject::IsModified() const { return Doc().IsModified(); }
void CSolutionProject::SetModified(bool modified) { Doc().SetModifiedFlag(modified); }
bool CSolutionProject::HasCombination() const { return Combination() != nullptr; }
// Without a combination the type is 0, and the name below is empty.
DeviceType CSolutionProject::GetDeviceType() const { return Combination() ? Combination()->GetDeviceType() : 0; }
std::u16string CSolutionProject::GetCombinationName() const {
  return Combination() ? Combination()->GetName() : std::u16string();
}
CLabelEnvironment* CSolutionProject::GetLabelEnvironment() { return Combination(); }

bool CSolutionProject::NewProject(const std::u16string& name, DeviceType type) {
  // The empty var-list path makes the longer overload skip loading, so the section and variant are
  // not used.
  return NewProject(name, type, u"", u"", 0);
}

// The tree is emptied before the solution changes. The variables are loaded into whatever
// Combination() reports after the add, so that call cannot move up. The modified flag is cleared
// last, so that the set-up steps do not leave a new project marked as changed. The result tells
// whether a combination is there at the end.
bool CSolutionProject::NewProject(const std::u16string& name, DeviceType type, const std::u16string& varListFile,
                                  const std::u16string& section, int variant) {
  RefreshProjectTree();
  Doc().GetSolution().AddCombination(std::make_unique<CCombination>(u"", name, type));
  CCombination* created = Combination();
  if (created && created->GetFieldDb() && !varListFile.empty())
    created->GetFieldDb()->LoadVarList(varListFile, nullptr, section, false, variant);
  Doc().RebuildDeviceResources(true, true);
  Doc().SetModifiedFlag(false);
  return HasCombination();
}

bool CSolutionProject::OpenProject(const std::u16string& path) {
  // The document says nothing about a file that is not there; the reader reports the rest.
  if (!plat::FileExists(Utf16ToUtf8(path))) {
    QelAppMessageBox(FormatMessageInserts(LoadQelString(kIdsNoProjectFile), {path}), MB_OK | MB_ICONWARNING);
    return false;
  }
  // A failed open returns before the tree callback, so the windows are told only about a project
  // that was read.
  if (!Doc().OnOpenDocument(path)) return false;
  UpdateProjectTree();
  return true;
}

bool CSolutionProject::SaveProject(const std::u16string& path) {
  // An empty path (save as) and one that names no file yet (a new project) are confirmed
  // in the save dialog first.
  std::u16string target = path;
  if (target.empty() || !plat::FileExists(Utf16ToUtf8(target))) {
    if (target.empty()) target = GetPathName();
    // The length test guards the subtraction: for a name such as "ab", size() - 4 would wrap
    // around and substr would throw. "demo" becomes "demo.qel", "demo.QEL" stays as it is, and an
    // empty name goes to the dialog without an extension.
    if (!target.empty() && (target.size() < 4 || !EqualsNoCase(target.substr(target.size() - 4), u".qel")))
      target += u".qel";
    // The dialog writes the chosen path back into target, which is what DoSave then gets.
    // Cancelling leaves before anything is saved.
    if (!AskSavePath(target, true)) return false;
  }
  return Doc().DoSave(target, true);
}

bool CSolutionProject::AddLabelFile(const std::u16string& path) {
  // The path is the source here and the label argument is null; ImportVyNetFile calls the same
  // operation the other way round, with an empty path and a label already read.
  if (!HasCombination() || path.empty()) return false;
  // The model reports a file that does not read, another mode and a number already held.
  return Doc().AddLabelFile(path, nullptr, false);
}

bool CSolutionProject::ImportVyNetFile(const std::u16string& path, const std::u16string& dataPath) {
  CCombination* c = Combination();
  if (!c) return false;
  // The project's import: its import resolution, the data file not applied here (IMPDATA
  // loads it into every open label afterwards).
  LabelList labels;
  // An import that succeeds but yields no label counts as a failure too, with the same message.
  if (!CImportManager(&Doc().GetSolution(), nullptr, nullptr)
           .ImportVyNetFile(path, false, dataPath, c->GetDeviceType(), &labels) ||
      labels.empty()) {
    QelAppMessageBox(FormatMessageInserts(LoadQelString(kIdsNoVyNetLabel), {path}), MB_OK | MB_ICONWARNING);
    return false;
  }
  // The shop's label replaces the one of its number.
  bool added = false;
  // The call stands left of the || on purpose: with added first, the first success would
  // short-circuit and the remaining labels would not be added. The list keeps ownership and frees
  // the labels on return.
  for (const std::unique_ptr<CLabel>& label : labels) added = Doc().AddLabelFile(u"", label.get(), true) || added;
  return added;
}

// NewItem only reports success, so the new resource is found by comparing the label lists from
// before and after by pointer. With A, B before and A, C, B after, the number of C is returned. 0
// means that nothing was added.
std::uint32_t CSolutionProject::AddLabelResource() {
  if (!HasCombination()) return 0;
  ResourceList before, after;
  Doc().ListResources(before, kResourceLabel, true);
  if (!Doc().NewItem(kResourceLabel, false)) return 0;
  Doc().ListResources(after, kResourceLabel, true);
  for (CHalvornResource* r : after)
    if (std::find(before.begin(), before.end(), r) == before.end()) return static_cast<std::uint32_t>(r->GetNumber());
  return 0;
}

::CHalvornLabel* CSolutionProject::FindLabel(std::uint32_t number) const {
  CSolutionDoc* doc = m_app.GetSolutionDoc();
  // The cast turns a missing resource and one of another class alike into null.
  return doc ? dynamic_cast<::CHalvornLabel*>(doc->FindResource(kResourceLabel, static_cast<int32_t>(number)))
             : nullptr;
}

// When the number is unknown, info is left untouched.
bool CSolutionProject::FindLabelResource(std::uint32_t number, LabelResourceInfo& info) const {
  const ::CHalvornLabel* r = FindLabel(number);
  if (!r) return false;
  info = LabelResourceInfo{number, r->GetName(), r->GetDeviceType(), r->GetNumberText()};
  return true;
}

bool CSolutionProject::LoadLabel(std::uint32_t number, CLabel& label) {
  ::CHalvornLabel* r = FindLabel(number);
  CCombination* c = Combination();
  // A resource without layout XML is refused before the label is touched.
  if (!r || !c || r->GetLayoutXml().empty()) return false;
  label.SetLabelResource(r);
  // The reader reports what does not read.
  if (!CXmlLabel(c).LoadXmlString(r->GetLayoutXml(), &label)) return false;
  // A label that carries another number than its resource is renumbered, and the resource
  // takes it again.
  if (static_cast<std::uint32_t>(label.GetLayoutAttrs().ID) != number) {
    // Only the ID is replaced. If resource 7 holds XML with ID 3, the label gets its own
    // attributes back with ID 7, and SetFromLabel must follow so that the resource takes the
    // corrected label.
    CLayoutAttrs attrs = label.GetLayoutAttrs();
    attrs.ID = static_cast<int32_t>(number);
    label.ApplyLayoutAttrs(attrs);
    r->SetFromLabel(&label);
  }
  // The resources may still be those of a label of another resolution opened before.
  c->OnLabelAttrsChanged(label.GetLayoutAttrs());
  label.CreateDeviceLayout();
  return true;
}

// The device layout is built again only if the combination reports a change; LoadLabel builds it
// regardless, because its label has just been read.
void CSolutionProject::UseLabelResources(CLabel& label) {
  CCombination* c = Combination();
  if (c && c->OnLabelAttrsChanged(label.GetLayoutAttrs())) label.CreateDeviceLayout();
}

bool CSolutionProject::StoreLabel(std::uint32_t number, CLabel& label) {
  ::CHalvornLabel* r = FindLabel(number);
  if (!r) return false;
  r->SetFromLabel(&label);
  // Set after SetFromLabel so that the resource ends up under the number asked for, whatever ID
  // the label carries. The tree is updated last, when the resource is complete.
  r->SetNumber(static_cast<int32_t>(number));
  r->VerifyResourceUse(&label, true);
  UpdateProjectTree();
  return true;
}

bool CSolutionProject::VerifyLabelResource(std::uint32_t number) {
  ::CHalvornLabel* r = FindLabel(number);
  return r && r->VerifyResourceUse(nullptr, false);
}

void CSolutionProject::CloseAllLabels() { m_docs.CloseAll(); }
void CSolutionProject::UpdateProjectTree() {
  if (treeChanged) treeChanged();
}
void CSolutionProject::RefreshProjectTree() {
  if (treeEmptied) treeEmptied();
}
bool CSolutionProject::SaveAllLabels() { return m_docs.SaveAll(); }
bool CSolutionProject::AnyLabelModified() const { return m_docs.AnyModified(); }

void CSolutionProject::OpenLabelResource(::CHalvornLabel* label) {
  if (label && openLabel) openLabel(static_cast<std::uint32_t>(label->GetNumber()));
}

// The XML is written from the label in the open document, so it includes edits not yet stored in
// the resource. It is empty if that label is not open.
std::u16string CSolutionProject::OpenLabelXml(int32_t labelNumber) {
  CQelDoc* doc = m_docs.Find(static_cast<std::uint32_t>(labelNumber));
  std::u16string xml;
  if (doc && doc->GetLabel()) CXmlLabel().GetXml(doc->GetLabel(), &xml);
  return xml;
}

void CSolutionProject::CloseLabel(int32_t labelNumber) {
  // The project names the label by its number on the device (001...); a document knows it by
  // its stored number. Left open, the document would go on using the deleted resource.
  CCombination* c = Combination();
  // Without a combination there is no device type to convert with, and the number is used as it
  // came.
  const std::int32_t stored = c ? CUtilsGeneral::LabelIndexToNumber(c->GetDeviceType(), labelNumber) : labelNumber;
  if (CQelDoc* doc = m_docs.Find(static_cast<std::uint32_t>(stored))) m_docs.CloseWithoutSaving(doc);
}

bool CSolutionProject::NewProject() { return newProjectDialog && newProjectDialog(); }

int CSolutionProject::AskReplace(const std::u16string& text) {
  // The qualified name calls the base class answer directly; an unqualified call would dispatch
  // back to this override and recurse without end. The same holds for the other fallbacks below.
  return askReplace ? askReplace(text) : CSolutionHost::AskReplace(text);
}

bool CSolutionProject::ShowModeHint(const std::u16string& text) {
  return showModeHint ? showModeHint(text) : CSolutionHost::ShowModeHint(text);
}

bool CSolutionProject::AskNewLabel(DeviceType type, int32_t number, CLayoutAttrs& attrs, StdLayoutChoice& layout) {
  if (askNewLabel) return askNewLabel(type, number, attrs, layout);
  // Without the dialog: the label's own default layout under the number.
  CCombination* c = Combination();
  if (!c) return false;
  // The defaults are taken whole from a temporary label, so type, number and name must be set
  // afterwards or they would be overwritten.
  attrs = CLabel(type, c).GetLayoutAttrs();
  attrs.DEVICE_TYPE = type;
  attrs.ID = number;
  // Large enough: "Etikett " takes 8 characters, a 32-bit number at most 11, and the terminator 1,
  // which makes 20.
  char name[32];
  std::snprintf(name, sizeof name, "Etikett %d", CUtilsGeneral::LabelNumberToIndex(type, number));
  attrs.NAME = Utf8ToUtf16(name);
  layout = StdLayoutChoice{};
  return true;
}

bool CSolutionProject::ConvertLogo(int32_t number, CGofLogo& logo) {
  return convertLogo ? convertLogo(number, logo) : CSolutionHost::ConvertLogo(number, logo);
}

bool CSolutionProject::ConvertFont(DeviceType type, int32_t number, CVyFont& font, TrueTypeSource& source) {
  return convertFont ? convertFont(type, number, font, source) : CSolutionHost::ConvertFont(type, number, font, source);
}

bool CSolutionProject::AskLabelOptions(const ResourceList& labels, bool displayOnly, LabelOptionsAnswer& answer) {
  return askLabelOptions ? askLabelOptions(labels, displayOnly, answer)
                         : CSolutionHost::AskLabelOptions(labels, displayOnly, answer);
}

bool CSolutionProject::BrowseFolder(std::u16string& folder) {
  return browseFolder ? browseFolder(folder) : CSolutionHost::BrowseFolder(folder);
}

void CSolutionProject::UpdateAllLabelViews() { m_app.UpdateAllLabelViews(); }

bool CSolutionProject::AskSavePath(std::u16string& path, bool /*replace*/) {
  FileDialogRequest request;
  request.initialPath = path;
  request.filter = QelTr(kProjectFilter);
  request.defaultExtension = u"qel";
  request.hideReadOnly = true;
  request.overwritePrompt = true;
  // The qualifier is needed because the member of the same name hides the free function. The
  // caller's path changes only when a name was chosen.
  const std::optional<std::u16string> chosen = qel::AskSavePath(request);
  if (!chosen || chosen->empty()) return false;
  path = *chosen;
  return true;
}

CLabel* CSolutionProject::FindOpenLabel(int32_t storedNumber) {
  CQelDoc* doc = m_docs.Find(static_cast<std::uint32_t>(storedNumber));
  return doc ? doc->GetLabel() : nullptr;
}

void CSolutionProject::AttachLabelResource(int32_t storedNumber, ::CHalvornLabel& resource) {
  CQelDoc* doc = m_docs.Find(static_cast<std::uint32_t>(storedNumber));
  if (!doc) return;
  // The document is found by storedNumber, but the details passed on, number included, come from
  // the resource. A document known as 5 can thus be attached to a resource numbered 8.
  doc->AttachLabelResource(LabelResourceInfo{static_cast<std::uint32_t>(resource.GetNumber()), resource.GetName(),
                                             resource.GetDeviceType(), resource.GetNumberText()});
}

bool CSolutionProject::SaveOpenLabelAsVyNet(int32_t storedNumber) {
  CQelDoc* doc = m_docs.Find(static_cast<std::uint32_t>(storedNumber));
  return doc && doc->SaveAsVyNet();
}

bool CSolutionProject::ExportVyNet(CLabel& label) {
  CVyNetCommands commands;
  const bool withData = label.GetLayoutAttrs().DEVICE_TYPE == kDeviceLabelPrinter;
  // The commands are built completely before SaveAs, so a label that cannot be exported never gets
  // that far. Only labels of the label printer type are exported with data.
  if (!ExportLabelVyNet(label, commands, kVyNetWriterPlain, withData, false, ProgramVersion(2000), kDeviceVy, nullptr)) return false;
  commands.SaveAs(true);
  return true;
}

void CSolutionProject::SetProjectModified() {
  // The flag is set before the tree callback, so a listener that asks IsModified() already sees
  // the change.
  Doc().SetModifiedFlag(true);
  UpdateProjectTree();
}

std::u16string CSolutionProject::GetRegistrationText(int32_t storedNumber) {
  return CUtilsDlgItems::GetRegistrationText(storedNumber);
}

}  // namespace qel
