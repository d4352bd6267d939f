// A logo loaded from its resource, apart from the logo itself: the resource builds its logo,
// so the logo's unit does not include the resource.
#include <new>
#include <vector>

#include "devres/logos/GofLogo.h"
#include "devres/logos/HalvornLogo.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"
#include "foundation/UtilsSystemOps.h"

bool CGofLogo::LoadFromResource(const CHalvornLogo* logo) {
  if (!logo) return false;
  m_info.number = logo->GetNumber();
  m_info.name = logo->GetName();
  m_info.compression = logo->GetLogoCompression();
  const std::u16string path = logo->GetFileLocation();
  if (path.empty()) return false;
  try {
    std::vector<uint8_t> bytes;
    const int read = qel::CUtilsSystemOps::ReadFileData(path, &bytes, 0, true);
    // The rows are gone from here on; the size must go with them.
    m_rows.clear();
    m_info.width = m_info.height = m_info.size = 0;
    const bool ok = read > 0 && SetData(bytes.data(), static_cast<size_t>(read), NumberFromFileName(path), logo->GetName());
    m_info.compression = logo->GetLogoCompression();
    return ok;
  } catch (const std::bad_alloc& e) {
    qel::QelAppMessageBox(qel::Utf8ToUtf16(e.what()), qel::MB_OK | qel::MB_ICONERROR);
    return false;
  }
}
