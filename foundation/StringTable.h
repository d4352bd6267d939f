#pragma once
// The German texts of qel's user interface, by the ids of its string table.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace qel {

// The text of a string id; empty when the table has no such id.
std::u16string LoadQelString(uint32_t id);
bool HasQelString(uint32_t id);

// The texts of another user-interface language, in front of the built-in German ones for
// the ids they hold; none: German alone. Set on the user-interface thread only.
using QelStringCatalogue = std::map<uint32_t, std::u16string>;
void SetQelStringCatalogue(std::shared_ptr<const QelStringCatalogue> catalogue);

// Ids that occur more than once in the table (a build fault; the tests look at it).
size_t CountDuplicateQelStrings();

}  // namespace qel
