#pragma once
// CUtilsTtf: the installed TrueType font families, and the machine-wide list of device fonts
// under HKEY_LOCAL_MACHINE "SOFTWARE\HALVORN\Qelstudio\Fonts": one REG_SZ value per device
// font, its name the device font's name, its data the face name of the TrueType font that
// renders it. Other programs on the PC draw the device fonts through that list.
// Made on the caller's stack for one task.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devres/fonts/TtfInformation.h"

inline constexpr std::u16string_view kDeviceFontsKey = u"SOFTWARE\\HALVORN\\Qelstudio\\Fonts";

class CUtilsTtf {
 public:
  CUtilsTtf() = default;
  virtual ~CUtilsTtf() = default;
  CUtilsTtf(const CUtilsTtf&) = delete;
  CUtilsTtf& operator=(const CUtilsTtf&) = delete;

  // Deletes the whole list; false when it is missing or cannot be deleted (no write access).
  virtual bool DeleteFontKey();
  // Forgets the last enumeration, deletes the registry list as DeleteFontKey does (callers
  // register afresh afterwards), then lists the installed families: one entry per face and
  // character set. Returns the number of entries.
  virtual std::int32_t EnumInstalledFonts();
  // Empties names and fills it with the value names of the list in the registry's order;
  // returns their number (0 when the key is missing). A sub-key ends the listing. A registry
  // that cannot be read is reported to the user and gives 0.
  virtual std::int32_t GetRegisteredFonts(std::vector<std::u16string>& names);
  // Writes one REG_SZ value, creating the key when missing; false on failure.
  virtual bool RegisterFont(std::u16string_view valueName, std::u16string_view data);
  // True when the last enumeration holds exactly this face name (case counts).
  virtual bool IsFontInstalled(std::u16string_view faceName) const;
  virtual std::uint16_t Swap16(std::uint16_t value) const;
  virtual std::uint32_t Swap32(std::uint32_t value) const;

  const std::vector<std::unique_ptr<CTtfInformation>>& GetFonts() const { return m_fonts; }

 private:
  std::vector<std::unique_ptr<CTtfInformation>> m_fonts;
};
