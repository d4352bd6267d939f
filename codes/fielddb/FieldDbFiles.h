#pragma once
// The field database files that ship with the program, in the "database" folder of the
// application path, and how a combination's variable database is filled from them.
#include <string>
#include <string_view>

#include "codes/fielddb/DbLayoutFields.h"
#include "codes/fielddb/FieldDbRead.h"
#include "foundation/DeviceType.h"

inline constexpr char16_t kFieldDbFileName[] = u"fenar.xml";      // every family but Ry
inline constexpr char16_t kRyFieldFileName[] = u"zdffields.xml";  // Ry terminals
inline constexpr char16_t kRyVarListFileName[] = u"ryvarlist.txt";

// "<AppPath>/database/<name>"; the data folder when the defaults have not been loaded.
std::u16string FieldDbFilePath(std::u16string_view name);
// The file that holds the variables of a device type: the Ry field file for Ry, else the
// field database file.
std::u16string FieldDbPathFor(DeviceType type);

// Fills `db` from the file of `type` as a combination does; true when it gave variables.
// A missing or damaged file has been shown to the user, naming it, when this returns false.
bool LoadFieldDatabase(CDbLayoutFields& db, DeviceType type);
