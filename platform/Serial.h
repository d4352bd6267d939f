#pragma once
// Serial lines and pseudo-terminals through termios. The line is always raw: no signal
// characters (the frame byte 0x03 is ETX, never an interrupt), no software flow control,
// no echo, no line editing, no character translation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <termios.h>

namespace plat {

struct SerialSettings {
  uint32_t baud = 9600;
  int databits = 8;    // 5..8, anything else 8
  char parity = 'n';   // 'e' even, 'o' odd, anything else none
  int stopbits = 1;    // 2 two, anything else one
  bool ctsFlow = false;  // hardware (CTS/RTS) flow control
};

// The termios speed constant of a baud rate, 0 when the rate is not supported.
speed_t SerialBaudConstant(uint32_t baud);

// Opens an existing serial device for reading and writing, exclusively (advisory lock and
// TIOCEXCL). Returns the descriptor or -1 with errno set.
int SerialOpen(const std::string& path);

// Reads the current settings into saved, then sets the line up raw with the given settings.
// False with errno set when the line cannot be set up (also for an unsupported baud rate).
bool SerialSetup(int fd, const SerialSettings& s, termios* saved);
// Puts back the settings read by SerialSetup.
void SerialRestore(int fd, const termios& saved);

// Waits up to timeoutMs for data, then reads what is there (at most size bytes).
// Returns the count, 0 when nothing came in time, -1 on an error or when the other end has
// gone (errno set). Serves sockets too.
long ReadTimed(int fd, void* buf, size_t size, int timeoutMs);

// Writes all bytes, waiting at most timeoutMs in all for the line to take them.
// Returns the bytes written (less than size on a time-out), -1 on an error.
long WriteTimed(int fd, const void* data, size_t size, int timeoutMs);

}  // namespace plat
