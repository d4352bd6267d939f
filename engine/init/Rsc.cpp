#include "engine/init/Rsc.h"

#include <cstring>

#include "engine/init/SysMgr.h"
#include "engine/mem/Mem.h"

namespace {

GofRscManager g_mgr;
GofResourceTable g_startTable;
GofResourceEntry g_startEntries[kRscStartStorage];

constexpr std::uint32_t kTableMark = GofTag("Vudo");
constexpr std::uint32_t kMgrMark = GofTag("RscM");

bool Matches(const GofResourceEntry& e, GofResourceTag tag, std::uint16_t id, std::uint16_t subId) {
  return e.tag == tag && e.id == id && (subId == kRscAnySubId || e.subId == subId);
}

}  // namespace

GofError RscMgrInit() {
  g_mgr = GofRscManager{3, 5, kMgrMark, nullptr, 0};
  return SysMgrSet(200, &g_mgr);
}

GofRscManager* RscManager() { return &g_mgr; }

GofResourceTable* RscStartTable() { return &g_startTable; }

GofError RscTableInit(GofResourceTable* table, std::uint16_t range, std::uint16_t flags,
                      std::uint16_t capacity, GofResourceEntry* entries) {
  if (!table || (!entries && capacity)) return kGofBadArgument;
  *table = GofResourceTable{kTableMark, range, flags, nullptr, entries, 0, capacity, 0, 0};
  for (std::uint16_t i = 0; i < capacity; ++i) entries[i] = GofResourceEntry{};
  table->next = g_mgr.head;
  g_mgr.head = table;
  ++g_mgr.tables;
  return kGofOk;
}

GofError RscInsert(GofResourceTable* table, const GofResourceEntry& entry) {
  if (!table || table->used >= table->capacity) return kGofRscTableFull;
  for (std::uint16_t i = table->nextInsert; i < table->capacity; ++i) {
    if (table->entries[i].tag != 0) continue;
    table->entries[i] = entry;
    ++table->used;
    if (table->highWater < i + 1) table->highWater = static_cast<std::uint16_t>(i + 1);
    table->nextInsert = static_cast<std::uint16_t>(i + 1);
    return kGofOk;
  }
  return kGofRscTableFull;
}

GofError RscRegister(GofResourceTable* table, GofResourceTag tag, std::uint16_t id,
                     std::uint8_t subId, void* data) {
  return RscInsert(table, GofResourceEntry{tag, id, subId, 0, nullptr, data, 0});
}

GofError RscFindInTable(GofResourceTable* table, GofResourceTag tag, std::uint16_t id,
                        std::uint16_t subId, GofResourceEntry** entry) {
  if (entry) *entry = nullptr;
  if (!table) return kGofRscNotFound;
  // Entries freed by RscFreeLoaded can leave gaps above "used"; the high-water index
  // bounds every entry ever filled.
  for (int i = static_cast<int>(table->highWater) - 1; i >= 0; --i) {
    if (Matches(table->entries[i], tag, id, subId)) {
      if (entry) *entry = &table->entries[i];
      return kGofOk;
    }
  }
  return kGofRscNotFound;
}

GofError RscFindEntry(GofResourceTag tag, std::uint16_t id, std::uint16_t subId,
                      GofResourceEntry** entry) {
  for (GofResourceTable* t = g_mgr.head; t; t = t->next)
    if (RscFindInTable(t, tag, id, subId, entry) == kGofOk) return kGofOk;
  if (entry) *entry = nullptr;
  return kGofRscNotFound;
}

GofError RscFindEntryAny(GofResourceTag tag, std::uint16_t id, GofResourceEntry** entry) {
  return RscFindEntry(tag, id, kRscAnySubId, entry);
}

GofError RscFind(GofResourceTag tag, std::uint16_t id, std::uint16_t subId, void** data) {
  GofResourceEntry* e = nullptr;
  GofError err = RscFindEntry(tag, id, subId, &e);
  if (data) *data = e ? e->data : nullptr;
  return err;
}

GofError RscFindAny(GofResourceTag tag, std::uint16_t id, void** data) {
  return RscFind(tag, id, kRscAnySubId, data);
}

GofError RscFindSized(GofResourceTag tag, std::uint16_t id, const void** data, std::size_t* size) {
  GofResourceEntry* e = nullptr;
  GofError err = RscFindEntryAny(tag, id, &e);
  if (data) *data = e ? e->data : nullptr;
  if (size) *size = e ? e->size : 0;
  return err;
}

void* RscGet(GofResourceTag tag, std::uint16_t id) {
  void* data = nullptr;
  RscFindAny(tag, id, &data);
  return data;
}

GofError RscResolve(GofResourceTag tag, GofRscRef reference, const void** data) {
  if (reference.address) {
    if (data) *data = reference.address;
    return kGofOk;
  }
  if (data) *data = nullptr;
  std::uint32_t n = reference.number;
  if (n > 0x7FFF && n < 0xFFFF8000u) return kGofRscNotFound;
  void* found = nullptr;
  GofError err = RscFindAny(tag, static_cast<std::uint16_t>(n), &found);
  if (data) *data = found;
  return err;
}

GofError RscFindNthInTable(GofResourceTable* table, GofResourceTag tag, int index,
                           GofResourceEntry** entry) {
  if (entry) *entry = nullptr;
  if (index < 0) return kGofNegativeIndex;
  if (!table) return kGofRscNotFound;
  for (std::uint16_t i = 0; i < table->highWater; ++i) {
    if (table->entries[i].tag != tag) continue;
    if (index-- == 0) {
      if (entry) *entry = &table->entries[i];
      return kGofOk;
    }
  }
  return kGofRscNotFound;
}

GofError RscFindNthEntry(GofResourceTag tag, int index, GofResourceEntry** entry) {
  if (entry) *entry = nullptr;
  if (index < 0) return kGofNegativeIndex;
  // The index runs on across the tables, newest first.
  for (GofResourceTable* t = g_mgr.head; t; t = t->next) {
    int inTable = 0;
    for (std::uint16_t i = 0; i < t->highWater; ++i)
      if (t->entries[i].tag == tag) ++inTable;
    if (index < inTable) return RscFindNthInTable(t, tag, index, entry);
    index -= inTable;
  }
  return kGofRscNotFound;
}

GofError RscFindNth(GofResourceTag tag, int index, void** data) {
  GofResourceEntry* e = nullptr;
  GofError err = RscFindNthEntry(tag, index, &e);
  if (data) *data = e ? e->data : nullptr;
  return err;
}

GofError RscFreeLoaded() {
  for (GofResourceTable* t = g_mgr.head; t; t = t->next) {
    for (std::uint16_t i = 0; i < t->highWater; ++i) {
      GofResourceEntry& e = t->entries[i];
      if (e.tag == 0 || !(e.flags & kRscOwned)) continue;
      MemFree(0, e.data);
      e = GofResourceEntry{};
      --t->used;
      // Let a later insertion reuse the freed entry.
      if (i < t->nextInsert) t->nextInsert = i;
    }
  }
  return kGofOk;
}

std::size_t RscZgraRecordCount(const void* data, std::size_t size) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  std::size_t n = 0;
  if (!p) return 0;
  while ((n + 1) * kZgraRecordBytes <= size) {
    std::int16_t first = static_cast<std::int16_t>(p[n * kZgraRecordBytes] |
                                                   (p[n * kZgraRecordBytes + 1] << 8));
    if (first < 0) break;
    ++n;
  }
  return n;
}

static_assert(sizeof(g_startEntries) / sizeof(g_startEntries[0]) == kRscStartStorage);
GofResourceEntry* RscStartEntries() { return g_startEntries; }
