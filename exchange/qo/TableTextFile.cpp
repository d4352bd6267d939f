#include "exchange/qo/TableTextFile.h"

#include <cstdint>

#include "foundation/UtilsSystemOps.h"

namespace qel {

bool CTableTextMemFile::Write(const void* bytes, std::size_t count) {
  if (count == 0) return true;
  if (!bytes) return false;
  m_data.append(static_cast<const char*>(bytes), count);
  return true;
}

bool CTableTextDiskFile::Commit() {
  const std::string& data = GetData();
  if (data.size() > UINT32_MAX) return false;
  return CUtilsSystemOps::WriteFileData(m_path, reinterpret_cast<const std::uint8_t*>(data.data()),
                                        static_cast<std::uint32_t>(data.size()));
}

}  // namespace qel
