#include "transfer/HdlcLine.h"

#include <cstdio>
#include <string>

#include "transfer/DwuGlobals.h"
#include "transfer/DwuLineIo.h"
#include "transfer/DwuModem.h"
#include "transfer/DwuLog.h"

HdlcMsg hdlc_msg;
HdlcFrame hdlc_rcv;
uint16_t g_reject = 0;

namespace {

constexpr size_t RBUF = 250;
uint8_t g_rbuf[RBUF];
size_t g_rpos = 0, g_rlen = 0;
HdlcCollector g_coll;

enum class Got { Byte, None, Error };

// One byte from the read buffer, refilled by one read of the line (a look when now is set).
Got next_byte(uint8_t* b, bool now = false) {
  if (g_rpos >= g_rlen) {
    bool err = false;
    int32_t n = now ? os_read_now(g_rbuf, RBUF, &err) : os_read(g_rbuf, RBUF, &err);
    if (err) return Got::Error;
    if (n <= 0) return Got::None;
    g_rpos = 0;
    g_rlen = static_cast<size_t>(n);
  }
  *b = g_rbuf[g_rpos++];
  return Got::Byte;
}

// A byte inside a frame: up to limit reads, each empty one a 20 ms pause; the frame is given
// up when the silence passes the execution time-out.
Got frame_byte(uint8_t* b, uint32_t limit) {
  uint32_t silent = 0;
  for (uint32_t k = 0; k < limit; ++k) {
    Got g = next_byte(b);
    if (g != Got::None) return g;
    os_sleep(20);
    ++silent;
    if (silent * 20u > dwu_conf._tmo_exec) break;
  }
  dwu_debug(5, "hdlcempf      : EDV_HDRLOOP\n");
  return Got::None;
}

void hexdump(const char* head, const uint8_t* p, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X ", p[i]);
    s += b;
    if (i % 32 == 31) s += '\n';
  }
  dwu_debug(1, "%s\n%s\n", head, s.c_str());
}

DwuResult decode(const uint8_t* raw, size_t n) {
  const bool crc = edv_conf.bchk == 1;
  switch (hdlc_decode(raw, n, crc, &hdlc_rcv)) {
    case HdlcDecode::Ok:
      g_reject = 0;
      return 0;
    case HdlcDecode::Framing:
      dwu_debug(1, "hdlcempfschl  : Rahmen Fehler: Start/Ende-Flag\n");
      hexdump("hdlcempfschl  : buffer", raw, n);
      return HDLC_E_REJ;
    case HdlcDecode::BadCheck:
      if (dwu_run.testlevel > 0)
        dwu_debug(1, crc ? "hdlcempfschl  : =====>  CRC Falsch: i=%d\n" : "hdlcempfschl  : =====>  LRC Falsch:  i=%d\n",
                  static_cast<int>(n));
      if (g_reject < static_cast<uint16_t>(edv_conf.retry < 0 ? 0 : edv_conf.retry)) {
        ++g_reject;
        return HDLC_E_REJ;
      }
      return HDLC_E_FRMR;
    case HdlcDecode::Dle:
      dwu_debug(1, "hdlcempfschl  : =====> Rahmen Fehler: DLE\n");
      return HDLC_E_REJ;
    case HdlcDecode::TooLong:
      dwu_debug(1, "hdlcempfschl  : Daten von der Waage zu lang: i=%d\n", static_cast<int>(n));
      return HDLC_E_TOOLONG;
  }
  return HDLC_E_REJ;
}

}  // namespace

void hdlc_rxreset() {
  g_rpos = g_rlen = 0;
  g_coll.reset();
}

DwuResult hdlcsendschl() {
  const uint8_t ctrl = static_cast<uint8_t>(hdlc_msg.init_merk);
  const size_t len = hdlc_msg.len > HDLC_MAXDATA ? HDLC_MAXDATA : hdlc_msg.len;
  static uint8_t wire[hdlc_buildcap(HDLC_MAXDATA)];
  const size_t n = hdlc_build(hdlc_msg.addr, ctrl, hdlc_msg.data, len, edv_conf.bchk == 1, wire, sizeof wire);
  if (!hdlc_is_short(ctrl)) {
    os_write(wire, static_cast<uint32_t>(n));  // a lost information frame is repeated by the link
    return 0;
  }
  int32_t w = os_write(wire, static_cast<uint32_t>(n));
  for (int k = 0; w != static_cast<int32_t>(n) && dwu_conf._modart == 2 && k < edv_conf.retry; ++k) {
    os_sleep(100);
    w = os_write(wire, static_cast<uint32_t>(n));
  }
  return w == static_cast<int32_t>(n) ? 0 : HDLC_E_WRITE;
}

DwuResult hdlcsend() {
  if (hdlc_msg.init_merk == HDLC_NOSEND1 || hdlc_msg.init_merk == HDLC_NOSEND2) return 0;
  if (hdlc_msg.init_merk != HDLC_OPENPORT) return hdlcsendschl();
  if (line_isopen()) return 0;
  DwuResult r = open_tty_hd(&edv_chan, 0);
  if (r != 0) return r;
  r = init_dfue_hd();
  if (r != 0) {
    dwu_debug(1, "hdlcsend      : bei open err=%d\n", r);
    return r == HDLC_E_SETUP ? HDLC_E_SETUP : HDLC_E_PORT;
  }
  hdlc_rxreset();
  return 0;
}

void sync_senden() {
  if (edv_conf.synchar != 1) return;
  const uint8_t s[2] = {HDLC_DLE, HDLC_SYN};
  os_write(s, 2);
}

DwuResult hdlcempf(uint32_t limit, bool look) {
  if (!line_isopen()) {
    DwuResult r = open_tty_hd(&edv_chan, 0);
    if (r == 0) r = init_dfue_hd();
    if (r != 0) {
      dwu_debug(1, "hdlcempf      : schnittstelle GESPERRT\n");
      return HDLC_E_BLOCKED;
    }
    hdlc_rxreset();
  }
  if (dwu_conf._tmo_exec < 20) dwu_debug(5, "EDV_HDRLOOP_6\n");
  DwuResult last = HDLC_E_NODATA;
  g_coll.reset();
  uint8_t b;
  for (;;) {
    // Hunting takes what the line has; inside a frame the byte limit and silence bound apply.
    Got g = g_coll.idle() ? next_byte(&b, look) : frame_byte(&b, limit);
    if (g == Got::Error) return HDLC_E_READ;
    if (g == Got::None) {
      // Silence on a modem line may be a lost carrier: the modem check says which.
      if (dwu_conf._modem > 0)
        if (DwuResult m = dwu_chkmo()) return m;
      return last;
    }
    switch (g_coll.feed(b)) {
      case HdlcCollector::More:
        break;
      case HdlcCollector::NoStx:
        last = HDLC_E_NOSTX;
        break;
      case HdlcCollector::Overflow:
        hexdump("hdlcempfschl  : Daten von der Waage zu lang", g_coll.raw(), HDLC_MAXRAW);
        os_sleep(3000);
        return HDLC_E_TOOLONG;
      case HdlcCollector::Done:
        return decode(g_coll.raw(), g_coll.len());
    }
  }
}
