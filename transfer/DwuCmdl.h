#pragma once
// The command line of dwuwin: 19 options "/" + name + value, or positional arguments, and the
// checks of command letter, table name and scale number.
#include "transfer/DwuGlobals.h"
#include "transfer/DwuResult.h"

struct CmdlCtrl {
  char name[5];       // three-letter names end in a blank
  int cmplen;         // 3 or 4
  int kind;           // 128: text of at most 128 characters; 0: decimal number
  const char* help;
};
constexpr int CMDL_OPTIONS = 19;
extern const CmdlCtrl g_cmdlCtrl[CMDL_OPTIONS];

DwuResult dwu_cmdl(const char* const* argv, int argc, CmdPar* par);
void dwu_usage();
DwuResult dwu_cpar(TransferJob* job, const char* cmd, const char* tab, const char* tid);
DwuResult dwu_tpar(TransferJob* job, const CmdPar* par);
// The banner text: the first 25 characters of the status-line template and "(DEU) ".
const char* dwu_banner();
extern const char* const DWU_NOTICE;
