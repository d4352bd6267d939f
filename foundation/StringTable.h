#pragma once
// The German texts of qel's user interface, by the ids of its string table.
#include <cstdint>
#include <string>

namespace qel {

// The text of a string id; empty when the table has no such id.
std::u16string LoadQelString(uint32_t id);
bool HasQelString(uint32_t id);

// Ids that occur more than once in the table (a build fault; the tests look at it).
size_t CountDuplicateQelStrings();

}  // namespace qel
