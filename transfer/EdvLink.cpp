#include "transfer/EdvLink.h"

#include <cstdio>
#include <cstring>

#include "transfer/DwuConsole.h"
#include "transfer/DwuLineIo.h"
#include "transfer/DwuLog.h"
#include "transfer/HdlcLine.h"

namespace {

// Control bytes; P/F is 0x10.
enum : uint8_t {
  PF = 0x10,
  C_RR = 0x01,
  C_RNR = 0x05,
  C_REJ = 0x09,
  C_SABM = 0x3F,
  C_DISC = 0x43,
  C_DISCP = 0x53,
  C_UA = 0x63,
  C_UAF = 0x73,
  C_DM = 0x0F,
  C_DMF = 0x1F,
  C_FRMR = 0x87,
  C_FRMRF = 0x97,
  C_UI = 0x03,
  C_UIP = 0x13,
  NONE = 0xFF,
};

constexpr int HANDLES = 8;
constexpr uint8_t PRIO_FREE = 255;

struct SendHandle {
  uint8_t addr;
  uint8_t prio;  // 0 low, 3 high, 255 free
  DwuResult status;
  uint16_t cap, len;
  uint8_t data[EDV_MAXMSG];
};

struct Slot {
  Slot* next;
  uint16_t cap;
  uint16_t len;
  uint8_t data[EDV_MAXMSG];
};

template <int N>
struct Queue {
  Slot pool[N];
  Slot* head;
  Slot* tail;
  Slot* free;
  int count;
  void clear() {
    head = tail = nullptr;
    free = nullptr;
    count = 0;
    for (int i = N - 1; i >= 0; --i) {
      pool[i].next = free;
      pool[i].cap = EDV_MAXMSG;
      pool[i].len = 0;
      free = &pool[i];
    }
  }
  bool full() const { return count >= N; }
  void push(const uint8_t* d, uint16_t n) {
    Slot* s = free;
    free = s->next;
    s->next = nullptr;
    s->len = n;
    std::memcpy(s->data, d, n);
    if (tail) tail->next = s; else head = s;
    tail = s;
    ++count;
  }
  void pop() {
    Slot* s = head;
    head = s->next;
    if (!head) tail = nullptr;
    s->next = free;
    free = s;
    --count;
  }
};

struct Link {
  bool init = false;
  bool conn = false;
  uint8_t szaehler = 0;  // V(S)
  uint8_t ezaehler = 0;  // V(R) << 5
  uint8_t antwort = 0;
  bool retry = false;    // the link has just sent REJ or FRMR
  bool zeitout = false;
  uint8_t lastCtrl = NONE;  // repeat memory of the last queued I frame
  uint16_t lastLen = 0;
  bool settingUp = false;   // send_init waits for the UA: data frames are of the old link
  bool repeated = false;    // the last frame evaluated was a repetition of the last queued one
  bool resend = false;      // the poll found the outstanding frame missing: it goes again
  SendHandle handles[HANDLES];
  SendHandle* outstanding[8];
  Queue<10> rq;   // RQUEUE_ROOT: I frames
  Queue<3> rqh;   // RQUEUE_ROOT_H: UI frames with data
  EdvStats stats;
};
Link g;

uint8_t nr(uint8_t c) { return static_cast<uint8_t>(c >> 5); }
uint8_t ns(uint8_t c) { return static_cast<uint8_t>((c >> 1) & 7); }
uint8_t next_vs() { return static_cast<uint8_t>((g.szaehler + 1) & 7); }
uint8_t addr_of(int16_t a) { return static_cast<uint8_t>(a); }
uint8_t dsta() { return addr_of(edv_conf.dsta); }
uint8_t srca() { return addr_of(edv_conf.srca); }
uint32_t retries() { return edv_conf.retry < 0 ? 0u : static_cast<uint32_t>(edv_conf.retry); }

void reset_state() {
  g.conn = false;
  g.szaehler = 0;
  g.ezaehler = 0;
  g.antwort = 0;
  g.retry = false;
  g.zeitout = false;
  g.lastCtrl = NONE;
  g.lastLen = 0;
  for (SendHandle& h : g.handles) {
    h.prio = PRIO_FREE;
    h.status = 0;
    h.len = 0;
    h.cap = EDV_MAXMSG;
  }
  for (SendHandle*& p : g.outstanding) p = nullptr;
  g.rq.clear();
  g.rqh.clear();
  g.stats = EdvStats{};
  g_reject = 0;
}

DwuResult send_frame(uint8_t addr, uint8_t ctrl, const uint8_t* data = nullptr, uint16_t len = 0) {
  hdlc_msg.addr = addr;
  hdlc_msg.init_merk = ctrl;
  hdlc_msg.len = len;
  if (len) std::memcpy(hdlc_msg.data, data, len);
  return hdlcsend();
}

void switch_check() { edv_conf.bchk = edv_conf.bchk == 1 ? 0 : 1; }

void acknowledge() {
  SendHandle* h = g.outstanding[g.szaehler];
  if (!h) {
    dwu_debug(3, "auswertung    : Ungueltiges sendhandle\n");
    return;
  }
  h->status = 0;
  g.outstanding[g.szaehler] = nullptr;
  ++g.stats.iFramesSent;
  g.szaehler = next_vs();
}

// An I frame for the low queue, answered with RR|F; a full queue answers RNR|F and does not
// count the frame, so that the device sends it again.
void take_iframe(uint8_t addr, uint8_t newVr) {
  const HdlcFrame& f = hdlc_rcv;
  if (g.rq.full()) {
    dwu_debug(3, "auswertung    : receive queue full, RNR\n");
    send_frame(addr, static_cast<uint8_t>(g.ezaehler + C_RNR + PF));
    return;
  }
  g.ezaehler = static_cast<uint8_t>(newVr << 5);
  g.rq.push(f.data, f.len);
  g.lastCtrl = f.ctrl;
  g.lastLen = f.len;
  ++g.stats.iFramesRecvd;
  send_frame(addr, static_cast<uint8_t>(g.ezaehler + C_RR + PF));
}

void bad_frame(DwuResult r) {
  if (r == HDLC_E_REJ) {
    send_frame(srca(), static_cast<uint8_t>(g.ezaehler + C_REJ + PF));
  } else {
    const uint8_t info[3] = {hdlc_rcv.ctrl, static_cast<uint8_t>(g.ezaehler | (g.szaehler << 1)), 0x10};
    send_frame(hdlc_rcv.addr, C_FRMRF, info, 3);
  }
  g.retry = true;
  ++g.stats.retries;
}

void from_pc_side(uint8_t c) {
  const HdlcFrame& f = hdlc_rcv;
  if ((c & 1) == 0) {
    g.antwort = c;
    if (c == g.lastCtrl && f.len == g.lastLen) {
      if (nr(c) == next_vs()) acknowledge();
      g.ezaehler = static_cast<uint8_t>(((ns(c) + 1) & 7) << 5);
      g.repeated = true;
      dwu_debug(3, "auswertung    : Wiederholter I-Rahmen, Quittung mit RR/P\n");
      send_frame(srca(), static_cast<uint8_t>(g.ezaehler + C_RR + PF));
      return;
    }
    take_iframe(srca(), static_cast<uint8_t>((ns(c) + 1) & 7));
    return;
  }
  if ((c & 0x1F) == C_RR) {
    if (nr(c) == next_vs()) acknowledge();
    send_frame(srca(), static_cast<uint8_t>(g.ezaehler + C_RR));
  } else if (c == C_SABM) {
    g.conn = true;
    g.szaehler = 0;
    g.ezaehler = 0;
    g.lastCtrl = NONE;
    send_frame(srca(), C_UAF);
  } else if (c == C_DISCP || c == C_DISC) {
    send_frame(srca(), C_UAF);
    g.conn = false;
  } else if ((c & 0x1F) == (C_RR | PF)) {
    send_frame(srca(), static_cast<uint8_t>(g.ezaehler + C_RR + PF));
  } else {
    dwu_debug(3, "auswertung    : frame 0x%02X ignored\n", c);
  }
}

void from_device_side(uint8_t c) {
  g.antwort = c;
  if ((c & 1) == 0) {
    // The device's own I frames carry the PC's address; this one counts on from its N(R).
    take_iframe(dsta(), static_cast<uint8_t>((nr(c) + 1) & 7));
    return;
  }
  if ((c & 0x0F) == C_RR && nr(c) == next_vs()) acknowledge();
  if (c == C_DM || c == C_DMF) {
    g.conn = false;
    g.lastCtrl = NONE;
  }
}

void auswertung(DwuResult r) {
  if (r == HDLC_E_REJ || r == HDLC_E_FRMR) {
    bad_frame(r);
    return;
  }
  const HdlcFrame& f = hdlc_rcv;
  const uint8_t c = f.ctrl;
  // While the link is set up anew, an I or UI frame is what the device still repeats of the
  // link before: read over, neither queued nor acknowledged (the UA resets both sides).
  if (g.settingUp && ((c & 1) == 0 || c == C_UI || c == C_UIP)) {
    g.antwort = c;
    dwu_debug(3, "auswertung    : frame 0x%02X of the old link read over\n", c);
    return;
  }
  if (c == C_UI || c == C_UIP) {
    g.antwort = c;
    if (f.len == 0) return;
    if (g.rqh.full()) {
      send_frame(f.addr, static_cast<uint8_t>(g.ezaehler + C_RNR + PF));
      return;
    }
    g.rqh.push(f.data, f.len);
    ++g.stats.iFramesRecvd;
    send_frame(f.addr, static_cast<uint8_t>(c & ~PF));
    send_frame(f.addr, static_cast<uint8_t>(g.ezaehler + C_RR + PF));
    return;
  }
  if (f.addr == srca()) {
    from_pc_side(c);
  } else if (f.addr == dsta()) {
    from_device_side(c);
  } else {
    dwu_debug(3, "auswertung    : Rahmen mit falschen Adresse ist gekommen\n");
  }
}

struct Pace {
  uint32_t attempts;
  uint32_t limit;
};

Pace by_baud() {
  switch (edv_conf.baud) {
    case 1200: return {8, 5000};
    case 2400:
    case 4800: return {4, 2500};
    case 9600: return {2, 1250};
    case 19200: return {1, 1250};
    case 38400: return {1, 625};
    case 57600: return {1, 312};
    case 115200: return {1, 156};
    default: return {1, 1250};
  }
}

// Waits for one frame and evaluates it. t: attempts (0 by the baud rate, EDV_WAIT_FOREVER
// without end, EDV_WAIT_NONE one look that does not wait).
DwuResult lesen_waage(uint32_t t) {
  const bool look = t == EDV_WAIT_NONE;
  const Pace p = t == 0 ? by_baud() : look ? Pace{1, 5000} : Pace{t, 5000};
  const bool forever = t == EDV_WAIT_FOREVER;
  g.zeitout = false;
  // Every wait starts without an answer: a frame that is none (the device's own poll) must
  // not let an older answer, a DM say, be read again.
  g.antwort = 0;
  DwuResult r = HDLC_E_NODATA;
  for (uint32_t k = 0; forever || k < p.attempts; ++k) {
    r = hdlcempf(p.limit, look);
    if (r == 0 || r == HDLC_E_REJ || r == HDLC_E_FRMR) {
      auswertung(r);
      return r;
    }
    if (r == HDLC_E_READ || r == EDV_E_MODEM) break;
  }
  g.antwort = NONE;
  if (r == HDLC_E_READ || r == EDV_E_MODEM) return r;
  g.zeitout = true;
  if (edv_conf.synchar == 1 && t != 0 && !look) sync_senden();
  return r;
}

// Waits with t, and once more with pfTimer after the link's own REJ or FRMR.
DwuResult wait_answer(uint32_t t) {
  DwuResult r = lesen_waage(t);
  if (g.retry) {
    g.retry = false;
    r = lesen_waage(edv_conf.pfTimer);
  }
  return r;
}

bool is_data(uint8_t a) { return (a & 1) == 0 || a == C_UI || a == C_UIP; }

struct SettingUp {
  SettingUp() { g.settingUp = true; }
  ~SettingUp() { g.settingUp = false; }
};

DwuResult send_init(bool keep) {
  SettingUp up;
  g_tel._waits = 0;
  lesen_waage(0);
  const uint32_t tries = retries() + 1;
  const int16_t check = edv_conf.bchk;
  bool switched = false;
  for (uint32_t k = 0; k < tries; ++k) {
    DwuResult w = send_frame(dsta(), C_SABM);
    if (w != 0) return w;
    DwuResult r = wait_answer(edv_conf.pfTimer);
    // Frames the device sent before it saw the SABM stand before its UA on the line: the
    // UA is read on to, within a bound, instead of sending SABM again for each of them.
    for (uint32_t more = 0; r == 0 && !g.zeitout && is_data(g.antwort) && more < 8 * tries; ++more)
      r = wait_answer(edv_conf.pfTimer);
    if (r == EDV_E_MODEM || r == HDLC_E_READ) {
      edv_conf.bchk = check;
      return r;
    }
    if (g.zeitout) {
      ++g_tel._waits;
      g_tel._Q_Nummer = DWU_E_NOCONNECT;
      g_tel._E_level = 1;
      dwu_status('T');
      if (k + 1 == retries() && k + 1 < tries) {
        switch_check();
        switched = true;
      }
      continue;
    }
    const uint8_t a = g.antwort;
    if (a == C_UA || a == C_UAF) {
      if (switched) {
        edv_conf.bchk = check;
        return EDV_E_OTHERCHECK;
      }
      g.conn = true;
      if (!keep) {
        g.szaehler = 0;
        g.ezaehler = 0;
        g.lastCtrl = NONE;
      }
      return 0;
    }
    if (a == C_DM || a == C_DMF) {
      edv_conf.bchk = check;
      dwu_debug(1, "send_init     : Disconnect Mode: sleep 5 sec\n");
      for (int i = 0; i < 2; ++i) {
        sync_senden();
        os_sleep_sec(5);
      }
      return EDV_E_DM;
    }
    if (switched) {
      edv_conf.bchk = check;
      switched = false;
    }
  }
  edv_conf.bchk = check;
  return DWU_E_NOCONNECT;
}

bool is_dm(uint8_t a) { return a == C_DM || a == C_DMF; }

void free_handle(SendHandle* h) {
  for (SendHandle*& p : g.outstanding)
    if (p == h) p = nullptr;
  h->prio = PRIO_FREE;
}

enum class Next { Done, NextTry, SameTry, Stop };

// What the link does after a DM while a frame is outstanding.
Next after_dm(SendHandle* h, DwuResult* result) {
  g.conn = false;
  if (h->status == EDV_E_QUEUED) {
    *result = EDV_E_WAITING;
    return Next::Stop;
  }
  os_sleep_sec(1);
  g.outstanding[g.szaehler] = nullptr;
  return Next::NextTry;
}

// An FRMR answer: one more wait of one attempt, then the link starts anew. The wait's result
// is returned.
DwuResult after_frmr() {
  const DwuResult r = lesen_waage(1);
  g.conn = false;
  g.outstanding[g.szaehler] = nullptr;
  ++g.stats.rejectsSent;
  return r;
}

// The answer to a silent wait: poll with RR|P and judge its answer. A frame of the device's
// own that comes before the answer is taken and the answer read on to.
Next poll_answer(SendHandle* h, DwuResult* io, DwuResult* result) {
  send_frame(dsta(), C_RR | PF);
  DwuResult r = lesen_waage(edv_conf.pfTimer);
  for (int more = 0; r == 0 && h->status != 0 && is_data(g.antwort) && more < 8; ++more) r = lesen_waage(edv_conf.pfTimer);
  if (r == HDLC_E_READ || r == EDV_E_MODEM) {
    *io = r;
    return Next::Stop;
  }
  if (h->status == 0) {
    if (h->prio != 0) g.szaehler = static_cast<uint8_t>((g.szaehler + 7) & 7);  // UI frames keep V(S)
    return Next::Done;
  }
  // The poll or its answer was lost as well, or the answer came damaged (the link has asked
  // for it again): the frame goes again, and a device that had it already acknowledges the
  // repetition without taking it twice.
  g.resend = true;
  if (g.zeitout) return Next::NextTry;
  if (r == HDLC_E_REJ || r == HDLC_E_FRMR) {
    g.retry = false;
    return Next::NextTry;
  }
  const uint8_t a = g.antwort;
  if (a == C_FRMR) {
    // The FRMR that rejects the poll itself says the frame before it came through.
    const bool poll = hdlc_rcv.len > 0 && hdlc_rcv.data[0] == (C_RR | PF);
    if (after_frmr() == 0 && poll) return Next::Done;
    return Next::NextTry;
  }
  if ((a & 0x1F) == (C_RR | PF) && nr(a) == g.szaehler) return Next::NextTry;
  if ((a & 0x1F) == (C_REJ | PF)) return Next::NextTry;
  if (is_dm(a)) return after_dm(h, result);
  g.resend = false;
  return Next::Stop;
}

Next judge_high(SendHandle* h, bool* uiAck, DwuResult* io, DwuResult* result) {
  const uint8_t a = g.antwort;
  if (h->status == 0) {
    g.szaehler = static_cast<uint8_t>((g.szaehler + 7) & 7);
    if (*uiAck) return Next::Done;
    h->status = EDV_E_QUEUED;
    return Next::NextTry;
  }
  if (g.zeitout) return poll_answer(h, io, result);
  if (a == 0 || a == NONE) {
    os_sleep_sec(1);
    return Next::NextTry;
  }
  if ((a & 0x1F) == C_RNR) {
    h->status = EDV_E_QUEUED;
    return Next::NextTry;
  }
  if (a == C_UI) {
    *uiAck = true;
    h->status = EDV_E_WAITING;
    return Next::NextTry;
  }
  if (a & 1) {
    if (*uiAck) return Next::Done;
    h->status = EDV_E_QUEUED;
    return Next::SameTry;
  }
  dwu_debug(3, "EdvPut        : INFO FRAME received\n");
  h->status = EDV_E_WAITING;
  return Next::SameTry;
}

Next judge_low(SendHandle* h, DwuResult* io, DwuResult* result) {
  const uint8_t a = g.antwort;
  if (h->status == 0) return Next::Done;
  if (g.zeitout) return poll_answer(h, io, result);
  if ((a & 0x1F) == (C_RNR | PF) && nr(a) == next_vs()) {
    h->status = EDV_E_QUEUED;
    return Next::NextTry;
  }
  if (a != NONE && (((a & 1) == 0 && (a & PF)) || a == C_UI)) {
    dwu_debug(3, "EdvPut        : INFO FRAME received\n");
    h->status = EDV_E_WAITING;
    return Next::SameTry;
  }
  if (a == (C_REJ | PF)) {
    ++g.stats.rejectsSent;
    return Next::NextTry;
  }
  if (a == C_FRMR) {
    after_frmr();
    return Next::NextTry;
  }
  if ((a & 0x1F) == (C_RR | PF) && nr(a) == g.szaehler) {
    dwu_debug(3, "EdvPut        : Wiederholung\n");
    return Next::NextTry;
  }
  if (is_dm(a)) return after_dm(h, result);
  if (a == C_DISCP) {
    g.conn = false;
    return Next::NextTry;
  }
  os_sleep_sec(1);
  return Next::NextTry;
}

// The wait after the link's own REJ or FRMR: once more with pfTimer; a poll of the device
// (RR|P or RR|F under its address) is answered at once with RR|F and the link waits again
// (with then, the caller's wait).
DwuResult after_own_reject(uint32_t then) {
  g.retry = false;
  DwuResult r = lesen_waage(edv_conf.pfTimer);
  if (r == 0 && (g.antwort & 0x1F) == (C_RR | PF) && hdlc_rcv.addr == dsta()) {
    dwu_debug(3, "EdvCheckGet   : sofort Quit: RR+PF_BIT mit srcAddr\n");
    send_frame(srca(), static_cast<uint8_t>(g.ezaehler + C_RR + PF));
    r = lesen_waage(then);
  }
  return r;
}

}  // namespace

bool edv_connected() { return g.init && g.conn; }

DwuResult EdvInit(const EdvChan* chan, const EdvConf* conf, const DwuConf* tconf) {
  dwu_debug(5, "---EdvInit----------------------------------\n");
  if (chan && chan != &edv_chan) edv_chan = *chan;
  if (conf && conf != &edv_conf) edv_conf = *conf;
  if (tconf && tconf != &dwu_conf) dwu_conf = *tconf;
  dwu_debug(5, "EdvInit       : edv_conf.baudrate=%d\n", static_cast<int>(edv_conf.baud));
  dwu_debug(5, "EdvInit       : edv_conf.pfTimer=%u\n", static_cast<unsigned>(edv_conf.pfTimer));
  dwu_debug(5, "EdvInit       : edv_conf.frameTimer=%u\n", static_cast<unsigned>(edv_conf.frameTimer));
  dwu_debug(5, "EdvInit       : edv_conf.synTime=%u\n", static_cast<unsigned>(edv_conf.synTime));
  dwu_debug(5, "EdvInit       : edv_conf.idleDisc=%u\n", static_cast<unsigned>(edv_conf.idleDisc));
  dwu_debug(5, "EdvInit       : edv_conf.blockcheck=%d\n", edv_conf.bchk);
  dwu_debug(5, "EdvInit       : edv_conf.retryLimit=%d\n", edv_conf.retry);
  dwu_debug(5, "EdvInit       : edv_chan.ddId=%s\n", edv_chan.ddId);
  g.init = false;
  reset_state();
  hdlc_msg.init_merk = HDLC_OPENPORT;
  DwuResult r = hdlcsend();
  if (r != 0) {
    dwu_debug(1, "EdvInit       : Error bei Init=%d\n", r);
    return r;
  }
  g.init = true;
  return 0;
}

DwuResult EdvClear() {
  dwu_debug(5, "---EdvClear---------------------------------\n");
  if (!g.init) return EDV_INIT_E;
  reset_state();
  return 0;
}

DwuResult EdvCtrl(int type, const EdvCtrlRec* rec) {
  if (!g.init) return EDV_INIT_E;
  if (type != 3 || !rec) return EDV_PARNOTOK_E;
  edv_conf.kenn = rec->flags;
  if (rec->flags & 2) edv_conf.comp = rec->size;
  if (rec->flags & 1) edv_conf.pack = rec->paketSize;
  return 0;
}

DwuResult EdvStatus(int type, EdvStats* out) {
  if (!g.init) return EDV_INIT_E;
  if (type != 0 || !out) return EDV_PARNOTOK_E;
  *out = g.stats;
  g.stats = EdvStats{};
  return 0;
}

DwuResult EdvPut(const EdvBuf* buf, uint32_t putTmo, int prio) {
  dwu_debug(5, "---EdvPut-----------------------------------\n");
  if (!g.init) return EDV_INIT_E;
  if (buf->len > EDV_MAXMSG) {
    dwu_debug(1, "EdvPut        : Daten zu lang\n");
    return HDLC_E_TOOLONG;
  }
  SendHandle* h = nullptr;
  for (SendHandle& c : g.handles)
    if (c.prio == PRIO_FREE) {
      h = &c;
      break;
    }
  if (!h) return EDV_E_NOHANDLE;
  const bool high = prio != EDV_PRIO_LOW;
  const uint32_t tries = retries() + (high ? 2 : 1);
  h->addr = dsta();
  h->prio = high ? 3 : 0;
  h->cap = EDV_MAXMSG;
  h->len = buf->len;
  if (buf->len) std::memcpy(h->data, buf->data, buf->len);
  h->status = EDV_E_QUEUED;
  DwuResult io = 0, result = 0;
  DwuResult lastWait = HDLC_E_NODATA;
  g.resend = false;
  bool uiAck = false;
  Next n = Next::NextTry;
  // Answers that keep the same try (a chatty device) are bounded too.
  uint32_t sameTries = 0;
  for (uint32_t k = 0; k < tries && n != Next::Done && n != Next::Stop;) {
    if (!g.conn) {
      DwuResult r = send_init(false);
      if (r != 0) {
        dwu_debug(1, "EdvPut        : send_init error %d\n", r);
        free_handle(h);
        return r;
      }
    }
    g.outstanding[g.szaehler] = h;
    const uint8_t ctrl = high ? static_cast<uint8_t>(C_UI) : static_cast<uint8_t>(g.ezaehler + PF + 2 * g.szaehler);
    if (k == 0 || lastWait == HDLC_E_NODATA || g.resend) {
      g.resend = false;
      if (k > 0) ++g.stats.retries;
      DwuResult w = send_frame(h->addr, ctrl, h->data, h->len);
      if (w != 0) {
        g.conn = false;
        free_handle(h);
        return w;
      }
    }
    lastWait = lesen_waage(putTmo == EDV_WAIT_FOREVER ? EDV_WAIT_FOREVER : edv_conf.pfTimer);
    if (g.retry) {
      // A damaged answer: the device is asked at once with a poll instead of after another
      // wait, so that a spoiled frame costs no more than a lost one.
      g.retry = false;
      g.zeitout = true;
    }
    if (lastWait == HDLC_E_READ || lastWait == HDLC_E_WRITE) io = lastWait;
    n = high ? judge_high(h, &uiAck, &io, &result) : judge_low(h, &io, &result);
    if (n == Next::SameTry && ++sameTries > 4 * tries) n = Next::NextTry;
    if (n == Next::NextTry) ++k;
  }
  const DwuResult status = h->status;
  free_handle(h);
  if (n == Next::Done) return 0;
  if (result != 0) return result;
  if (io != 0) return io;
  return status == 0 ? static_cast<DwuResult>(EDV_E_QUEUED) : status;
}

DwuResult EdvCheckGet(int prio, EdvBuf* buf, uint32_t tmo) {
  dwu_debug(7, "---EdvCheckGet------------------------------\n");
  if (!g.init) return EDV_INIT_E;
  g_reject = 0;
  const bool high = prio != EDV_PRIO_LOW;
  const bool once = tmo == 0 || tmo == EDV_WAIT_NONE;
  auto empty = [&] { return high ? g.rqh.count == 0 : g.rq.count == 0; };
  DwuResult last = 0;
  uint32_t allowed = 1, passes = 0, rejects = 0, repeats = 0;
  bool extra = false;
  while (empty() && passes < allowed) {
    if (!g.conn) {
      DwuResult r = send_init(false);
      if (r != 0) return r;
    }
    g.repeated = false;
    DwuResult r = lesen_waage(tmo);
    // After the link's own REJ or FRMR the device repeats its frame (or first asks with a
    // poll, answered at once): that wait is not a pass.
    while (g.retry && rejects++ < 2 * retries() + 2) {
      g.repeated = false;
      r = after_own_reject(once ? tmo : edv_conf.pfTimer);
    }
    g.retry = false;
    // The device repeated the frame queued last (its acknowledgement was lost): it has been
    // acknowledged again and the next frame is on its way, so that wait is not a pass either.
    if (r == 0 && g.repeated && empty() && !once && repeats++ < 2 * retries() + 2) continue;
    if (r != 0 && r != HDLC_E_FRMR) {
      last = r;
      // Without an answer to the first block of a transfer the caller decides at once.
      if (g_tel._ablk == 1 && r != HDLC_E_REJ) {
        dwu_debug(3, "EdvCheckGet   : break weil keine Meldung\n");
        break;
      }
      if (once || r == EDV_E_MODEM) break;
      ++passes;
      continue;
    }
    ++passes;
    if (empty()) {
      if (once) break;
      if (g.szaehler == 0 && g.ezaehler == 0 && !extra) {
        dwu_debug(3, "EdvCheckGet   : SABM command -> repeat loop\n");
        extra = true;
        ++allowed;
      }
    }
  }
  if (empty()) return last != 0 ? last : static_cast<DwuResult>(EDV_E_WAITING);
  Slot* s = high ? g.rqh.head : g.rq.head;
  buf->cap = s->cap;
  buf->len = s->len;
  buf->data = s->data;
  return 0;
}

DwuResult EdvFreeBuf(const EdvBuf* buf) {
  if (!g.init) return EDV_INIT_E;
  if (g.rq.count == 0 && g.rqh.count == 0) {
    dwu_debug(5, "EdvFreeBuf    : Queue already empty\n");
    return 0;
  }
  if (buf && g.rq.head && buf->data == g.rq.head->data) {
    g.rq.pop();
    return 0;
  }
  if (buf && g.rqh.head && buf->data == g.rqh.head->data) {
    g.rqh.pop();
    return 0;
  }
  dwu_debug(1, "EdvFreeBuf    : EDV_PARNOTOK_E\n");
  return EDV_PARNOTOK_E;
}

DwuResult EdvDisc() {
  dwu_debug(5, "---EdvDisc----------------------------------\n");
  if (!g.init) return EDV_INIT_E;
  if (!g.conn) {
    dwu_debug(3, "EdvDisc       : EDV_NOCONN_E\n");
    return EDV_E_NOCONN;
  }
  for (SendHandle& h : g.handles)
    if (h.status == EDV_E_WAITING) h.status = EDV_E_DISCWAIT;
  for (uint32_t k = 0; k < retries(); ++k) {
    send_frame(dsta(), C_DISCP);
    DwuResult r = lesen_waage(edv_conf.pfTimer);
    if (r == EDV_E_MODEM) break;
    if (!g.conn) return 0;
    if (g.antwort == C_UA || g.antwort == C_UAF) break;
  }
  g.conn = false;
  dwu_debug(3, "EdvDisc->stat : iFramesSent=%d: iFramesRec=%d: retries=%d\n", g.stats.iFramesSent,
            g.stats.iFramesRecvd, g.stats.retries);
  return 0;
}

DwuResult EdvExit() {
  dwu_debug(5, "---EdvExit----------------------------------\n");
  if (!g.init) return EDV_INIT_E;
  if (g.conn) return EDV_E_CONNECTED;
  g.init = false;
  return 0;
}

uint16_t dwu_hdlcstat(DwuResult* status) {
  *status = 0;
  if (dwu_run.prot != PROT_HDLC) return 0;
  if (!dwu_batlog_isopen()) {
    *status = DWU_E_LOGOPEN;
    return 3;
  }
  EdvStats st{};
  if (DwuResult r = EdvStatus(0, &st)) {
    *status = r;
    return 4;
  }
  elog_text(" ");
  elog_text("DeDoz    : HDLC/A transmission statistics");
  const struct {
    const char* fmt;
    uint16_t value;
  } lines[] = {{"         : iFramesSent   = %d", st.iFramesSent},   {"         : iFramesRecvd  = %d", st.iFramesRecvd},
               {"         : uiFramesSent  = %d", st.uiFramesSent},  {"         : uiFramesRecvd = %d", st.uiFramesRecvd},
               {"         : retries       = %d", st.retries},       {"         : rejectsSent   = %d", st.rejectsSent},
               {"         : rejectsRecvd  = %d", st.rejectsRecvd},  {"         : overflows     = %d", st.overflows}};
  for (const auto& l : lines) {
    char b[64];
    std::snprintf(b, sizeof b, l.fmt, static_cast<int>(l.value));
    elog_text(b);
  }
  return 0;
}
