#pragma once
// The device's end of a line: the master of a pseudo-terminal pair, or a connection accepted
// on a loopback socket. Reads and writes raw bytes with time-outs.
#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {

class SimLine {
 public:
  SimLine() = default;
  SimLine(const SimLine&) = delete;
  SimLine& operator=(const SimLine&) = delete;
  ~SimLine();

  // A new pseudo-terminal pair; the PC opens slavePath().
  bool openPty();
  const std::string& slavePath() const { return slave_; }

  // Listens on 127.0.0.1 on the given port (0: a free one); the PC connects to port().
  bool listenLoopback(uint16_t port = 0);
  uint16_t port() const { return port_; }
  // Waits up to timeoutMs for the PC's connection.
  bool accept(int timeoutMs);

  // Bytes read (0 when nothing came within timeoutMs), -1 when the line has gone.
  long read(uint8_t* buf, size_t size, int timeoutMs);
  bool write(const uint8_t* data, size_t size);
  void close();
  // Ends the accepted connection and keeps listening for the next.
  void drop();
  bool isSocket() const { return listen_ >= 0; }

 private:
  int fd_ = -1;
  int listen_ = -1;
  uint16_t port_ = 0;
  std::string slave_;
};

}  // namespace sim
