#pragma once
// The simulated device's side of the table-transfer telegrams over its HDLC/A link: login
// with the password check, the identity (PROG), clock (UHR), settings (TIME), attribute lists
// (PARA), values (WARE), fetch and send of its tables, and error reports on demand.
#include <atomic>
#include <condition_variable>
#include <thread>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/simdevice/SimHdlc.h"
#include "tools/simdevice/SimTables.h"

namespace sim {

struct SimDeviceConfig {
  uint8_t version = 2, revision = 50;  // device version 2.50
  std::string progno = "SIM-0001";
  std::string kund = "Simulated device";
  std::string password;  // empty: any login is taken
  bool motorola = true;
  int recordsPerBlock = 1;
  uint64_t wareValue = 4711;
};

// An error answer the device gives to requests of a table.
struct SimErrorAnswer {
  uint16_t number;
  uint8_t level;
  std::string text;
  uint16_t block = 1;  // block number of the answer
};

class SimTelegramDevice {
 public:
  SimTelegramDevice(SimHdlcDevice& link, const SimDeviceConfig& cfg);
  ~SimTelegramDevice();

  // Tables by their names without padding ("ETST").
  void setTable(const std::string& name, const SimTable& t);
  SimTable table(const std::string& name);
  void setError(const std::string& table, const SimErrorAnswer& e);
  // The next send goes silent after this many data blocks (once) for silentMs milliseconds;
  // the next fetch stops sending after this many blocks.
  void breakAfterBlocks(int blocks, int silentMs);
  // The next fetch sends its data blocks from this block number on (2 is the first).
  void resumeFetchAt(uint16_t block);
  void clearError(const std::string& table);

  uint32_t clock();             // the last UHR value
  std::vector<uint8_t> timeField();  // the last TIME parameters
  int logins();
  int refusedLogins();
  std::vector<std::string> requests();  // letter and table of every request, "H ETST  "

 private:
  void onMessage(const Bytes& m);
  Bytes head(uint16_t ablk, char letter, uint8_t folge);
  void answer(char letter, uint16_t ablk, uint8_t folge, uint16_t scale, const std::string& table,
              const Bytes& data = {});
  void error(uint16_t ablk, uint16_t scale, const std::string& table, const SimErrorAnswer& e);
  Bytes identity();
  void startFetch(uint16_t scale, const std::string& name);
  void dataBlock(const Bytes& m);
  void maybeBreak();

  SimHdlcDevice& link_;
  SimDeviceConfig cfg_;
  std::mutex mu_;
  std::map<std::string, SimTable> tables_;
  std::map<std::string, SimErrorAnswer> errors_;
  bool loggedIn_ = false;
  int logins_ = 0, refused_ = 0;
  uint32_t clock_ = 0;
  Bytes time_;
  std::vector<std::string> requests_;
  uint16_t handle_ = 0;
  // The send in progress.
  std::string sendTable_;
  bool sendFirst_ = false;
  std::vector<size_t> blockEnds_;  // records after each received block
  int breakAfter_ = -1, breakMs_ = 0, blocksSeen_ = 0;
  uint16_t resumeAt_ = 0;
  // Ends a silence; joined before the device goes.
  std::thread waker_;
  std::mutex wakeMu_;
  std::condition_variable wakeCv_;
  bool ending_ = false;
};

}  // namespace sim
