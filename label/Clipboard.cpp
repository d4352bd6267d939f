#include "label/Clipboard.h"

namespace qel {

bool CMemoryClipboard::SetData(std::u16string_view format, std::vector<std::uint8_t> bytes) {
  m_format = format;
  m_bytes = std::move(bytes);
  return true;
}

bool CMemoryClipboard::GetData(std::u16string_view format, std::vector<std::uint8_t>& bytes) {
  if (m_format.empty() || format != m_format) return false;
  bytes = m_bytes;
  return true;
}

}  // namespace qel
