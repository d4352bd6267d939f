// The items of the project: new devices, labels, logos, fonts and code structures, editing
// them, their properties and deleting them.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "devres/fonts/FontConverterException.h"
#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornCode.h"
#include "devres/resources/HalvornDevice.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/Message.h"
#include "foundation/MessageInserts.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "project/Solution.h"
#include "project/SolutionImportSteps.h"

namespace {

// Creates, edits and deletes the items of the current combination on behalf of the user. NewItem
// and EditItem branch on the resource kind, let the host or the item's own dialog collect the
// input, and refresh the label dependences once something has changed. New logos, fonts and labels
// go through the same adding methods as imports, so the import counters are reset before each of
// them. Deletion runs in two stages: DeleteItems filters, checks for users and asks, then
// DeleteResources removes the objects and their files and rebuilds the device resources.
constexpr uint32_t kIdsDeleteCount = 1044, kIdsDeleteMembership = 1045, kIdsDeleteOne = 1046, kIdsInUse = 1232,
                   kIdsDevicePrefix = 1358;

// The decimal number right after the prefix; -1 when the name does not start with it.
int32_t NumberAfter(const std::u16string& name, const std::u16string& prefix) {
  // A name shorter than the prefix also compares unequal and gives -1. A name that is the prefix
  // without digits gives 0.
  if (name.compare(0, prefix.size(), prefix) != 0) return -1;
  // Counting in 64 bits and cutting off at INT32_MAX at every digit keeps a long row of digits
  // from overflowing.
  int64_t n = 0;
  for (size_t i = prefix.size(); i < name.size() && name[i] >= u'0' && name[i] <= u'9'; ++i)
    n = std::min<int64_t>(n * 10 + (name[i] - u'0'), INT32_MAX);
  return static_cast<int32_t>(n);
}

}  // namespace

bool CSolutionHost::AskYesNo(const std::u16string& text) {
  return qel::QelAppMessageBox(text, qel::MB_YESNO | qel::MB_ICONQUESTION) == qel::IDYES;
}

// Devices and labels return directly; for the other kinds a success is followed by a refresh of
// the label dependences. The created pointer concerns labels alone and is left untouched for the
// other kinds.
bool CSolution::NewItem(ResourceKind kind, bool storeDevice, CHalvornLabel** created) {
  bool result = false;
  switch (kind) {
    case kResourceDevice: return NewDevice(storeDevice);
    case kResourceLabel: return NewLabel(created);
    case kResourceLogo: result = NewLogo(); break;
    case kResourceFont: result = NewFont(); break;
    case kResourceCode: result = NewCodeStructure(); break;
    default: return false;
  }
  if (result) UpdateLabelDependences();
  return result;
}

// Returns a device the combination does not hold yet; the caller adds it. Null when there is no
// current combination or its type has no device class here. storeDevice matters just for the types
// served by CHalvornDeviceQo.
std::unique_ptr<CHalvornDevice> CSolution::CreateDevice(bool storeDevice, const std::u16string* text) {
  if (!m_current) return nullptr;
  std::unique_ptr<CHalvornDevice> device;
  switch (m_current->GetDeviceType()) {
    case kDeviceQo:
    case kDeviceFe2:
    case kDeviceTzaChina:
    case kDeviceTzaKorea:
    case kDeviceTzaThailand: {
      auto qo = std::make_unique<CHalvornDeviceQo>();
      qo->PYM_STORE = storeDevice ? 1 : 0;
      device = std::move(qo);
      break;
    }
    case kDeviceVy:
    case kDeviceLabelPrinter:
    case kDeviceRy: device = std::make_unique<CHalvornDeviceVy>(); break;
    default: return nullptr;
  }
  const std::u16string prefix = qel::LoadQelString(kIdsDevicePrefix);
  ResourceList devices;
  m_current->ListResources(devices, kResourceDevice, true);
  int32_t highest = 0;
  // Numbering goes on after the highest number in use and does not fill gaps: with devices 1 and 3
  // the new name ends in 4. Names that do not start with the prefix give -1 and do not count.
  for (const CHalvornResource* d : devices) highest = std::max(highest, NumberAfter(d->GetName(), prefix));
  // Widened before adding 1, because NumberAfter can return INT32_MAX.
  const std::u16string n = qel_import::Num(static_cast<int64_t>(highest) + 1);
  device->SetName(text ? prefix + n + u" (" + *text + u")" : prefix + n);
  device->SetNumber(m_current->GetNextFreeNumber(kResourceDevice, true));
  return device;
}

// The device is added before its dialog opens, so cancelling the dialog has to remove it again.
bool CSolution::NewDevice(bool storeDevice) {
  std::unique_ptr<CHalvornDevice> device = CreateDevice(storeDevice, nullptr);
  if (!device || !m_current->AddResource(device.get(), nullptr)) return false;
  // Released only after AddResource has succeeded; until then the unique_ptr frees a refused
  // device.
  CHalvornDevice* added = device.release();
  if (added->EditProperties(m_current->GetDeviceType(), true)) return true;
  delete added;  // leaves the combination with it
  return false;
}

// The host may change the proposed attributes and choose a standard layout; the label is then
// built in memory and added without a file path.
bool CSolution::NewLabel(CHalvornLabel** created) {
  if (!m_current) return false;
  const DeviceType type = m_current->GetDeviceType();
  const int32_t number = m_current->GetNextFreeNumber(kResourceLabel, true);
  qel::CLayoutAttrs attrs;
  attrs.DEVICE_TYPE = type;
  attrs.ID = number;
  StdLayoutChoice layout;
  if (!m_host->AskNewLabel(type, number, attrs, layout)) return false;
  qel::CLabel label(type, m_current);
  label.ApplyLayoutAttrs(attrs);
  // A layout of -1 means that no standard layout was chosen.
  if (layout.layout != -1) label.ApplyStdLayout(layout.resolution, layout.layout, layout.variant);
  // The standard layout can bring its own attributes, so they are read back and applied once more
  // with the ID and DPM from the dialog. Without this the layout's values for these two could win.
  qel::CLayoutAttrs applied = label.GetLayoutAttrs();
  applied.ID = attrs.ID;
  applied.DPM = attrs.DPM;
  label.ApplyLayoutAttrs(applied);
  ResetImportCounters();
  return AddLabelFileChecked(&label, u"", created, false, false);
}

bool CSolution::NewLogo() {
  if (!m_current) return false;
  CGofLogo logo;
  if (!m_host->ConvertLogo(m_current->GetNextFreeNumber(kResourceLogo, true), logo)) return false;
  const TYLogoInfo info = logo.GetInfo();
  // Conversion can succeed and still deliver an empty logo; one without width and height is not
  // added.
  if (info.width == 0 && info.height == 0) return false;
  ResetImportCounters();
  return AddLogoFile(logo);
}

bool CSolution::NewFont() {
  if (!m_current || m_current->GetDeviceType() == 0) return false;
  CVyFont font;
  TrueTypeSource source;
  if (!m_host->ConvertFont(m_current->GetDeviceType(), m_current->GetNextFreeNumber(kResourceFont, false), font, source))
    return false;
  ResetImportCounters();
  CHalvornFont* created = nullptr;
  const bool added = AddFontFile(font, &created);
  // Set only when AddFontFile succeeded. The source typeface is noted on the resource itself,
  // since the device font does not receive it here.
  if (created) {
    created->WNDFNT_SIZE = source.sizeTenths;
    created->WNDFNT_NAME = source.face;
    created->WNDFNT_WEIGHT = source.weight;
    // One bit per style: weight 700 gives 2, italic 4, strike-out 8, underline 16. A bold, italic,
    // underlined face is stored as 2 + 4 + 16 = 22; weight 600 sets no bit.
    created->WNDFNT_FMT = (source.weight == 700 ? 2 : 0) | (source.italic ? 4 : 0) | (source.strikeOut ? 8 : 0) |
                          (source.underline ? 0x10 : 0);
  }
  return added;
}

bool CSolution::NewCodeStructure() {
  if (!m_current) return false;
  // Never added: the editor stores a new structure through the combination's manager.
  CHalvornCode code;
  // The editor reaches the combination through the owner. It is cleared again before the local
  // object is destroyed, because the combination does not hold this object.
  code.SetOwner(m_current);
  code.SetNumber(0);
  const bool result = code.EditProperties();
  code.SetOwner(nullptr);
  return result;
}

// Opens every label of the list and skips null entries and other kinds. The result tells whether
// checking the used resources changed a label, not whether one was opened.
bool CSolution::OpenLabels(const ResourceList& list) {
  bool changed = false;
  for (CHalvornResource* r : list) {
    if (!r || r->GetKind() != kResourceLabel) continue;
    auto* label = static_cast<CHalvornLabel*>(r);
    // The call stands left of the || on purpose: the other way round, labels after the first
    // changed one would no longer be verified.
    changed = label->VerifyResourceUse(nullptr, true) || changed;
    m_host->OpenLabelResource(label);
  }
  return changed;
}

// The first item decides the kind and, except for labels and logos, is the only one edited.
// *rebuild is set to true when needed but not cleared, so the caller must initialise it.
bool CSolution::EditItem(const ResourceList& list, bool* rebuild) {
  if (list.empty() || !list.front()) return false;
  CHalvornResource* item = list.front();
  bool result = false;
  switch (item->GetKind()) {
    case kResourceDevice:
      result = static_cast<CHalvornDevice*>(item)->EditProperties(m_current ? m_current->GetDeviceType() : 0);
      break;
    case kResourceLabel: result = OpenLabels(list); break;
    case kResourceLogo: PreviewLogo(list); break;  // a preview changes nothing
    case kResourceFont: result = static_cast<CHalvornFont*>(item)->EditProperties(); break;
    case kResourceCode: result = static_cast<CHalvornCode*>(item)->EditProperties(); break;
    default: break;
  }
  if (!result) return false;
  UpdateLabelDependences();
  if (rebuild && item->GetKind() != kResourceLabel) *rebuild = true;
  m_host->UpdateAllLabelViews();
  return true;
}

// Like EditItem, goes by the first item. Both flags are written even if the dialog was cancelled,
// so the return value has to be checked first; with an empty list they are not written at all.
bool CSolution::ShowItemProperties(const ResourceList& list, bool displayOnly, bool* codes, bool* rebuild) {
  if (list.empty() || !list.front()) return false;
  bool codeChanged = false, needRebuild = true, result = false;
  CHalvornResource* item = list.front();
  switch (item->GetKind()) {
    case kResourceDevice:
      result = static_cast<CHalvornDevice*>(item)->EditProperties(m_current ? m_current->GetDeviceType() : 0);
      needRebuild = false;
      break;
    case kResourceLabel: result = ShowLabelOptions(list, displayOnly); break;
    case kResourceLogo: result = static_cast<CHalvornLogo*>(item)->EditProperties(); break;
    case kResourceFont: result = static_cast<CHalvornFont*>(item)->EditProperties(); break;
    case kResourceCode:
      result = static_cast<CHalvornCode*>(item)->EditProperties();
      codeChanged = true;
      break;
    default: break;
  }
  if (codes) *codes = codeChanged;
  if (rebuild) *rebuild = needRebuild;
  return result;
}

// Applies one dialog answer to the labels of the list. With several items just the send-resources
// switch is taken over; name, number, copies and the print switches need a single item.
bool CSolution::ShowLabelOptions(const ResourceList& list, bool displayOnly) {
  LabelOptionsAnswer answer;
  if (!m_host->AskLabelOptions(list, displayOnly, answer)) return false;
  if (m_current && m_current->GetDeviceType() == kDeviceRy) {
    // The Ry dialog has name, number and immediate print only.
    answer.sendResources = 0;
    answer.activate = 0;
    answer.copies = 0;
  }
  std::vector<CHalvornLabel*> labels;
  for (CHalvornResource* r : list)
    if (r && r->GetKind() == kResourceLabel) labels.push_back(static_cast<CHalvornLabel*>(r));
  // A switch counts only as 0 or 1; any other value leaves the label's setting as it is.
  auto isSwitch = [](int value) { return value == 0 || value == 1; };
  for (CHalvornLabel* label : labels) {
    if (isSwitch(answer.sendResources)) label->PRINTSENDD = answer.sendResources;
    if (list.size() > 1) continue;
    if (isSwitch(answer.printImmediately)) {
      label->PRINTIMMED = answer.printImmediately;
      // Immediate printing implies an active label. This has to come before SetPrintActive and
      // also overrides the 0 set above for Ry.
      if (answer.printImmediately == 1) answer.activate = 1;
    }
    if (isSwitch(answer.activate)) label->SetPrintActive(answer.activate);
    label->PRINTCOUNT = answer.copies;
  }
  // With displayOnly the name and number go into the label's send entry and the label is not
  // renamed.
  if (list.size() == 1 && labels.size() == 1) {
    if (displayOnly)
      labels.front()->SetSendEntry(answer.number, answer.name);
    else
      labels.front()->Rename(answer.name, answer.number);
  }
  return true;
}

// Null and internal entries are dropped from the caller's own list. A single resource still in use
// stops the whole deletion, before any question is asked.
bool CSolution::DeleteItems(ResourceList& list, CHalvornResource* parent) {
  bool inUse = false;
  for (auto it = list.begin(); it != list.end();) {
    CHalvornResource* r = *it;
    if (!r || r->GetInternal()) {
      it = list.erase(it);
      continue;
    }
    ResourceList users;
    // The loop goes on after the first hit, so the warning comes once and not per item.
    if (r->GetUsers(users, kResourceAny, true) > 0) inUse = true;
    ++it;
  }
  if (inUse) {
    qel::QelAppMessageBox(qel::LoadQelString(kIdsInUse), qel::MB_OK | qel::MB_ICONWARNING);
    return false;
  }
  if (list.empty()) return false;
  std::u16string question;
  // The membership text needs both a parent and a single item; several items get the count text
  // with or without a parent.
  if (list.size() == 1)
    question = FormatMessageInserts(qel::LoadQelString(parent ? kIdsDeleteMembership : kIdsDeleteOne),
                                    {list.front()->GetName()});
  else
    question = FormatMessageInserts(qel::LoadQelString(kIdsDeleteCount), {static_cast<int64_t>(list.size())});
  if (!m_host->AskYesNo(question)) return false;
  return DeleteResources(list, parent);
}

// Deletes without asking. The list still holds the pointers of the deleted resources afterwards,
// so the caller must not follow them.
bool CSolution::DeleteResources(const ResourceList& list, CHalvornResource* parent) {
  if (!m_current) return false;
  bool deleted = false;
  for (CHalvornResource* r : list) {
    // Only what this combination holds; anything else is not ours to delete.
    if (!r || m_current->FindEquivalentResource(r, false) != r) continue;
    // The parent's link is cut while the resource still exists; afterwards it would point to a
    // deleted object.
    if (parent) parent->RemoveUser(r);
    std::u16string file;
    if (r->GetKind() == kResourceLabel) m_host->CloseLabel(static_cast<CHalvornLabel*>(r)->GetLabelNumber());
    if (auto* logo = dynamic_cast<CHalvornLogo*>(r); logo && logo->HasFileName()) file = logo->GetFileLocation();
    if (auto* font = dynamic_cast<CHalvornFont*>(r); font && font->HasFileName()) file = font->GetFileLocation();
    // A file another resource still stands for is that one's.
    const std::u16string name = CCombination::ResourceFileName(r);
    // File names are compared ignoring case. On a match the file stays on disk and only the
    // resource goes.
    for (const CHalvornResource* other : m_current->GetResources())
      if (other != r && !name.empty() && qel::EqualsNoCase(CCombination::ResourceFileName(other), name)) file.clear();
    // The location was copied from the resource beforehand, so nothing here depends on the object
    // that is deleted next.
    if (!file.empty()) std::remove(qel::Utf16ToUtf8(file).c_str());
    delete r;  // leaves the combination with it
    deleted = true;
  }
  // One rebuild after the loop covers all deletions, and none takes place when nothing was
  // deleted.
  if (deleted) m_current->BuildDeviceResources(this, true, 0, 0);
  return deleted;
}
