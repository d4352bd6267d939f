#pragma once
// Settings: the process environment first, then the configuration file named by /conf.
#include "transfer/DevFile.h"
#include "transfer/DwuResult.h"

// Value of a setting or nullptr. The pointer stays valid until the next lookup.
const char* dwu_getenv(const char* name);
const char* dwu_getconf(const char* name);
// Forgets the configuration file read so far.
void dwu_conf_reset();

// Run defaults and the switches DWU_INIT, DWU_TCO, DWU_HDST, DWU_WRNE, DWU_LOCK, DWU_BREAK,
// DWU_DBGL and LOGZ.
void dwu_init();
// DWU_PORT, DWU_DEVICE, DWU_BAUD, DWU_RCMD, DWU_ERR and DWU_INMO over the device record.
DwuResult dwu_devenv(DeviceRecord* rec);
