#pragma once
// A simulated modem on a pseudo-terminal: it answers the AT dialogue with numeric answers
// and, once connected, passes the bytes between the PC and a device behind it (a second
// pseudo-terminal pair, whose master the device reads). A pty has no carrier line: the
// carrier is a state that tests read and drop.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/simdevice/SimLine.h"

namespace sim {

// Besides the AT command set the modem takes the three-letter commands of a type-3 modem
// (RSW, VV0, VQ0, DIC, EOF, VH0 with CR; "CRN" and the number without CR, ended by a pause),
// each answered by CR LF, two letters, a two-digit code and CR LF. A dial "ATD+" is the
// first half of a type-2 dial and is answered with OK.
struct SimModemConfig {
  char initAnswer = '0';          // to "AT"; a type-3 modem answers EOF with code "0" + this
  std::vector<char> dialAnswers = {'1'};  // one per dial, the last repeats; type 3: code "0"+c, '9' "19"
};

class SimModem {
 public:
  explicit SimModem(const SimModemConfig& cfg);
  ~SimModem();
  // The PC's end (open its slave) and the device's line (give it to the device).
  bool open();
  const std::string& pcPath() const { return pc_.slavePath(); }
  SimLine& deviceLine() { return dev_; }
  void start();
  void stop();

  bool carrier() const { return carrier_; }
  // The connection breaks: no carrier, the modem back in command state.
  void dropCarrier();
  // Every command line received in command state, without its CR.
  std::vector<std::string> commands();
  // Bytes of a command line that ended without CR when the next command came.
  int unterminated();

 private:
  void run();
  void command(const std::string& c);
  void reply(char a);
  void reply3(const char* letters, const std::string& code);
  char nextDial();

  SimModemConfig cfg_;
  SimLine pc_, dev_;
  int devSlave_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> carrier_{false};
  std::atomic<bool> data_{false};
  std::mutex mu_;
  std::vector<std::string> commands_;
  std::string line_;
  int dials_ = 0;
  int unterminated_ = 0;
  bool swallowAto_ = false;
  int plusHeld_ = 0;  // '+' bytes in data mode that may be the start of an escape
};

}  // namespace sim
