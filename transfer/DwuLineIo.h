#pragma once
// The one open line of dwuwin: a serial port (also the modem line) or a TCP socket, by MOST
// (1 serial port named by DEVI, 2 socket carrying HDLC/A, 4 socket carrying TCP text).
#include <cstdint>

#include "transfer/DwuGlobals.h"
#include "transfer/DwuResult.h"

enum : DwuResult {
  LINE_E_SOCKET = 25210,
  LINE_E_HOST = 25211,
  LINE_E_CONNECT = 25212,
  LINE_E_OPEN = 25213,
};

// Read time-outs of one receive attempt.
constexpr int LINE_SERIAL_READMS = 20;
constexpr int LINE_SOCKET_READMS = 100;

bool line_isopen();
bool line_issocket();

// Opens the line of the channel by dwu_conf._modart. attempt is the caller's try number
// (shown in the logs only).
DwuResult open_tty_hd(const EdvChan* chan, int attempt);
// Sets the serial port up from edv_conf (nothing for a socket): 0 or 25088.
DwuResult init_dfue_hd();
// Puts back the settings a serial port had before init_dfue_hd (nothing for a socket or a
// port not set up); the line stays open.
void os_restore_com();
// Restores a serial port's saved settings (os_restore_com) and closes the line (either kind).
void endehdlc();

// Connects one TCP socket to host:port with the non-blocking wait. kind is the error-log kind
// of a failed wait (3 on the last attempt, 1 before). The socket goes to *fd.
DwuResult conn_socket(const char* host, uint32_t port, int* fd, int kind);

// Bytes read from the open line (0 when nothing came within the attempt's time-out, also on
// an error; *err, when given, is set then).
int32_t os_read(uint8_t* buf, uint32_t size, bool* err = nullptr);
// The same for bytes that are already waiting: a look at the line that does not wait.
int32_t os_read_now(uint8_t* buf, uint32_t size, bool* err = nullptr);
// Bytes written to the open line (a socket on MOST 2 in pieces of 127 with 50 ms pauses).
int32_t os_write(const uint8_t* data, uint32_t size);
void os_sleep(uint32_t ms);
void os_sleep_sec(uint32_t s);

// Reachability probe: the ping program with two echo requests of size bytes; its output goes
// to "ping.log" in the working directory. The result is only for the debug file.
int dwu_ping(const char* host, int size);
// Program the probe runs (tests point it elsewhere).
extern const char* dwu_ping_program;
