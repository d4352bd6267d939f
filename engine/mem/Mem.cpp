#include "engine/mem/Mem.h"

#include <cstdlib>
#include <cstring>

#include "engine/init/Trace.h"

namespace {

std::size_t g_live = 0;

void TraceAlloc(const char* label, std::size_t length, void* address, GofError err) {
  GofTrace("%s", label);
  GofTrace("len=%08.8ld (0x%08.8lx) ", static_cast<long>(length), static_cast<unsigned long>(length));
  GofTrace("addr=%08.8lx ", reinterpret_cast<unsigned long>(address));
  GofTrace("err=%04.4x ", err);
  TrcFlush(nullptr);
}

GofError Allocate(const char* label, std::size_t length, bool zeroed, void** address) {
  // The runtime's heap gives a block for length 0 as well; so do we.
  void* p = zeroed ? std::calloc(length ? length : 1, 1) : std::malloc(length ? length : 1);
  GofError err = p ? kGofOk : kGofOutOfMemory;
  if (p) ++g_live;
  if (address) *address = p;
  TraceAlloc(label, length, p, err);
  return err;
}

}  // namespace

GofError MemAlloc(std::uint16_t, std::size_t length, void** address) {
  return Allocate("\nMemAlloc  : ", length, false, address);
}

GofError MemIAlloc(std::uint16_t, std::size_t length, void** address) {
  return Allocate("\nMemIAlloc  : ", length, false, address);
}

GofError MemCalloc(std::uint16_t, std::size_t length, void** address) {
  return Allocate("\nMemCalloc  : ", length, true, address);
}

GofError MemRealloc(std::uint16_t, std::size_t length, void* old, void** address) {
  void* p = std::realloc(old, length ? length : 1);
  GofError err = p ? kGofOk : kGofOutOfMemory;
  if (p && !old) ++g_live;
  GofTrace("\nMemRealloc : ");
  GofTrace("len=%08.8ld (0x%08.8lx) ", static_cast<long>(length), static_cast<unsigned long>(length));
  GofTrace("addr=%08.8lx ", reinterpret_cast<unsigned long>(address));
  GofTrace("addr=%08.8lx ", reinterpret_cast<unsigned long>(p));
  GofTrace("err=%04.4x ", err);
  TrcFlush(nullptr);
  if (address) *address = p;
  return err;
}

GofError MemFree(std::uint16_t, void* address) {
  GofTrace("\nMemFree    :");
  GofTrace("addr=%08.8lx ", reinterpret_cast<unsigned long>(address));
  TrcFlush(nullptr);
  if (address) {
    std::free(address);
    --g_live;
  }
  return kGofOk;
}

void MemRetire(void* address) {
  GofTrace("\nMemRetire  :");
  GofTrace("addr=%08.8lx ", reinterpret_cast<unsigned long>(address));
  TrcFlush(nullptr);
  if (address) --g_live;
}

std::size_t MemLiveBlocks() { return g_live; }

GofError LayMemAlloc(std::size_t length, void** address) {
  if (length == 0) {
    if (address) *address = nullptr;
    return kGofZeroOrNull;
  }
  return MemCalloc(0, length, address);
}

GofError LayMemFree(void* address) {
  if (!address) return kGofZeroOrNull;
  return MemFree(0, address);
}

GofError MemClear(std::size_t length, void* address) {
  if (length && address) std::memset(address, 0, length);
  return kGofOk;
}

GofError MemFill(std::size_t length, std::uint8_t byte, void* address) {
  if (length == 0) return kGofNothingToMove;
  if (byte == 0) return MemClear(length, address);
  if (address) std::memset(address, byte, length);
  return kGofOk;
}

GofError MemFillChecked(std::size_t length, std::uint8_t byte, void* address) {
  GofError err = MemFill(length, byte, address);
  return err == kGofNothingToMove ? kGofFillNothing : err;
}

GofError MemMove(std::size_t length, const void* source, void* destination) {
  if (length == 0 || source == destination) return kGofNothingToMove;
  std::memmove(destination, source, length);
  return kGofOk;
}

GofError MemCompare(std::size_t length, const void* a, const void* b) {
  const signed char* pa = static_cast<const signed char*>(a);
  const signed char* pb = static_cast<const signed char*>(b);
  for (std::size_t i = 0; i < length; ++i)
    if (pa[i] != pb[i]) return pa[i] < pb[i] ? kGofMemLower : kGofMemHigher;
  return kGofOk;
}

char* StrCopyEnd(char* destination, const char* source) {
  while ((*destination++ = *source++) != '\0') {
  }
  return destination;
}

GofError StrLength(const char* text, std::uint16_t* count) {
  if (count) *count = static_cast<std::uint16_t>(text ? std::strlen(text) : 0);
  return kGofOk;
}
