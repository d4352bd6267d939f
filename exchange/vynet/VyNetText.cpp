#include "exchange/vynet/VyNetText.h"

#include "devfield/text/DeviceText.h"
#include "foundation/TextConv.h"
#include "label/LayoutAttrs.h"

namespace qel {

namespace {

bool TravelsAsUtf8(DeviceType type) {
  return type == kDeviceTzaChina || type == kDeviceTzaKorea || type == kDeviceTzaThailand;
}

// The page of the family's character set. A Ry label stores a choice of its own list, which
// is no page of the Ry set (choices 4 and 5 lie beyond it); the engine's page is.
FontPage SetPage(const CLayoutAttrs& label) { return static_cast<FontPage>(label.GetFontpage(false)); }

std::string_view UpToZero(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

}  // namespace

std::string VyNetTextToBytes(std::u16string_view text, const CLayoutAttrs* label, bool* allMapped) {
  std::string bytes;
  bool mapped = true;
  if (!label) {
    bytes = Utf16ToCp1252(text);
    mapped = Cp1252ToUtf16(bytes) == text;
  } else if (TravelsAsUtf8(label->DEVICE_TYPE)) {
    bytes = Utf16ToUtf8(text);
  } else {
    mapped = UnicodeToDeviceText(text, label->DEVICE_TYPE, SetPage(*label), &bytes);
  }
  if (allMapped) *allMapped = mapped;
  return bytes;
}

std::u16string VyNetBytesToText(std::string_view bytes, const CLayoutAttrs* label) {
  bytes = UpToZero(bytes);
  if (!label) return Cp1252ToUtf16(bytes);
  if (TravelsAsUtf8(label->DEVICE_TYPE)) return Utf8ToUtf16(bytes);
  return DeviceTextToUnicode(label->DEVICE_TYPE, SetPage(*label), bytes);
}

}  // namespace qel
