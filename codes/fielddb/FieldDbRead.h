#pragma once
// Reading one field database file and the messages that name it, for the readers of both
// kinds of file; FieldDbFiles chooses the reader.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/XmlWrapper.h"

// Messages that name a field database file that gives no variables.
inline constexpr std::uint32_t kIdsFieldDbMissing = 10760;
inline constexpr std::uint32_t kIdsFieldDbEmpty = 10761;

enum class FieldDbRead { kMissing, kDamaged, kRead };
// Loads the file into a document and hands it to `walk`. A missing file and one that does
// not parse are shown, naming the file.
FieldDbRead ReadFieldDbFile(qel::CXmlWrapper& reader, const std::u16string& path,
                            const std::function<void(const qel::XmlNode&)>& walk);

// One message, naming the file, for a file that is missing or gave no variables.
void ShowFieldDbMissing(std::u16string_view path);
void ShowFieldDbEmpty(std::u16string_view path);
