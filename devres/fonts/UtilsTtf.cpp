#include "devres/fonts/UtilsTtf.h"

#include "devres/fonts/InstalledTtfFaces.h"
#include "devres/fonts/RegWalkerFontLister.h"
#include "foundation/Message.h"
#include "foundation/Registry.h"
#include "foundation/TextConv.h"

bool CUtilsTtf::DeleteFontKey() {
  qel::CRegistry machine(qel::HKEY_LOCAL_MACHINE);
  return machine.Delete(kDeviceFontsKey);
}

std::int32_t CUtilsTtf::EnumInstalledFonts() {
  m_fonts.clear();
  DeleteFontKey();
  std::vector<qel::InstalledTtfFace> faces;
  std::string error;
  if (!qel::ListInstalledTtfFaces(faces, error)) {
    qel::QelAppMessageBox(qel::Utf8ToUtf16(error), qel::MB_OK | qel::MB_ICONERROR);
    return 0;
  }
  for (const qel::InstalledTtfFace& face : faces) {
    auto info = std::make_unique<CTtfInformation>();
    info->faceName = face.faceName;
    info->weight = face.weight;
    info->italic = face.italic;
    info->charSet = face.charSet;
    m_fonts.push_back(std::move(info));
  }
  return static_cast<std::int32_t>(m_fonts.size());
}

std::int32_t CUtilsTtf::GetRegisteredFonts(std::vector<std::u16string>& names) {
  CRegWalkerFontLister lister(qel::HKEY_LOCAL_MACHINE, &names);
  if (!lister.Walk(kDeviceFontsKey, qel::kRegWalkValues | qel::kRegWalkKeys) &&
      !lister.LastError().empty()) {
    // The hive itself could not be read (damaged or unreadable), not merely a missing key.
    qel::QelAppMessageBox(qel::Utf8ToUtf16(lister.LastError()), qel::MB_OK | qel::MB_ICONERROR);
    return 0;
  }
  return lister.GetCount();
}

bool CUtilsTtf::RegisterFont(std::u16string_view valueName, std::u16string_view data) {
  qel::CRegistry machine(qel::HKEY_LOCAL_MACHINE);
  return machine.WriteString(kDeviceFontsKey, valueName, data);
}

bool CUtilsTtf::IsFontInstalled(std::u16string_view faceName) const {
  for (const auto& font : m_fonts)
    if (font->faceName == faceName) return true;
  return false;
}

std::uint16_t CUtilsTtf::Swap16(std::uint16_t value) const {
  return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

std::uint32_t CUtilsTtf::Swap32(std::uint32_t value) const {
  return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) |
         (value << 24);
}
