#pragma once
// The device file: a table file of the table "DEVICE" with one record that says how to reach
// the device. Read into DeviceRecord, created with its defaults when missing.
#include <cstdint>

#include "transfer/DevRecord.h"
#include "transfer/DwuResult.h"

// Reads the device file (creates it with defaults when missing), applies the dotted-address
// switch, /host and the environment overrides.
DwuResult dwu_filldev(const char* devicePath, DeviceRecord* rec);
// An HDLC/A record whose address has three dots becomes a TCP record.
DwuResult dwu_devtcp(DeviceRecord* rec);
// The defaults of a new device file.
void dwu_devdefaults(DeviceRecord* rec);

// The device record of the run, read from the device file at its start.
extern DeviceRecord g_device;
