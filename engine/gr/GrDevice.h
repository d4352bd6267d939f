#pragma once
// Bitmap devices: one per bitmap the engine draws into, made from a description (GRPD
// resource) and linked into the graphics manager's device list.
#include <cstddef>
#include <cstdint>

#include "engine/GofError.h"
#include "engine/GofGeometry.h"
#include "engine/tas/TasLock.h"

struct GrContext;
struct GrDevice;
struct GrImage;
struct GrBitmap;

inline constexpr std::int16_t kGrDeviceMark = 3301;
inline constexpr std::uint16_t kGrLcdDeviceId = 4416;   // the built-in "LCD-GH"
inline constexpr std::uint16_t kGrClassMask = 0x7000;  // device class: id & 0x7000
inline constexpr std::uint32_t kGrFlagRefresh = 0x0001;  // refresh routine after drawing
inline constexpr std::uint32_t kGrFlagNotSpecial = 0x8000;  // every device but id 8962
inline constexpr std::uint16_t kGrSpecialDeviceId = 8962;
// Largest width or height of a bitmap: bitmap dots stay 16-bit values.
inline constexpr std::int32_t kGrMaxDots = 32767;

// The device function table (GRDF resource), 18 slots; the empty ones are null.
using GrPlotPointFn = GofError (*)(GrContext* gc, std::int16_t x, std::int16_t y);
// Bitmap dots, already clipped; the pattern is 16 words.
using GrPatternRectFn = GofError (*)(GrContext* gc, const GofRect* bitmapRect,
                                     const std::uint16_t* pattern, std::int16_t mode);
using GrDashedLineFn = GofError (*)(GrContext* gc, std::int16_t x, std::int16_t y);
using GrPolygonFillFn = GofError (*)(GrContext* gc, int n, const GofPoint* points,
                                     std::int16_t mode, const std::uint16_t* pattern);
// Image transfer of 8-bit devices (source rectangle, destination rectangle in bitmap dots).
using GrBlitFn = GofError (*)(GrContext* gc, const GrImage* src, const GrBitmap* dst,
                              const GofRect* srcRect, const GofRect* dstRect, int orFlag,
                              const GofRect* clip);
using GrSpanFillFn = GofError (*)(GrContext* gc, std::int16_t row, std::int16_t x0,
                                  std::int16_t x1, std::uint16_t word, std::int16_t mode);
using GrSlotFn = void (*)();

struct GrFuncTable {
  GrPlotPointFn plotPoint;      // slot 0
  GrSlotFn slot1;
  GrPatternRectFn patternRect;  // slot 2
  GrDashedLineFn dashedLine;    // slot 3
  GrSlotFn slot4, slot5, slot6;
  GrPolygonFillFn polygonFill;  // slot 7
  GrBlitFn blit;                // slot 8
  GrSpanFillFn spanFill;        // slot 9
  GrSlotFn slot10_17[8];
};

// Set-up fills bits, bitsSize, stride, bounds, bits per pixel and resolution; a non-zero
// result refuses the device. Release frees what set-up allocated.
using GrSetupFn = GofError (*)(std::uint16_t deviceId, GrDevice* device);
using GrReleaseFn = void (*)(GrDevice* device);
using GrRefreshFn = void (*)(GrDevice* device, int what, const GofRect* changed);

inline constexpr int kGrNameLength = 16;

// The GRPD resource.
struct GrDescription {
  GrSetupFn setup;
  GrReleaseFn release;
  GrRefreshFn refresh;
  GofPoint topLeft, bottomRight;  // bounds when there is no set-up routine
  std::uint32_t flags;
  std::int16_t colorCount;
  std::uint16_t deviceId;
  std::uint16_t grdfId;           // 0: the built-in table
  char name[kGrNameLength];       // blank-padded
  std::int16_t resH, resV;
};

struct GrDevice {
  GofListNode link;  // next device and the device id
  std::int16_t mark;
  const GrDescription* description;
  const GrFuncTable* funcs;
  std::uint8_t* bits;
  std::size_t bitsSize;   // bytes from bits to the end of the bitmap's storage
  std::int16_t stride;
  GofRect bounds;
  std::uint8_t bitsPerPixel;
  std::uint32_t flags;
  std::int16_t resH, resV;
  std::int16_t colorCount;
  std::uint16_t dashMask;  // dash of GrDashedLine, restarted every 16 dots
  void* storage;           // what the engine or set-up allocated, freed from its true start
};

// 3354 without memory; 3355 when the bitmap the device would get does not fit its storage
// or exceeds 32767 dots; set-up errors as set-up gives them.
GofError GrDeviceCreate(const GrDescription* description, GrDevice** device);
// Unlinks the device and frees it with its bits; null is ignored.
GofError GrDeviceDelete(GrDevice* device);
// 3353 when no device has the id.
GofError GrDeviceFind(std::uint16_t id, GrDevice** device);
// The first device made at start of the class (id & 0x7000), or null.
GrDevice* GrDefaultDevice(std::uint16_t deviceClass);

// The built-in resources, registered by the resource start-up.
GrDescription* GrBuiltinDescription();  // GRPD 4416 "LCD-GH"
GrFuncTable* GrBuiltinFuncTable();      // GRDF 0

// Graphics manager start: devices for every GRPD resource in index order. Exit: deletes
// every device.
GofError GrMgrInit();
GofError GrMgrExit();

