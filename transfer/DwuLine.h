#pragma once
// The line to the device as the start and the dispatcher see it: opening, closing and release
// of the interface, the device lock files and the marker file of a running transfer.
#include <cstdint>

#include "transfer/DwuResult.h"

// Takes the device lock and opens the interface by PROT and MOST: the HDLC/A link on a serial
// port or a socket, or the socket of the TCP text telegrams.
DwuResult dwu_open();
DwuResult dwu_close();
DwuResult dwu_release(int end);
// Lets go of an open line without any protocol (exit routine).
void dwu_linedrop();

DwuResult dwu_dlock();
DwuResult dwu_dunlock();
// mode 1 creates the marker file "<data file>.tmp", mode 2 removes it.
DwuResult dwu_tmp(const char* dataFile, int mode);
// The marker names the file a fetch receives into (nullptr: none any more), so that a later
// run removes it when this one is killed.
void dwu_tmp_receiving(const char* path);
// Removes the marker file of a run that ends before its dispatcher returns.
void dwu_tmp_abandon();
// Records of a table file, 0 when it cannot be opened.
int32_t dwu_reccount(const char* name);
// State file "dwuinit.<DDID>" in DWU_INIT.
bool dwu_statefile(char* name, unsigned cap);
