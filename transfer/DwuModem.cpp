#include "transfer/DwuModem.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "transfer/DwuConsole.h"
#include "transfer/DwuEnv.h"
#include "transfer/DwuExit.h"
#include "transfer/DwuLineIo.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuPath.h"
#include "transfer/DwuText.h"

unsigned dwu_modem_pace = 100;

namespace {
ModemLineSteps g_line{};  // the line's own steps, registered by it

// The serial port's descriptor, found by the port's name among the process's open files.
int port_fd() {
  char want[PATH_MAX];
  std::string port = dwu_openpath(edv_chan.ddId);
  if (!::realpath(port.c_str(), want)) return -1;
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return -1;
  int found = -1;
  while (dirent* e = ::readdir(d)) {
    char link[300], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%s", e->d_name);
    ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = '\0';
    if (std::strcmp(target, want) == 0) {
      found = std::atoi(e->d_name);
      break;
    }
  }
  ::closedir(d);
  return found;
}

int serial_status() {
  if (!line_isopen() || line_issocket()) return -1;
  int fd = port_fd();
  int bits = 0;
  if (fd < 0 || ::ioctl(fd, TIOCMGET, &bits) != 0) return -1;
  return (bits & TIOCM_CAR) ? 1 : 0;
}

void mwait(unsigned n) { dwu_wait(n * dwu_modem_pace / 100); }

// Writes a command followed by CR.
DwuResult cmd(const char* text) {
  std::string s = std::string(text) + "\r";
  return com_write(s.data(), static_cast<uint32_t>(s.size()));
}

// Reads up to n bytes within time hundredths; the text read (NUL terminated) goes to out.
uint32_t rd(char* out, uint32_t n, uint32_t time) {
  uint32_t got = n;
  if (com_reos(out, &got, time) != 0) got = 0;
  out[got] = '\0';
  return got;
}

// The answer character after a leading CR or CR LF.
char answer(const char* a) {
  if (a[0] == '\r') ++a;
  if (a[0] == '\n') ++a;
  return a[0];
}

void drain(const char* who) {
  char b[48];
  for (int i = 0; i < 100; ++i) {
    if (rd(b, 40, 500) == 0) break;
    dwu_debug(5, "%s: dummy cycle=%hd\n", who, static_cast<short>(i));
  }
}

void status(const char* text, unsigned wait) {
  dwu_statpos(25, text);
  if (wait) mwait(wait);
}

void console(const char* text) {
  if (dwu_run.textlevel) std::printf("%s", text), std::fflush(stdout);
}

uint16_t result(TransferJob* job, uint16_t number, uint16_t level) {
  job->_E_Status = number;
  job->_E_level = level;
  return level;
}

void plus3() {
  for (int i = 0; i < 3; ++i) {
    com_write("+", 1);
    mwait(10);
  }
}

uint16_t init_at(TransferJob* job) {
  if (dwu_chkmo() == 0) {
    char b[16];
    mwait(300);
    com_write("+++", 3);
    mwait(300);
    cmd("ATH");
    mwait(100);
    rd(b, 10, 1000);
    dwu_debug(5, "sgm_w: Modem Disconnect Status: %s\n", b);
  }
  dwu_inimo();
  std::string init = "ATE0V0X0";
  if (const char* m = std::getenv("DWU_MOD1")) init += m;
  cmd(init.c_str());
  mwait(100);
  drain("sgm_w");
  cmd("AT");
  mwait(100);
  char b[48];
  rd(b, 40, 1000);
  dwu_debug(5, "sgm_w: Modem Init Status: %s \n", b);
  if (answer(b) != '0') {
    status("Modem Timeout", 500);
    console("Modem Timeout\n");
    dwu_debug(1, "sgm_w: Modem Timeout\n");
    return result(job, DWU_E_MODEM_NOOK, 6);
  }
  return 0;
}

// Type 3 back to its command state: escape, CR and the reset command.
void type3_escape() {
  mwait(300);
  plus3();
  mwait(300);
  com_write("\r", 1);
  mwait(50);
  cmd("RSW");
  mwait(500);
}

uint16_t init_type3(TransferJob* job) {
  type3_escape();
  for (const char* c : {"VV0", "VQ0", "DIC", "EOF"}) {
    cmd(c);
    mwait(10);
  }
  char b[48];
  rd(b, 40, 500);
  cmd("EOF");
  uint32_t n = rd(b, 8, 500);
  if (n < 6 || (b[5] & 0x7F) != '0') {
    status("Modem Timeout", 500);
    console("Modem Timeout\n");
    return result(job, DWU_E_MODEM_NOOK, 6);
  }
  return 0;
}

// Reads a dial answer: 320 s, once more, then in steps while the budget lasts.
void dial_answer(char* b, uint32_t* budget, uint32_t step, uint32_t cost, const char* line) {
  rd(b, 3, 32000);
  dwu_debug(5, "sgm_w: Dial Status: %s \n", b);
  if (!b[0]) rd(b, 3, 32000), dwu_debug(5, "sgm_w: Dial Status[1]: %s \n", b);
  while (!b[0] && *budget > 0) {
    rd(b, 3, step);
    *budget = *budget > cost ? *budget - cost : 0;
    dwu_debug(5, line, b);
  }
}

}  // namespace

int (*dwu_linestatus)() = &serial_status;

DwuResult com_write(const char* bytes, uint32_t count) {
  int32_t n = os_write(reinterpret_cast<const uint8_t*>(bytes), count);
  if (n != static_cast<int32_t>(count)) {
    dwu_debug(6, "com_write     : WriteFile: rc = %d\n", static_cast<int>(n));
    return 25068;
  }
  return 0;
}

DwuResult com_reos(char* buf, uint32_t* count, uint32_t time) {
  uint32_t want = *count, got = 0;
  auto until = std::chrono::steady_clock::now() +
               std::chrono::milliseconds(static_cast<uint64_t>(time) * 10 * dwu_modem_pace / 100);
  // An answer that has begun ends with a pause of 100 ms, as the port's interval time-out.
  auto last = std::chrono::steady_clock::now();
  while (got < want && std::chrono::steady_clock::now() < until) {
    bool err = false;
    int32_t n = os_read(reinterpret_cast<uint8_t*>(buf) + got, want - got, &err);
    if (err) {
      dwu_debug(6, "com_reos      : ReadFile: rc = %d\n", -1);
      *count = got;
      return 25069;
    }
    auto now = std::chrono::steady_clock::now();
    if (n > 0) {
      got += static_cast<uint32_t>(n);
      last = now;
    } else if (got > 0 && now - last > std::chrono::milliseconds(100)) {
      break;
    }
  }
  *count = got;
  return 0;
}

DwuResult dwu_chkmo() {
  int s = dwu_linestatus ? dwu_linestatus() : -1;
  if (s == 0) {
    dwu_debug(5, "dwu_chkmo: err = %hd\n", static_cast<short>(DWU_E_CARRIERLOST));
    return DWU_E_CARRIERLOST;
  }
  return 0;
}

DwuResult dwu_inimo() {
  std::string path = dwu_initpath("modem.ini");
  dwu_debug(2, "dwu_inimo: fopen=%s \n", path.c_str());
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) {
    int e = errno;
    dwu_debug(2, "dwu_inimo: fopen %s failed [%s]: errno=%d \n", path.c_str(), std::strerror(e), e);
    dwu_debug(5, "dwu_inimo: AT command= %s\n", "AT");
    cmd("AT");
    mwait(100);
    dwu_debug(5, "dwu_inimo: AT command= %s\n", "ATZ");
    cmd("ATZ");
    mwait(300);
    return DWU_E_FILEOPEN;
  }
  std::string c;
  int ch;
  auto flush = [&](bool endsAtTilde) {
    if (endsAtTilde) mwait(100);
    if (c.size() >= 2) {
      cmd(c.c_str());
      console((c + "\n").c_str());
      mwait(300);
    }
    c.clear();
  };
  int guard = 0;
  while ((ch = std::fgetc(f)) != EOF && guard++ < 1000000) {
    if (ch == '|' || ch == '~' || ch == '\n' || ch == '\r') {
      flush(ch == '~');
      continue;
    }
    if (c.size() < 80) c += static_cast<char>(ch);
  }
  flush(false);
  bool bad = std::fclose(f) != 0;
  dwu_debug(2, "dwu_inimo: closed %s \n", path.c_str());
  return bad ? static_cast<DwuResult>(25135) : static_cast<DwuResult>(0);
}

namespace {

// A dial: the number as the modem gets it and the time left for its answer.
struct Dial {
  std::string number;   // the job's number, ';' as blank
  std::string command;  // "D" and the number
  uint32_t budget;      // hundredths of a second beyond the first waits
};

void announce_init() {
  drain("sgm_w");
  dwu_status('H');
  status("Modem Init", 0);
  console("Initialize Modem\n");
  dwu_debug(5, "sgm_w: Initialize Modem\n");
}

// The job's number as a dial, shown on the status line; MTMO a digit is the answer's budget.
Dial dial_of(const TransferJob* job) {
  Dial d;
  d.number.assign(job->P_Feld, static_cast<size_t>(job->P_len));
  d.number = d.number.c_str();
  for (char& c : d.number)
    if (c == ';') c = ' ';
  d.command = "D" + d.number;
  status("Modem Dial", 0);
  dwu_statpos(40, d.command.c_str());
  console((d.command + "\n").c_str());
  dwu_debug(5, "sgm_w: Modem Dial: AT%s\n", d.command.c_str());
  uint32_t perDigit = static_cast<uint32_t>(dwu_conf._modem_tmo > 0 ? dwu_conf._modem_tmo : 0);
  d.budget = static_cast<uint32_t>(d.number.size()) * perDigit;
  if (d.budget > 32000) d.budget = 32000;
  return d;
}

// Type 2 dials in two halves; the answer to the second tells.
uint16_t dial_type2(TransferJob* job, Dial& d) {
  std::string half = d.command;
  if (!half.empty()) half.back() = ';';
  mwait(50);
  std::string first = half, second = half;
  if (first.size() > 1) first[1] = '+';
  if (second.size() > 1) second[1] = ' ';
  cmd(("AT" + first).c_str());
  mwait(100);
  cmd(("AT" + second).c_str());
  char b[48] = {};
  rd(b, 2, 32000);
  rd(b, 2, 32000);
  if (!b[0]) rd(b, 2, 32000);
  while (!b[0] && d.budget > 0) rd(b, 2, 1000), d.budget = d.budget > 10 ? d.budget - 10 : 0;
  char a = b[0] ? answer(b) : '3';
  if (a == '1') {
    cmd("ATO");
    status("Modem Connection", 100);
    return 0;
  }
  if (a == '7') {
    status("Modem no Connection", 100);
    return result(job, DWU_E_MODEMCMD, 4);
  }
  cmd("ATZ");
  status("Modem no Connection", 0);
  mwait(1000);
  return result(job, DWU_E_NOCARRIER, 3);
}

// The code of a type 3 answer (its bytes 4 and 5); a connection that is still being made
// sends more, which is read away.
int type3_code(const char* b, uint32_t n, uint32_t budget) {
  char code[3] = {'0', '0', 0};
  if (n < 6) {
    code[1] = '3';
    return std::atoi(code);
  }
  code[0] = static_cast<char>(b[4] & 0x7F);
  code[1] = static_cast<char>(b[5] & 0x7F);
  if (code[0] == ' ' && code[1] == '0') {
    char more[8];
    if (!rd(more, 4, 32000)) rd(more, 4, budget);
  }
  if (b[2] == '\r' && b[3] == '\n') code[0] = '0', code[1] = '1';
  return std::atoi(code);
}

uint16_t dial_type3(TransferJob* job, const Dial& d) {
  mwait(50);
  com_write(("CRN" + d.number).c_str(), static_cast<uint32_t>(d.number.size() + 3));
  char b[48] = {};
  uint32_t n = rd(b, 8, 32000);
  int c = type3_code(b, n, d.budget);
  if (c == 1) {
    status("Modem Connection", 100);
    return 0;
  }
  if (c == 19) {
    status("Modem no Connection", 500);
    return result(job, DWU_E_MODEMCMD, 4);
  }
  com_write("\r", 1);
  type3_escape();
  cmd("DIC");
  mwait(10);
  cmd("VH0");
  status("Modem no Connection", 0);
  mwait(1000);
  return result(job, DWU_E_NOCARRIER, 3);
}

uint16_t no_carrier(TransferJob* job) {
  status("Modem NO CARRIER", 500);
  if (dwu_run.testlevel > 0) {
    for (const char* q : {"ATS154?", "ATS155?"}) {
      char r[48];
      cmd(q);
      mwait(100);
      rd(r, 40, 1000);
      dwu_debug(5, q[5] == '4' ? "sgm_w: ATS154=%s\n" : "sgm_w: ATS155=%s\n", r);
    }
  }
  return result(job, DWU_E_NOCARRIER, 3);
}

// No answer: the modem is hung up and the line opened anew.
uint16_t dial_timeout(TransferJob* job) {
  status("Modem Timeout", 0);
  console("Modem Timeout");
  TransferJob hj = *job;
  sgm_t(&hj);
  dwu_debug(5, "sgm_w: dwu_close\n");
  if (g_line.close) g_line.close();
  dwu_debug(5, "sgm_w: dwu_release\n");
  if (g_line.release) g_line.release(0);
  mwait(300);
  dwu_debug(5, "sgm_w: dwu_open\n");
  if (g_line.open) g_line.open();
  uint16_t level = result(job, DWU_E_DIALTMO, 3);
  dwu_debug(1, "sgm_w: Modem time out error=%hu\n", static_cast<unsigned short>(DWU_E_DIALTMO));
  return level;
}

// The numeric answer to an AT dial.
uint16_t at_dial_result(TransferJob* job, char a, int type) {
  switch (a) {
    case '1':
      if (type == 1) cmd("ATO");
      status("Modem CONNECT", 0);
      console("Modem CONNECT\n");
      dwu_debug(5, "sgm_w: Modem CONNECT\n");
      mwait(100);
      return 0;
    case '3': return no_carrier(job);
    case '4': status("Modem COMMAND ERROR", 500); return result(job, DWU_E_MODEMCMD, 4);
    case '6': status("Modem NO DIALTONE", 500); return result(job, DWU_E_NODIALTONE, 3);
    case '7':
      status("Modem Busy", 0);
      console("Modem BUSY\n");
      mwait(500);
      return result(job, DWU_E_MODEMBUSY, 3);
    default: return dial_timeout(job);
  }
}

// Types 1, 4 and 5 dial with ATD; type 1 dials once more when its modem only says OK.
uint16_t dial_at(TransferJob* job, Dial& d, int type) {
  char b[48] = {};
  mwait(50);
  cmd(("AT" + d.command).c_str());
  dial_answer(b, &d.budget, 3000, 30, "sgm_w: Dial Status[2]: %s \n");
  if (type == 1 && answer(b) == '0') {
    // The repeated dial ends with CR like every other command.
    mwait(50);
    cmd(("AT" + d.command).c_str());
    b[0] = '\0';
    dial_answer(b, &d.budget, 5000, 5, "sgm_w: Modem Dial: Status= %s\n");
  }
  char a = answer(b);
  job->modemtext[0] = a;
  job->modemtext[1] = '\0';
  char t[64];
  std::snprintf(t, sizeof t, "Modem Status %s\n", job->modemtext);
  console(t);
  uint16_t level = at_dial_result(job, a, type);
  dwu_debug(5, "sgm_w: Modem Dial end\n");
  return level;
}

}  // namespace

bool dwu_modem_linesteps(const ModemLineSteps& steps) {
  g_line = steps;
  return true;
}

uint16_t sgm_w(TransferJob* job) {
  job->_E_Status = job->_E_level = 0;
  dwu_settext(job->modemtext, sizeof job->modemtext, "0");
  if (job->P_len > 40) return result(job, DWU_E_DIALLEN, 4);
  announce_init();
  int type = dwu_conf._modem;
  if (type < 1 || type > 5) return result(job, DWU_E_STATUS, 5);
  uint16_t lv = type == 3 ? init_type3(job) : init_at(job);
  if (lv) return lv;
  Dial d = dial_of(job);
  if (type == 2) return dial_type2(job, d);
  if (type == 3) return dial_type3(job, d);
  return dial_at(job, d, type);
}

uint16_t sgm_t(TransferJob* job) {
  job->_E_Status = job->_E_level = 0;
  dwu_status('H');
  status("Modem Disconnect", 0);
  console("Modem Disconnect\n");
  dwu_debug(5, "sgm_t: Modem Disconnect\n");
  int type = dwu_conf._modem;
  if (type < 1 || type > 5) return result(job, DWU_E_STATUS, 3);
  char b[48] = {};
  if (type == 3) {
    mwait(300);
    plus3();
    mwait(300);
    com_write("\r", 1);
    mwait(50);
    cmd("VV0");
    mwait(50);
    cmd("VQ0");
    mwait(10);
    cmd("DIC");
    mwait(10);
    cmd("EOF");
    rd(b, 40, 500);
    cmd("VH0");
    uint32_t n = rd(b, 4, 500);
    if (n < 5 || (b[4] & 0x7F) != '0') cmd("RSW"), mwait(500);
  } else {
    mwait(300);
    com_write("+++", 3);
    mwait(300);
    dwu_debug(5, "sgm_t: Modem Disconnect command: %s\n", "+++");
    drain("sgm_t");
    cmd("ATH");
    mwait(100);
    rd(b, 10, 1000);
    dwu_debug(5, "sgm_t: Modem Disconnect Status: %s\n", b);
    char a = answer(b);
    if (a != '0' && a != '3') {
      if (type == 4 || type == 5) mwait(300), com_write("+++", 3), mwait(300);
      mwait(100);
      cmd("ATZ");
      dwu_debug(5, "sgm_t: Reset Command: %s\n", "ATZ");
      mwait(100);
      cmd("ATS0=0");
      dwu_debug(5, "sgm_t: Auto answer Command: %s\n", "ATS0=0");
      mwait(100);
      dwu_debug(5, "sgm_t: Modem Disconnect end\n");
      return 0;
    }
    mwait(100);
    cmd("ATZ");
    dwu_debug(5, "sgm_t: Reset Command: %s\n", "ATZ");
  }
  status("Modem Disconnected", 100);
  console("Modem Disconnected\n");
  dwu_debug(5, "sgm_t: Modem Disconnect end\n");
  return 0;
}

namespace {
// A break's hang-up on a modem line takes the modem's pauses on top of the line's bound.
unsigned break_bound() { return dwu_conf._modem > 0 ? 15000u * dwu_modem_pace / 100 + 10000u : 0; }
[[maybe_unused]] const bool kBreakRegistered = dwu_break_bound(&break_bound);
}  // namespace
