#pragma once
// One simulated device behind the server: its settings and faults from the configuration
// file, and a memory of the VyNet records it was sent, kept as resources (a font's blocks with
// its description, a logo's continuation records with its first record).
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace nuxsim {

struct Record {
  std::string command;
  std::string data;
};

struct DeviceConfig {
  std::string name;
  std::string category = "2";  // 2 Vy, 3 Qo, 4 Ry
  std::string state = "0";
  std::string devType;
  std::string version = "9.40";
  int pending = 0;         // so many commands answer "pending" first
  int lateMs = 0;          // until a pending command completes; -1 never
  int waitCapMs = 30000;   // longest a Wait blocks
  int delayMs = 0;         // time every command takes
  int receivePending = 0;  // so many Receive calls of a query answer "pending" first
  int receiveFail = 0;     // so many Receive calls answer a failure with a stray text
  std::string failPrefix;  // commands beginning so fail
};

// What a command does in the device: the final status and the replies to fetch.
struct Outcome {
  int status = 0;
  std::deque<Record> replies;
};

class SimDevice {
 public:
  explicit SimDevice(DeviceConfig config) : m_config(std::move(config)) {}
  const DeviceConfig& Config() const { return m_config; }

  // Carries the command out once: stores records, deletes, answers queries.
  Outcome Execute(const std::string& command, const std::string& data);
  // Takes one pending slot; true while the device still answers "pending".
  bool TakePending();
  std::vector<Record> Stored() const;

 private:
  DeviceConfig m_config;
  mutable std::mutex m_mutex;
  std::vector<std::vector<Record>> m_resources;
  std::vector<Record> m_openBlocks;  // font blocks waiting for their description
  int m_pendingLeft = -1;
};

// The elements of a command with the data fields that belong to them ("EL12" -> "5").
std::vector<std::pair<std::string, std::string>> SplitRecord(const std::string& command,
                                                             const std::string& data);

}  // namespace nuxsim
