#pragma once
// One transfer step between a data file and the device: fetch, send, single requests, login,
// clock, dial and hang-up.
#include <cstdint>
#include <cstdio>
#include <string>

#include "transfer/DwuGlobals.h"
#include "transfer/DwuResult.h"

enum : DwuResult {
  DWU_E_LETTER = 25121,
  DWU_E_PARHEAD = 25126,
  DWU_E_DATALETTER = 25130,
  DWU_E_NOBLOCK = 25116,
};

uint16_t dwu_trans(TransferJob* job);
// Records of a data file from start on, counted by their length words, the file left at
// start: -1 with *err 25101 for a length word above 1896 (or below 2), 25135 when the file
// cannot be walked.
int32_t dwu_chkblk(FILE* f, long start, uint16_t* err);
// The TIME parameter field of a job for the table "TIME".
void dwu_timerec(TransferJob* job, const DeviceRecord* rec, int32_t menuTime);
uint16_t dwu_chkhead(TransferJob* job);
// Where a broken fetch keeps the records it received: beside the data file, whose old
// content stays. g_partial names the one kept by this run (empty: none).
std::string dwu_partialname(const std::string& path);
extern std::string g_partial;

// Send-resume values of a run: file position after the last acknowledged block and the
// blocks sent before the failed pass.
struct SendResume {
  long pos;
  uint16_t blocks;
};
extern SendResume g_resume;
