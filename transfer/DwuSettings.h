#pragma once
// The run's defaults and the device record's overrides, from the settings.
#include "transfer/DevRecord.h"
#include "transfer/DwuEnv.h"
#include "transfer/DwuResult.h"

// Run defaults and the switches DWU_INIT, DWU_TCO, DWU_HDST, DWU_WRNE, DWU_LOCK, DWU_BREAK,
// DWU_DBGL and LOGZ.
void dwu_init();
// DWU_PORT, DWU_DEVICE, DWU_BAUD, DWU_RCMD, DWU_ERR and DWU_INMO over the device record.
DwuResult dwu_devenv(DeviceRecord* rec);
// The run defaults (dwu_init), then the error file by /err, ELOG, DWU_ERR or DWU_LOG.
DwuResult dwu_ilog(const DeviceRecord* rec);
