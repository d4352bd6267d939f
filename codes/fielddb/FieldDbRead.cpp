#include "codes/fielddb/FieldDbRead.h"

#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"

namespace {

void ShowNamingFile(std::uint32_t stringId, std::u16string_view path) {
  std::u16string text = qel::LoadQelString(stringId);
  const std::size_t at = text.find(u"%1");
  if (at != std::u16string::npos) text.replace(at, 2, path);
  qel::QelAppMessageBox(text, qel::MB_OK | qel::MB_ICONERROR);
}

}  // namespace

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
