#pragma once
// CXmlFieldData: the "DATA" element in which label XML and project files keep the device
// content of a layout field or of a device variable, for every layout-field kind. Numbers are
// unsigned decimal ("%u") of the value widened with its sign; the byte strings of barcodes
// travel twice, as readable text and exactly as hexadecimal bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "devfield/fielddata/GofLayFieldData.h"
#include "devfield/text/DeviceCodePages.h"
#include "foundation/DeviceType.h"
#include "foundation/XmlWrapper.h"

class CXmlFieldData : public qel::CXmlWrapper {
 public:
  CXmlFieldData() = default;
  ~CXmlFieldData() override = default;

  // The label being read: its device type and font page give barcode characters above
  // U+00FF their bytes.
  virtual void SetDeviceType(DeviceType type) { m_deviceType = type; }
  // "GOF" or "UTF-8": how the texts of the element were stored.
  virtual void SetEncoding(const std::u16string& encoding) { m_encoding = encoding; }
  virtual void SetFontPage(FontPage page) { m_fontPage = page; }
  // Every LF, alone or after a CR, becomes CR LF; with "GOF" the text also passes through
  // UTF-8 and back.
  virtual std::u16string ConvertText(std::u16string_view text) const;
  // Appends "DATA" with the attributes of the kind; none for no parent or no data.
  // `codeStructure` is a barcode's code-structure number.
  virtual qel::XmlNode AddFieldData(qel::XmlNode parent, std::int32_t kind, const CGofLayFieldData* data,
                                    std::uint32_t codeStructure);
  // Fills the data from the element's attributes (names ignoring case); missing attributes
  // leave it as it was. In a preview, texts are read only for a text field whose caller asks
  // for them. A barcode's code-structure number goes to `codeStructure` when given.
  virtual void GetAttrFieldData(qel::XmlNode element, std::int32_t kind, CGofLayFieldData* data,
                                bool textsInPreview, std::uint32_t* codeStructure);

  const std::u16string& GetEncoding() const { return m_encoding; }

 private:
  void AddCode(qel::XmlNode element, const CGofLayFieldData* data, std::uint32_t codeStructure);
  void ReadCode(qel::XmlNode element, CGofLayFieldData* data, std::uint32_t* codeStructure);
  void ReadTexts(const qel::XmlNode& element, CGofLayFieldTextBase* data);
  void ReadTimeAndText(const qel::XmlNode& element, CGofLayFieldData* data);

  std::u16string m_encoding = u"GOF";
  DeviceType m_deviceType = 0;
  FontPage m_fontPage = 0;
};

// An attribute value as an unsigned decimal number (ParseUnsigned32: a minus negates modulo
// 2^32, no digits give 0, an overflow 4294967295), cut to the target's width. Always true.
bool VariantToULong(std::u16string_view value, std::uint32_t* target);
bool VariantToUShort(std::u16string_view value, std::uint16_t* target);
bool VariantToByte(std::u16string_view value, std::uint8_t* target);
