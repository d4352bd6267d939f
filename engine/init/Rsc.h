#pragma once
// The resource table: every engine part finds graphics devices, character-size lists,
// modules, fonts, logos and regions here by a four-character tag and a number.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"

using GofResourceTag = std::uint32_t;

// 'CODE' is 0x434F4445: the first letter is the most significant byte.
constexpr GofResourceTag GofTag(const char (&s)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[3]));
}

inline constexpr GofResourceTag kTagZgra = GofTag("ZGRA");
inline constexpr GofResourceTag kTagFont = GofTag("FONT");
inline constexpr GofResourceTag kTagIcon = GofTag("ICON");
inline constexpr GofResourceTag kTagRgn = GofTag("RGN ");

inline constexpr std::uint8_t kRscOwned = 0x01;  // the engine frees the data at GofExit
inline constexpr std::uint16_t kRscAnySubId = 0xFFFF;

struct GofResourceEntry {
  GofResourceTag tag;  // 0: the entry is free
  std::uint16_t id;
  std::uint8_t subId;
  std::uint8_t flags;
  const char* name;    // null when registered without a module header
  void* data;
  std::size_t size;    // bytes of data when known (loaded files), 0 otherwise
};

struct GofResourceTable {
  std::uint32_t mark;
  std::uint16_t range;
  std::uint16_t flags;
  GofResourceTable* next;
  GofResourceEntry* entries;
  std::uint16_t used;
  std::uint16_t capacity;
  std::uint16_t nextInsert;
  std::uint16_t highWater;  // one past the highest entry ever filled
};

// The resource manager record, kept in the system record's slot 200.
struct GofRscManager {
  std::uint16_t word0;
  std::uint16_t word1;
  std::uint32_t mark;
  GofResourceTable* head;  // newest table first
  std::uint16_t tables;
};

inline constexpr std::uint16_t kRscStartCapacity = 500;
inline constexpr std::uint16_t kRscStartStorage = 640;

// Resets the manager record (no tables) and keeps it in slot 200.
GofError RscMgrInit();
GofRscManager* RscManager();
// The start-up table of GofRscInit.
GofResourceTable* RscStartTable();
// Its entry storage (640 entries).
GofResourceEntry* RscStartEntries();

// Fills the header, clears capacity entries and links the table at the head of the list.
// Resource headers in the program image are not scanned: built-ins are registered.
GofError RscTableInit(GofResourceTable* table, std::uint16_t range, std::uint16_t flags,
                      std::uint16_t capacity, GofResourceEntry* entries);
GofError RscRegister(GofResourceTable* table, GofResourceTag tag, std::uint16_t id,
                     std::uint8_t subId, void* data);
// 256 when the table is full or no free entry lies at or after the insertion index.
GofError RscInsert(GofResourceTable* table, const GofResourceEntry& entry);

// Newest registration first; sub-id 0xFFFF matches any. 251 and null when absent.
GofError RscFindInTable(GofResourceTable* table, GofResourceTag tag, std::uint16_t id,
                        std::uint16_t subId, GofResourceEntry** entry);
GofError RscFindEntry(GofResourceTag tag, std::uint16_t id, std::uint16_t subId,
                      GofResourceEntry** entry);
GofError RscFindEntryAny(GofResourceTag tag, std::uint16_t id, GofResourceEntry** entry);
GofError RscFind(GofResourceTag tag, std::uint16_t id, std::uint16_t subId, void** data);
GofError RscFindAny(GofResourceTag tag, std::uint16_t id, void** data);
// The data and its length in bytes (0 when unknown).
GofError RscFindSized(GofResourceTag tag, std::uint16_t id, const void** data, std::size_t* size);
void* RscGet(GofResourceTag tag, std::uint16_t id);

// A resource reference held by a field: either a resource number or a data address. The
// two are kept apart; a number never stands for an address here.
struct GofRscRef {
  std::uint32_t number;
  const void* address;  // non-null: the data itself
};
inline GofRscRef RscRefNumber(std::uint32_t n) { return GofRscRef{n, nullptr}; }
inline GofRscRef RscRefAddress(const void* p) { return GofRscRef{0, p}; }
// An address is given back unchanged; a number is looked up as an id. Numbers from
// 0x8000 to 0xFFFF7FFF stood for addresses on the device and find nothing here (251).
GofError RscResolve(GofResourceTag tag, GofRscRef reference, const void** data);

// The index-th (0-based) entry with the tag; 250 for a negative index, 251 when fewer.
GofError RscFindNthInTable(GofResourceTable* table, GofResourceTag tag, int index,
                           GofResourceEntry** entry);
GofError RscFindNthEntry(GofResourceTag tag, int index, GofResourceEntry** entry);
GofError RscFindNth(GofResourceTag tag, int index, void** data);

// Loads the files named in folder/resource.inf. 0, or 256 when the table filled up.
GofError RscLoadList(const char* folder);
// Frees the data of every owned entry and clears those entries, in every table.
GofError RscFreeLoaded();

// Records of a character-size list up to its terminator (first word negative) or the end
// of its bytes, whichever comes first.
std::size_t RscZgraRecordCount(const void* data, std::size_t size);
inline constexpr std::size_t kZgraRecordBytes = 28;
