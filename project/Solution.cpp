/*
 * Holds the open project as an owned list of combinations plus a borrowed pointer to the current
 * one, through which lookups and edits go. Loading reads into a separate list and swaps it in only
 * when that list is not empty. Copying turns a resource into a byte record for the clipboard;
 * pasting checks that record against the current device type, decodes it to a label and adds it or
 * puts it in place of a target label. Host and clipboard pointers fall back to defaults, so they
 * are never null.
 */
#include "project/Solution.h"

#include <algorithm>

#include "devres/fonts/FontConverterException.h"
#include "devres/resources/HalvornLabel.h"
#include "devres/resources/LabelResourceHost.h"
#include "foundation/Archive.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "project/file/XmlSolutionRsc.h"

namespace {

CSolutionHost& DefaultHost() {
  static CSolutionHost host;
  return host;
}

// One object for the whole process, so solutions that keep the default can paste what another one
// copied.
CSolutionClipboard& DefaultClipboard() {
  static CMemoryClipboard clipboard;
  return clipboard;
}

constexpr std::uint32_t kIdsReplaceResource = 1235;
constexpr std::uint32_t kIdsNoCombinationInFile = 39101;

// The file name of a path without folder and extension.
std::u16string FileTitle(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"/\\");
  std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  // Only the last dot cuts, and not when it comes first: "job.v2.xml" gives "job.v2", while ".xml"
  // stays whole.
  if (dot != std::u16string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

std::u16string SafeFileNamePart(std::u16string_view name) {
  std::u16string out;
  out.reserve(name.size());
  for (char16_t c : name) {
    const bool bad = c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' ||
                     c == u'"' || c == u'<' || c == u'>' || c == u'|';
    out.push_back(bad ? u'_' : c);
  }
  // Each pass turns two dots into two underscores, so the loop ends: "a...b" becomes "a__.b". A
  // single dot stays.
  for (size_t at; (at = out.find(u"..")) != std::u16string::npos;) out.replace(at, 2, u"__");
  if (out.empty()) out = u"_";
  return out;
}

CSolution::CSolution() : m_host(&DefaultHost()), m_clipboard(&DefaultClipboard()) { ResetImportCounters(); }

// A host given to SetHost must still be alive here, because Clear calls it. During destruction the
// call reaches this class's Clear, not an override.
CSolution::~CSolution() { Clear(); }

void CSolution::SetHost(CSolutionHost* host) { m_host = host ? host : &DefaultHost(); }

void CSolution::SetClipboard(CSolutionClipboard* clipboard) {
  m_clipboard = clipboard ? clipboard : &DefaultClipboard();
}

bool CSolution::BuildDeviceResources(bool withCodeStructures) {
  return m_current && m_current->BuildDeviceResources(this, withCodeStructures, 0, 0);
}

void CSolution::Clear() {
  m_host->CloseAllLabels();
  // Reset before the tree update and before the combinations are destroyed, so a host that asks
  // for the current combination gets null instead of one about to go.
  m_current = nullptr;
  m_host->UpdateProjectTree();
  while (!m_combinations.empty()) m_combinations.erase(m_combinations.begin());
}

CHalvornResource* CSolution::FindResource(ResourceKind kind, int32_t number) const {
  return m_current ? m_current->FindResource(kind, number) : nullptr;
}

size_t CSolution::ListResources(ResourceList& list, ResourceKind kind, bool includeInternal) const {
  if (!m_current) {
    list.clear();
    return 0;
  }
  return m_current->ListResources(list, kind, includeInternal);
}

qel::CGofZgr* CSolution::GetZgr() const { return m_current ? m_current->GetZgr() : nullptr; }

void CSolution::AddCombination(std::unique_ptr<CCombination> combination) {
  Clear();
  // Clear has already run, so a null argument leaves an empty project without a current
  // combination.
  if (!combination) return;
  m_combinations.push_back(std::move(combination));
  m_current = m_combinations.back().get();
}

std::unique_ptr<CXmlSolution> CSolution::CreateFileHandler() const { return std::make_unique<CXmlSolutionRsc>(); }

bool CSolution::Load(const std::u16string& path) {
  // A file that yields nothing leaves the open project (and its label documents) as it was.
  CombinationList read;
  // A file that reads as XML but holds no combination gets a word of its own: its reader
  // only reports what does not read.
  std::unique_ptr<CXmlSolution> reader = CreateFileHandler();
  const bool loaded = reader->Load(path, &read);
  // Taken before the early return, so the list describes this attempt even when the open project
  // stays.
  m_damagedFiles = reader->GetDamagedFiles();
  if (loaded && read.empty())
    qel::QelAppMessageBox(FormatMessageInserts(qel::LoadQelString(kIdsNoCombinationInFile), {path}),
                          qel::MB_OK | qel::MB_ICONWARNING);
  // The list decides here, not loaded: whatever combinations were read replace the project.
  if (read.empty()) return false;
  Clear();
  m_combinations = std::move(read);
  m_current = m_combinations.front().get();
  const std::u16string title = FileTitle(path);
  for (const auto& c : m_combinations) {
    c->MarkStandardResources();
    c->SetName(title);
  }
  // The current combination is built last: the one engine then runs on its folder.
  for (auto it = m_combinations.rbegin(); it != m_combinations.rend(); ++it)
    (*it)->BuildDeviceResources(this, true, 0, 0);
  if (qel::QelGetDefaults().ScanOnLoad && !m_host->IsPreviewMode()) ExamineLabels(nullptr);
  return m_current != nullptr;
}

bool CSolution::Save(const std::u16string& path) {
  std::vector<CCombination*> list;
  for (const auto& c : m_combinations) list.push_back(c.get());
  if (!CreateFileHandler()->Save(path, list)) return false;
  // The name follows the file only after a successful write, and only for the current combination,
  // whereas Load names all of them.
  if (m_current) m_current->SetName(FileTitle(path));
  return true;
}

// Puts the conflict state of an adding run back to its start, so an earlier answer does not carry
// over. The import resolution and the wizard's flags keep their values.
void CSolution::ResetImportCounters() {
  m_showModeHint = true;
  m_existingWasInternal = false;
  m_deviceTypeMismatch = false;
  m_askBeforeReplacing = true;
  m_replace = false;
  m_itemReplaced = false;
  m_changeNumberAutomatically = false;
  m_cancelled = false;
  m_incomingNumber = 0;
  m_numberUsed = 0;
}

void CSolution::UpdateLabelDependences() {
  ResourceList labels;
  ListResources(labels, kResourceLabel, true);
  for (CHalvornResource* r : labels) static_cast<CHalvornLabel*>(r)->UpdateDependence();
}

// The record holds device type, kind and name, then the layout for labels only. The owner's device
// type takes precedence over the resource's own. An empty result means there is nothing to copy,
// and CopyToClipboard then leaves the clipboard alone.
std::vector<std::uint8_t> CSolution::WriteClipboardRecord(const CHalvornResource* resource) const {
  if (!resource) return {};
  qel::CArchive ar;
  const CResourceOwner* owner = resource->GetOwner();
  ar.WriteUInt32(static_cast<std::uint32_t>(owner ? owner->GetDeviceType() : resource->GetDeviceType()));
  ar.WriteUInt32(static_cast<std::uint32_t>(resource->GetKind()));
  ar.WriteString(resource->GetName());
  if (resource->GetKind() == kResourceLabel) {
    // Serialize reads nothing from the resource when storing; a copy keeps the call const.
    CHalvornLabel copy;
    copy.Assign(*static_cast<const CHalvornLabel*>(resource));
    // An open document's XML goes first, so edits not yet written back to the resource are copied
    // too.
    std::u16string current = m_host->OpenLabelXml(static_cast<const CHalvornLabel*>(resource)->GetLabelNumber());
    if (current.empty()) current = copy.GetLayoutXml();
    if (!copy.SerializeLayout(ar, current)) return {};
  }
  return ar.TakeBuffer();
}

std::unique_ptr<CHalvornLabel> CSolution::ReadClipboardRecord(std::span<const std::uint8_t> bytes) const {
  if (!m_current) return nullptr;
  qel::CArchive ar(bytes);
  std::uint32_t type = 0, kind = 0;
  std::u16string name;
  // Must read in the order WriteClipboardRecord writes. The name is read only to move on to the
  // layout.
  if (!ar.ReadUInt32(type) || !ar.ReadUInt32(kind) || !ar.ReadString(name)) return nullptr;
  if (kind != static_cast<std::uint32_t>(kResourceLabel) || type != static_cast<std::uint32_t>(m_current->GetDeviceType()))
    return nullptr;
  auto label = std::make_unique<CHalvornLabel>();
  std::u16string layout;
  if (!label->SerializeLayout(ar, layout) || !ar.IsOk()) return nullptr;
  return label;
}

bool CSolution::CopyToClipboard(const CHalvornResource* resource) {
  std::vector<std::uint8_t> bytes = WriteClipboardRecord(resource);
  return !bytes.empty() && m_clipboard->SetData(kSolutionClipboardFormat, std::move(bytes));
}

std::unique_ptr<CHalvornLabel> CSolution::ReadClipboard() {
  std::vector<std::uint8_t> bytes;
  if (!m_clipboard->GetData(kSolutionClipboardFormat, bytes)) return nullptr;
  return ReadClipboardRecord(bytes);
}

bool CSolution::PasteItems(CHalvornResource* target) {
  std::unique_ptr<CHalvornLabel> pasted = ReadClipboard();
  if (!pasted) return false;
  return PasteLabels(std::move(pasted), target);
}

// Needs a current combination, which PasteLabels has checked. The label passed in is destroyed on
// return, so its owner is set only for the duration of the call.
bool CSolution::AddPastedLabel(std::unique_ptr<CHalvornLabel> label, bool renumber) {
  // Numbers are read through the owner; the copy the combination makes is its own.
  label->SetOwner(m_current);
  const bool added = m_current->CreateResource(label.get(), 0, renumber);
  label->SetOwner(nullptr);
  return added;
}

bool CSolution::PasteLabels(std::unique_ptr<CHalvornLabel> pasted, CHalvornResource* target) {
  if (!m_current || !pasted) return false;
  CLabelXmlCodec* codec = GetLabelXmlCodec();
  // The pasted label must read before anything of the project changes.
  if (!codec || !codec->Load(m_current->GetDeviceType(), m_current, pasted->GetLayoutXml())) return false;
  auto* targetLabel = target && target->GetKind() == kResourceLabel ? static_cast<CHalvornLabel*>(target) : nullptr;
  // Without a label to replace, the pasted one is simply added and may get a new number if its own
  // is taken.
  if (!targetLabel) return AddPastedLabel(std::move(pasted), true);
  if (qel::QelMessageBox(qel::LoadQelString(kIdsReplaceResource), qel::kAppCaption, qel::MB_YESNO | qel::MB_ICONQUESTION) !=
      qel::IDYES)
    return false;
  // Both are copied while the target is still in place, since the pasted label takes them over:
  // pasting onto number 12 gives a label 12 with the target's name.
  const std::u16string name = targetLabel->GetName();
  const int32_t index = targetLabel->GetLabelNumber();
  // The target leaves the combination but stays alive until the pasted label is in its place.
  if (!m_current->RemoveResource(targetLabel)) return false;
  pasted->SetOwner(m_current);
  bool renamed = pasted->Rename(name, index);
  pasted->SetOwner(nullptr);
  // No renumbering, as the removal has just freed this number. If Rename fails, nothing is added
  // and the target goes back in below.
  if (renamed && AddPastedLabel(std::move(pasted), false)) {
    // The open document shows the replaced label, so it is closed before that label is deleted,
    // and only once the new one is in.
    m_host->CloseLabel(index);
    targetLabel->SetOwner(nullptr);
    delete targetLabel;
    return true;
  }
  m_current->AddResource(targetLabel, nullptr);
  return false;
}
