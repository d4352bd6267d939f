#include "engine/util/NatNames.h"

#include <cstring>
#include <iterator>

#include "engine/init/Rsc.h"

namespace {

constexpr const char* kNames[] = {
    // WONA
    "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag",
    // wona
    "So", "Mo", "Di", "Mi", "Do", "Fr", "Sa",
    // MONA
    "Januar", "Februar", "Maerz", "April", "Mai", "Juni", "Juli", "August", "September",
    "Oktober", "November", "Dezember",
    // mona, then the default patterns
    "Jan", "Feb", "Mae", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez",
    "%02t.%02m.%Y", "%2H:%02M",
    // SEPD
    ",", ".", ";", ""};

int GroupStart(std::uint32_t tag) {
  if (tag == GofTag("WONA")) return 0;
  if (tag == GofTag("wona")) return 7;
  if (tag == GofTag("MONA")) return 14;
  if (tag == GofTag("mona")) return 26;
  if (tag == GofTag("SEPD")) return 40;
  return -1;
}

}  // namespace

const char* NameText(std::uint32_t tag, std::uint16_t index) {
  int start = GroupStart(tag);
  if (start < 0) return nullptr;
  std::size_t slot = static_cast<std::size_t>(start) + index;
  return slot < std::size(kNames) ? kNames[slot] : nullptr;
}

GofError NameLookup(std::uint32_t tag, std::uint16_t index, GofTextRec* record) {
  const char* name = NameText(tag, index);
  if (!name || !record) return kGofRscNotFound;
  std::size_t len = std::strlen(name);
  if (record->buffer) {
    if (record->capacity == 0) return kGofBadArgument;
    if (len >= record->capacity) len = record->capacity - 1;
    std::memcpy(record->buffer, name, len);
    record->buffer[len] = '\0';
    record->text = record->buffer;
  } else {
    record->text = name;
  }
  record->length = static_cast<std::uint16_t>(len);
  return kGofOk;
}
