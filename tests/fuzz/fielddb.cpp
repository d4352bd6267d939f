// Field database XML (the layout fields of each device type) and the ZDF field list, read
// into one field database as the designer reads them at start.
#include "codes/fielddb/DbLayoutFields.h"
#include "codes/fielddb/XmlFieldDb.h"
#include "codes/fielddb/XmlZdfFields.h"
#include "foundation/DeviceType.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  const std::u16string path = fuzz::Path16(fuzz::WriteFile("fields.xml", data, size));
  CDbLayoutFields db;
  for (DeviceType type : {kDeviceQo, kDeviceVy, kDeviceLabelPrinter, kDeviceRy}) CXmlFieldDb(&db, type).Load(path);
  CXmlZdfFields(&db).Load(path);
  return 0;
}
