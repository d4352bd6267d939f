#include "codes/fielddb/FieldDbFiles.h"

#include "codes/fielddb/XmlFieldDb.h"
#include "codes/fielddb/XmlZdfFields.h"
#include "foundation/DataFolder.h"
#include "foundation/DefaultAttributes.h"

namespace {

constexpr char16_t kDatabaseFolder[] = u"database";

}  // namespace

std::u16string FieldDbFilePath(std::u16string_view name) {
  const std::u16string& appPath = qel::QelGetDefaults().AppPath;
  std::u16string folder = appPath.empty() ? qel::GetDataFolder() : appPath;
  return folder + u'/' + kDatabaseFolder + u'/' + std::u16string(name);
}

std::u16string FieldDbPathFor(DeviceType type) {
  return FieldDbFilePath(type == kDeviceRy ? kRyFieldFileName : kFieldDbFileName);
}

bool LoadFieldDatabase(CDbLayoutFields& db, DeviceType type) {
  const std::u16string path = FieldDbPathFor(type);
  if (type == kDeviceRy) return CXmlZdfFields(&db).Load(path);
  return CXmlFieldDb(&db, type).Load(path);
}
