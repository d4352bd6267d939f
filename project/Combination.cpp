#include "project/Combination.h"

#include <algorithm>

#include "codes/fielddb/FieldDbFiles.h"

namespace qel {

namespace {
constexpr std::size_t kSizeRecordBytes = 28;
}  // namespace

CCombination::CCombination(DeviceType type) : m_type(type), m_database(std::make_unique<CDbLayoutFields>()) {}

bool CCombination::LoadFieldDatabase() {
  auto db = std::make_unique<CDbLayoutFields>();
  if (!::LoadFieldDatabase(*db, m_type)) return false;
  m_database = std::move(db);
  return true;
}

const std::uint8_t* CCombination::GetSizeTable(int* count) const {
  if (m_sizeTable.size() < kSizeRecordBytes) return nullptr;
  if (count) *count = static_cast<int>(std::min<std::size_t>(m_sizeTable.size() / kSizeRecordBytes, 0xFFFF));
  return m_sizeTable.data();
}

void CCombination::SetSizeTable(std::vector<std::uint8_t> records) { m_sizeTable = std::move(records); }

bool CCombination::OnLabelAttrsChanged(const CLayoutAttrs& attrs) {
  const std::uint16_t subModel = attrs.GetFontpage(true);
  const bool differs = attrs.DPM != m_resolution || (m_type == kDeviceQo && subModel != m_subModel);
  if (!differs) return false;
  m_resolution = attrs.DPM;
  m_subModel = m_type == kDeviceQo ? subModel : 0;
  // The label that asked rebuilds itself; the others follow the new resources.
  for (CLabel* label : m_children)
    if (&label->GetLayoutAttrs() != &attrs && label->GetDeviceLayout()) label->CreateDeviceLayout();
  return true;
}

void CCombination::AddChild(CLabel* label) {
  if (label && std::find(m_children.begin(), m_children.end(), label) == m_children.end()) m_children.push_back(label);
}

bool CCombination::RemoveChild(CLabel* label) {
  auto it = std::find(m_children.begin(), m_children.end(), label);
  if (it == m_children.end()) return false;
  m_children.erase(it);
  return true;
}

}  // namespace qel
