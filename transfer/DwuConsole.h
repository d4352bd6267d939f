#pragma once
// The status console: one status line of 80 columns, or plain text lines, chosen by LOZE.
#include <string>

#include "transfer/DevRecord.h"
#include "transfer/DwuResult.h"

extern const char* const DWU_STATTEMPLATE;

// Console set-up of the run by LOZE: title, cursor, window size, status line or text lines.
void dwu_console_setup(const DeviceRecord* rec);
// Undoes the set-up (window size, cursor, title).
void dwu_console_restore();
// Zero-based console row of the status line for a LOZE value, or -1.
int dwu_statline(int line);
DwuResult dwu_status(char code);
// Text at a column of the status line.
void dwu_statpos(int col, const char* text);
// The status line as it stands (also without a terminal).
const std::string& dwu_statbuf();
// Waits n hundredths of a second; above one second with a countdown.
void dwu_wait(unsigned n);
