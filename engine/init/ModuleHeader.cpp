#include "engine/init/ModuleHeader.h"

#include <cstring>

void* GofModuleData(GofModuleHeader* header) {
  if (!header) return nullptr;
  if (header->entry) return header->entry;
  return reinterpret_cast<std::uint8_t*>(header) + sizeof(GofModuleHeader);
}

GofError RscRegisterModule(GofResourceTable* table, GofModuleHeader* header) {
  if (!header || header->match != kGofModuleMatch || header->self != header ||
      !std::memchr(header->name, 0, kGofModuleNameBytes))
    return kGofBadArgument;
  return RscInsert(table, GofResourceEntry{header->tag, header->id, header->subId, 0, header->name,
                                           GofModuleData(header), 0});
}
