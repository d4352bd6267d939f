#pragma once
// Error file, batch log (a ring of LOGZ lines), command log, debug and trace files, and the
// log entry through which every part of dwuwin reports.
#include <cstdint>
#include <cstdio>
#include <string>

#include "transfer/DevRecord.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuResult.h"

struct ElogEntry {
  uint8_t kind;     // 0 nothing, 1 protocol line, 2 error file only, 3 both (final error)
  char letter;      // blank: no field line
  char table[7];
  uint16_t scale;
  uint32_t done;    // #B
  uint32_t total;   // #M
  uint16_t _E_Nummer;
  uint16_t level;
  char text[229];
};
extern ElogEntry elog;

constexpr size_t ELOG_TEXTMAX = 58;

void elog_clear();
void elog_from_job(const TransferJob& job);
void elog_from_tel();
void elog_settext(const char* text);
void elog_show();
void elog_write();
// A long text as entries of kind 1, in pieces of at most 58 characters.
void elog_text(const char* text);
// A run that fails writes its error file: when nothing of this run went there yet (the
// failure was logged on a pass that was not the last, say), the job's entry and text go now.
void elog_failed(const TransferJob& job, const char* text);
// Fills the entry with a text, kind, number and level, then shows and writes it.
void elog_final(const char* text, uint8_t kind, uint16_t number, uint16_t level);

DwuResult dwu_err_open(const char* name);
void dwu_err_close();
DwuResult dwu_log_open();
void dwu_log_close();
void dwu_dbgtst_close();

// Debug file of the test level: /debg, else "stderr.log" in DWU_INIT or the working directory.
void dwu_debug_open();
// Trace file of the trace mode.
void dwu_trace_open();
// Raw bytes and a line end into the trace file; false when it is not open or the write fails.
bool dwu_trace_write(const void* data, size_t len);

void dwu_debug(int level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void dwu_devdump(const DeviceRecord* rec);
// True while the batch log is open.
bool dwu_batlog_isopen();
void dwu_verslog();

long dwu_fsize(FILE* f);
// Current local date and time, "dd.mm.yy hh:mm:ss".
std::string dwu_ctime();

// Closes every file without writing anything more (between test cases).
void dwu_log_reset();
