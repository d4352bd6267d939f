#pragma once
// The device type of the current combination, as the code structures ask for it: a Ry
// combination builds its code strings by position. The combination sits far above this
// layer; the application announces it here, and until it does there is none (0).
#include "foundation/DeviceType.h"

class CCurrentDeviceType {
 public:
  virtual ~CCurrentDeviceType() = default;
  // 0 when no project is open.
  virtual DeviceType GetCurrentDeviceType() const = 0;

 protected:
  CCurrentDeviceType() = default;
};

// Borrowed; null takes the announcement back.
void SetCurrentDeviceTypeSource(const CCurrentDeviceType* source);
// The announced current device type; 0 without one.
DeviceType CurrentDeviceType();
