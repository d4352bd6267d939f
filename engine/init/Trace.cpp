#include "engine/init/Trace.h"

#include <cstdarg>
#include <cstring>

#include "engine/util/Utf8.h"

namespace {

GofTraceContext g_engineTrace;
std::uint16_t g_trcFlagWord = 0;
std::uint16_t g_trcIndent = 0;
GofInitStatus g_initStatus;
GofErrorSink g_errorSink = nullptr;

constexpr std::size_t kTraceBuffer = 452;

GofTraceContext* Ctx(GofTraceContext* c) { return c ? c : &g_engineTrace; }

bool On(const GofTraceContext* c, std::uint16_t level) {
  return c->level != 0 && c->level >= level;
}

void Emit(GofTraceContext* c, const char* s, std::size_t n) {
  if (!c->output) return;
  for (std::size_t i = 0; i < n; ++i) c->output(c, s[i]);
}

// Bracketed upper-case hexadecimal of raw bytes: "[C3 A4]".
std::size_t HexBytes(char* buf, const unsigned char* bytes, int n) {
  std::size_t len = 0;
  buf[len++] = '[';
  for (int i = 0; i < n; ++i) {
    if (i) buf[len++] = ' ';
    buf[len++] = "0123456789ABCDEF"[bytes[i] >> 4];
    buf[len++] = "0123456789ABCDEF"[bytes[i] & 15];
  }
  buf[len++] = ']';
  buf[len] = '\0';
  return len;
}

}  // namespace

GofTraceContext* TrcEngine() { return &g_engineTrace; }

void TrcReset(GofTraceContext* context) { *Ctx(context) = GofTraceContext{}; }

void TrcSetEngineFlags(std::uint16_t flagWord, std::uint16_t indent) {
  g_trcFlagWord = flagWord;
  g_trcIndent = indent;
}

std::size_t TrcEscape(char* buf, unsigned mode, std::int32_t ch) {
  if (mode & 0x20) {
    const char* esc = ch == '\n' ? "\\n" : ch == '\t' ? "\\t" : ch == '\r' ? "\\r" : nullptr;
    if (esc) {
      std::memcpy(buf, esc, 3);
      return 2;
    }
  }
  if (ch >= 32 && ch <= 126) {
    buf[0] = static_cast<char>(ch);
    buf[1] = '\0';
    return 1;
  }
  unsigned char bytes[6];
  int n = Utf8Encode(reinterpret_cast<char*>(bytes), ch);
  std::size_t len = 0;
  if (mode & 1) {
    std::memcpy(buf, bytes, static_cast<std::size_t>(n));
    len = static_cast<std::size_t>(n);
  } else if (mode & 8) {
    len = static_cast<std::size_t>(std::snprintf(buf, 40, "&#x%.4x", static_cast<unsigned>(ch)));
  } else if (mode & 2) {
    for (int i = 0; i < n; ++i)
      len += static_cast<std::size_t>(std::snprintf(buf + len, 40 - len, "\\%3o", bytes[i]));
  } else {
    return HexBytes(buf, bytes, n);
  }
  buf[len] = '\0';
  return len;
}

void TrcChar(GofTraceContext* context, std::uint16_t level, std::int32_t ch) {
  GofTraceContext* c = Ctx(context);
  if (!On(c, level)) return;
  char buf[40];
  std::size_t n = TrcEscape(buf, 4, ch);
  Emit(c, buf, n);
}

void TrcText(GofTraceContext* context, std::uint16_t level, const char* text) {
  GofTraceContext* c = Ctx(context);
  if (!On(c, level) || !text) return;
  for (const char* p = text; *p;) {
    std::int32_t cp = Utf8Decode(p);
    if (cp < 0) {  // a broken byte is shown as itself
      char buf[8];
      Emit(c, buf, HexBytes(buf, reinterpret_cast<const unsigned char*>(p), 1));
      ++p;
      continue;
    }
    TrcChar(c, level, cp);
    p = Utf8Next(p);
  }
}

void TrcNewLine(GofTraceContext* context, std::uint16_t level) {
  GofTraceContext* c = Ctx(context);
  if (!On(c, level)) return;
  Emit(c, "\n", 1);
  if (c->flags & 2)
    for (std::uint16_t i = 0; i < g_trcIndent; ++i) Emit(c, " ", 1);
  if (c->flags & 4) Emit(c, " ", 1);  // the time stamp text is empty here
}

void TrcFlush(GofTraceContext* context) {
  GofTraceContext* c = Ctx(context);
  if (c->level != 0) std::fflush(c->file ? c->file : stdout);
}

void TrcEnd() {
  if (g_engineTrace.level > 0) TrcNewLine(&g_engineTrace, 1);
}

void GofTrace(const char* format, ...) {
  if (!On(&g_engineTrace, 1) || !format) return;
  if ((g_trcFlagWord & 1) && format[0] == '\n') {
    TrcNewLine(&g_engineTrace, 1);
    ++format;
  }
  char buf[kTraceBuffer] = {};
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  TrcText(&g_engineTrace, 1, buf);
}

void GofTraceError(GofError result) {
  if (result != 0) GofTrace("\nErr = %04.4x ", result);
}

const char* GofManagerName(std::uint16_t manager) {
  struct Abbrev {
    std::uint16_t manager;
    const char* text;
  };
  static constexpr Abbrev kNames[] = {
      {0, "TAS"},    {500, "HW"},   {1100, "SEM"},  {2000, "ADW"},  {2100, "ARC"},
      {2200, "PERS"}, {2400, "TMR"}, {3300, "GR"},   {3400, "PR"},   {3500, "TON"},
      {3600, "PIO"},  {3900, "CTRL"}, {4100, "EDIT"}, {4200, "LAY"}, {4300, "LIST"},
      {4600, "TEL"},  {4700, "CODE"}, {4800, "ARI"},  {5000, "UTIL"}, {5300, "DIA"},
      {5700, "DIALOG"}, {6000, "INTL"}, {7000, "LAS"},
  };
  for (const Abbrev& a : kNames)
    if (a.manager == manager) return a.text;
  return "???";
}

void GofLogLine(char* buffer, std::size_t capacity, const char* name, std::uint16_t manager,
                std::int16_t value) {
  if (!buffer || capacity == 0) return;
  std::snprintf(buffer, capacity, "%-12s    : mgr=%05d %05d %s \n", name ? name : "", manager,
                value, GofManagerName(manager));
}

void GofLog(const char* name, std::uint16_t manager, std::int16_t value) {
  char line[96];
  GofLogLine(line, sizeof line, name, manager, value);
  std::FILE* f = std::fopen(kGofLogPath, "a");
  if (!f) return;
  std::fputs(line, f);
  std::fclose(f);
}

GofInitStatus* InitStatus() { return &g_initStatus; }

GofError InitMgr(std::uint16_t manager, GofError result) {
  g_initStatus.manager = manager;
  if (result != 0) {
    if (g_initStatus.error == 0) g_initStatus.error = result;
    GofErrorHook(result, 0, manager, 0, "initstatus", __LINE__);
  }
  GofLog("InitMgr", manager, static_cast<std::int16_t>(result));
  return result;
}

void InitSetProgress(std::uint16_t code) { g_initStatus.progress = code; }

GofError GofErrorHook(GofError code, std::uint16_t severity, std::uint16_t word1,
                      std::uint16_t word2, const char* source, int line) {
  if (g_errorSink) g_errorSink(code, severity, word1, word2, source, line);
  return 0;
}

void GofErrorHookSet(GofErrorSink sink) { g_errorSink = sink; }
