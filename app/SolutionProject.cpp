#include "app/SolutionProject.h"

#include <cstdio>

#include "app/LabelDocument.h"
#include "app/LabelDocuments.h"
#include "app/QelApp.h"
#include "devres/fonts/FontConverterException.h"
#include "devres/resources/HalvornLabel.h"
#include "exchange/vynet/LabelVyNet.h"
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/VyNetCommands.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsDlgItems.h"
#include "foundation/UtilsGeneral.h"
#include "label/Label.h"
#include "label/LabelXml.h"
#include "platform/File.h"
#include "project/SolutionDoc.h"

namespace qel {

namespace {

constexpr uint32_t kIdsLabelExists = 1229;   // "Etikett mit Nummer %1!d! existiert schon (%2!s!), jetzt ersetzen?"
constexpr uint32_t kIdsModeMismatch = 1055;  // "Modus von Etikett '%1!s!' (Datei: %2!s!) ..."
constexpr uint32_t kIdsNoProjectFile = 39001;
constexpr uint32_t kIdsNoVyNetLabel = 39002;
constexpr char16_t kProjectFilter[] = u"Projektdatei (*.qel)|*.qel||";

}  // namespace

CSolutionProject::CSolutionProject(CQelApp& app, CLabelDocuments& docs) : m_app(app), m_docs(docs) {
  if (!m_app.GetSolutionDoc()) m_app.NewProject();
  Doc().SetHost(this);
  Doc().SetTitle(LoadQelString(1168));
  SetLabelResourceHost(this);
}

CSolutionProject::~CSolutionProject() {
  if (GetLabelResourceHost() == this) SetLabelResourceHost(nullptr);
  if (m_app.GetSolutionDoc()) Doc().SetHost(nullptr);
}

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
DeviceType CSolutionProject::GetDeviceType() const { return Combination() ? Combination()->GetDeviceType() : 0; }
std::u16string CSolutionProject::GetCombinationName() const {
  return Combination() ? Combination()->GetName() : std::u16string();
}
CLabelEnvironment* CSolutionProject::GetLabelEnvironment() { return Combination(); }

bool CSolutionProject::NewProject(const std::u16string& name, DeviceType type) {
  RefreshProjectTree();
  Doc().GetSolution().AddCombination(std::make_unique<CCombination>(u"", name, type));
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
    if (!target.empty() && (target.size() < 4 || !EqualsNoCase(target.substr(target.size() - 4), u".qel")))
      target += u".qel";
    if (!AskSavePath(target, true)) return false;
  }
  return Doc().DoSave(target, true);
}

bool CSolutionProject::AddLabelFile(const std::u16string& path) {
  CCombination* c = Combination();
  if (!c || path.empty()) return false;
  CLabel label(c->GetDeviceType(), c);
  // The reader reports a file that does not read.
  if (!label.LoadFile(path)) return false;
  return AddLabel(label, path, false) != 0;
}

std::uint32_t CSolutionProject::AddLabel(CLabel& label, const std::u16string& fileName, bool replace) {
  CCombination* c = Combination();
  if (!c) return 0;
  CLayoutAttrs attrs = label.GetLayoutAttrs();
  if (attrs.DEVICE_TYPE != c->GetDeviceType()) {
    QelAppMessageBox(FormatMessageInserts(LoadQelString(kIdsModeMismatch),
                                          {attrs.NAME, fileName, CUtilsDlgItems::GetDeviceModeName(attrs.DEVICE_TYPE),
                                           CUtilsDlgItems::GetDeviceModeName(c->GetDeviceType())}),
                     MB_OK | MB_ICONWARNING);
    return 0;
  }
  // A number outside the type's range takes the next free one, as a number already held
  // does when the user keeps the old label.
  int32_t first = 0, last = 0;
  CUtilsGeneral::GetLabelNumberRange(c->GetDeviceType(), &first, &last);
  int32_t number = attrs.ID & 0xFFFF;
  if (number < first || number > last) number = c->GetNextFreeNumber(kResourceLabel, true);
  if (auto* existing = dynamic_cast<::CHalvornLabel*>(c->FindResource(kResourceLabel, number))) {
    if (!replace) {
      const std::int64_t index = CUtilsGeneral::LabelNumberToIndex(existing->GetDeviceType(), number);
      const int answer = QelAppMessageBox(
          FormatMessageInserts(LoadQelString(kIdsLabelExists), {index, existing->GetName()}),
          MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) return 0;
      replace = answer == IDYES;
    }
    if (replace) {
      CloseLabel(number);
      c->RemoveResource(existing);
      delete existing;
    } else {
      number = c->GetNextFreeNumber(kResourceLabel, true);
    }
  }
  if (number == kNoFreeNumber) return 0;
  attrs.ID = number;
  label.ApplyLayoutAttrs(attrs);
  auto resource = std::make_unique<::CHalvornLabel>();
  resource->SetName(attrs.NAME);
  resource->SetNumber(number);
  resource->SetFromLabel(&label);
  if (!c->AddResource(resource.get(), nullptr)) return 0;
  ::CHalvornLabel* added = resource.release();
  added->VerifyResourceUse(&label, true);
  Doc().SetModifiedFlag(true);
  UpdateProjectTree();
  OpenLabelResource(added);
  return static_cast<std::uint32_t>(number);
}

bool CSolutionProject::ImportVyNetFile(const std::u16string& path) {
  CCombination* c = Combination();
  if (!c) return false;
  CVyNetCommands commands;
  CLabel label(c->GetDeviceType(), c);
  if (!commands.ReadFile(path) || commands.GetCount() == 0 || !ReadVyNetLayout(label, commands)) {
    QelAppMessageBox(FormatMessageInserts(LoadQelString(kIdsNoVyNetLabel), {path}), MB_OK | MB_ICONWARNING);
    return false;
  }
  return AddLabel(label, path, true) != 0;
}

std::uint32_t CSolutionProject::AddLabelResource() {
  CCombination* c = Combination();
  if (!c) return 0;
  const int32_t number = c->GetNextFreeNumber(kResourceLabel, true);
  if (number == kNoFreeNumber) return 0;
  CLabel label(c->GetDeviceType(), c);
  CLayoutAttrs attrs = label.GetLayoutAttrs();
  attrs.DEVICE_TYPE = c->GetDeviceType();
  attrs.ID = number;
  char name[32];
  std::snprintf(name, sizeof name, "Etikett %d", CUtilsGeneral::LabelNumberToIndex(c->GetDeviceType(), number));
  attrs.NAME = Utf8ToUtf16(name);
  label.ApplyLayoutAttrs(attrs);
  return AddLabel(label, u"", false);
}

::CHalvornLabel* CSolutionProject::FindLabel(std::uint32_t number) const {
  CSolutionDoc* doc = m_app.GetSolutionDoc();
  return doc ? dynamic_cast<::CHalvornLabel*>(doc->FindResource(kResourceLabel, static_cast<int32_t>(number)))
             : nullptr;
}

bool CSolutionProject::FindLabelResource(std::uint32_t number, LabelResourceInfo& info) const {
  const ::CHalvornLabel* r = FindLabel(number);
  if (!r) return false;
  info = LabelResourceInfo{number, r->GetName(), r->GetDeviceType(), r->GetNumberText()};
  return true;
}

bool CSolutionProject::LoadLabel(std::uint32_t number, CLabel& label) {
  ::CHalvornLabel* r = FindLabel(number);
  CCombination* c = Combination();
  if (!r || !c || r->GetLayoutXml().empty()) return false;
  label.SetLabelResource(r);
  // The reader reports what does not read.
  if (!CXmlLabel(c).LoadXmlString(r->GetLayoutXml(), &label)) return false;
  // A label that carries another number than its resource is renumbered, and the resource
  // takes it again.
  if (static_cast<std::uint32_t>(label.GetLayoutAttrs().ID) != number) {
    CLayoutAttrs attrs = label.GetLayoutAttrs();
    attrs.ID = static_cast<int32_t>(number);
    label.ApplyLayoutAttrs(attrs);
    r->SetFromLabel(&label);
  }
  label.CreateDeviceLayout();
  return true;
}

bool CSolutionProject::StoreLabel(std::uint32_t number, CLabel& label) {
  ::CHalvornLabel* r = FindLabel(number);
  if (!r) return false;
  r->SetFromLabel(&label);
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

std::u16string CSolutionProject::OpenLabelXml(int32_t labelNumber) {
  CQelDoc* doc = m_docs.Find(static_cast<std::uint32_t>(labelNumber));
  std::u16string xml;
  if (doc && doc->GetLabel()) CXmlLabel().GetXml(doc->GetLabel(), &xml);
  return xml;
}

void CSolutionProject::CloseLabel(int32_t labelNumber) {
  if (CQelDoc* doc = m_docs.Find(static_cast<std::uint32_t>(labelNumber))) m_docs.CloseWithoutSaving(doc);
}

bool CSolutionProject::NewProject() { return newProjectDialog && newProjectDialog(); }

bool CSolutionProject::AskSavePath(std::u16string& path, bool /*replace*/) {
  FileDialogRequest request;
  request.initialPath = path;
  request.filter = kProjectFilter;
  request.defaultExtension = u"qel";
  request.hideReadOnly = true;
  request.overwritePrompt = true;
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
  if (!ExportLabelVyNet(label, commands, kVyNetWriterPlain, withData, false, ProgramVersion(2000), kDeviceVy, nullptr)) return false;
  commands.SaveAs(true);
  return true;
}

void CSolutionProject::SetProjectModified() {
  Doc().SetModifiedFlag(true);
  UpdateProjectTree();
}

std::u16string CSolutionProject::GetRegistrationText(int32_t storedNumber) {
  return CUtilsDlgItems::GetRegistrationText(storedNumber);
}

}  // namespace qel
