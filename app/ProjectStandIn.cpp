/*
 * Keeps a project in memory as a map from label number to resource, together with one combination.
 * NewProject sets the device type that HasCombination tests, so it has to come before
 * AddLabelResource, whose numbers the other label methods look up. The file operations show a
 * message and report failure.
 */
#include "app/ProjectStandIn.h"

#include "devres/fonts/FontConverterException.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "label/Label.h"

namespace qel {

CProjectStandIn::CProjectStandIn() : m_title(LoadQelString(1168)) {}
CProjectStandIn::~CProjectStandIn() = default;

// Dropping the labels also restarts their numbering at 1; title and path stay as they were.
bool CProjectStandIn::NewProject(const std::u16string& name, DeviceType type) {
  m_labels.clear();
  m_type = type;
  m_combinationName = name;
  m_modified = false;
  return true;
}

bool CProjectStandIn::FindLabelResource(std::uint32_t number, LabelResourceInfo& info) const {
  auto it = m_labels.find(number);
  if (it == m_labels.end()) return false;
  info = it->second.info;
  return true;
}

// Sets the device type alone: the attributes are read, changed in one place and applied again, so
// the others keep their values.
bool CProjectStandIn::LoadLabel(std::uint32_t number, CLabel& label) {
  auto it = m_labels.find(number);
  if (it == m_labels.end()) return false;
  CLayoutAttrs attrs = label.GetLayoutAttrs();
  attrs.DEVICE_TYPE = it->second.info.deviceType;
  label.ApplyLayoutAttrs(attrs);
  return true;
}

bool CProjectStandIn::StoreLabel(std::uint32_t number, const CLabel&) {
  auto it = m_labels.find(number);
  if (it == m_labels.end()) return false;
  ++it->second.stored;
  return true;
}

bool CProjectStandIn::OpenProject(const std::u16string& path) {
  QelAppMessageBox(FormatMessageInserts(LoadQelString(39001), {path}), MB_OK | MB_ICONWARNING);
  return false;
}

bool CProjectStandIn::SaveProject(const std::u16string& path) {
  QelAppMessageBox(FormatMessageInserts(LoadQelString(39002), {path}), MB_OK | MB_ICONWARNING);
  return false;
}

bool CProjectStandIn::AddLabelFile(const std::u16string& path) {
  QelAppMessageBox(FormatMessageInserts(LoadQelString(39003), {path}), MB_OK | MB_ICONWARNING);
  return false;
}

std::uint32_t CProjectStandIn::AddLabelResource() {
  if (!HasCombination()) return 0;
  // The map is sorted by number, so its last key is the highest: after 1 and 2 comes 3.
  std::uint32_t number = m_labels.empty() ? 1 : m_labels.rbegin()->first + 1;
  m_labels[number] = Resource{{number, u"Etikett " + Utf8ToUtf16(std::to_string(number)), m_type}, 0};
  m_modified = true;
  return number;
}

// 0 stands both for an unknown number and for a resource that has not taken a label.
int CProjectStandIn::StoreCount(std::uint32_t number) const {
  auto it = m_labels.find(number);
  return it == m_labels.end() ? 0 : it->second.stored;
}

}  // namespace qel
