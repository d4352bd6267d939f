#include "transfer/DwuCmdl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "transfer/DwuConsole.h"
#include "transfer/DwuLog.h"

const CmdlCtrl g_cmdlCtrl[CMDL_OPTIONS] = {
    {"devf", 4, 128, "device file name"},
    {"cmd ", 3, 128, "transmission command"},
    {"tab ", 3, 128, "data table name"},
    {"tid ", 3, 128, "QO scale-ID"},
    {"datf", 4, 128, "data file name"},
    {"parf", 4, 128, "optional: parameter file name"},
    {"ptab", 4, 128, "optional: parameter table name"},
    {"ptyp", 4, 128, "optional: parameter type"},
    {"pext", 4, 128, "optional: parameter extension"},
    {"log ", 3, 128, "optional: log file name"},
    {"err ", 3, 128, "optional: error messages file name"},
    {"debg", 4, 128, "optional: debug info file name"},
    {"trcf", 4, 128, "optional: trace file name"},
    {"conf", 4, 128, "optional: configuration file name"},
    {"host", 4, 128, "optional: QO host name or device name"},
    {"disp", 4, 0, "optional: display mode"},
    {"test", 4, 0, "optional: test mode [0..9]"},
    {"trcm", 4, 0, "optional: trace mode [0..3]"},
    {"ment", 4, 0, "optional: menu time [0..2]"},
};

const char* const DWU_NOTICE = "Copyright (c) Halvorn. All rights reserved.";

namespace {

struct Target {
  char* text;
  size_t cap;
  int32_t* number;
  uint8_t cutflag;
};

Target target_of(CmdPar* p, int row) {
  switch (row) {
    case 0: return {p->devf, sizeof p->devf, nullptr, 0};
    case 1: return {p->cmd, sizeof p->cmd, nullptr, 0};
    case 2: return {p->tab, sizeof p->tab, nullptr, CMD_CUT_TAB};
    case 3: return {p->tid, sizeof p->tid, nullptr, CMD_CUT_TID};
    case 4: return {p->datf, sizeof p->datf, nullptr, 0};
    case 5: return {p->parf, sizeof p->parf, nullptr, 0};
    case 6: return {p->ptab, sizeof p->ptab, nullptr, 0};
    case 7: return {p->ptyp, sizeof p->ptyp, nullptr, 0};
    case 8: return {p->pext, sizeof p->pext, nullptr, 0};
    case 9: return {p->log, sizeof p->log, nullptr, 0};
    case 10: return {p->err, sizeof p->err, nullptr, 0};
    case 11: return {p->debg, sizeof p->debg, nullptr, 0};
    case 12: return {p->trcf, sizeof p->trcf, nullptr, 0};
    case 13: return {p->conf, sizeof p->conf, nullptr, 0};
    case 14: return {p->host, sizeof p->host, nullptr, 0};
    case 15: return {nullptr, 0, &p->disp, 0};
    case 16: return {nullptr, 0, &p->test, 0};
    case 17: return {nullptr, 0, &p->trcm, 0};
    default: return {nullptr, 0, &p->ment, 0};
  }
}

// Stores a text into its field; a value longer than the field is cut and marked, never
// written past the field.
void store(CmdPar* p, const Target& t, const char* value) {
  size_t n = std::strlen(value);
  if (n > t.cap - 1) {
    n = t.cap - 1;
    p->cut |= t.cutflag;
  }
  std::memset(t.text, 0, t.cap);
  std::memcpy(t.text, value, n);
}

DwuResult refuse(const char* fmt, int nr, DwuResult r) {
  std::printf(fmt, nr, '/');
  dwu_usage();
  return r;
}

}  // namespace

const char* dwu_banner() {
  static std::string b = std::string(DWU_STATTEMPLATE, 25) + "(DEU) ";
  return b.c_str();
}

void dwu_usage() {
  std::printf("%s\n%s\n\nusage: dedoz ", dwu_banner(), DWU_NOTICE);
  for (const CmdlCtrl& c : g_cmdlCtrl) std::printf("/%s ", c.name);
  std::printf("\n\nParameters:\n");
  for (const CmdlCtrl& c : g_cmdlCtrl) std::printf("        /%s: %s\n", c.name, c.help);
  std::printf("\n\n");
  std::fflush(stdout);
}

DwuResult dwu_cmdl(const char* const* argv, int argc, CmdPar* par) {
  int pos = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* slash = std::strchr(a, '/');
    if (!slash || std::strstr(a, "/DELALL")) {
      ++pos;
      bool delall = slash != nullptr;
      if (delall) pos += 3;
      if (pos > (delall ? 9 : 6)) return refuse("\nparameter nr %d without parameter prefix %c\n", i, DWU_E_POSITION);
      store(par, target_of(par, pos - 1), a);
      dwu_debug(9, "dwu_cmdl : g_cmdlCtrl[%i-1].target: %s \n", pos, a);
      if (delall) i += 3;
      continue;
    }
    const char* text = slash + 1;
    int row = -1;
    for (int k = 0; k < CMDL_OPTIONS; ++k) {
      if (std::strncmp(text, g_cmdlCtrl[k].name, static_cast<size_t>(g_cmdlCtrl[k].cmplen)) == 0) {
        row = k;
        break;
      }
    }
    if (row < 0) return refuse("\npassed parameter nr %d is unknown\n", i, DWU_E_OPTION);
    const char* value = text + g_cmdlCtrl[row].cmplen;
    Target t = target_of(par, row);
    if (g_cmdlCtrl[row].kind == 128) {
      if (std::strlen(value) > 128) return refuse("\npassed parameter nr %d is too long\n", i, DWU_E_OPTION);
      store(par, t, value);
    } else {
      *t.number = static_cast<int32_t>(std::strtol(value, nullptr, 10));
    }
    dwu_debug(9, "dwu_cmdl : parPtr[%i]: %s \n", i, a);
  }
  if (!par->devf[0] || !par->cmd[0]) {
    dwu_usage();
    return DWU_E_MISSING;
  }
  return 0;
}

DwuResult dwu_cpar(TransferJob* job, const char* cmd, const char* tab, const char* tid) {
  if (!cmd || !cmd[0]) return DWU_E_ACTION;
  job->letter = cmd[0];
  if (job->letter == 'S' || job->letter == 'H') {
    char second = cmd[1];
    if (second == 'x' || second == 'X') job->append = true;
    if (second == 'o' || second == 'O') job->option |= 1;
  }
  job->dataletter = 'D';
  if (job->letter == 'C') return 0;
  if (std::strlen(tab) > 6) return DWU_E_TABNAME;
  std::snprintf(job->table, sizeof job->table, "%s", tab);
  size_t n = std::strlen(tid);
  if (n == 0 || n > 3) return DWU_E_SCALE;
  long v = std::strtol(tid, nullptr, 10);
  if (v < 0 || v > 64) return DWU_E_SCALE;
  job->scale = static_cast<uint16_t>(v);
  return 0;
}

DwuResult dwu_tpar(TransferJob* job, const CmdPar* par) {
  if (par->ptab[0] || par->ptyp[0]) {
    std::snprintf(job->P_Feld, sizeof job->P_Feld, "%-6.6s%-6.6s", par->ptab, par->ptyp);
  } else if (par->pext[0]) {
    std::snprintf(job->P_Feld, sizeof job->P_Feld, "%s", par->pext);
  } else {
    job->P_Feld[0] = '\0';
  }
  job->P_len = static_cast<uint16_t>(std::strlen(job->P_Feld));
  dwu_debug(9, "dwu_tpar : P_len %hd P_Feld: %s \n", static_cast<short>(job->P_len), job->P_Feld);
  return 0;
}
