// The dispatcher. Every command but U needs the line. The connection set-up and the transfer
// over an open line are not part of this build: such a run closes the line again and ends
// with "connection cannot be set up".
#include <cstdio>
#include <cstring>

#include "transfer/DwuLine.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuRun.h"

namespace {

const char* text_for(DwuResult r) {
  if (r == DWU_E_LOCKED) return ">EDV_HDLC Device locked";
  if (r == EDV_NOINIT) return "Umgebungsvariable DWU_INIT fehlt";
  return "";
}

// The open failed: final entry, close, release, 25004.
DwuResult open_failed(TransferJob* job, DeviceRecord* rec, DwuResult r, bool dump, int endflag) {
  if (dump) dwu_devdump(rec);
  if (r == 0) {
    dwu_debug(1, "dwu_tcm: line open, no connection set-up in this build\n");
    dwu_close();
    dwu_release(1);
    return DWU_E_NOCONNECT;
  }
  if (r != DWU_E_SERIALOPEN && r != DWU_E_TCPCONNECT) {  // the line opener reported those itself
    job->_E_Status = r;
    job->_E_level = 5;
    elog_from_job(*job);
    elog_final(text_for(r), 3, r, 5);
  }
  dwu_close();
  dwu_release(endflag);
  dwu_debug(1, "dwu_tcm: error = %hd: interface initialization error \n", r);
  return EDV_INIT_E;
}

}  // namespace

DwuResult dwu_tcm(TransferJob* job, DeviceRecord* rec) {
  dwu_debug(5, "dwu_tcm : Start\n");
  g_tel.letter = job->letter;
  std::snprintf(g_tel.table, sizeof g_tel.table, "%s", job->table);
  g_tel.scale = job->scale;
  char state[300];
  switch (job->letter) {
    case 'U':
      return dwu_dunlock();
    case 'C':
    case 'I':
      dwu_run.banner_end = false;
      dwu_log_open();
      {
        DwuResult r = dwu_open();
        if (job->letter == 'I') dwu_devdump(rec);
        return open_failed(job, rec, r, false, 0);
      }
    case 'H':
    case 'N':
    case 'R':
    case 'S': {
      bool connected = dwu_statefile(state, sizeof state);
      dwu_run.banner_start = dwu_run.banner_end = !connected;
      dwu_log_open();
      if (connected && (job->letter == 'R' || job->letter == 'S') && dwu_reccount(job->_D_Name) < 1) {
        job->_E_Status = DWU_E_EOFDATA;
        job->_E_level = 1;
        elog_from_job(*job);
        elog_final("", 1, DWU_E_EOFDATA, 1);
        dwu_debug(1, "dwu_tcm: error = %hd: EOF data file %s \n", DWU_E_EOFDATA, job->_D_Name);
        return DWU_E_EOFDATA;
      }
      return open_failed(job, rec, dwu_open(), true, connected ? 0 : 1);
    }
    case 'T':
      dwu_run.banner_start = false;
      dwu_log_open();
      if (dwu_statefile(state, sizeof state)) std::remove(state);
      return open_failed(job, rec, dwu_open(), true, 0);
    default:
      return DWU_E_ACTION;
  }
}
