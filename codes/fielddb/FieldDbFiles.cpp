#include "codes/fielddb/FieldDbFiles.h"

#include "codes/fielddb/XmlFieldDb.h"
#include "codes/fielddb/XmlZdfFields.h"
#include "foundation/DataFolder.h"
#include "foundation/DefaultAttributes.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

namespace {

constexpr char16_t kDatabaseFolder[] = u"database";

void ShowNamingFile(std::uint32_t stringId, std::u16string_view path) {
  std::u16string text = qel::LoadQelString(stringId);
  const std::size_t at = text.find(u"%1");
  if (at != std::u16string::npos) text.replace(at, 2, path);
  qel::QelAppMessageBox(text, qel::MB_OK | qel::MB_ICONERROR);
}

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

FieldDbRead ReadFieldDbFile(qel::CXmlWrapper& reader, const std::u16string& path,
                            const std::function<void(const qel::XmlNode&)>& walk) {
  if (!reader.FileExists(path)) {
    ShowFieldDbMissing(path);
    return FieldDbRead::kMissing;
  }
  try {
    qel::XmlDocument document = qel::XmlDocument::Create();
    if (document && document.Load(qel::Utf16ToUtf8(path))) {
      walk(document);
      return FieldDbRead::kRead;
    }
    reader.CheckDocError(document);
  } catch (...) {
  }
  return FieldDbRead::kDamaged;
}

void ShowFieldDbMissing(std::u16string_view path) { ShowNamingFile(kIdsFieldDbMissing, path); }

void ShowFieldDbEmpty(std::u16string_view path) { ShowNamingFile(kIdsFieldDbEmpty, path); }
