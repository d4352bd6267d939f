#include "transfer/TcpText.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "transfer/DwuLineIo.h"
#include "transfer/DwuLog.h"
#include "transfer/L64.h"

TcpTel g_tcptel;

namespace {

constexpr uint16_t kDummyFields = 4;
constexpr uint16_t kQuitFields = 2;
constexpr uint16_t kDummyMax = 1896;
constexpr uint16_t kTracePiece = 60;
constexpr uint16_t kLoginIdent = 8;  // the program's identity before the login's password

bool starts(const uint8_t* p, uint16_t n, const char* s) {
  size_t k = std::strlen(s);
  return n >= k && std::memcmp(p, s, k) == 0;
}

// Characters of field i, without its ESC.
const uint8_t* fld(const TCPMSG* m, uint16_t i) { return m->r_buff + m->idx[i].pwstx; }
uint16_t fldlen(const TCPMSG* m, uint16_t i) { return static_cast<uint16_t>(m->idx[i].pwesc - m->idx[i].pwstx); }

// Unsigned decimal at p (at most n characters), saturating at 32 bits; *used gets its length.
uint32_t decimal(const uint8_t* p, uint16_t n, uint16_t* used) {
  uint64_t v = 0;
  uint16_t i = 0;
  for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
    v = v * 10 + static_cast<uint64_t>(p[i] - '0');
    if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu;
  }
  if (used) *used = i;
  return static_cast<uint32_t>(v);
}

void set_text(const uint8_t* p, uint16_t n) {
  size_t k = n < sizeof g_tcptel.errtext - 1 ? n : sizeof g_tcptel.errtext - 1;
  std::memcpy(g_tcptel.errtext, p, k);
  g_tcptel.errtext[k] = 0;
}

void add_text(const uint8_t* p, uint16_t n) {
  std::string t = g_tcptel.errtext;
  if (!t.empty()) t += ' ';
  t.append(reinterpret_cast<const char*>(p), n);
  std::snprintf(g_tcptel.errtext, sizeof g_tcptel.errtext, "%s", t.c_str());
}

bool is_marker(const TCPMSG* m, uint16_t i) {
  int32_t b;
  uint16_t l;
  return TCPCheckBLK(fld(m, i), static_cast<uint16_t>(m->r_widx - m->idx[i].pwstx), &b, &l) == RET_OK;
}

// The number of the block marker in field i, when it has one.
void note_number(const TCPMSG* m, uint16_t i) {
  int32_t b = 0;
  uint16_t l;
  if (TCPCheckBLK(fld(m, i), static_cast<uint16_t>(m->r_widx - m->idx[i].pwstx), &b, &l) == RET_OK && b > 0)
    g_tcptel.blkno = static_cast<uint16_t>(b);
}

// --- the send buffer ---

bool append(TCPMSG* m, const void* p, size_t n) {
  if (m->s_widx + n > TCP_BUFSIZE) return false;
  std::memcpy(m->s_buff + m->s_widx, p, n);
  m->s_widx = static_cast<uint16_t>(m->s_widx + n);
  return true;
}

void field(TCPMSG* m, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void field(TCPMSG* m, const char* fmt, ...) {
  char t[64];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(t, sizeof t, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  append(m, t, static_cast<size_t>(n) < sizeof t ? static_cast<size_t>(n) : sizeof t - 1);
  append(m, &TCP_ESC, 1);
}

// The request's parameter data, zero padded to at least n bytes.
void param(uint8_t* out, size_t n) {
  std::memset(out, 0, n);
  if (g_tcptel.par) std::memcpy(out, g_tcptel.par, g_tcptel.parlen < n ? g_tcptel.parlen : n);
}

bool param_has(const char* s) {
  if (!g_tcptel.par) return false;
  size_t k = std::strlen(s);
  for (size_t i = 0; i + k <= g_tcptel.parlen; ++i)
    if (std::memcmp(g_tcptel.par + i, s, k) == 0) return true;
  return false;
}

// A text field of the request: the symbol, then the bytes up to the first NUL with '@'
// escapes, so that no ESC of the data can end the field early.
void text_field(TCPMSG* m, const char* sym, const uint8_t* p, uint16_t n) {
  uint16_t len = static_cast<uint16_t>(strnlen(reinterpret_cast<const char*>(p), n));
  uint8_t t[TCP_BUFSIZE];
  uint16_t made = 0;
  if (!PCtxtconv(p, len, t, sizeof t, &made, 1)) return;
  if (m->s_widx + std::strlen(sym) + made + 1 > TCP_BUFSIZE) return;
  append(m, sym, std::strlen(sym));
  append(m, t, made);
  append(m, &TCP_ESC, 1);
}

void write_head(TCPMSG* m) {
  std::memset(m->s_buff, 0, sizeof m->s_buff);
  m->s_widx = 0;
  m->trace_start = 0;
  char name[7];
  std::snprintf(name, sizeof name, "%-6.6s", g_tel.table);
  if (std::strcmp(name, "FILTER") == 0 || std::strcmp(name, "PARA  ") == 0) {
    // These requests name the table by the first 6 bytes of their parameter data (blanks
    // where the data are shorter).
    std::memset(name, ' ', 6);
    if (g_tcptel.par) std::memcpy(name, g_tcptel.par, g_tcptel.parlen < 6 ? g_tcptel.parlen : 6);
  }
  m->s_letter = g_tel.letter;
  std::memcpy(m->s_name, name, 6);
  append(m, name, 6);
  append(m, &TCP_ESC, 1);
  field(m, "%c%02d", g_tel.letter, g_tel.scale);
  const int inmo = dwu_run.inmo;
  if (std::strncmp(g_tel.table, "PARA", 4) == 0 && !param_has("ANTW")) field(m, "PARA");
  if (std::strncmp(g_tel.table, "TIME", 4) == 0 && g_tcptel.parlen == 6) {
    uint8_t p[6];
    param(p, 6);
    field(m, "TIOU%hd", static_cast<short>(inmo_get16(p, inmo)));
    field(m, "MEZE%hd", static_cast<short>(inmo_get16(p + 2, inmo)));
    field(m, "WDOG%hd", static_cast<short>(inmo_get16(p + 4, inmo)));
  }
  if (std::strncmp(g_tel.table, "UHR", 3) == 0 && (g_tel.table[3] == 0 || g_tel.table[3] == ' ')) {
    uint8_t p[4];
    param(p, 4);
    field(m, "UUHR%lu", static_cast<unsigned long>(inmo_get32(p, inmo)));
  }
  bool prog = std::strncmp(g_tel.table, "PROG", 4) == 0;
  if (prog) {
    field(m, "HOVE%hu", g_creator.version);
    field(m, "HORE%hu", g_creator.revision);
    field(m, "HODA%lu", static_cast<unsigned long>(g_creator.date));
    field(m, "BLKI1");
  }
  // The command of a send with parameter data (such as "DELALL") goes as its own field.
  if (m->t_kind == TCP_K_SENDPAR && g_tcptel.par && g_tcptel.parlen)
    text_field(m, "", g_tcptel.par, g_tcptel.parlen);
  // The login's password text follows the 8 bytes of the program's identity.
  if (g_tel.letter == 'P' && g_tcptel.par && g_tcptel.parlen > kLoginIdent) {
    m->s_secret = static_cast<uint16_t>(m->s_widx + 4);
    text_field(m, "PTXT", g_tcptel.par + kLoginIdent, static_cast<uint16_t>(g_tcptel.parlen - kLoginIdent));
    m->s_secretlen = m->s_widx > m->s_secret ? static_cast<uint16_t>(m->s_widx - 1 - m->s_secret) : 0;
  }
  if (prog || (g_devident.flags & 0x40)) field(m, "BLK ");
}

// The telegram as the traces show it: a password text is blanked out.
std::string traced(const TCPMSG* m, uint16_t n) {
  std::string t(reinterpret_cast<const char*>(m->s_buff), n);
  if (m->s_secretlen && m->s_secret + m->s_secretlen <= n) t.replace(m->s_secret, m->s_secretlen, m->s_secretlen, '*');
  return t;
}

// --- the receive buffer ---

void clear_indexes(TCPMSG* m) {
  m->pridx = m->fields = m->dsidx = m->deidx = m->recsidx = m->receidx = 0;
  m->r_ridx = m->r_widx = 0;
  m->idx[0] = TcpFieldIdx{0, 0};
}

// Keeps the unread rest of the buffer and starts the fields again from it.
void keep_rest(TCPMSG* m) {
  uint16_t rest = m->r_ridx <= m->r_widx ? static_cast<uint16_t>(m->r_widx - m->r_ridx) : 0;
  std::memmove(m->r_buff, m->r_buff + m->r_ridx, rest);
  std::memset(m->r_buff + rest, 0, TCP_BUFSIZE - rest);
  clear_indexes(m);
  m->r_widx = rest;
}

// Evaluates the field that the ESC at pos closes. False when the field table is full.
bool close_field(TCPMSG* m, uint16_t pos) {
  if (m->fields >= TCP_MAXFIELDS - 1) return false;
  uint16_t i = m->fields;
  m->idx[i].pwesc = pos;
  const uint8_t* p = fld(m, i);
  uint16_t n = fldlen(m, i);
  uint16_t used = 0;
  if (starts(p, n, "QUIT")) {
    g_tcptel._TCP_Nummer = static_cast<uint16_t>(decimal(p + 4, static_cast<uint16_t>(n - 4), nullptr));
    if (g_tcptel._TCP_Nummer == 0) g_tel._E_level = 0;
    g_tcptel._FolgKenn = 0;
  } else if (starts(p, n, "ELEV")) {
    uint32_t v = decimal(p + 4, static_cast<uint16_t>(n - 4), &used);
    if (v % 256 != 0) g_tcptel._TCP_Level = static_cast<uint16_t>((v % 256) / 10);
    if (n > 4 + used) set_text(p + 4 + used, static_cast<uint16_t>(n - 4 - used));
  } else if (starts(p, n, "ETEX")) {
    add_text(p + 4, static_cast<uint16_t>(n - 4));
  }
  // The first telegram's end decides; later fields are only indexed (the next blocks).
  if (m->r_tstat != TCP_BUF_COMPL) {
    if (m->idx[i].pwstx != 0 && is_marker(m, i)) {
      m->r_bstat = m->r_tstat = TCP_BUF_COMPL;
      g_tel._Q_Nummer = 0;
      g_tel._E_level = 0;
    } else {
      m->r_tstat = TCP_BUF_DATMI;
    }
    m->deidx = i;
  }
  m->fields = static_cast<uint16_t>(i + 1);
  m->idx[i + 1] = TcpFieldIdx{static_cast<uint16_t>(pos + 1), static_cast<uint16_t>(pos + 1)};
  return true;
}

// The bytes of a chunk that count: a leading NUL starts them at the second byte and they run
// to the next NUL; a trailing NUL ends them at the first NUL.
void chunk_part(const uint8_t* c, uint16_t n, uint16_t* from, uint16_t* len) {
  *from = 0;
  *len = n;
  if (n == 0) return;
  if (c[0] == 0) {
    *from = 1;
    const void* z = std::memchr(c + 1, 0, n - 1u);
    *len = static_cast<uint16_t>((z ? static_cast<const uint8_t*>(z) : c + n) - (c + 1));
  } else if (c[n - 1] == 0) {
    *len = static_cast<uint16_t>(static_cast<const uint8_t*>(std::memchr(c, 0, n)) - c);
  }
}

void trace_pieces(const char* what, const uint8_t* p, uint16_t n) {
  for (uint16_t at = 0; at < n; at = static_cast<uint16_t>(at + kTracePiece)) {
    int k = n - at < kTracePiece ? n - at : kTracePiece;
    dwu_debug(1, "%s%.*s\n", what, k, reinterpret_cast<const char*>(p + at));
  }
}

void head_of_answer(TCPMSG* m, uint16_t name, bool setTable) {
  std::memset(m->r_D_Name, ' ', 6);
  std::memcpy(m->r_D_Name, fld(m, name), fldlen(m, name) < 6 ? fldlen(m, name) : 6);
  if (setTable) std::snprintf(g_tel.table, sizeof g_tel.table, "%.6s", m->r_D_Name);
  uint16_t l = static_cast<uint16_t>(name + 1);
  const uint8_t* p = fld(m, l);
  uint16_t n = fldlen(m, l);
  m->r_AktIdent = n > 0 ? static_cast<char>(p[0]) : 0;
  g_tcptel._AktIdent = m->r_AktIdent;
  g_tcptel._scale = n > 1 ? static_cast<uint16_t>(decimal(p + 1, static_cast<uint16_t>(n - 1), nullptr)) : 0;
}

}  // namespace

void tcp_reset(TCPMSG* m) {
  std::memset(m, 0, sizeof *m);
}

DwuResult TCPTraceRaw(const uint8_t* data, uint16_t len) {
  return dwu_trace_write(data, len) ? RET_OK : DWU_E_FILEWRITE;
}

void TCPTraceText(const uint8_t* data, uint16_t len) {
  std::string t;
  for (uint16_t i = 0; i < len; ++i) {
    if (data[i] == TCP_ESC)
      t += " ESC ";
    else
      t += static_cast<char>(data[i]);
  }
  trace_pieces("", reinterpret_cast<const uint8_t*>(t.data()), static_cast<uint16_t>(t.size()));
}

DwuResult TCPInit(const EdvChan* chan, const EdvConf* conf, const DwuConf* tconf) {
  if (chan != &edv_chan) edv_chan = *chan;
  if (conf != &edv_conf) edv_conf = *conf;
  if (tconf != &dwu_conf) dwu_conf = *tconf;
  dwu_debug(3, "TCPInit       : edv_chan.ddId=%s\n", edv_chan.ddId);
  dwu_debug(3, "TCPInit       : edv_chan.PortAddr=%d\n", edv_chan.PortAddr);
  dwu_debug(3, "TCPInit       : dwu_conf._modart=%hd\n", dwu_conf._modart);
  dwu_debug(3, "TCPInit       : dwu_conf._tmo_exec=%u\n", dwu_conf._tmo_exec);
  DwuResult r = open_tty_hd(&edv_chan, 0);
  if (r != RET_OK) dwu_debug(1, "TCPInit       : Error bei Init=%d\n", r);
  return r;
}

uint16_t TCPPut(TCPMSG* m) {
  if (m->t_kind != TCP_K_FETCHPAR && m->t_kind != TCP_K_DATA) {
    m->s_secret = m->s_secretlen = 0;
    write_head(m);
  }
  dwu_debug(3, "TCPPut        : Name=%6.6s Command=%c Scale=%d %hu\n", m->s_name, m->s_letter, g_tel.scale,
            m->s_widx);
  uint16_t n = m->s_widx <= TCP_BUFSIZE ? m->s_widx : 0;
  std::string shown = traced(m, n);
  const uint8_t* tp = reinterpret_cast<const uint8_t*>(shown.data());
  if (dwu_run.testlevel > 0) TCPTraceText(tp, n);
  g_tel._E_level = 0;
  g_tel._Q_Nummer = 0;
  if ((dwu_run.tracemode == 2 || dwu_run.tracemode == 3) && m->trace_start <= n &&
      TCPTraceRaw(tp + m->trace_start, static_cast<uint16_t>(n - m->trace_start)) != RET_OK) {
    g_tel._E_level = 2;
    g_tel._Q_Nummer = DWU_E_FILEWRITE;
    return g_tel._Q_Nummer;
  }
  if (m->t_kind >= 1 && m->t_kind <= 9) {
    int32_t w = m->s_widx <= TCP_BUFSIZE ? os_write(m->s_buff, m->s_widx) : -1;
    if (w < static_cast<int32_t>(m->s_widx)) {
      g_tel._E_level = 2;
      g_tel._Q_Nummer = TCP_E_WRITE;
    }
  }
  return g_tel._Q_Nummer;
}

uint16_t TCPRead(TCPMSG* m, uint16_t chunk) {
  g_tel._E_level = 0;
  g_tel._Q_Nummer = TCP_E_READ;
  g_tcptel._TCP_Nummer = g_tcptel._TCP_Level = 0;
  if (chunk == 0 || chunk > TCP_CHUNK) chunk = TCP_CHUNK;
  if (m->r_bstat == TCP_BUF_EMPTY) {
    clear_indexes(m);
    m->r_tstat = TCP_BUF_EMPTY;
  } else if (m->r_bstat == TCP_BUF_DATMI) {
    keep_rest(m);
    m->r_tstat = TCP_BUF_EMPTY;
    for (uint16_t p = 0; p < m->r_widx; ++p)  // the kept rest is read again
      if (m->r_buff[p] == TCP_ESC && !close_field(m, p)) break;
  }
  uint16_t empty = 0;
  uint8_t c[TCP_CHUNK];
  while (m->r_tstat != TCP_BUF_COMPL && m->r_widx < TCP_BUFSIZE - chunk && empty < TCP_EMPTYREADS) {
    int32_t got = os_read(c, chunk);
    if (got <= 0) {
      ++empty;
      continue;
    }
    uint16_t from, len;
    chunk_part(c, static_cast<uint16_t>(got), &from, &len);
    std::memcpy(m->r_buff + m->r_widx, c + from, len);
    if (dwu_run.testlevel > 0) trace_pieces("TCPRead       : ", c + from, len);
    uint16_t start = m->r_widx;
    m->r_widx = static_cast<uint16_t>(m->r_widx + len);
    for (uint16_t p = start; p < m->r_widx; ++p) {
      if (m->r_buff[p] != TCP_ESC) continue;
      if (!close_field(m, p)) {  // more fields than the table holds
        g_tel._E_level = 4;
        g_tel._Q_Nummer = TCP_E_LISTLIMIT;
        return g_tel._E_level;
      }
    }
  }
  if (m->r_tstat == TCP_BUF_COMPL) return g_tel._E_level;
  if (empty >= TCP_EMPTYREADS) {
    g_tel._E_level = 4;
    g_tel._Q_Nummer = TCP_E_READ;
  } else {
    m->r_bstat = TCP_BUF_OVERF;
    std::memset(m->r_buff + m->r_widx, 0, TCP_BUFSIZE - m->r_widx);
    g_tel._E_level = 0;
    g_tel._Q_Nummer = 0;
  }
  return g_tel._E_level;
}

DwuResult TCPCheckBLK(const uint8_t* field, uint16_t avail, int32_t* block, uint16_t* len) {
  *block = 0;
  *len = 0;
  if (!starts(field, avail, "BLK ")) return TCP_E_BLK;
  if (avail > 4 && field[4] == TCP_ESC) {
    *len = 5;  // the marker and its ESC
    return RET_OK;
  }
  const void* esc = std::memchr(field + 4, TCP_ESC, avail - 4u);
  if (!esc) {
    dwu_debug(3, "TCPCheckBLK   : missing ESC\n");
    return TCP_E_BLK;
  }
  uint16_t end = static_cast<uint16_t>(static_cast<const uint8_t*>(esc) - field);
  *block = static_cast<int32_t>(decimal(field + 4, static_cast<uint16_t>(end - 4), nullptr) & 0x7FFFFFFF);
  dwu_debug(5, "TCPCheckBLK   : block # = %ld\n", static_cast<long>(*block));
  *len = static_cast<uint16_t>(end + 1);
  return RET_OK;
}

uint16_t TCPCheckGet(TCPMSG* m) {
  switch (m->t_kind) {
    case TCP_K_FETCH:
    case TCP_K_FETCHPAR: {
      TCPRead(m, TCP_CHUNK);
      if (g_tel._E_level >= 2) return g_tel._Q_Nummer;
      uint16_t i = 0;
      if (i < m->fields && is_marker(m, i)) ++i;
      if (i + 2 >= m->fields) break;  // not even the head: read on
      head_of_answer(m, i, true);
      m->r_bstat = TCP_BUF_DATMI;
      m->dsidx = m->recsidx = static_cast<uint16_t>(i + 2);
      g_tcptel._ablk = 1;
      for (uint16_t j = static_cast<uint16_t>(i + 2); j < m->fields; ++j)
        if (is_marker(m, j)) {
          m->receidx = static_cast<uint16_t>(j - 1);
          m->r_bstat = TCP_BUF_COMPL;
          note_number(m, j);
          break;
        }
      break;
    }
    case 2: case 3: case 4: case TCP_K_ATTLIST: case 8: case TCP_K_DATA: {
      TCPRead(m, TCP_CHUNK);
      if (g_tel._E_level >= 2) return g_tel._Q_Nummer;  // no telegram: not the device's word
      // The end marker of an earlier stream may stand before the answer.
      uint16_t b = m->fields > 0 && fldlen(m, 0) == 4 && is_marker(m, 0) ? 1 : 0;
      if (m->fields < b + 3 || m->deidx < b + 2) {  // a telegram without its head
        g_tel._E_level = 3;
        g_tel._Q_Nummer = TCP_E_READ;
        return g_tel._Q_Nummer;
      }
      head_of_answer(m, b, std::strncmp(g_tel.table, "FILTER", 6) != 0);
      m->dsidx = static_cast<uint16_t>(b + 2);
      m->r_bstat = TCP_BUF_COMPL;
      if ((dwu_run.tracemode == 1 || dwu_run.tracemode == 3) && TCPTraceRaw(m->r_buff, m->r_widx) != RET_OK) {
        g_tel._E_level = 2;
        g_tel._Q_Nummer = DWU_E_FILEWRITE;
        return g_tel._Q_Nummer;
      }
      g_tel._E_level = g_tcptel._TCP_Level;
      g_tel._Q_Nummer = g_tcptel._TCP_Nummer;
      break;
    }
    default:
      clear_indexes(m);
      break;
  }
  return g_tel._Q_Nummer;
}

void TCPReadAtt(TCPMSG* m) {
  int count = static_cast<int>(m->deidx) - static_cast<int>(m->dsidx) - 1;
  if (count < 0) count = 0;
  bool cut = count > static_cast<int>(TAB_MAX_FIELDS);
  if (cut) count = static_cast<int>(TAB_MAX_FIELDS);
  for (int k = 0; k < count; ++k) {
    uint16_t i = static_cast<uint16_t>(m->dsidx + k);
    const uint8_t* p = fld(m, i);
    uint16_t n = fldlen(m, i);
    TabField f;
    std::memset(f.sym, ' ', 4);
    std::memcpy(f.sym, p, n < 4 ? n : 4);
    // symbol, one separator, then length;min;max;type;key;optional
    std::string rest = n > 5 ? std::string(reinterpret_cast<const char*>(p + 5), n - 5u) : std::string();
    std::string part[6];
    for (int j = 0, at = 0; j < 6 && at <= static_cast<int>(rest.size()); ++j) {
      size_t semi = rest.find(';', static_cast<size_t>(at));
      part[j] = rest.substr(static_cast<size_t>(at), semi == std::string::npos ? std::string::npos : semi - at);
      if (semi == std::string::npos) break;
      at = static_cast<int>(semi + 1);
    }
    f.len = static_cast<int16_t>(std::atoi(part[0].c_str()));
    l64_atol(part[1].c_str(), &f.min);
    l64_atol(part[2].c_str(), &f.max);
    f.typ = static_cast<uint8_t>(std::atoi(part[3].c_str()));
    f.key = static_cast<uint8_t>(std::atoi(part[4].c_str()));
    f.opt = static_cast<uint8_t>(std::atoi(part[5].c_str()));
    if (f.typ == TF_INTBFDB) f.opt = 0;
    if (f.typ == TF_INTBFEX) f.opt = 1;
    f.flag4 = 0;
    g_tel._Q_Feld[k] = f;
  }
  g_tel._Q_Feldanz = static_cast<uint16_t>(count);
  g_tcptel._datlen = static_cast<uint16_t>(count);
  // A longer list is cut at what the field list holds, with the binary path's result.
  g_tel._E_level = cut ? 4 : 0;
  g_tel._Q_Nummer = cut ? TCP_E_LISTLIMIT : 0;
}

bool TCPReadBlock(TCPMSG* m) {
  m->r_tstat = TCP_BUF_DATMI;
  uint16_t i = static_cast<uint16_t>(m->receidx + 1);
  if (i > m->fields) i = m->fields;
  m->r_ridx = m->idx[i].pwstx;
  if (m->t_kind != TCP_K_FETCH && m->t_kind != TCP_K_FETCHPAR) {
    clear_indexes(m);
    return false;
  }
  m->r_bstat = TCP_BUF_DATMI;
  if (i < m->fields && is_marker(m, i)) ++i;
  if (i + 2 >= m->fields) return false;
  if (fldlen(m, i) < 6 || std::memcmp(fld(m, i), m->r_D_Name, 6) != 0) return false;
  if (fldlen(m, static_cast<uint16_t>(i + 1)) < 1 || fld(m, static_cast<uint16_t>(i + 1))[0] != m->r_AktIdent)
    return false;
  m->recsidx = static_cast<uint16_t>(i + 2);
  for (uint16_t j = m->recsidx; j < m->fields; ++j)
    if (is_marker(m, j)) {
      dwu_debug(5, "TCPReadBlock : End BLK\n");
      m->receidx = j;
      note_number(m, j);
      m->r_bstat = TCP_BUF_COMPL;
      ++g_tcptel._ablk;
      return true;
    }
  return false;
}

void TCPReadData(TCPMSG* m, TcpDataField* list, uint16_t n) {
  g_tel._E_level = 2;
  g_tel._Q_Nummer = TCP_E_READ;
  dwu_debug(5, "TCPReadData  : TBF_anz = %hd \n", static_cast<short>(n));
  uint16_t found = 0;
  uint16_t last = m->receidx < m->fields ? m->receidx : static_cast<uint16_t>(m->fields ? m->fields - 1 : 0);
  for (uint16_t k = 0; k < n; ++k) {
    list[k].present = false;
    list[k].ofs = list[k].len = 0;
    for (uint16_t i = m->recsidx; m->fields && i <= last; ++i) {
      if (fldlen(m, i) < 4 || std::memcmp(fld(m, i), list[k].sym, 4) != 0) continue;
      list[k].present = true;
      list[k].ofs = static_cast<uint16_t>(m->idx[i].pwstx + 4);
      list[k].len = static_cast<uint16_t>(fldlen(m, i) - 4);
      ++found;
      break;
    }
  }
  g_tel._E_level = found ? 0 : 1;
  g_tel._Q_Nummer = found ? 0 : TCP_E_NOFIELD;
}

void TPCReadDummy(TCPMSG* m) {
  while (m->r_ridx < m->r_widx && m->deidx >= m->receidx && m->r_bstat != TCP_BUF_DATMI) {
    uint16_t i = 0;  // the field of the current telegram's start
    while (i < m->fields && m->idx[i].pwstx < m->r_ridx) ++i;
    if (i >= m->fields) break;
    uint16_t n = static_cast<uint16_t>(m->r_widx - m->idx[i].pwstx);
    if (n > kDummyMax) n = kDummyMax;
    const uint8_t* p = fld(m, i);
    uint16_t skip;
    if (starts(p, n, "DUMMY")) {
      skip = kDummyFields;
      ++g_tel._waits;
      ++g_tcptel._dummies;
      ++g_tel._arec;
      dwu_debug(3, "PCReadDummy: dummy frame #:%d\n", g_tcptel._dummies);
    } else if (starts(p, n, "QUIT")) {
      skip = kQuitFields;
      dwu_debug(3, "PCReadDummy: QUIT frame\n");
    } else {
      break;
    }
    uint16_t past = static_cast<uint16_t>(i + skip < m->fields ? i + skip : m->fields);
    m->r_ridx = m->idx[past].pwstx;
    m->dsidx = static_cast<uint16_t>(m->dsidx + skip);
    if (skip == kDummyFields) m->recsidx = static_cast<uint16_t>(m->recsidx + skip);
    g_tel._E_level = 0;
    g_tel._Q_Nummer = 0;
    if (dwu_run.loze > 0) {
      elog_from_tel();
      if (dwu_run.loze >= 2) elog_settext("Waiting for data ...");
      elog_show();
    }
    if (skip == kDummyFields && m->dsidx >= m->deidx) {  // the rest is read as a new telegram
      m->r_bstat = TCP_BUF_DATMI;
      m->r_tstat = TCP_BUF_EMPTY;
      m->pridx = static_cast<uint16_t>(m->pridx + 3);
    }
  }
}

void TCPExit() {
  if (line_isopen()) endehdlc();
  os_sleep(100);
}

void dwu_selfields(const TransferJob* job, TcpDataField* list, uint16_t n) {
  for (uint16_t k = 0; k < n; ++k) {
    bool found = false;
    for (size_t i = 0; i + 4 <= job->P_len && i + 4 <= sizeof job->P_Feld; ++i)
      if (std::memcmp(job->P_Feld + i, list[k].sym, 4) == 0) {
        found = true;
        break;
      }
    if (!found) list[k].present = false;
  }
}

bool PCtxtconv(const uint8_t* src, uint16_t len, uint8_t* dst, uint16_t cap, uint16_t* written, int direction) {
  static const char hex[] = "0123456789ABCDEF";
  uint16_t w = 0;
  for (uint16_t i = 0; i < len; ++i) {
    uint8_t c = src[i];
    if (direction == 1) {
      if (c < 32 || c == '@') {
        if (w + 3 > cap) return *written = w, false;
        dst[w++] = '@';
        dst[w++] = static_cast<uint8_t>(hex[c >> 4]);
        dst[w++] = static_cast<uint8_t>(hex[c & 15]);
        continue;
      }
    } else if (c == '@' && i + 2u < len) {
      auto val = [](uint8_t h) { return h >= 'a' ? h - 'a' + 10 : h >= 'A' ? h - 'A' + 10 : h - '0'; };
      if (w + 1 > cap) return *written = w, false;
      dst[w++] = static_cast<uint8_t>(((val(src[i + 1]) & 15) << 4) | (val(src[i + 2]) & 15));
      i = static_cast<uint16_t>(i + 2);
      continue;
    }
    if (w + 1 > cap) return *written = w, false;
    dst[w++] = c;
  }
  *written = w;
  return true;
}
