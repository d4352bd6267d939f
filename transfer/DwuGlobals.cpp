#include "transfer/DwuGlobals.h"

#include <cstring>
#include <vector>

CmdPar g_cmdpar;
DwuConf dwu_conf;
EdvConf edv_conf;
EdvChan edv_chan;
TelState g_tel;
DwuRun dwu_run;
DeviceIdentity g_devident;
CreatorIdentity g_creator;
char g_edition[21];

namespace {
// Made on first use, so that a unit may register from its start-up code.
std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> steps;
  return steps;
}
}  // namespace

bool dwu_reset_step(void (*reset)()) {
  resets().push_back(reset);
  return true;
}

void dwu_reset() {
  std::memset(&g_cmdpar, 0, sizeof g_cmdpar);
  g_cmdpar.test = -1;
  g_cmdpar.ment = -1;
  std::memset(&dwu_conf, 0, sizeof dwu_conf);
  std::memset(&edv_conf, 0, sizeof edv_conf);
  std::memset(&edv_chan, 0, sizeof edv_chan);
  g_tel = TelState{};
  std::memset(&dwu_run, 0, sizeof dwu_run);
  dwu_run.linkstate = -1;
  dwu_run.displine = -1;
  dwu_run.prot = PROT_HDLC;
  dwu_run.styp = 'S';
  dwu_run.brk = 1;
  dwu_run.tco = true;
  dwu_run.logz = 10000;
  dwu_run.banner_start = dwu_run.banner_end = true;
  dwu_run.dispstep = 1;
  dwu_run.speed = 1;
  g_devident = DeviceIdentity{};
  g_creator = CreatorIdentity{};
  std::memset(g_edition, 0, sizeof g_edition);
  for (auto reset : resets()) reset();
}
