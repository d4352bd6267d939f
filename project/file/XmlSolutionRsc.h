#pragma once
// CXmlSolutionRsc: the project file with the device files of its logos and fonts inside, as
// "FILE" elements (size, chunk counts, MD5 and base64 chunks of 256 bytes). Projects are
// always saved this way; a file of build 147 or later is opened into new working folders that
// receive the embedded files. The character-size table is not embedded (the folder's build
// makes it anew), but one that a file carries is taken.
#include <cstdint>
#include <string>
#include <string_view>

#include "project/file/XmlSolution.h"

// The attributes of one "FILE" element.
struct EmbeddedFileAttrs {
  std::u16string name;
  std::uint32_t size = 0;
  std::uint32_t parts = 0;
  std::uint32_t partSize = 0;
  std::u16string md5;
};

// Files of this build on carry their resource files.
inline constexpr std::int32_t kEmbeddedFilesBuild = 147;

class CXmlSolutionRsc : public CXmlSolution {
 public:
  std::unique_ptr<CCombination> IterateCombination(qel::XmlNode element, const std::u16string& rscPath) override;
  CHalvornResource* CreateFont(qel::XmlNode element, CCombination* combination) override;
  CHalvornResource* CreateLogo(qel::XmlNode element, CCombination* combination) override;
  void AddLogo(qel::XmlNode element, CHalvornLogo* logo) override;
  void AddFont(qel::XmlNode element, CHalvornFont* font) override;

  // Embeds the file as a "FILE" child; false when it cannot be read whole (nothing written).
  virtual bool AddFile(qel::XmlNode element, const std::u16string& path);
  // Writes every sound embedded file among the element's children into the folder and hands
  // its bytes to the resource. A file whose name is not the plain device file name of its
  // kind, whose counts do not fit its data or whose digest differs is skipped; a resource that
  // gets none of its files so keeps no file name and is noted as damaged.
  virtual void GetFile(qel::XmlNode element, const std::u16string& folder, CHalvornResource* resource);
  // The number of the element's attributes.
  virtual std::uint32_t GetAttrFile(qel::XmlNode element, EmbeddedFileAttrs& attrs);
  // 32 upper-case hexadecimal digits.
  static std::u16string GetMd5Hex(const std::uint8_t* bytes, std::size_t length);

 protected:
  // The whole data of one FILE element, checked; false when it is not sound.
  virtual bool ReadFile(qel::XmlNode file, const EmbeddedFileAttrs& attrs, std::vector<std::uint8_t>& bytes);
  // Reports a resource file that could not be embedded.
  void ReportMissing(const std::u16string& path, std::u16string_view what, const CHalvornResource* r);
  // The embedded files of a logo or font just read (none when it was refused).
  CHalvornResource* TakeFiles(qel::XmlNode element, CCombination* combination, CHalvornResource* resource);
};
