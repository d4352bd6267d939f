// The dispatcher of one command and the connection set-up.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/ByteOrder.h"
#include "transfer/DwuConsole.h"
#include "transfer/DwuEnv.h"
#include "transfer/DwuExit.h"
#include "transfer/DwuLine.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuModem.h"
#include "transfer/DwuPath.h"
#include "transfer/DwuRun.h"
#include "transfer/DwuText.h"
#include "transfer/DwuTrans.h"
#include "transfer/EdvLink.h"
#include "transfer/EdvTel.h"
#include "transfer/TransHead.h"

namespace {

bool modem_line() { return dwu_conf._modem > 0; }

// Between a failed transfer and the next connection attempt.
void wait_speed() { dwu_wait(static_cast<unsigned>(dwu_run.speed) * (dwu_conf._tmo_exec + 1)); }

const char* text_for(DwuResult r) {
  if (r == DWU_E_LOCKED) return ">EDV_HDLC Device locked";
  if (r == EDV_NOINIT) return "Umgebungsvariable DWU_INIT fehlt";
  return "";
}

void job_entry(const TransferJob& job, uint8_t kind, const char* text) {
  elog_from_job(job);
  elog_final(text ? text : job.errtext, kind, job._E_Status, job._E_level);
}

void final_entry(TransferJob* job, DwuResult r) {
  job->_E_Status = r;
  job->_E_level = 5;
  job_entry(*job, 3, text_for(r)[0] ? text_for(r) : job->errtext);
}

// The open failed: final entry, close, release, 25004.
DwuResult open_failed(TransferJob* job, const DeviceRecord* rec, DwuResult r, bool dump, int endflag) {
  if (dump) dwu_devdump(rec);
  if (r != DWU_E_SERIALOPEN && r != DWU_E_TCPCONNECT) final_entry(job, r);  // the line opener reported those
  dwu_close();
  dwu_release(endflag);
  dwu_debug(1, "dwu_tcm: error = %hd: interface initialization error \n", r);
  return EDV_INIT_E;
}

// The connection job: the initial action's letter and table; no files, no parameters.
TransferJob connection_job(const TransferJob& job) {
  TransferJob cj = job;
  cj._D_Name[0] = cj.parf[0] = '\0';
  cj.P_len = 0;
  return cj;
}

uint16_t hangup_between(TransferJob* cj, uint16_t* status) {
  dwu_run.linkstate = -3;
  uint16_t lv = dwu_batch_con(cj, status);
  dwu_run.linkstate = dwu_run.prot == PROT_TCP ? 0 : -1;
  return lv;
}

// Connection attempts up to RCMD; the status number of the failure, or 0.
uint16_t connect_attempts(TransferJob* cj, bool waitBetween) {
  uint16_t lv = 0, status = 0;
  bool hangFailed = false;
  int guard = 0;
  while (dwu_run.attempt <= dwu_run.rcmd && lv != 6 && guard++ < 1000) {
    lv = dwu_batch_con(cj, &status);
    ++dwu_run.attempt;
    if (lv == 0 || lv == 6) break;
    hangFailed = false;
    if (modem_line() || dwu_run.prot == PROT_TCP) {
      uint16_t hs = 0;
      if (hangup_between(cj, &hs) != 0) hangFailed = true, status = hs ? hs : status;
      if (waitBetween) wait_speed();
    }
  }
  if (lv == 0 && !hangFailed) return 0;
  return status ? status : static_cast<uint16_t>(DWU_E_NOCONNECT);
}

// The common error exit of a failed connection.
DwuResult connect_failed(TransferJob* job, const DeviceRecord* rec, uint16_t status, bool dump) {
  dwu_close();
  if (modem_line()) {
    TransferJob hj = connection_job(*job);
    uint16_t st = 0;
    hangup_between(&hj, &st);
  }
  if (dump) dwu_devdump(rec);
  job->_E_Status = status;
  job->_E_level = 5;
  job_entry(*job, 3, text_for(status)[0] ? text_for(status) : nullptr);
  dwu_release(0);
  dwu_debug(1, "dwu_tcm: error = %hd: error during line connection \n", status);
  return status;
}

}  // namespace

bool dwu_readstate(const char* name) {
  int fd = ::open(name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  uint8_t b[TAB_HEAD_HE93];
  ssize_t n = ::read(fd, b, sizeof b);
  ::close(fd);
  if (n < 2) return false;
  uint16_t size = plat::GetLe16(b);
  TabHead h;
  if ((size == TAB_HEAD_HE922 || size == TAB_HEAD_HE93) && n >= size && tab_head_read(b, size, h)) {
    g_devident = h.dev;
  } else {
    g_devident = DeviceIdentity{};
  }
  return true;
}

namespace {

void time_request(const TransferJob& job, const DeviceRecord* rec) {
  TransferJob tj = connection_job(job);
  tj.letter = 'N';
  tj.scale = 0;
  tj.dataletter = 'S';
  dwu_settext(tj.table, sizeof tj.table, "TIME");
  dwu_timerec(&tj, rec, g_cmdpar.ment);
  dwu_trans(&tj);
  job_entry(tj, 1, nullptr);
}

// Passes of one table transfer until a stop.
void transfer_passes(TransferJob* job, const DeviceRecord* rec, bool selfConnect) {
  TransferJob saved = *job;
  uint16_t passes = 0;
  bool stepError = false;
  for (int guard = 0; guard < 1000; ++guard) {
    if (passes > 0) *job = saved;
    if (job->letter == 'R' || job->letter == 'S' || job->append) job->resume = true;
    if (g_cmdpar.ment >= 0 && job->letter != 'N' && !stepError) time_request(*job, rec);
    dwu_trans(job);
    ++passes;
    ++dwu_run.attempt;
    job_entry(*job, 1, nullptr);
    if (dwu_run.hdst == 1 && dwu_run.prot == PROT_HDLC) {
      DwuResult st = 0;
      dwu_hdlcstat(&st);
    }
    uint16_t lv = job->_E_level;
    stepError = lv >= 2;
    if (lv >= 2 && lv <= 5) {
      bool last = passes > dwu_run.rcmd;
      if ((selfConnect || last) && !job->suppress) job_entry(*job, 3, nullptr);
      if (last) return;
      if (job->append) job->resume = true;
      saved = *job;
      if (lv == 3) continue;
      if (!selfConnect) job->_E_level = job->_E_Status = 0, saved = *job;
      int16_t remembered = dwu_run.attempt;
      dwu_run.attempt = remembered > 0 ? static_cast<int16_t>(remembered - 1) : 0;
      TransferJob cj = connection_job(*job);
      for (int t = 0; t < (dwu_run.rcmd > 0 ? dwu_run.rcmd : 1); ++t) {
        uint16_t st = 0, hl = 0;
        if (modem_line() || dwu_run.prot == PROT_TCP) {
          hl = hangup_between(&cj, &st);
          if (hl <= 3) wait_speed();
        } else if (job->_E_Status != 52056) {
          wait_speed();
        }
        uint16_t cl = hl > 3 ? hl : dwu_batch_con(&cj, &st);
        if (cl == 0) {
          if (dwu_run.attempt < remembered) dwu_run.attempt = remembered;
          break;
        }
        if (cl > 3) {
          job->_E_level = cl > 4 ? 6 : 4;
          if (cl > 4) {
            job_entry(*job, 3, nullptr);
            return;
          }
          break;
        }
      }
      if (job->_E_level == 5) return;
      continue;
    }
    if (lv >= 6) {
      if (!job->suppress) job_entry(*job, 3, nullptr);
      return;
    }
    return;
  }
}

DwuResult identity_fetch(TransferJob* cj, const char* state) {
  cj->letter = 'N';
  cj->scale = 0;
  cj->answerkind = 2;
  cj->dataletter = 'D';
  dwu_settext(cj->table, sizeof cj->table, "PROG");
  dwu_settext(cj->_D_Name, sizeof cj->_D_Name, state);
  return dwu_trans(cj);
}

DwuResult run_connect(TransferJob* job, const DeviceRecord* rec) {
  dwu_run.banner_end = false;
  dwu_log_open();
  DwuResult r = dwu_open();
  if (job->letter == 'I') {
    dwu_debug(1, "dwu_tcm: after dwu_open  err=%hd\n", r);
    dwu_devdump(rec);
  }
  if (r != 0) return open_failed(job, rec, r, false, 0);
  TransferJob cj = connection_job(*job);
  uint16_t status = connect_attempts(&cj, false);
  if (job->letter == 'C') {
    dwu_close();
    dwu_release(0);
    return status;
  }
  if (status != 0) return connect_failed(job, rec, status, false);
  char state[300];
  dwu_statefile(state, sizeof state);
  TransferJob ij = connection_job(*job);
  identity_fetch(&ij, state);
  const char* t = ij._E_Status == DWU_E_LOCKED ? ">EDV_HDLC Device locked"
                  : ij._E_Status == EDV_NOINIT ? "Umgebungsvariable DWU_INIT fehlt" : nullptr;
  job_entry(ij, 1, t);
  dwu_close();
  dwu_release(0);
  // A failed identity fetch leaves no state file to build on: the run does not succeed.
  return ij._E_level >= 2 ? (ij._E_Status ? ij._E_Status : static_cast<DwuResult>(DWU_E_NOCONNECT)) : 0;
}

DwuResult run_table(TransferJob* job, const DeviceRecord* rec) {
  g_resume = SendResume{};
  char state[300];
  bool connected = dwu_statefile(state, sizeof state);
  dwu_run.banner_start = dwu_run.banner_end = !connected;
  dwu_log_open();
  if (connected) {
    if ((job->letter == 'R' || job->letter == 'S') && dwu_reccount(job->_D_Name) < 1) {
      job->_E_Status = DWU_E_EOFDATA;
      job->_E_level = 1;
      job_entry(*job, 1, nullptr);
      dwu_debug(1, "dwu_tcm: error = %hd: EOF data file %s \n", DWU_E_EOFDATA, job->_D_Name);
      return DWU_E_EOFDATA;
    }
    if (!dwu_readstate(state)) {
      final_entry(job, DWU_E_STATEFILE);
      return DWU_E_STATEFILE;
    }
    DwuResult r = dwu_open();
    if (r != 0) return open_failed(job, rec, r, true, 0);
  } else {
    DwuResult r = dwu_open();
    if (r != 0) return open_failed(job, rec, r, true, 1);
    TransferJob cj = connection_job(*job);
    uint16_t status = connect_attempts(&cj, true);
    if (status != 0) return connect_failed(job, rec, status, true);
  }
  dwu_timerec(job, rec, g_cmdpar.ment);
  dwu_run.attempt = 0;
  transfer_passes(job, rec, !connected);
  if (connected) {
    if (!(modem_line() && dwu_chkmo() == DWU_E_CARRIERLOST)) dwu_close();
  } else if (modem_line() && dwu_chkmo() != DWU_E_CARRIERLOST) {
    dwu_close();
    TransferJob hj = connection_job(*job);
    uint16_t st = 0;
    hangup_between(&hj, &st);
  } else {
    dwu_close();
  }
  DwuResult rr = dwu_release(0);
  if (rr != 0) {
    TransferJob ej = *job;
    ej._E_Status = rr;
    ej._E_level = 6;
    job_entry(ej, 3, nullptr);
    dwu_debug(1, "dwu_tcm: dwu_release = %hd: interface disconnect error \n", rr);
  }
  if (job->_E_level != 0) {
    dwu_debug(1, "dwu_tcm: miscellaneous error: %hd \n", job->_E_Status);
    dwu_debug(1, "dwu_tcm: file._E_Status=%hd \n", job->_E_Status);
    return job->_E_Status;
  }
  dwu_debug(5, "dwu_tcm: RET_OK\n");
  return 0;
}

DwuResult run_terminate(TransferJob* job, const DeviceRecord* rec) {
  dwu_run.banner_start = false;
  dwu_log_open();
  char state[300];
  if (dwu_statefile(state, sizeof state)) std::remove(state);
  DwuResult r = dwu_open();
  if (r != 0) return open_failed(job, rec, r, true, 0);
  if (modem_line() && dwu_chkmo() != DWU_E_CARRIERLOST) {
    dwu_close();
    TransferJob hj = connection_job(*job);
    uint16_t st = 0;
    hangup_between(&hj, &st);
    job->_E_Status = hj._E_Status;
    job->_E_level = hj._E_level;
  } else {
    dwu_close();
    job_entry(*job, 1, nullptr);
  }
  DwuResult rr = dwu_release(1);
  if (rr != 0) {
    job->_E_Status = rr;
    job->_E_level = 6;
    job_entry(*job, 3, nullptr);
  }
  dwu_debug(5, "dwu_tcm: elev=%d\n", job->_E_level);
  return job->_E_Status;
}

}  // namespace

void dwu_conlog(TransferJob* job) {
  if (job->_E_Status == 0) return;
  elog_from_job(*job);
  const char* text = job->errtext;
  char b[80];
  switch (job->_E_Status) {
    case 25055: case 25056: text = ">DWU_GO Timeout aufgetreten "; break;
    case 25074: case 25080:
      std::snprintf(b, sizeof b, ">DWU_CON Modem Status = %s", job->modemtext);
      text = b;
      break;
    case DWU_E_LOCKED: text = ">EDV_HDLC Device locked"; break;
    case EDV_NOINIT: text = "Umgebungsvariable DWU_INIT fehlt"; break;
    default: break;
  }
  if (job->suppress) return;
  bool final = dwu_run.attempt >= dwu_run.rcmd || job->_E_level == 6;
  elog_final(text, final ? 3 : 1, job->_E_Status, job->_E_level);
}

namespace {

// Every step of the set-up starts from a job without table, parameters or errors.
void connection_start(TransferJob* job) {
  job->table[0] = '\0';
  job->resume = false;
  job->P_len = 0;
  job->_E_Status = job->_E_level = 0;
  job->modemtext[0] = '\0';
  job->suppress = false;
  job->dataletter = 'S';
  elog_clear();
}

// The hang-up the caller asked for (link state -3).
uint16_t con_hangup(TransferJob* job) {
  job->letter = 'T';
  std::memcpy(job->P_Feld, "T", 2);
  job->P_len = 1;
  job->scale = 0;
  uint16_t lv = dwu_trans(job);
  if (lv < 2) {
    job_entry(*job, 1, nullptr);
  } else {
    if (lv == 6) dwu_run.attempt = dwu_run.rcmd;
    dwu_conlog(job);
  }
  return job->_E_level;
}

// The modem dials the device's number; a failed dial waits before the next attempt.
uint16_t con_dial(TransferJob* job) {
  job->letter = 'W';
  dwu_settext(job->P_Feld, sizeof job->P_Feld, dwu_run.teln);
  job->P_len = static_cast<uint32_t>(std::strlen(job->P_Feld));
  job->dataletter = 'S';
  uint16_t lv = dwu_trans(job);
  if (lv < 2) {
    char t[80];
    std::snprintf(t, sizeof t, ">DWU_CON Modem Status = %s", job->modemtext);
    job_entry(*job, 1, t);
  } else {
    dwu_conlog(job);
    if (lv == 6) dwu_run.attempt = dwu_run.rcmd;
    else dwu_wait(9000 * dwu_modem_pace / 100);
  }
  dwu_run.linkstate = 0;
  return lv;
}

// The login's job: on HDLC/A the password telegram P, on TCP the identity fetch, whose
// connection is opened anew after a dial.
TransferJob login_job(const TransferJob& job, const std::string& prog) {
  TransferJob lj = job;
  if (dwu_run.prot == PROT_HDLC) {
    EdvClear();
    lj.letter = 'P';
    lj.scale = 0;
    dwu_settext(lj.table, sizeof lj.table, "PASSW ");
    lj.dataletter = 'S';
    std::memset(lj.P_Feld, 0, 30);
    lj.P_len = 8;
    if (dwu_run.pass == 1) {
      std::memcpy(lj.P_Feld + 8, dwu_run.ptxt, strnlen(dwu_run.ptxt, 20));
      lj.P_len = 29;
    }
  } else {
    if (dwu_run.linkstate == 0) dwu_open();
    lj.answerkind = 2;
    dwu_debug(2, "dwu_batch_con: file->_D_Name=%s\n", "PROG");
    dwu_debug(2, "dwu_batch_con: file->_fsw=%s\n", prog.c_str());
  }
  return lj;
}

// The device's name, number and customer for the logs.
void login_entry(const TransferJob& job) {
  char t[229];
  if (dwu_run.teln[0] && dwu_run.prot == PROT_HDLC)
    std::snprintf(t, sizeof t, "%s[%s] : %.12s : %.80s", g_device.DEVI, dwu_run.teln, g_devident.progno, g_devident.kund);
  else
    std::snprintf(t, sizeof t, "%s : %.12s : %.80s", g_device.DEVI, g_devident.progno, g_devident.kund);
  job_entry(job, 1, t);
}

// Login, up to four tries; a failure other than 5 ends the set-up with 6.
uint16_t con_login(TransferJob* job) {
  std::string prog = dwu_initpath("prog");
  const TransferJob keep = login_job(*job, prog);
  TransferJob lj = keep;
  uint16_t lv = 0;
  for (int tries = 0; tries < 4; ++tries) {
    lj = keep;
    lv = dwu_run.prot == PROT_HDLC ? dwu_trans(&lj) : identity_fetch(&lj, prog.c_str());
    if (lv < 2 || lv >= 5) break;
  }
  job->_E_Status = lj._E_Status;
  job->_E_level = lj._E_level;
  job->suppress = lj.suppress;
  dwu_settext(job->errtext, sizeof job->errtext, lj.errtext);
  if (lv < 2) {
    login_entry(*job);
    return lv;
  }
  if (lv == 5) return 5;
  dwu_conlog(job);
  job->_E_level = 6;
  return 6;
}

// The device record's initial action (IAKT on the table IDNA), repeated while it fails with
// level 2 or 3.
void con_initial_action(TransferJob* job) {
  if (dwu_run.iakt == ' ' || dwu_run.iakt == '\0' || !dwu_run.idna[0]) return;
  for (int k = 0; k <= dwu_run.rcmd; ++k) {
    TransferJob aj = *job;
    aj.letter = dwu_run.iakt;
    aj.resume = false;
    dwu_settext(aj.table, sizeof aj.table, dwu_run.idna);
    aj.dataletter = aj.letter == 'N' ? 'S' : 'D';
    aj.P_len = 0;
    aj.scale = 0;
    uint16_t lv = dwu_trans(&aj);
    job->_E_Status = aj._E_Status;
    job->_E_level = aj._E_level;
    if (lv < 2) {
      job_entry(aj, 1, nullptr);
      break;
    }
    dwu_conlog(&aj);
    if (lv != 2 && lv != 3) break;
    dwu_wait(1000);
  }
}

// Hang-up, or dial, login and initial action: the level the set-up ends with.
uint16_t connection_steps(TransferJob* job) {
  if (dwu_run.linkstate == -3) return con_hangup(job);
  if (dwu_conf._modem != 0) {
    uint16_t lv = con_dial(job);
    if (lv >= 2) return lv;
  }
  if (dwu_run.prot == PROT_HDLC || dwu_run.prot == PROT_TCP) {
    uint16_t lv = con_login(job);
    if (lv >= 2) return lv;
  }
  con_initial_action(job);
  return job->_E_level;
}

}  // namespace

uint16_t dwu_batch_con(TransferJob* job, uint16_t* status) {
  dwu_debug(5, "dwucon: start of dwu_batch_con\n");
  connection_start(job);
  uint16_t lv = connection_steps(job);
  *status = job->_E_Status;
  if (lv < 2 && dwu_run.linkstate != -3) dwu_run.linkstate = 1;
  dwu_debug(5, "dwucon: end of dwu_batch_con\n");
  return lv;
}

DwuResult dwu_tcm(TransferJob* job, DeviceRecord* rec) {
  dwu_debug(5, "dwu_tcm : Start\n");
  g_repblk = RepeatBlock{};
  g_tel.letter = job->letter;
  std::snprintf(g_tel.table, sizeof g_tel.table, "%s", job->table);
  g_tel.scale = job->scale;
  dwu_run.iakt = rec->IAKT[0];
  dwu_settext(dwu_run.idna, sizeof dwu_run.idna, rec->IDNA);
  switch (job->letter) {
    case 'U': return dwu_dunlock();
    case 'C': case 'I': return run_connect(job, rec);
    case 'H': case 'N': case 'R': case 'S': return run_table(job, rec);
    case 'T': return run_terminate(job, rec);
    default: return DWU_E_ACTION;
  }
}

namespace {
// A break on a modem line hangs the modem up, after a pause in which a transfer on its way
// may end.
void break_hangup() {
  dwu_wait(1500 * dwu_modem_pace / 100);
  dwu_run.linkstate = -3;
  TransferJob hj{};
  uint16_t st = 0;
  dwu_batch_con(&hj, &st);
}
[[maybe_unused]] const bool kBreakRegistered = dwu_break_step(DwuBreakStep::ModemHangUp, &break_hangup);
}  // namespace
