#include "engine/gr/GrDevice.h"

#include <cstring>

#include "engine/gr/GrBits.h"
#include "engine/gr/GrFill.h"
#include "engine/init/GofInit.h"
#include "engine/init/Rsc.h"
#include "engine/init/Trace.h"
#include "engine/mem/Mem.h"

namespace {

constexpr GofResourceTag kTagGrpd = GofTag("GRPD");
constexpr GofResourceTag kTagGrdf = GofTag("GRDF");
constexpr GofResourceTag kTagWeba = GofTag("WEBA");

struct GrManager {
  GofListNode* devices;
  GrDevice* default1000;
  GrDevice* default0;
  const void* webaHook;  // taken at start; nothing here calls it
};
GrManager g_mgr{};

// "LCD-GH": 640 x 610 dots. With the print manager's first flag word 0 every row carries
// a 2-byte left and a 4-byte right margin.
constexpr int kLcdRows = 610;
constexpr std::int16_t kLcdWidth = 640;

GofError LcdSetup(std::uint16_t, GrDevice* d) {
  const bool margins = PrMgrFlags()[0] == 0;
  const int rowBytes = margins ? 86 : 80;
  const int offset = margins ? 2 : 0;
  void* p = nullptr;
  if (MemCalloc(0, static_cast<std::size_t>(kLcdRows) * rowBytes, &p) != kGofOk)
    return kGofNoDeviceMemory;
  d->storage = p;
  d->bits = static_cast<std::uint8_t*>(p) + offset;
  d->bitsSize = static_cast<std::size_t>(kLcdRows) * rowBytes - offset;
  d->stride = static_cast<std::int16_t>(rowBytes);
  d->bounds = GofRect{0, 0, kLcdWidth, kLcdRows};
  d->bitsPerPixel = 1;
  d->resH = d->resV = PrMgrFlags()[1] != 0 ? 125 : 133;
  return kGofOk;
}

void LcdRelease(GrDevice* d) {
  // The buffer is freed from where it was allocated, not from the bits behind the margin.
  MemFree(0, d->storage);
  d->storage = nullptr;
  d->bits = nullptr;
}

GrDescription g_lcd = {LcdSetup, LcdRelease, nullptr, {0, 0}, {0, 0}, 0x10, 2,
                       kGrLcdDeviceId, 0, "LCD-GH         ", 0, 0};

GrFuncTable g_grdf0 = {GrPlotPoint, nullptr,       GrPatternRect, GrDashedLine, nullptr, nullptr,
                       nullptr,     GrPolygonFill, nullptr,       GrSpanFill,   {}};

void FreeBits(GrDevice* d) {
  if (d->description && d->description->setup) {
    if (d->description->release) d->description->release(d);
  } else {
    MemFree(0, d->storage);
  }
  d->storage = nullptr;
  d->bits = nullptr;
}

GofError OwnBits(GrDevice* d) {
  const GrDescription* desc = d->description;
  std::int32_t w = desc->bottomRight.x - desc->topLeft.x;
  std::int32_t h = desc->bottomRight.y - desc->topLeft.y;
  if (w <= 0 || h <= 0) return kGofBadBitmap;
  d->bounds = GofRect{desc->topLeft.x, desc->topLeft.y, desc->bottomRight.x, desc->bottomRight.y};
  std::int32_t stride = d->bitsPerPixel == 8 ? w : (w + 15) / 16 * 2;
  if (stride > 0x7FFF) return kGofBadBitmap;
  d->stride = static_cast<std::int16_t>(stride);
  d->bitsSize = static_cast<std::size_t>(h) * stride;
  void* p = nullptr;
  if (MemCalloc(0, d->bitsSize, &p) != kGofOk) return kGofNoDeviceMemory;
  d->storage = p;
  d->bits = static_cast<std::uint8_t*>(p);
  return kGofOk;
}

bool BitmapSound(const GrDevice* d) {
  std::int32_t w = d->bounds.x1 - d->bounds.x0;
  std::int32_t h = d->bounds.y1 - d->bounds.y0;
  if (!d->bits || w <= 0 || h <= 0 || w > kGrMaxDots || h > kGrMaxDots) return false;
  if (d->bitsPerPixel != 1 && d->bitsPerPixel != 8) return false;
  return grbits::Fits(d->bitsSize, d->stride, w, h, d->bitsPerPixel);
}

}  // namespace

GofError GrDeviceCreate(const GrDescription* description, GrDevice** device) {
  if (device) *device = nullptr;
  if (!description || !device) return kGofBadArgument;
  void* p = nullptr;
  if (MemCalloc(0, sizeof(GrDevice), &p) != kGofOk) return kGofNoDeviceMemory;
  GrDevice* d = static_cast<GrDevice*>(p);
  d->link.id = description->deviceId;
  d->mark = kGrDeviceMark;
  d->description = description;
  d->funcs = &g_grdf0;
  if (description->grdfId != 0) {
    void* table = nullptr;
    if (RscFindAny(kTagGrdf, description->grdfId, &table) == kGofOk && table)
      d->funcs = static_cast<const GrFuncTable*>(table);
  }
  d->bitsPerPixel = description->colorCount > 2 ? 8 : 1;
  d->colorCount = d->bitsPerPixel == 8 ? description->colorCount : 2;
  d->flags = description->flags | (description->deviceId != kGrSpecialDeviceId ? kGrFlagNotSpecial : 0);
  d->resH = description->resH;
  d->resV = description->resV;
  d->dashMask = 0xFFFF;
  GofError err = description->setup ? description->setup(description->deviceId, d) : OwnBits(d);
  if (err == kGofOk && !BitmapSound(d)) err = kGofBadBitmap;
  if (err != kGofOk) {
    FreeBits(d);
    MemFree(0, d);
    return err;
  }
  TasLock();
  d->link.next = g_mgr.devices;
  g_mgr.devices = &d->link;
  TasUnlock();
  *device = d;
  return kGofOk;
}

GofError GrDeviceDelete(GrDevice* device) {
  if (!device) return kGofOk;
  ListUnlink(&g_mgr.devices, &device->link);
  TasLock();
  if (g_mgr.default1000 == device) g_mgr.default1000 = nullptr;
  if (g_mgr.default0 == device) g_mgr.default0 = nullptr;
  TasUnlock();
  FreeBits(device);
  device->mark = 0;
  MemFree(0, device);
  return kGofOk;
}

GofError GrDeviceFind(std::uint16_t id, GrDevice** device) {
  GofListNode* n = ListFind(g_mgr.devices, id);
  if (device) *device = reinterpret_cast<GrDevice*>(n);
  return n ? kGofOk : kGofUnknownGraphicsDevice;
}

GrDevice* GrDefaultDevice(std::uint16_t deviceClass) {
  if (deviceClass == 0x1000) return g_mgr.default1000;
  if (deviceClass == 0) return g_mgr.default0;
  return nullptr;
}

GrDescription* GrBuiltinDescription() { return &g_lcd; }
GrFuncTable* GrBuiltinFuncTable() { return &g_grdf0; }

GofError GrMgrInit() {
  GrMgrExit();
  g_mgr = GrManager{};
  void* hook = nullptr;
  if (RscFindNth(kTagWeba, 0, &hook) == kGofOk) g_mgr.webaHook = hook;
  GofError result = kGofOk;
  void* data = nullptr;
  for (int i = 0; RscFindNth(kTagGrpd, i, &data) == kGofOk; ++i) {
    GrDevice* d = nullptr;
    GofError err = GrDeviceCreate(static_cast<const GrDescription*>(data), &d);
    if (err != kGofOk) {
      GofTraceError(err);
      result = err;
      continue;
    }
    std::uint16_t cls = d->link.id & kGrClassMask;
    if (cls == 0x1000 && !g_mgr.default1000) g_mgr.default1000 = d;
    if (cls == 0 && !g_mgr.default0) g_mgr.default0 = d;
  }
  return result;
}

GofError GrMgrExit() {
  while (g_mgr.devices) GrDeviceDelete(reinterpret_cast<GrDevice*>(g_mgr.devices));
  g_mgr = GrManager{};
  return kGofOk;
}

