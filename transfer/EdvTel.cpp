#include "transfer/EdvTel.h"

#include <cstring>
#include <string>

#include "transfer/DwuConsole.h"
#include "transfer/DwuExit.h"
#include "transfer/DwuLineIo.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuText.h"
#include "transfer/EdvLink.h"
#include "transfer/HdlcFrame.h"
#include "transfer/Packet.h"
#include "transfer/RecConv.h"
#include "transfer/TransHead.h"

TCPMSG* g_tcpmsg = nullptr;
RepeatBlock g_repblk;

namespace {
[[maybe_unused]] const bool kResetRegistered = dwu_reset_step([] { g_repblk = RepeatBlock{}; });
}  // namespace

namespace {

int inmo() { return dwu_run.inmo; }

uint32_t attempts() {
  uint32_t per = line_issocket() ? LINE_SOCKET_READMS : LINE_SERIAL_READMS;
  return dwu_conf._tmo_exec / per + 1;
}

bool last_attempt() { return dwu_run.attempt >= dwu_run.rcmd; }

// An error-log entry of the telegram state.
void tel_log(const char* text, bool final) {
  elog_from_tel();
  elog_final(text, final ? 3 : 1, g_tel._Q_Nummer, g_tel._E_level);
  g_tel.suppress = true;
}

uint16_t set(uint16_t number, uint16_t level) {
  g_tel._Q_Nummer = number;
  g_tel._E_level = level;
  return level;
}

void head_from(const uint8_t* p) {
  g_tel._ablk = inmo_get16(p, inmo());
  g_tel._IntAktHan = inmo_get16(p + 2, inmo());
  g_tel.letter = static_cast<char>(p[4]);
  g_tel._FolgKenn = p[5];
}

void dump(const char* who, const uint8_t* p, uint16_t n) {
  dwu_debug(5, "%s: level = %hd\n", who, static_cast<short>(g_tel._E_level));
  dwu_debug(5, "%s: error = %hd\n", who, static_cast<short>(g_tel._Q_Nummer));
  dwu_debug(5, "%s: usedSize = %hd\n", who, static_cast<short>(n));
  char t[33] = {};
  for (uint16_t i = 0; i < n && i < 32; ++i) t[i] = (p[i] >= 32 && p[i] < 127) ? static_cast<char>(p[i]) : '.';
  dwu_debug(5, "data=%s\n", t);
}

uint16_t edv_put_check(DwuResult r) {
  g_tel._rnrwaits = g_tel._busywaits = g_tel._waits = 0;
  if (r == 0) return 0;
  const char* text = "";
  uint16_t level = 5;
  bool modem = dwu_conf._modem > 0;
  bool sixFinal = false;
  switch (r) {
    case EDV_E_WAITING: level = 4; text = ">EDV_HDLC Wartezustand"; break;
    case EDV_E_QUEUED: level = modem ? 5 : 4; text = ">EDV_HDLC Rahmen in der Warteschlange"; sixFinal = true; break;
    case 25057: text = ">EDV_HDLC Auftrag abgebrochen, Gegenstelle nicht empfangsbereit"; sixFinal = true; break;
    case 25061: text = ">EDV_HDLC Auftrag wegen Protokollfehler abgebrochen"; break;
    default:
      level = ((r == 25059 || r == 25060) && !modem) ? 6 : 5;
      text = r == 25060 ? ">EDV_HDLC CTS weggefallen"
             : r == 25059 ? ">EDV_HDLC Verbindung kann nicht aufgebaut werden"
             : r == EDV_E_NOHANDLE ? ">EDV_HDLC Keine Handle frei" : "";
      sixFinal = true;
      break;
  }
  set(r, level);
  ++g_tel._E_count;
  tel_log(text, (last_attempt() && level > 1) || dwu_run.wrne || (sixFinal && level == 6));
  return level;
}

// Receives one telegram into *msg (lent from the packet layer; msg->len 0 when none came and
// the wait allowed that). Returns the level.
uint16_t edv_recv_check(int wait, uint16_t dummies, EdvBuf* msg) {
  g_tel._dummies = 0;
  // The tolerances hold for one wait: a fetch's blocks arrive without a send between them,
  // and waits that ended well before must not add up to a failure.
  g_tel._rnrwaits = g_tel._busywaits = 0;
  msg->len = 0;
  msg->data = nullptr;
  bool firstBlock = (g_tel.letter == 'H' || g_tel.letter == 'h') && g_tel._ablk <= 1;
  uint16_t tol = firstBlock && edv_conf.retry > 2 ? static_cast<uint16_t>(edv_conf.retry) : 2;
  if (wait > 0) dwu_sleep(250);
  int looks = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    EdvBuf b{};
    // Wait 0 looks once without waiting; each of n > 0 looks is one receive attempt.
    DwuResult r = EdvPackCheckGet(&b, wait == -1 ? attempts() : wait == 0 ? EDV_WAIT_NONE : 1);
    if (r == 0) {
      head_from(b.data);
      g_tel._E_level = 0;
      dwu_debug(9, "edv_recv_check: _ablk=%hd, _IntAktHan=%hd, _AktIdent=%c, _FolgKenn=%x \n", g_tel._ablk,
                g_tel._IntAktHan, g_tel.letter, g_tel._FolgKenn);
      if (b.len == TEL_HEAD && g_tel._FolgKenn == 1) {
        ++g_tel._waits;
        ++g_tel._dummies;
        dwu_debug(9, "edv_recv_check: dummy frame #:%d\n", g_tel._dummies);
        EdvPackFreeBuf(&b);
        if (dummies && g_tel._dummies >= dummies) return 0;
        continue;
      }
      *msg = b;
      return 0;
    }
    if (r == EDV_E_WAITING || r == EDV_E_QUEUED || r == 25057 || r == HDLC_E_NODATA) {
      if (wait >= 0) {
        if (++looks >= (wait > 0 ? wait : 1)) {
          g_tel._Q_Nummer = 0;
          return 0;
        }
        dwu_sleep(250);
        continue;
      }
      g_tel._E_level = 1;
      uint16_t level = 0;
      const char* text = "";
      if (r == EDV_E_WAITING) {
        if (++g_tel._rnrwaits >= tol) level = 4, text = ">EDV_HDLC Wartezustand";
      } else {
        dwu_sleep(10);
        if (++g_tel._busywaits >= 1) {
          level = 5;
          text = r == EDV_E_QUEUED ? ">EDV_HDLC Rahmen in der Warteschlange"
                                   : ">EDV_HDLC Auftrag abgebrochen, Gegenstelle nicht empfangsbereit";
        }
      }
      g_tel._waits = static_cast<uint16_t>(g_tel._rnrwaits + g_tel._busywaits);
      if (level) {
        set(r, level);
        ++g_tel._E_count;
        tel_log(text, last_attempt() || dwu_run.wrne);
        return level;
      }
      continue;
    }
    set(r, 5);
    ++g_tel._E_count;
    tel_log(r == 25061 ? ">EDV_HDLC Auftrag wegen Protokollfehler abgebrochen" : "", last_attempt() || dwu_run.wrne);
    return 5;
  }
  return set(HDLC_E_NODATA, 5);
}

DwuResult put(uint8_t* p, uint16_t len) {
  EdvBuf b{TEL_MAX, len, p};
  edv_trace(static_cast<char>(p[4]), len, p);
  dwu_debug(9, "... EdvPackPut: _ablk=%hd, _IntAktHan=%hd, _AktIdent=%c, _FolgKenn=%x \n",
            inmo_get16(p, inmo()), inmo_get16(p + 2, inmo()), p[4], p[5]);
  return EdvPackPut(&b, 0, EDV_PRIO_LOW);
}

void read_attlist(const uint8_t* a, uint16_t len) {
  if (g_tel.letter == 'h' && len <= TEL_ANSHEAD) {
    if (g_tel._Q_Feldanz < 1) set(EDV_E_NOATT, 4);
    return;
  }
  uint16_t v = dwu_devversion();
  bool s = dwu_run.styp != 'A';
  size_t es = ((s && v >= 250) || (!s && v >= 281)) ? 26 : ((s && v >= 150) || (!s && v >= 206)) ? 10 : 0;
  if (es == 0) {
    g_tel._Q_Feldanz = 0;
    return;
  }
  size_t n = (len - TEL_ANSHEAD) / es;
  if (n > TAB_MAX_FIELDS) {
    n = TAB_MAX_FIELDS;
    set(EDV_MAXATT, 4);
  }
  g_tel._Q_Feldanz = static_cast<uint16_t>(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = a + TEL_ANSHEAD + i * es;
    TabField& f = g_tel._Q_Feld[i];
    f = TabField{};
    std::memcpy(f.sym, p, 4);
    f.len = static_cast<int16_t>(inmo_get16(p + 4, inmo()));
    if (es == 26) {
      f.min = inmo_get64(p + 6, inmo());
      f.max = inmo_get64(p + 14, inmo());
      p += 16;
    }
    f.typ = p[6];
    f.key = p[7];
    f.opt = p[8];
    f.flag4 = p[9];
  }
}

void read_version(const uint8_t* a, uint16_t len) {
  uint16_t n = len > TEL_ANSHEAD ? static_cast<uint16_t>(len - TEL_ANSHEAD) : 0;
  const uint8_t* d = a + TEL_ANSHEAD;
  if (n < 8) return;
  DeviceIdentity id = g_devident;
  id.flags = d[0];
  id.version = d[1];
  id.revision = inmo_get16(d + 2, inmo());
  id.date = inmo_get32(d + 4, inmo());
  std::memset(id.progno, 0, sizeof id.progno);
  std::memcpy(id.progno, d + 8, n >= 20 ? 12 : n - 8u);
  if (n > 123) {
    std::memcpy(id.kund, d + 20, 80);
    std::memcpy(id.sond, d + 100, 20);
    if (n >= 128 && id.version * 100 + id.revision >= 720) {
      id.ldbv = inmo_get16(d + 120, inmo());
      id.ldbr = inmo_get16(d + 122, inmo());
      id.ibdt = n >= 128 ? inmo_get32(d + 124, inmo()) : 0;
    }
  }
  if ((id.flags & 0x40) && !(dwu_run.kenn & 1)) {
    set(EDV_E_SEGFLAG, 6);
    return;
  }
  g_devident = id;
  dwu_debug(5, "edv_req: device version %u.%02u, program %.12s\n", id.version, id.revision, id.progno);
  if (dwu_devversion() < 2 && dwu_run.styp != 'A') set(EDV_E_DEVVERS, 3);
}

// A device's 'E' answer (after a request, a block or during a fetch). kind: 0 request,
// 1 sent block, 2 fetch.
void device_error(const uint8_t* a, uint16_t len, int kind) {
  if (kind > 0 && g_tel._ablk != 1 && g_tel._IntAktHan == 0) {
    set(EDV_E_BLOCKNO, 3);
    g_tel.letter = 'E';
    g_tel._Q_Nummer = edv_err(1);
    ++g_tel._E_count;
    return;
  }
  if (g_tel._FolgKenn != 0) {
    set(EDV_E_FOLGE, 3);
    g_tel.letter = 'E';
    g_tel._Q_Nummer = edv_err(kind == 0 ? 3 : 1);
    ++g_tel._E_count;
    return;
  }
  uint16_t number = len >= 16 ? inmo_get16(a + 14, inmo()) : 0;
  uint16_t level = len >= 17 ? a[16] : 3;
  int report = 3;
  set(number, level);
  if (level >= 10) {
    set(EDV_E_DEVLEVEL, 3);
    g_tel.letter = 'E';
    report = 1;
  } else {
    g_tel.letter = 'e';
    if (kind == 2 && level == 4) g_tel.letter = 'E', report = 1;
  }
  g_tel._arec = g_tel._ablk;
  if (number == 52050 || number == 52079) g_repblk = RepeatBlock{true, g_tel._ablk};
  uint16_t tn = len > 17 ? static_cast<uint16_t>(len - 17) : 0;
  if (tn > 59) tn = 59;
  std::memset(g_tel.errtext, 0, sizeof g_tel.errtext);
  std::memcpy(g_tel.errtext, a + 17, tn);
  bool final = kind == 0 ? (last_attempt() && g_tel._E_level > 1) || dwu_run.wrne : g_tel._E_level > 1 || dwu_run.wrne;
  tel_log(g_tel.errtext, final);
  uint16_t keepNum = g_tel._Q_Nummer, keepLev = g_tel._E_level;
  uint16_t r = edv_err(report);
  g_tel._Q_Nummer = r ? r : keepNum;
  g_tel._E_level = r ? g_tel._E_level : keepLev;
  ++g_tel._E_count;
}

bool table_is(const char* t) { return std::strncmp(g_tel.table, t, 6) == 0; }

}  // namespace

void tel_puthead(uint8_t* p, uint16_t ablk, uint16_t han, char letter, uint8_t folge) {
  inmo_put16(p, ablk, inmo());
  inmo_put16(p + 2, han, inmo());
  p[4] = static_cast<uint8_t>(letter);
  p[5] = folge;
}

void edv_trace(char, uint16_t, const uint8_t*) {}

namespace {

// The receive side emptied before each answer awaited.
void tcp_clear_receive(TCPMSG* m) {
  m->r_AktIdent = 0;
  std::memset(m->r_D_Name, 0, sizeof m->r_D_Name);
  m->pridx = m->fields = m->dsidx = m->deidx = m->recsidx = m->receidx = 0;
  m->r_ridx = m->r_widx = 0;
  std::memset(m->r_buff, 0, sizeof m->r_buff);
  std::memset(m->idx, 0, sizeof m->idx);
  m->r_bstat = m->r_tstat = TCP_BUF_EMPTY;
}

uint16_t TCP_put_check(uint16_t r) {
  if (r == 0) return 0;
  bool modem = dwu_conf._modem > 0;
  uint16_t level = (!modem && (r == 25059 || r == 25060)) ? 6 : 5;
  set(r, level);
  ++g_tel._E_count;
  tel_log(r == 25060 ? ">EDV_HDLC CTS weggefallen" : r == 25059 ? ">EDV_HDLC Verbindung kann nicht aufgebaut werden"
                                                                  : ">EDV_HDLC Auftrag wegen Protokollfehler abgebrochen",
          last_attempt() || level == 6);
  dwu_run.linkstate = 0;
  return level;
}

// One answer into the message; the device's QUIT and ELEV become number and level.
uint16_t TCP_recv_check(TCPMSG* m) {
  g_tel._dummies = 0;
  TCPCheckGet(m);
  if (g_tel._E_level >= 2 && g_tel._Q_Nummer == TCP_E_READ) {
    ++g_tel._E_count;
    tel_log(">EDV_HDLC Auftrag wegen Protokollfehler abgebrochen", last_attempt());
    dwu_run.linkstate = 0;
  }
  g_tel.letter = g_tcptel._AktIdent ? g_tcptel._AktIdent : g_tel.letter;
  if (g_tcptel.errtext[0]) dwu_settext(g_tel.errtext, sizeof g_tel.errtext, g_tcptel.errtext);
  return g_tel._E_level;
}

bool same_table(const TCPMSG* m) {
  char want[7];
  std::snprintf(want, sizeof want, "%-6.6s", m->s_name);
  return std::memcmp(m->r_D_Name, want, 6) == 0;
}

// The value text of the answer field with this symbol (from the first data field on).
bool tcp_value(const TCPMSG* m, const char* sym, std::string* out) {
  for (uint16_t i = m->dsidx; i < m->fields && i <= m->deidx; ++i) {
    const uint8_t* p = m->r_buff + m->idx[i].pwstx;
    uint16_t n = static_cast<uint16_t>(m->idx[i].pwesc - m->idx[i].pwstx);
    size_t k = std::strlen(sym);
    if (n < k || std::memcmp(p, sym, k) != 0) continue;
    out->assign(reinterpret_cast<const char*>(p + k), n - k);
    return true;
  }
  return false;
}

uint32_t tcp_number(const std::string& t) {
  uint64_t v = 0;
  size_t i = t.find_first_not_of(' ');
  for (char c : t.substr(i == std::string::npos ? t.size() : i)) {
    if (c < '0' || c > '9') break;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(v);
}

// A text value with its '@' escapes resolved, into at most cap bytes; its length.
uint16_t tcp_bytes(const std::string& t, uint8_t* dst, uint16_t cap) {
  uint16_t made = 0;
  PCtxtconv(reinterpret_cast<const uint8_t*>(t.data()), static_cast<uint16_t>(t.size() < 0xFFFF ? t.size() : 0xFFFF),
            dst, cap, &made, 2);
  return made;
}

// 'n' on "WARE  ": WRSO and WRIS as the high and low word of the value, or WLIS as a list.
void tcp_ware(const TCPMSG* m) {
  std::string t;
  g_tel._datlen = 0;
  uint64_t hi = 0, lo = 0;
  if (tcp_value(m, "WRSO", &t)) hi = tcp_number(t), g_tel._datlen += 4;
  if (tcp_value(m, "WRIS", &t)) lo = tcp_number(t), g_tel._datlen += 4;
  g_tel.wareval = hi << 32 | lo;
  if (tcp_value(m, "WLIS", &t)) {
    std::memset(g_tel.warelist, 0, sizeof g_tel.warelist);
    g_tel.warecount = tcp_bytes(t, g_tel.warelist, sizeof g_tel.warelist);
    g_tel.wareval = 0;
    g_tel._datlen = 138;
  }
}

// 'p', and 'n' on "PROG  ": the device identity from its fields, without the packet flag check.
void tcp_version(const TCPMSG* m) {
  DeviceIdentity id = g_devident;
  std::string t;
  uint16_t n = 0;
  uint32_t ldbv = 0, ldbr = 0, ibdt = 0;
  bool newer = false;
  if (tcp_value(m, "FLAG", &t)) id.flags = static_cast<uint8_t>(tcp_number(t)), n += 1;
  if (tcp_value(m, "VERS", &t)) id.version = static_cast<uint8_t>(tcp_number(t)), n += 1;
  // REV has three letters: its value follows a blank or comes at once.
  if (tcp_value(m, "REV", &t)) id.revision = static_cast<uint16_t>(tcp_number(t)), n += 2;
  if (tcp_value(m, "DATE", &t)) id.date = tcp_number(t), n += 4;
  if (tcp_value(m, "LDBV", &t)) ldbv = tcp_number(t), n += 2, newer = true;
  if (tcp_value(m, "LDBR", &t)) ldbr = tcp_number(t), n += 2, newer = true;
  if (tcp_value(m, "IBDT", &t)) ibdt = tcp_number(t), n += 4, newer = true;
  auto text = [&](const char* sym, char* dst, uint16_t cap) {
    if (!tcp_value(m, sym, &t)) return;
    std::memset(dst, 0, cap);
    n = static_cast<uint16_t>(n + tcp_bytes(t, reinterpret_cast<uint8_t*>(dst), cap));
  };
  text("PROG", id.progno, sizeof id.progno);
  text("KUND", id.kund, sizeof id.kund);
  text("SOND", id.sond, sizeof id.sond);
  if (newer && id.version * 100 + id.revision >= 720) {
    id.ldbv = static_cast<uint16_t>(ldbv);
    id.ldbr = static_cast<uint16_t>(ldbr);
    id.ibdt = ibdt;
  }
  g_tel._datlen = n;
  // Too little to be an identity: the device counts as of version 0.
  if (n < 8) id.version = id.revision = 0;
  g_devident = id;
  dwu_debug(5, "edv_req: device version %u.%02u, program %.12s\n", id.version, id.revision, id.progno);
  if (dwu_devversion() < 2 && dwu_run.styp != 'A') set(EDV_E_DEVVERS, 6);
}

uint16_t tcp_req(TCPMSG* m) {
  char sent = g_tel.letter;
  if (sent == 'S') {
    g_tel.letter = 's';
    tcp_clear_receive(m);
    return 0;
  }
  g_tcptel.par = g_tel._datlen > 14 ? g_tel._data : nullptr;
  g_tcptel.parlen = g_tel._datlen > 14 ? static_cast<uint16_t>(g_tel._datlen - 14) : 0;
  if (m->t_kind != TCP_K_FETCHPAR) std::memset(m->s_buff, 0, sizeof m->s_buff);
  uint16_t level = TCP_put_check(TCPPut(m));
  if (level) return level;
  tcp_clear_receive(m);
  g_tcptel._FolgKenn = 1;
  if (sent == 'H') {
    g_tel.letter = 'h';
    g_tel._FolgKenn = 1;
    return 0;
  }
  if (m->t_kind == TCP_K_SENDPAR) {
    g_tel.letter = 'l';
    g_tel._FolgKenn = 1;
    return 0;
  }
  level = TCP_recv_check(m);
  if (level >= 2 && !m->r_AktIdent) return level;
  char want = static_cast<char>(sent | 0x20);
  if (m->r_AktIdent != want) {
    dwu_debug(5, "edv_req: g_tel._AktIdent = %c\n", m->r_AktIdent ? m->r_AktIdent : '?');
    ++g_tel._E_count;
    return set(EDV_E_LETTER, 5);
  }
  if (!same_table(m)) return set(EDV_E_TABLE, 3);
  if (want == 'k') {
    g_tel._datlen = 0;
    g_tel._FolgKenn = 1;
    uint16_t e = g_tel._E_level, q = g_tel._Q_Nummer;
    TCPReadAtt(m);
    if (g_tel._E_level < e) g_tel._E_level = e, g_tel._Q_Nummer = q;
  } else if (g_tel._E_level < 2 && want == 'n' && table_is("WARE  ")) {
    tcp_ware(m);
  } else if (g_tel._E_level < 2 && (want == 'p' || (want == 'n' && table_is("PROG  ")))) {
    uint16_t e = g_tel._E_level, q = g_tel._Q_Nummer;
    tcp_version(m);
    if (g_tel._E_level < e) g_tel._E_level = e, g_tel._Q_Nummer = q;
  }
  tcp_clear_receive(m);
  return g_tel._E_level;
}

}  // namespace

uint16_t edv_req() {
  if (dwu_run.prot == PROT_TCP && g_tcpmsg) {
    g_tel._E_level = 0;
    g_tel._Q_Nummer = 0;
    dwu_debug(9, "edv_req: %s\n", dwu_ctime().c_str());
    return tcp_req(g_tcpmsg);
  }
  g_tel._E_level = 0;
  g_tel._Q_Nummer = 0;
  dwu_debug(9, "edv_req: %s\n", dwu_ctime().c_str());
  char sent = g_tel.letter;
  if (sent == 'P') EdvClear();
  uint8_t t[TEL_MAX] = {};
  uint16_t datlen = g_tel._datlen < 14 ? 14 : g_tel._datlen;
  if (datlen > TEL_MAX) datlen = TEL_MAX;
  tel_puthead(t, static_cast<uint16_t>(g_tel._ablk + 1), 0, sent, g_tel._FolgKenn);
  inmo_put16(t + 6, g_tel.scale, inmo());
  char name[7];
  std::snprintf(name, sizeof name, "%-6.6s", table_is("FILTER") ? "PARA  " : g_tel.table);
  std::memcpy(t + 8, name, 6);
  std::memcpy(t + 14, g_tel._data, datlen - 14u);
  if (sent == 'P' && datlen > 14 + 8) {
    t[14] = 0;
    t[15] = 8;
    inmo_put16(t + 16, 0, inmo());
    inmo_put32(t + 18, g_creator.date, inmo());
  }
  uint16_t level = edv_put_check(put(t, datlen));
  if (level) return level;
  g_tel._ablk = 0;
  g_tel._maxrec = 1;
  EdvBuf b{};
  level = edv_recv_check(-1, 0, &b);
  if (level >= 2) return level;
  if (b.len < TEL_HEAD || b.len > TEL_MAX || !b.data) {
    if (b.data) dump("edv_recv_check", b.data, b.len), EdvPackFreeBuf(&b);
    ++g_tel._E_count;
    return set(EDV_E_ANSLEN, 3);
  }
  uint8_t a[TEL_MAX];
  uint16_t len = b.len;
  std::memcpy(a, b.data, len);
  EdvPackFreeBuf(&b);
  edv_trace(g_tel.letter, len, a);
  g_tel._datlen = len > 16 ? static_cast<uint16_t>(len - 16) : 0;
  char want = static_cast<char>(sent | 0x20);
  char got = g_tel.letter;
  if (got == want) {
    if (g_tel._ablk != 1) return set(EDV_E_BLOCKNO, 3);
    bool follow = got == 'h' || (got == 's' && datlen > 14);
    if ((follow && g_tel._FolgKenn != 1) || (!follow && g_tel._FolgKenn != 0)) return set(EDV_E_FOLGE, 3);
    if (len < 14 || std::memcmp(a + 8, name, 6) != 0) return set(EDV_E_TABLE, 3);
    uint16_t ascale = inmo_get16(a + 6, inmo());
    if (got == 'h' || got == 's' || got == 'r' || (got == 'n' && (table_is("PARA  ") || table_is("FILTER"))))
      read_attlist(a, len);
    if (got == 'n' && table_is("WARE  ")) {
      const uint8_t* d = a + 16;
      if (g_tel._datlen == 8) {
        g_tel.wareval = static_cast<uint64_t>(l64_value(inmo_get64(d, inmo())));
        g_tel.scale = 32;
        ascale = g_tel.scale;
      } else if (g_tel._datlen == 138) {
        g_tel.warecount = inmo_get16(d, inmo());
        if (g_tel.warecount <= 33) g_tel.wareval = static_cast<uint64_t>(l64_value(inmo_get64(d + 2, inmo())));
        else std::memcpy(g_tel.warelist, d + 2, g_tel.warecount < 120 ? g_tel.warecount : 120);
      }
    }
    if (got == 'p' || (got == 'n' && table_is("PROG  "))) read_version(a, len);
    if (g_tel._E_level < 2 && ascale != g_tel.scale && got != 'p' && !table_is("PROG  ")) return set(DWU_E_SCALE, 3);
    return g_tel._E_level;
  }
  if (got != 'E') {
    dwu_debug(5, "edv_req: g_tel._AktIdent = %c\n", got);
    ++g_tel._E_count;
    return set(EDV_E_LETTER, 5);
  }
  device_error(a, len, 0);
  return g_tel._E_level;
}

uint16_t edv_se_data(uint8_t* buf) {
  dwu_debug(9, "edv_se_data: %s\n", dwu_ctime().c_str());
  if (dwu_run.prot == PROT_TCP && g_tcpmsg) {
    g_tcpmsg->t_kind = TCP_K_DATA;
    if (TCP_put_check(TCPPut(g_tcpmsg))) return g_tel._Q_Nummer;
    uint16_t r = edv_se_get(-1, 0);
    return r == EDV_E_NOANSWER ? 0 : r;
  }
  tel_puthead(buf, g_tel._ablk, g_tel._IntAktHan, g_tel.letter, g_tel._FolgKenn);
  if (edv_put_check(put(buf, static_cast<uint16_t>(g_tel._datlen + TEL_HEAD)))) return g_tel._Q_Nummer;
  g_tel._E_level = 0;
  uint16_t r = 0;
  bool last = g_tel._arec == g_tel._maxrec && g_tel._FolgKenn == 0;
  if (g_tel._recblk < 2) {
    if (!last) {
      r = edv_se_get(0, 0);
    } else {
      do r = edv_se_get(-1, 0);
      while (g_tel._E_level == 0 && g_tel._FolgKenn == 1 && r != EDV_E_NOANSWER);
    }
  } else {
    uint16_t missing = static_cast<uint16_t>(g_tel._recblk - 1);
    int guard = 0;
    while (g_tel._E_level == 0 && missing > 0 && guard++ < 1000) {
      r = edv_se_get(-1, missing);
      if (r != EDV_E_NOANSWER) break;
      missing = g_tel._dummies >= missing ? 0 : static_cast<uint16_t>(missing - g_tel._dummies);
    }
    if (last && g_tel._E_level == 0) r = edv_se_get(-1, 0);
  }
  dwu_debug(9, "edv_se_data: g_tel._E_level=%hd, g_tel._Q_Nummer=%hu \n", static_cast<short>(g_tel._E_level),
            g_tel._Q_Nummer);
  return r == EDV_E_NOANSWER ? 0 : r;
}

uint16_t edv_se_get(int wait, uint16_t dummies) {
  dwu_debug(9, "edv_se_get: %s\n", dwu_ctime().c_str());
  if (dwu_run.prot == PROT_TCP && g_tcpmsg) {
    TCPMSG* m = g_tcpmsg;
    tcp_clear_receive(m);
    m->t_kind = TCP_K_DATA;
    uint16_t level = TCP_recv_check(m);
    if (!m->r_AktIdent) return wait >= 0 ? static_cast<uint16_t>(EDV_E_NOANSWER) : g_tel._Q_Nummer;
    if (m->r_AktIdent != 's' && m->r_AktIdent != 'r') {
      ++g_tel._E_count;
      set(EDV_E_LETTER, 3);
      return g_tel._Q_Nummer;
    }
    if (level >= 2) {
      ++g_tel._E_count;
      tel_log(g_tel.errtext[0] ? g_tel.errtext : "device error", true);
    }
    return g_tel._Q_Nummer;
  }
  uint16_t han = g_tel._IntAktHan;
  char letter = g_tel.letter;
  EdvBuf b{};
  uint16_t level = edv_recv_check(wait, dummies, &b);
  if (level >= 2) return g_tel._Q_Nummer;
  if (!b.data) {
    if (dummies && g_tel._dummies >= dummies) return g_tel._Q_Nummer = EDV_E_NOANSWER;
    if (wait >= 0) return g_tel._Q_Nummer = EDV_E_NOANSWER;
    g_tel.letter = letter;
    return g_tel._Q_Nummer;
  }
  uint8_t a[TEL_MAX];
  uint16_t len = b.len;
  std::memcpy(a, b.data, len);
  EdvPackFreeBuf(&b);
  if (len < TEL_HEAD || len > TEL_MAX) {
    dump("edv_se_get", a, len);
    set(EDV_E_ANSLEN, 3);
    ++g_tel._E_count;
    g_tel.letter = 'E';
    edv_err(1);
    return g_tel._Q_Nummer;
  }
  char got = g_tel.letter;
  if (got == 's' || got == 'r') {
    if (g_tel._IntAktHan != han && han != 0) {
      set(EDV_E_HANDLE, 3);
      return g_tel._Q_Nummer;
    }
    g_tel._datlen = len;
    return g_tel._Q_Nummer;
  }
  if (got == 'E') {
    device_error(a, len, 1);
    return g_tel._Q_Nummer;
  }
  if (got == 'Q') {
    uint16_t lv = len >= 17 ? a[16] : 0;
    if (g_tel._FolgKenn != 1) set(EDV_E_FOLGE, 3);
    else if (lv > 9) set(EDV_E_DEVLEVEL, 3);
    else {
      set(len >= 16 ? inmo_get16(a + 14, inmo()) : 0, lv);
      char t[60] = {};
      std::memcpy(t, a + 17, len > 17 ? (len - 17u < 59 ? len - 17u : 59) : 0);
      tel_log(t, false);
      set(0, 0);
      g_tel.suppress = false;
    }
    g_tel.letter = letter;
    return g_tel._Q_Nummer;
  }
  set(EDV_E_LETTER, 3);
  ++g_tel._E_count;
  g_tel.letter = 'E';
  edv_err(1);
  return g_tel._Q_Nummer = EDV_E_LETTER;
}

uint16_t edv_re_data(uint8_t* buf, uint16_t* len) {
  dwu_debug(9, "edv_re_data: %s\n", dwu_ctime().c_str());
  *len = 0;
  if (dwu_run.prot == PROT_TCP && g_tcpmsg) {
    // The blocks stay in the message; the driver unpacks them.
    g_tcpmsg->t_kind = g_tcpmsg->t_kind == TCP_K_FETCHPAR ? TCP_K_FETCHPAR : TCP_K_FETCH;
    TCP_recv_check(g_tcpmsg);
    return g_tel._Q_Nummer;
  }
  EdvBuf b{};
  uint16_t level = edv_recv_check(-1, 0, &b);
  if (level >= 2) return g_tel._Q_Nummer;
  if (!b.data || b.len < TEL_HEAD || b.len > TEL_MAX) {
    if (b.data) EdvPackFreeBuf(&b);
    set(EDV_E_ANSLEN, 3);
    ++g_tel._E_count;
    g_tel.letter = 'E';
    edv_err(1);
    return g_tel._Q_Nummer = EDV_E_ANSLEN;
  }
  *len = b.len;
  std::memcpy(buf, b.data, b.len);
  EdvPackFreeBuf(&b);
  char got = g_tel.letter;
  if (got == 'h' || got == 's' || got == 'r') {
    g_tel._datlen = static_cast<uint16_t>(*len - TEL_HEAD);
    g_tel.lastblk = g_tel._ablk;
    if (got == 'h' && g_tel._FolgKenn == 0) {
      uint8_t ack[TEL_ANSHEAD] = {};
      std::memcpy(ack, buf, 4);
      ack[4] = 'H';
      ack[5] = 0;
      inmo_put16(ack + 6, g_tel.scale, inmo());
      std::memcpy(ack + 8, g_tel.table, 6);
      edv_put_check(put(ack, TEL_ANSHEAD));
      g_tel.letter = 'h';
    }
    return g_tel._Q_Nummer;
  }
  if (got == 'E') {
    device_error(buf, *len, 2);
    return g_tel._Q_Nummer;
  }
  set(EDV_E_LETTER, 3);
  g_tel.letter = 'E';
  edv_err(1);
  ++g_tel._E_count;
  return g_tel._Q_Nummer = EDV_E_LETTER;
}

uint16_t edv_err(int kind) {
  uint16_t keepNum = g_tel._Q_Nummer, keepLev = g_tel._E_level;
  uint8_t t[20] = {};
  char letter = kind == 1 ? g_tel.letter : 'e';
  bool noHandle = g_tel._IntAktHan == 0;
  tel_puthead(t, noHandle ? 1 : g_tel._ablk, g_tel._IntAktHan, letter, 0);
  inmo_put16(t + 6, g_tel.scale, inmo());
  std::memcpy(t + 8, noHandle ? "ERROR " : g_tel.table, 6);
  inmo_put16(t + 14, g_tel._Q_Nummer, inmo());
  uint16_t len = 16;
  if (letter == 'E') t[len++] = static_cast<uint8_t>(g_tel._E_level);
  g_tel._maxrec = 1;
  g_tel._FolgKenn = 0;
  if (kind == 1) {
    elog_from_tel();
    elog_final(g_tel.errtext, 3, g_tel._Q_Nummer, g_tel._E_level);
    g_tel.suppress = true;
  }
  if (edv_put_check(put(t, len))) return g_tel._Q_Nummer;
  bool answerError = false;
  if (kind == 1) {
    EdvBuf b{};
    edv_recv_check(-1, 0, &b);
    if (b.data) {
      uint8_t a[TEL_MAX];
      uint16_t n = b.len;
      std::memcpy(a, b.data, n);
      EdvPackFreeBuf(&b);
      answerError = true;
      if (n < 16 || n > TEL_MAX) set(EDV_E_ANSLEN, 3);
      else if (g_tel._ablk != 1 && g_tel._IntAktHan == 0) set(EDV_E_BLOCKNO, 4);
      else if (g_tel._FolgKenn) set(EDV_E_FOLGE, 4);
      else answerError = false;
      if (n > 17) {
        char txt[60] = {};
        std::memcpy(txt, a + 17, n - 17u < 59 ? n - 17u : 59);
        elog_from_tel();
        elog_final(txt, 3, g_tel._Q_Nummer, g_tel._E_level);
      }
    }
  }
  // Without a fault of its own the report leaves the number and level it reported.
  if (!answerError) {
    g_tel._Q_Nummer = keepNum;
    g_tel._E_level = keepLev;
  }
  if (g_tel._Q_Nummer) dwu_status('E');
  dwu_debug(9, "edv_err: g_tel._E_level=%hd, g_tel._Q_Nummer=%hu \n", static_cast<short>(g_tel._E_level),
            g_tel._Q_Nummer);
  return g_tel._Q_Nummer;
}
