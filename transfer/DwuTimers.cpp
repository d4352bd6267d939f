#include <cstdio>
#include <cstring>
#include <ctype.h>

#include "transfer/DwuConsole.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuRun.h"

uint32_t dwu_deftimer(int kind, uint32_t b, uint32_t p) {
  if (dwu_run.prot == PROT_TCP) return kind == 1 ? 1250 : 0;
  if (b == 0) return 0;
  uint32_t n = (p == 0 || p > 1000) ? 1000 : p;
  switch (kind) {
    case 1: {
      uint32_t t = (n / 10) * 240552u / b;
      return t < 1252 ? 1252 : t;
    }
    case 2: return (n * 4013u / b) * 2;
    case 3: return n * 4013u / b;
    case 4: return (n * 13104u / b) * 2;
    case 5: return n * 13104u / b;
    default: return 0;
  }
}

void dwu_timers(const DeviceRecord* r) {
  uint32_t b = r->BAUD < 0 ? 0 : static_cast<uint32_t>(r->BAUD);
  uint32_t p = r->PACK < 0 ? 0 : static_cast<uint32_t>(r->PACK);
  dwu_conf._tmo_exec = r->TOUT != 0 ? static_cast<uint32_t>(static_cast<uint16_t>(r->TOUT)) : dwu_deftimer(1, b, p);
  if (dwu_run.prot != PROT_HDLC) return;
  auto pick = [&](int32_t key, int kind) { return key != 0 ? static_cast<uint32_t>(key) : dwu_deftimer(kind, b, p); };
  edv_conf.pfTimer = pick(r->PFTI, 2);
  edv_conf.frameTimer = pick(r->FRTI, 3);
  edv_conf.idleDisc = pick(r->IDLE, 4);
  edv_conf.synTime = pick(r->SYNT, 5);
}

DwuResult dwu_ipar(const DeviceRecord* r) {
  dwu_console_setup(r);
  std::snprintf(edv_chan.ddId, sizeof edv_chan.ddId, "%s", r->DEVI);
  std::snprintf(edv_chan.IPAddr, sizeof edv_chan.IPAddr, "%s", r->TELN);
  edv_chan.PortAddr = r->BASE;
  edv_conf.dsta = r->DSTA;
  edv_conf.srca = r->SRCA;
  edv_conf.baud = r->BAUD;
  edv_conf.databits = r->DBIT;
  edv_conf.stopbits = r->STOP;
  edv_conf.flow = r->FLOW;
  switch (toupper(static_cast<unsigned char>(r->PARI[0]))) {
    case 'E': edv_conf.parity = 'e'; break;
    case 'O': edv_conf.parity = 'o'; break;
    default: edv_conf.parity = 'n'; break;
  }
  edv_conf.bchk = r->BCHK;
  edv_conf.retry = r->RETR;
  dwu_conf._wblk = r->RETR;
  edv_conf.window = r->WIND;
  edv_conf.synchar = r->SYNC;
  dwu_run.pass = r->PASS;
  std::snprintf(dwu_run.ptxt, sizeof dwu_run.ptxt, "%s", r->PTXT);
  if (dwu_run.hdst != 0 && dwu_run.pass == 0) {
    dwu_run.pass = 1;
    std::snprintf(dwu_run.ptxt, sizeof dwu_run.ptxt, "%s", dwu_ctime().c_str());
  }
  dwu_run.prot = r->PROT;
  dwu_run.styp = r->STYP[0];
  dwu_conf._modem = r->MOTY;
  dwu_conf._modem_tmo = r->MTMO;
  std::snprintf(dwu_run.teln, sizeof dwu_run.teln, "%s", r->TELN);
  dwu_conf._modart = r->MOST;
  dwu_run.rcmd = r->RCMD;
  dwu_conf._wcmd = r->RCMD;
  dwu_run.inmo = r->INMO;
  dwu_run.devno = r->DDID;
  dwu_run.kenn = r->KENN;
  dwu_run.comp = r->COMP;
  dwu_run.pack = r->PACK;
  dwu_run.blck = r->BLCK;
  edv_conf.kenn = r->KENN;
  edv_conf.comp = r->COMP;
  edv_conf.pack = r->PACK;
  dwu_run.attempt = 0;
  dwu_timers(r);
  return 0;
}
