#include "codes/structures/CurrentDeviceType.h"

namespace {
const CCurrentDeviceType* g_source = nullptr;
}

void SetCurrentDeviceTypeSource(const CCurrentDeviceType* source) { g_source = source; }

DeviceType CurrentDeviceType() { return g_source ? g_source->GetCurrentDeviceType() : 0; }
