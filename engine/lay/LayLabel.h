#pragma once
// Label contexts: one per open label, with its own 1-bit bitmap device, graphics context,
// layout record, character-size table and field list.
#include <cstdint>

#include "engine/GofError.h"
#include "engine/GofGeometry.h"
#include "engine/gr/GrContext.h"
#include "engine/gr/GrDevice.h"
#include "engine/lay/LayField.h"

inline constexpr std::uint16_t kLayLabelMark = 4201;
inline constexpr std::uint32_t kLayFlagKeepBitmap = 0x0004;
inline constexpr std::uint32_t kLayFlagFieldsAtHead = 0x4000;
inline constexpr std::uint16_t kLayDisplayClass = 0x1000;

// The layout record (LAYD resource).
struct LayLayout {
  std::uint16_t backColor;
  std::uint16_t backPattern;
  GofRect frame;
  std::uint32_t flags;
};

struct LayContextInfo {
  LayLayout layout;
  std::uint16_t deviceId;
  std::uint16_t zgrCount;
  const std::uint8_t* zgr;  // 28-byte records, little-endian words
};

struct LayLabel {
  LayLabel* next;
  std::uint16_t id;
  std::uint16_t mark;
  GrContext gc;
  LayLayout layout;
  std::uint16_t deviceId;
  std::uint16_t zgrCount;
  const std::uint8_t* zgr;
  LayField* fields;
  LayField* orderRoot;  // the same fields as a tree (LayFieldOrder.h)
  GrTextStyle textStyle;
  GofPoint textEnd;  // pen after the last paragraph text
  std::int16_t fontPage;
  GrDescription* description;  // the label device's, owned
  GrDevice* device;            // owned
  std::uint32_t generation;    // the engine start it was made in
};

// Valid: a live label record of the engine's current start, carrying its mark.
bool LayLabelValid(const LayLabel* label);
// Under the layout manager's semaphore. 2352, 3353, or the context set-up's error.
GofError LayContextCreate(const LayContextInfo* info, LayLabel** label);
// Deletes the fields, erases a display bitmap, unlinks and frees the record. 4252.
GofError LayContextDelete(LayLabel* label);
// Paints every marked field from the head of the list.
GofError LayDrawLabel(LayLabel* label);
// The last failing draw result of the layout manager.
GofError LayLastError();
void LaySetLastError(GofError err);

// The layout manager's semaphore around creation and deletion; a stopped engine has none.
class LayMgrGuard {
 public:
  LayMgrGuard();
  ~LayMgrGuard();
  LayMgrGuard(const LayMgrGuard&) = delete;
  LayMgrGuard& operator=(const LayMgrGuard&) = delete;

 private:
  bool held_;
};

// Engine start: record cleared, field kinds, sample generator and device numbering reset.
GofError LayMgrInit();
// Engine stop: every label context still open is deleted; the records are kept unfreed, so
// that a handle kept over the stop never names a record of a later start.
GofError LayMgrExit();

// Built-in resources registered at start.
LayLayout* LayBuiltinLayout();              // LAYD 0
LayFieldCreateInfo* LayBuiltinFieldInfo();  // FLDD 0
LayFieldModule* LayStatModule();            // FLDS 28
LayFieldModule* LayClockModule();           // FLDS 40

// Next value of the sample generator (state 0 at engine start).
std::uint32_t LaySampleNext();
// The next label device id: 4097 up, always of the display class, never one in use.
std::uint16_t LayNextDeviceId();
