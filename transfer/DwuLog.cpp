#include "transfer/DwuLog.h"
#include "transfer/DwuText.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "transfer/DwuExit.h"
#include "transfer/DwuPath.h"
#include "transfer/DwuEnv.h"

ElogEntry elog;

namespace {

struct LogFiles {
  FILE* err = nullptr;
  std::string errname;
  bool err_needs_report = false;
  bool err_written = false;  // this run has put an entry into the error file
  FILE* bat = nullptr;
  std::string batname;
  uint32_t batline = 0;  // number of the last line written, the counter line being line 1
  FILE* cmd = nullptr;
  std::string cmdname;
  FILE* dbg = nullptr;
  std::string dbgname;
  bool dbg_named = false;
  FILE* trc = nullptr;
  std::string trcname;
};
LogFiles g_files;

constexpr size_t LINE_WIDTH = 78;  // with CR LF every log line takes 80 bytes

void write_crlf(FILE* f, const std::string& s) {
  std::fwrite(s.data(), 1, s.size(), f);
  std::fwrite("\r\n", 1, 2, f);
}

// Text for files: every bare LF becomes CR LF.
std::string to_crlf(const char* s) {
  std::string r;
  for (const char* p = s; *p; ++p) {
    if (*p == '\n' && (p == s || p[-1] != '\r')) r += '\r';
    r += *p;
  }
  return r;
}

std::string padded(std::string s) {
  if (s.size() < LINE_WIDTH) s.append(LINE_WIDTH - s.size(), ' ');
  return s;
}

std::string stamp() {
  std::time_t now = std::time(nullptr);
  struct tm t {};
  localtime_r(&now, &t);
  char b[32];
  std::snprintf(b, sizeof b, "%2.2hu.%2.2hu.%2.2hu %2.2hu:%2.2hu:%2.2hu | ", static_cast<unsigned short>(t.tm_mday),
                static_cast<unsigned short>(t.tm_mon + 1), static_cast<unsigned short>(t.tm_year % 100),
                static_cast<unsigned short>(t.tm_hour), static_cast<unsigned short>(t.tm_min),
                static_cast<unsigned short>(t.tm_sec));
  return b;
}

std::string field_line() {
  char b[96];
  std::snprintf(b, sizeof b, "%c %6.6s @%3hu #M%9lu #B%9lu Q%5hu L%1hu", elog.letter, elog.table, elog.scale,
                static_cast<unsigned long>(elog.total), static_cast<unsigned long>(elog.done), elog._E_Nummer,
                elog.level);
  return stamp() + b;
}

std::string text_line() { return stamp() + std::string(elog.text, strnlen(elog.text, ELOG_TEXTMAX)); }

bool has_field() { return elog.letter != ' ' && elog.letter != '\0'; }
bool has_text() { return elog.text[0] != '\0'; }

void counter_line(uint32_t n) {
  char b[16];
  std::snprintf(b, sizeof b, "%6lu", static_cast<unsigned long>(n));
  std::fseek(g_files.bat, 0, SEEK_SET);
  write_crlf(g_files.bat, padded(b));
}

// One line into the batch log ring.
void bat_line(const std::string& s) {
  if (!g_files.bat) return;
  if (g_files.batline >= dwu_run.logz) {
    counter_line(1);
    g_files.batline = 1;
  }
  std::fseek(g_files.bat, static_cast<long>(g_files.batline) * 80, SEEK_SET);
  write_crlf(g_files.bat, padded(s));
  ++g_files.batline;
}

void dbg_raw(const std::string& s) {
  if (g_files.dbg && dwu_run.testlevel > 0) {
    write_crlf(g_files.dbg, s);
    std::fflush(g_files.dbg);
  }
}

long mtime_of_program() {
  struct stat st {};
  if (::stat("/proc/self/exe", &st) != 0) return -1;
  return static_cast<long>(st.st_mtime);
}

std::string datum_line(long when) {
  const char* head = "           Datum        ";
  if (when < 0) return std::string(head) + "Mar  3 2004 18:56:59 ";
  std::time_t tt = when;
  struct tm t {};
  localtime_r(&tt, &t);
  char b[80];
  std::snprintf(b, sizeof b, "%s%2.2u.%2.2u.%2.2u %2.2u:%2.2u:%2.2u ", head, static_cast<unsigned>(t.tm_mday),
                static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_year % 100),
                static_cast<unsigned>(t.tm_hour), static_cast<unsigned>(t.tm_min), static_cast<unsigned>(t.tm_sec));
  return b;
}

std::string fixed(const char* s, size_t n) { return std::string(s, strnlen(s, n)); }

// Version report, lines 2 to 5 and the closing empty line.
void version_report(FILE* f) {
  char b[160];
  std::snprintf(b, sizeof b, "DeDoz    : Version      %2.2u.%2.2u.%2.2u.%2.2u", 8u, 51u, 8u, 0u);
  write_crlf(f, b);
  write_crlf(f, datum_line(mtime_of_program()));
  write_crlf(f, "           Programm     " + fixed(g_creator.artno, 12) + " ");
  write_crlf(f, "           Ausfuehrung  " + fixed(g_edition, 20) + " ");
  write_crlf(f, "           Kunde        " + fixed(g_creator.text, 80) + " ");
  const DeviceIdentity& d = g_devident;
  if (d.version != 0 || d.revision != 0) {
    write_crlf(f, "");
    std::snprintf(b, sizeof b, "Subsystem: Version      %2.2u.%2.2u.%2.2u.%2.2u ", d.version, d.revision, d.ldbv, d.ldbr);
    write_crlf(f, b);
    write_crlf(f, datum_line(static_cast<long>(d.date)));
    std::snprintf(b, sizeof b, "           Adresse      %2.2u ", d.scale);
    write_crlf(f, b);
    write_crlf(f, "           Programm     " + fixed(d.progno, 12) + " ");
    write_crlf(f, "           Ausfuehrung  " + fixed(d.sond, 20) + " ");
    write_crlf(f, "           Kunde        " + fixed(d.kund, 80) + " ");
  }
  write_crlf(f, "");
}

// Closes f; true when it was empty and has been removed.
bool close_and_drop_if_empty(FILE*& f, const std::string& name, bool drop) {
  if (!f) return false;
  long n = dwu_fsize(f);
  std::fclose(f);
  f = nullptr;
  return drop && n == 0 && std::remove(name.c_str()) == 0;
}

std::string bat_default() {
  const char* log = dwu_getenv("DWU_LOG");
  if (g_cmdpar.log[0]) return dwu_openpath(g_cmdpar.log);
  if (log && *log) return dwu_openpath(dwu_joinpath(log, "dwu_bat.log").c_str());
  if (dwu_run.devno != 0) return dwu_initpath(("dwu_bat." + std::to_string(dwu_run.devno)).c_str());
  return dwu_initpath("dwu_bat.log");
}

std::string cmd_default() {
  const char* log = dwu_getenv("DWU_LOG");
  if (!g_cmdpar.log[0] && log && *log) return dwu_openpath(dwu_joinpath(log, "dwu_cmd.log").c_str());
  if (dwu_run.devno != 0) return dwu_initpath(("dwu_cmd." + std::to_string(dwu_run.devno)).c_str());
  return dwu_initpath("dwu_cmd.log");
}


}  // namespace

long dwu_fsize(FILE* f) {
  long pos = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fseek(f, pos, SEEK_SET);
  return n;
}

std::string dwu_ctime() {
  std::string s = stamp();
  return s.substr(0, 17);
}

void elog_clear() {
  std::memset(&elog, 0, sizeof elog);
  elog.letter = ' ';
}

void elog_from_job(const TransferJob& job) {
  elog.letter = job.letter ? job.letter : ' ';
  dwu_settext(elog.table, sizeof elog.table, job.table);
  elog.scale = job.scale;
  elog.done = job.done;
  elog.total = job.total == 0xFFFFFFFFu ? job.done : job.total;
  elog._E_Nummer = job._E_Status;
  elog.level = job._E_level;
}

void elog_from_tel() {
  elog.letter = g_tel.letter ? g_tel.letter : ' ';
  dwu_settext(elog.table, sizeof elog.table, g_tel.table);
  elog.scale = g_tel.scale;
  elog.done = g_tel._arec;
  // A fetch does not know its total until the device's last block: what came so far stands for it.
  elog.total = g_tel._maxrec == 0xFFFFFFFFu ? g_tel._arec : g_tel._maxrec;
  elog._E_Nummer = g_tel._Q_Nummer;
  elog.level = g_tel._E_level;
}

void elog_settext(const char* text) { dwu_settext(elog.text, sizeof elog.text, text ? text : ""); }

void elog_show() {
  if (dwu_run.textlevel == 0 || (elog.kind != 1 && elog.kind != 3)) return;
  int step = dwu_run.dispstep > 0 ? dwu_run.dispstep : 1;
  if (elog.level == 0 && elog.done > 1 && elog.done > static_cast<uint32_t>(step) && elog.done % step != 0) return;
  if (has_field()) std::printf("%s\n", field_line().c_str());
  if (has_text()) std::printf("%s\n", text_line().c_str());
  std::fflush(stdout);
}

void elog_write() {
  if (elog.kind == 0) {
    elog_clear();
    return;
  }
  if ((elog.kind == 1 || elog.kind == 3) && g_files.bat && g_files.cmd) {
    if (has_field()) {
      std::string l = field_line();
      bat_line(l);
      write_crlf(g_files.cmd, padded(l));
      dbg_raw(l);
    }
    if (has_text()) {
      std::string l = text_line();
      bat_line(l);
      dbg_raw(l);
    }
    std::fflush(g_files.bat);
    std::fflush(g_files.cmd);
  }
  if ((elog.kind == 2 || elog.kind == 3) && g_files.err) {
    if (g_files.err_needs_report) {
      write_crlf(g_files.err, "Fehlerdatei DeDoz");
      write_crlf(g_files.err, "");
      version_report(g_files.err);
      g_files.err_needs_report = false;
    }
    if (has_field()) write_crlf(g_files.err, field_line());
    if (has_text()) write_crlf(g_files.err, padded(text_line()));
    std::fflush(g_files.err);
    g_files.err_written = true;
  }
  elog_clear();
}

void elog_text(const char* text) {
  size_t n = std::strlen(text);
  size_t at = 0;
  do {
    elog_clear();
    elog.kind = 1;
    size_t k = n - at < ELOG_TEXTMAX ? n - at : ELOG_TEXTMAX;
    std::memcpy(elog.text, text + at, k);
    elog.text[k] = '\0';
    at += k;
    elog_show();
    elog_write();
  } while (at < n);
}

bool dwu_batlog_isopen() { return g_files.bat != nullptr; }

void elog_failed(const TransferJob& job, const char* text) {
  // Level 1 is a note (a table with nothing to send), not a failure of the run.
  if (!g_files.err || g_files.err_written || job._E_level < 2) return;
  elog_clear();
  elog_from_job(job);
  elog.kind = 2;
  elog_settext(text);
  elog_write();
}

void elog_final(const char* text, uint8_t kind, uint16_t number, uint16_t level) {
  elog.kind = kind;
  elog._E_Nummer = number;
  elog.level = level;
  elog_settext(text);
  elog_show();
  elog_write();
}

DwuResult dwu_err_open(const char* name) {
  dwu_err_close();
  g_files.errname = dwu_openpath(name);
  g_files.err = std::fopen(g_files.errname.c_str(), "ab");
  if (!g_files.err) return DWU_E_ERROPEN;
  g_files.err_needs_report = dwu_fsize(g_files.err) == 0;
  g_files.err_written = false;
  return 0;
}

void dwu_err_close() {
  if (close_and_drop_if_empty(g_files.err, g_files.errname, true))
    dwu_debug(5, "dwulog: dwu_log_close: remove dwu_conf._errlog= %s \n", dwu_conf._errlog);
}

DwuResult dwu_log_open() {
  DwuResult r = 0;
  if (!g_files.bat) {
    g_files.batname = bat_default();
    g_files.bat = std::fopen(g_files.batname.c_str(), "r+b");
    if (!g_files.bat) {
      FILE* n = std::fopen(g_files.batname.c_str(), "wb");
      if (n) {
        write_crlf(n, padded("000001"));
        std::fclose(n);
      }
      g_files.bat = std::fopen(g_files.batname.c_str(), "r+b");
    }
    if (g_files.bat) {
      long size = dwu_fsize(g_files.bat);
      uint32_t lines = static_cast<uint32_t>(size / 80);
      if (lines < dwu_run.logz) {
        g_files.batline = lines < 1 ? 1 : lines;
      } else {
        char b[8] = {};
        std::fseek(g_files.bat, 0, SEEK_SET);
        size_t got = std::fread(b, 1, 6, g_files.bat);
        b[got] = '\0';
        long c = std::strtol(b, nullptr, 10);
        if (c < 1) c = 1;
        if (static_cast<uint32_t>(c) > dwu_run.logz) c = dwu_run.logz;
        g_files.batline = static_cast<uint32_t>(c);
      }
    } else {
      r = DWU_E_LOGOPEN;
    }
  }
  if (!g_files.cmd) {
    g_files.cmdname = cmd_default();
    g_files.cmd = std::fopen(g_files.cmdname.c_str(), "wb");
    if (!g_files.cmd) r = DWU_E_LOGOPEN;
  }
  if (dwu_run.banner_start) {
    char b[80];
    std::snprintf(b, sizeof b, "%s Vers. %d.%d", "    >>>>>>>>>>>>>>>>>>>>DeDoz START WIN", 8, 51);
    elog_text(b);
  }
  elog_text(" ");
  struct Echo {
    const char* fmt;
    const char* value;
  };
  const Echo echo[] = {{"devf: %s", g_cmdpar.devf}, {"cmd:  %s", g_cmdpar.cmd},   {"tab:  %s", g_cmdpar.tab},
                       {"tid:  %s", g_cmdpar.tid},   {"datf: %s", g_cmdpar.datf}, {"parf: %s", g_cmdpar.parf},
                       {"ptab: %s", g_cmdpar.ptab},  {"ptyp: %s", g_cmdpar.ptyp}, {"pext: %s", g_cmdpar.pext},
                       {"log:  %s", g_cmdpar.log},   {"err:  %s", g_cmdpar.err},  {"debg: %s", g_cmdpar.debg},
                       {"trcf: %s", g_cmdpar.trcf},  {"host: %s", g_cmdpar.host}};
  for (const Echo& e : echo) {
    if (!e.value[0]) continue;
    char b[300];
    std::snprintf(b, sizeof b, e.fmt, e.value);
    elog_text(b);
  }
  if (g_cmdpar.ment >= 0) {
    char b[32];
    std::snprintf(b, sizeof b, "ment: %i", g_cmdpar.ment);
    elog_text(b);
  }
  elog_text(" ");
  return r;
}

void dwu_log_close() {
  dwu_debug(9, "dwu_log_close: start of dwu_log_close. \n");
  dwu_err_close();
  if (dwu_run.banner_end && g_files.bat && g_files.cmd) elog_text("                       DeDoz  END<<<<<<<<<<<<<<<<<<<");
  if (g_files.bat) {
    counter_line(g_files.batline);
    std::fclose(g_files.bat);
    g_files.bat = nullptr;
  }
  close_and_drop_if_empty(g_files.cmd, g_files.cmdname, true);
  dwu_debug(9, "dwu_log_close: end of dwu_log_close. \n");
}

void dwu_dbgtst_close() {
  dwu_debug(9, "dwu_dbgtst_close: end of dwu_dbgtst_close. \n");
  if (close_and_drop_if_empty(g_files.trc, g_files.trcname, true))
    dwu_debug(5, "dwulog: dwu_trc_close: remove g_cmdpar.fileTrace= %s \n", g_files.trcname.c_str());
  close_and_drop_if_empty(g_files.dbg, g_files.dbgname, g_files.dbg_named);
}

void dwu_debug_open() {
  if (g_files.dbg) {
    std::fclose(g_files.dbg);
    g_files.dbg = nullptr;
  }
  g_files.dbg_named = g_cmdpar.debg[0] != '\0';
  g_files.dbgname = g_files.dbg_named ? dwu_openpath(g_cmdpar.debg) : dwu_initpath("stderr.log");
  bool exists = ::access(g_files.dbgname.c_str(), F_OK) == 0;
  g_files.dbg = std::fopen(g_files.dbgname.c_str(), exists ? "ab" : "wb");
  if (!g_files.dbg) {
    int e = errno;
    std::fprintf(stderr, "dwucom: fopen %s failed [%s]: errno=%d \n", g_files.dbgname.c_str(), exists ? "at" : "wt", e);
    return;
  }
  dwu_debug(9, "\nDebug start: testmode set to %hd \n", static_cast<short>(dwu_run.testlevel));
}

void dwu_trace_open() {
  if (g_cmdpar.trcf[0] == '\0') {
    std::string def = dwu_initpath("dwu_trc.log");
    dwu_settext(g_cmdpar.trcf, sizeof g_cmdpar.trcf, def.c_str());
  }
  g_files.trcname = dwu_openpath(g_cmdpar.trcf);
  g_files.trc = std::fopen(g_files.trcname.c_str(), "a+b");
  if (!g_files.trc) dwu_debug(1, "dwucom: fopen %s failed [a+t]: errno=%d \n", g_files.trcname.c_str(), errno);
  dwu_debug(1, "tracemode: set to %hd \n", static_cast<short>(dwu_run.tracemode));
}

bool dwu_trace_write(const void* data, size_t len) {
  if (!g_files.trc) return false;
  bool ok = std::fwrite(data, 1, len, g_files.trc) == len && std::fwrite("\r\n", 1, 2, g_files.trc) == 2;
  return std::fflush(g_files.trc) == 0 && ok;
}

void dwu_debug(int level, const char* fmt, ...) {
  if (dwu_run.testlevel < level) return;
  bool to_stderr = dwu_run.testlevel >= 10;
  if (!to_stderr && !g_files.dbg) return;
  if (dwu_run.dbgl != 0 && dwu_run.dbglines > dwu_run.dbgl) {
    dwu_run.testlevel = 0;
    errexit(nullptr, DWU_EXIT_DEBUGLIMIT);
  }
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  ++dwu_run.dbglines;
  if (to_stderr) std::fputs(buf, stderr);
  if (g_files.dbg) {
    std::string s = to_crlf(buf);
    std::fwrite(s.data(), 1, s.size(), g_files.dbg);
    std::fflush(g_files.dbg);
  }
}

void dwu_devdump(const DeviceRecord* r) {
  elog_text(" ");
  char b[120];
  auto line = [&](const char* fmt, long v) {
    std::snprintf(b, sizeof b, fmt, v);
    elog_text(b);
  };
  auto text = [&](const char* fmt, const char* v) {
    std::snprintf(b, sizeof b, fmt, v);
    elog_text(b);
  };
  line("DDID: %ld", r->DDID); line("INTL: %ld", r->INTL); line("BASE: %ld", r->BASE);
  text("DEVI: %s", r->DEVI); line("DSTA: %ld", r->DSTA); line("SRCA: %ld", r->SRCA);
  line("DBIT: %ld", r->DBIT); text("PARI: %s", r->PARI); line("STOP: %ld", r->STOP);
  line("BAUD: %ld", r->BAUD); line("BCHK: %ld", r->BCHK); line("PFTI: %ld", r->PFTI);
  line("FRTI: %ld", r->FRTI); line("RETR: %ld", r->RETR); line("WIND: %ld", r->WIND);
  line("SYNC: %ld", r->SYNC); line("SYNT: %ld", r->SYNT); line("IDLE: %ld", r->IDLE);
  line("PROT: %ld", r->PROT); text("STYP: %s", r->STYP); line("PASS: %ld", r->PASS);
  elog_text("PTXT: ");  // the password itself never goes into a log
  text("IAKT: %s", r->IAKT); text("IDNA: %s", r->IDNA); line("MOTY: %ld", r->MOTY);
  line("MOST: %ld", r->MOST); text("TELN: %s", r->TELN); line("RCMD: %ld", r->RCMD);
  line("LOZE: %ld", r->LOZE); text("ELOG: %s", r->ELOG); line("INMO: %ld", r->INMO);
  line("MENU: %ld", r->MENU); line("AUSW: %ld", r->AUSW); line("SOUT: %ld", r->SOUT);
  line("TOUT: %ld", r->TOUT); line("MTMO: %ld", r->MTMO); line("FLOW: %ld", r->FLOW);
  line("KENN: %ld", r->KENN); line("COMP: %ld", r->COMP); line("PACK: %ld", r->PACK);
  line("BLCK: %ld", r->BLCK);
  elog_text(" ");
}

void dwu_verslog() {
  if (dwu_run.testlevel > 0 && g_files.dbg) {
    version_report(g_files.dbg);
    std::fflush(g_files.dbg);
  }
}


void dwu_log_reset() {
  for (FILE* f : {g_files.err, g_files.bat, g_files.cmd, g_files.dbg, g_files.trc})
    if (f) std::fclose(f);
  g_files = LogFiles{};
}

namespace {
void exit_note(const char*, int code) { dwu_debug(5, "errexit : status=%lu\n", static_cast<unsigned long>(code)); }
void break_entry() {
  elog_from_tel();
  elog_final(" BREAK-SIGNAL  Abbruch durch Anwender", 3, DWU_E_BREAK, 4);
}
[[maybe_unused]] const bool kExitRegistered =
    dwu_exit_step(DwuExitStep::DebugNote, &exit_note) &&
    dwu_exit_step(DwuExitStep::Logs, [](const char*, int) { dwu_log_close(); }) &&
    dwu_exit_step(DwuExitStep::DebugFiles, [](const char*, int) { dwu_dbgtst_close(); }) &&
    dwu_break_step(DwuBreakStep::Entry, &break_entry) && dwu_break_step(DwuBreakStep::LogClose, &dwu_log_close);
}  // namespace
