#pragma once
// The engine's character trace, its start-up log and its error hook. In the designer the
// trace level stays 0 and nothing is written; the calls must then be cheap.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/GofError.h"

struct GofTraceContext;
using GofTraceOutput = void (*)(GofTraceContext* context, char byte);

struct GofTraceContext {
  std::uint16_t level = 0;         // 0 = off; a message of level n needs level >= n
  GofTraceOutput output = nullptr; // null: nothing is written
  std::uintptr_t word = 0;         // free for the output routine
  std::FILE* file = nullptr;       // flushed by TrcFlush; null = standard output
  std::uint8_t flags = 1;          // bit 1 indent new lines, bit 2 time stamp
};

// The engine's own trace context.
GofTraceContext* TrcEngine();

// Level 0, no output, no file, word 0, flags 1; null resets the engine's own.
void TrcReset(GofTraceContext* context);
// The engine's trace flag word (bit 0: a format beginning with a line feed starts a new
// trace line) and indent count; both 0 unless set here.
void TrcSetEngineFlags(std::uint16_t flagWord, std::uint16_t indent);

void TrcText(GofTraceContext* context, std::uint16_t level, const char* text);
void TrcChar(GofTraceContext* context, std::uint16_t level, std::int32_t character);
// Renders one character into buffer (at least 40 bytes) and gives the length. Mode bit 5:
// line feed, tab and carriage return as "\n", "\t", "\r"; printable ASCII stays itself;
// others by mode: 1 itself, 2 octal bytes, 4 bracketed hexadecimal bytes, 8 "&#x....".
std::size_t TrcEscape(char* buffer, unsigned mode, std::int32_t character);
void TrcNewLine(GofTraceContext* context, std::uint16_t level);
void TrcFlush(GofTraceContext* context);
void TrcEnd();

// Formats into a 452-byte buffer (never past it) and traces the text at level 1.
void GofTrace(const char* format, ...);
// Traces "\nErr = %04.4x " for a non-zero result.
void GofTraceError(GofError result);

// The start-up log. The line is "%-12s    : mgr=%05d %05d %s \n" with the manager's
// abbreviation; GofLog appends it to kGofLogPath, skipping silently when that fails.
inline constexpr const char* kGofLogPath = "/HlvStoreCard/halvorn/log/goflog.txt";
const char* GofManagerName(std::uint16_t manager);
void GofLogLine(char* buffer, std::size_t capacity, const char* name, std::uint16_t manager,
                std::int16_t value);
void GofLog(const char* name, std::uint16_t manager, std::int16_t value);

struct GofInitStatus {
  std::uint16_t manager = 0;  // the manager being started
  GofError error = 0;         // first non-zero start-up result
  std::uint16_t progress = 0;
};
GofInitStatus* InitStatus();
GofError InitMgr(std::uint16_t manager, GofError result);
void InitSetProgress(std::uint16_t code);

// Where a device records an error. It does nothing and answers 0 unless a sink is set.
using GofErrorSink = void (*)(GofError code, std::uint16_t severity, std::uint16_t word1,
                              std::uint16_t word2, const char* source, int line);
GofError GofErrorHook(GofError code, std::uint16_t severity, std::uint16_t word1,
                      std::uint16_t word2, const char* source, int line);
void GofErrorHookSet(GofErrorSink sink);
