#pragma once
// qelelevation's reader of a project file: the combinations ("VERBUND", at any depth,
// written in capitals) with their NAME, DEVICE_TYPE and BUILD, and the fonts ("FONT", direct
// children of a combination, in any case) with their attributes. The list of device fonts is
// rebuilt from the last combination, as each combination replaces what the one before it
// gave: in one write, and only after the whole file was read. qel reads projects with a
// larger reader of the same name; this one lives in the elevated program's namespace.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devres/fonts/DeviceFontList.h"
#include "devres/fonts/UtilsTtf.h"
#include "elevation/HalvornFont.h"
#include "foundation/DeviceType.h"
#include "foundation/XmlWrapper.h"

namespace elev {

class CXmlSolution : public qel::CXmlWrapper {
 public:
  // Only an existing regular file: a folder, a pipe or a device is refused.
  bool FileExists(std::u16string_view path) override;

  // Read, then, when the project was read whole and holds a combination, the list replaced
  // by Fonts(); otherwise the list stays and the user is told. 1 when the document was
  // loaded and walked, else 0; Rebuilt says whether the list was written.
  virtual int Load(std::u16string_view path);
  // Reads the project into Fonts() and the combination fields; writes nothing. A file that is
  // not well-formed shows its parse error.
  virtual ProjectFontsRead Read(std::u16string_view path);
  // Reads the combination's fonts in place of those of the combination before it. Returns 0.
  virtual int IterateCombination(qel::XmlNode combination, CUtilsTtf& installed);
  // Adds the font to Fonts() when its face is installed; otherwise says that it is not.
  virtual void RegisterFontElement(qel::XmlNode font, CUtilsTtf* installed);
  virtual DevicePlatform GetDevicePlatform(DeviceType type);
  virtual void SetResourceAttribute(std::u16string_view name, std::u16string_view value,
                                    CHalvornFont* resource);
  // NAME, DEVICE_TYPE (256 stands for 8) and BUILD; attributes it lacks keep the values of
  // the combination before it. Returns the number of attributes.
  virtual std::uint32_t GetAttributeCombination(qel::XmlNode combination);
  virtual std::uint32_t GetAttrFont(qel::XmlNode font, CHalvornFont& resource);

  const std::vector<DeviceFontEntry>& Fonts() const { return m_fonts; }
  bool Rebuilt() const { return m_rebuilt; }
  std::int32_t GetBuild() const { return m_build; }
  const std::u16string& GetCombinationName() const { return m_name; }
  DeviceType GetDeviceType() const { return m_deviceType; }

 private:
  ProjectFontsRead WalkDocument(const qel::XmlDocument& document);

  std::int32_t m_build = 0;
  std::u16string m_name;
  DeviceType m_deviceType = 0;
  std::vector<DeviceFontEntry> m_fonts;  // what the list is to hold
  bool m_walkFailed = false;
  bool m_rebuilt = false;
};

}  // namespace elev
