#pragma once
// The start of a run: run values from the device record, link timers, and the main routine.
#include <cstdint>

#include "transfer/DevFile.h"
#include "transfer/DwuGlobals.h"

DwuResult dwu_ipar(const DeviceRecord* rec);
void dwu_timers(const DeviceRecord* rec);
// Default time value of a kind (1 execution time-out in ms, 2 pfTimer, 3 frameTimer,
// 4 idleDisc, 5 synTime, in 20 ms steps) for a baud rate and packet size.
uint32_t dwu_deftimer(int kind, uint32_t baud, uint32_t pack);

// The dispatcher of one command; the link commands need the line drivers.
DwuResult dwu_tcm(TransferJob* job, DeviceRecord* rec);
// Connection set-up (hang-up, dial, login or identity fetch, initial action): the level of its
// last step; *status gets the job's status number.
uint16_t dwu_batch_con(TransferJob* job, uint16_t* status);
void dwu_conlog(TransferJob* job);
// The device identity from the state file's header into g_devident (cleared for a header of
// another size); false when the file or its size word is missing.
bool dwu_readstate(const char* name);

// The main routine: returns only through errexit.
[[noreturn]] void dwucom(int argc, const char* const* argv);
