#pragma once
// The field database files that ship with the program, in the "database" folder of the
// application path, and how a combination's variable database is filled from them.
#include <functional>
#include <string>
#include <string_view>

#include "codes/fielddb/DbLayoutFields.h"
#include "foundation/DeviceType.h"
#include "foundation/XmlWrapper.h"

inline constexpr char16_t kFieldDbFileName[] = u"fenar.xml";      // every family but Ry
inline constexpr char16_t kRyFieldFileName[] = u"zdffields.xml";  // Ry terminals
inline constexpr char16_t kRyVarListFileName[] = u"ryvarlist.txt";

// Messages that name a field database file that gives no variables.
inline constexpr std::uint32_t kIdsFieldDbMissing = 10760;
inline constexpr std::uint32_t kIdsFieldDbEmpty = 10761;

// "<AppPath>/database/<name>"; the data folder when the defaults have not been loaded.
std::u16string FieldDbFilePath(std::u16string_view name);
// The file that holds the variables of a device type: the Ry field file for Ry, else the
// field database file.
std::u16string FieldDbPathFor(DeviceType type);

// Fills `db` from the file of `type` as a combination does; true when it gave variables.
// A missing or damaged file has been shown to the user, naming it, when this returns false.
bool LoadFieldDatabase(CDbLayoutFields& db, DeviceType type);

enum class FieldDbRead { kMissing, kDamaged, kRead };
// Loads the file into a document and hands it to `walk`. A missing file and one that does
// not parse are shown, naming the file.
FieldDbRead ReadFieldDbFile(qel::CXmlWrapper& reader, const std::u16string& path,
                            const std::function<void(const qel::XmlNode&)>& walk);

// One message, naming the file, for a file that is missing or gave no variables.
void ShowFieldDbMissing(std::u16string_view path);
void ShowFieldDbEmpty(std::u16string_view path);
