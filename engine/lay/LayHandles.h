#pragma once
// The label and field records the engine handed out. A handle is used only while its record
// is live and was made since the engine's last start (GofGeneration): a handle kept over a
// restart, or one already freed, is refused with kGofBadHandle instead of being drawn or
// freed. Records still live when the engine stops are kept, unfreed, so that the allocator
// never gives their address to a record of a later start.
#include <cstdint>

enum class LayRecord : std::uint8_t { kLabel, kField };

void LayHandleAdd(LayRecord kind, const void* record);
// Live: added, not yet released, and of this kind.
bool LayHandleLive(LayRecord kind, const void* record);
// Forgets the handle and frees the record (MemFree), or keeps it while the engine stops.
void LayHandleRelease(LayRecord kind, void* record);
// While on (the layout manager's stop), released records are kept rather than freed.
void LayHandlesRetiring(bool on);
// Records kept by stops so far.
std::size_t LayHandlesRetired();
