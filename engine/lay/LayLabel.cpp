#include "engine/lay/LayLabel.h"

#include <cstdint>
#include <cstring>

#include "engine/GofError.h"
#include "engine/fmt/GofFormat.h"
#include "engine/font/FontChr.h"
#include "engine/gr/GrFill.h"
#include "engine/init/GofInit.h"
#include "engine/lay/Lay.h"
#include "engine/lay/LayHandles.h"
#include "engine/lay/LayKinds.h"
#include "engine/mem/Mem.h"
#include "engine/tas/Sem.h"
#include "engine/tas/TasLock.h"

namespace {

struct LayManager {
  LayLabel* labels;
  std::uint16_t count;
  std::uint16_t deviceSerial;  // labels created since the engine started
  std::uint32_t sampleState;
  GofError lastError;
};
LayManager g_mgr{};

LayLayout g_layd = {255, 4, {0, 0, 384, 300}, 0x400000};

constexpr std::uint16_t kLayDeviceSpan = 0x0FFF;  // ids 4097..8191 stay in the display class

void Unlink(LayLabel* label) {
  TasLock();
  for (LayLabel** p = &g_mgr.labels; *p; p = &(*p)->next)
    if (*p == label) {
      *p = label->next;
      --g_mgr.count;
      break;
    }
  TasUnlock();
}

}  // namespace

LayMgrGuard::LayMgrGuard() : held_(GofLaySemaphore() != 0 && SemWait(GofLaySemaphore(), 0) == kGofOk) {}
LayMgrGuard::~LayMgrGuard() {
  if (held_) SemSignal(GofLaySemaphore());
}

bool LayLabelValid(const LayLabel* label) {
  if (!label || (reinterpret_cast<std::uintptr_t>(label) & 1)) return false;
  // Only a live record may be read: the address of a freed one may be anything now.
  return LayHandleLive(LayRecord::kLabel, label) && label->generation == GofGeneration() &&
         label->mark == kLayLabelMark;
}

GofError LayContextCreate(const LayContextInfo* info, LayLabel** label) {
  if (label) *label = nullptr;
  if (!info || !label) return kGofBadArgument;
  LayMgrGuard guard;
  void* p = nullptr;
  if (MemCalloc(0, sizeof(LayLabel), &p) != kGofOk) return kGofOutOfMemory;
  LayLabel* l = static_cast<LayLabel*>(p);
  l->id = 0;
  l->mark = kLayLabelMark;
  l->generation = GofGeneration();
  l->layout = info->layout;
  l->deviceId = info->deviceId;
  l->textStyle = GrTextStyle{};
  GrDevice* device = nullptr;
  GofError err = GrDeviceFind(info->deviceId, &device);
  if (err == kGofOk) err = GrContextInit(&l->gc, device);
  if (err == kGofOk) err = GrSetFrame(&l->gc, &l->layout.frame);
  if (err == kGofOk) err = GrSetBackColor(&l->gc, static_cast<std::int16_t>(l->layout.backColor));
  if (err == kGofOk) err = GrSetBackPattern(&l->gc, RscRefNumber(l->layout.backPattern));
  if (err != kGofOk) {
    MemFree(0, l);
    return err;
  }
  l->fontPage = l->gc.fontPage;
  l->textStyle.page = l->fontPage;
  l->zgrCount = info->zgrCount;
  l->zgr = info->zgr;
  TasLock();
  l->next = g_mgr.labels;
  g_mgr.labels = l;
  ++g_mgr.count;
  TasUnlock();
  LayHandleAdd(LayRecord::kLabel, l);
  *label = l;
  return kGofOk;
}

namespace {

// eraseBitmap false: the caller frees the bitmap next, so erasing it would change nothing.
// The caller has checked the handle.
GofError DeleteContext(LayLabel* label, bool eraseBitmap) {
  LayMgrGuard guard;
  GofError err = kGofOk;
  while (label->fields && err == kGofOk) err = LayFieldFree(label->fields);
  if (eraseBitmap && !(label->layout.flags & kLayFlagKeepBitmap) &&
      (label->deviceId & kGrClassMask) == kLayDisplayClass) {
    GrSetBackColor(&label->gc, 255);
    GrSetBackPattern(&label->gc, RscRefNumber(kGrPatternWhite));
    GrClearAll(&label->gc);
  }
  // A field that would not go leaves the label in place rather than a dangling list.
  if (err != kGofOk) return err;
  Unlink(label);
  label->mark = 0;
  LayHandleRelease(LayRecord::kLabel, label);
  return kGofOk;
}

// The context with the device LayCreate made for it; the caller has checked the handle.
GofError DeleteLabel(LayLabel* label) {
  GrDescription* desc = label->description;
  GrDevice* device = label->device;
  // A bitmap of the label's own goes with it: nobody sees it again.
  GofError err = DeleteContext(label, device == nullptr);
  if (err != kGofOk) return err;
  if (device) GrDeviceDelete(device);
  LayMemFree(desc);
  return kGofOk;
}

}  // namespace

GofError LayContextDelete(LayLabel* label) {
  if (!LayLabelValid(label)) return kGofBadHandle;
  return DeleteContext(label, true);
}

GofError LayDrawLabel(LayLabel* label) {
  if (!LayLabelValid(label)) return kGofBadHandle;
  GofError result = kGofOk;
  for (LayField* f = label->fields; f; f = f->next) {
    GofError err = LayFieldPaint(f);
    if (err != kGofOk) {
      g_mgr.lastError = err;
      if (result == kGofOk) result = err;
    }
  }
  return result;
}

GofError LayLastError() { return g_mgr.lastError; }
void LaySetLastError(GofError err) { g_mgr.lastError = err; }

GofError LayMgrInit() {
  LayMgrExit();
  g_mgr = LayManager{};
  LayInitKinds();
  return kGofOk;
}

GofError LayMgrExit() {
  // Whoever still holds one of these handles must find it refused, never reused.
  LayHandlesRetiring(true);
  while (g_mgr.labels) {
    LayLabel* l = g_mgr.labels;
    if (DeleteLabel(l) != kGofOk) {
      // Cannot happen for a label of the list; never loop on one that will not go.
      Unlink(l);
      LayHandleRelease(LayRecord::kLabel, l);
    }
  }
  LayHandlesRetiring(false);
  return kGofOk;
}

LayLayout* LayBuiltinLayout() { return &g_layd; }

std::uint32_t LaySampleNext() {
  const std::uint32_t s = g_mgr.sampleState;
  const bool equal = ((s >> 29) & 1) == ((s >> 30) & 1);
  g_mgr.sampleState = s * 2 + (equal ? 1 : 0);
  return g_mgr.sampleState;
}

std::uint16_t LayNextDeviceId() {
  for (int tries = 0; tries < kLayDeviceSpan; ++tries) {
    g_mgr.deviceSerial = static_cast<std::uint16_t>(g_mgr.deviceSerial % kLayDeviceSpan + 1);
    const std::uint16_t id = static_cast<std::uint16_t>(kLayDeviceBase + g_mgr.deviceSerial);
    if (GrDeviceFind(id, nullptr) != kGofOk) return id;
  }
  return 0;
}

// ---- the designer's label calls

GofError LayCreate(const LayCreateRequest* request, LayLabel** label) {
  if (label) *label = nullptr;
  if (!request || !label) return kGofBadArgument;
  const std::int32_t w = request->rect.x1 - request->rect.x0;
  const std::int32_t h = request->rect.y1 - request->rect.y0;
  void* p = nullptr;
  if (LayMemAlloc(sizeof(GrDescription), &p) != kGofOk) return kGofOutOfMemory;
  GrDescription* desc = static_cast<GrDescription*>(p);
  MemClear(sizeof(GrDescription), desc);
  desc->bottomRight = GofPoint{static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
  desc->colorCount = 2;
  desc->deviceId = LayNextDeviceId();
  char name[kGrNameLength + 8] = {};
  GofFormat(name, sizeof name, "dev=%04.4x", static_cast<std::uint32_t>(desc->deviceId));
  std::memcpy(desc->name, name, kGrNameLength - 1);
  GrDevice* device = nullptr;
  GofError err = desc->deviceId ? GrDeviceCreate(desc, &device) : kGofUnknownGraphicsDevice;
  if (err != kGofOk) {
    LayMemFree(desc);
    return err;
  }
  LayContextInfo info{};
  info.layout = g_layd;
  info.layout.frame = request->rect;
  info.deviceId = desc->deviceId;
  if (request->zgr) {
    info.zgr = request->zgr;
    info.zgrCount = request->zgrCount;
  } else {
    const void* data = nullptr;
    std::size_t size = 0;
    err = RscFindSized(kTagZgra, request->zgraId, &data, &size);
    if (err == kGofOk && data) {
      info.zgr = static_cast<const std::uint8_t*>(data);
      // Built-in lists carry no length: their terminator ends them.
      info.zgrCount = static_cast<std::uint16_t>(RscZgraRecordCount(data, size ? size : SIZE_MAX));
    } else {
      err = kGofRscNotFound;
    }
  }
  LayLabel* l = nullptr;
  if (err == kGofOk) err = LayContextCreate(&info, &l);
  if (err != kGofOk) {
    GrDeviceDelete(device);
    LayMemFree(desc);
    return err;
  }
  l->description = desc;
  l->device = device;
  *label = l;
  return kGofOk;
}

GofError LayDelete(LayLabel* label) {
  if (!LayLabelValid(label)) return kGofBadHandle;
  return DeleteLabel(label);
}

const std::uint8_t* LayGetBitmap(LayLabel* label) {
  if (!LayLabelValid(label) || !label->gc.device) return nullptr;
  return label->gc.device->bits;
}

std::int16_t LayGetStride(LayLabel* label) {
  if (!LayLabelValid(label) || !label->gc.device) return 0;
  return label->gc.device->stride;
}

GofError LaySetFontPage(LayLabel* label, int codeTable, int fontPage) {
  if (!LayLabelValid(label)) return kGofBadHandle;
  label->fontPage = static_cast<std::int16_t>(fontPage);
  label->gc.fontPage = label->fontPage;
  label->textStyle.page = label->fontPage;
  return FontSetCodePage(codeTable, fontPage);
}

namespace {
LayFieldModule g_stat = {LaySta};
LayFieldModule g_clock = {LayFeldUhr};
}  // namespace

LayFieldModule* LayStatModule() { return &g_stat; }
LayFieldModule* LayClockModule() { return &g_clock; }
