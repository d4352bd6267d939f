#include "devres/fonts/DeviceFontFile.h"

#include "foundation/UtilsSystemOps.h"

bool WriteFontFile(const std::u16string& path, std::string_view bytes) {
  if (bytes.empty()) return false;
  return qel::CUtilsSystemOps::WriteFileData(path, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             static_cast<std::uint32_t>(bytes.size()));
}
