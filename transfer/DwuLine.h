#pragma once
// The line to the device as the start and the dispatcher see it: opening, closing and release
// of the interface, the device lock files and the marker file of a running transfer.
#include <cstdint>

#include "transfer/DwuResult.h"

// Takes the device lock and opens the interface by PROT and MOST. The serial, socket and TCP
// drivers are not part of this build: every open fails with the result of a line that
// cannot be opened (25213 serial port, 25212 socket), after a final log entry.
DwuResult dwu_open();
DwuResult dwu_close();
DwuResult dwu_release(int end);
// Lets go of an open line without any protocol (exit routine).
void dwu_linedrop();

DwuResult dwu_dlock();
DwuResult dwu_dunlock();
// mode 1 creates the marker file "<data file>.tmp", mode 2 removes it.
DwuResult dwu_tmp(const char* dataFile, int mode);
// Records of a table file, 0 when it cannot be opened.
int32_t dwu_reccount(const char* name);
// State file "dwuinit.<DDID>" in DWU_INIT.
bool dwu_statefile(char* name, unsigned cap);
