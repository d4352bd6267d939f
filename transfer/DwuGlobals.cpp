#include "transfer/DwuGlobals.h"

#include <cstring>

CmdPar g_cmdpar;
DwuConf dwu_conf;
EdvConf edv_conf;
EdvChan edv_chan;
TelState g_tel;
RepeatBlock g_repblk;
SendResume g_resume;
DwuRun dwu_run;
DeviceIdentity g_devident;
CreatorIdentity g_creator;
char g_edition[21];
DeviceRecord g_device;

void dwu_reset() {
  std::memset(&g_cmdpar, 0, sizeof g_cmdpar);
  g_cmdpar.test = -1;
  g_cmdpar.ment = -1;
  std::memset(&dwu_conf, 0, sizeof dwu_conf);
  std::memset(&edv_conf, 0, sizeof edv_conf);
  std::memset(&edv_chan, 0, sizeof edv_chan);
  g_tel = TelState{};
  g_repblk = RepeatBlock{};
  g_resume = SendResume{};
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
  std::memset(&g_device, 0, sizeof g_device);
}
