// Device text: bytes of a device type and font page (the first two bytes) read as text and
// written back as device bytes.
#include <string>

#include "devfield/text/DeviceText.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const DeviceType type = data[0] % 10;
  const FontPage page = static_cast<FontPage>(static_cast<std::int8_t>(data[1]));
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::u16string text = DeviceTextToUnicode(type, page, bytes);
  std::string back;
  UnicodeToDeviceText(text, type, page, &back, nullptr);
  UnicodeToDeviceText(fuzz::Text16(data + 2, size - 2), type, page, &back, nullptr);
  return 0;
}
