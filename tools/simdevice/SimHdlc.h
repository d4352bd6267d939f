#pragma once
// The device side of the HDLC/A link, run on its own thread over a SimLine. It answers the
// PC's SABM with UA|F, each I frame with RR|F, a UI frame with an empty UI and RR|F, the
// poll RR|P with RR|F, DISC with UA|F; it sends its own messages as I frames (or UI frames at
// high priority) to the PC's address and repeats them until the PC acknowledges them.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/simdevice/SimFaults.h"
#include "tools/simdevice/SimLine.h"

namespace sim {

using Bytes = std::vector<uint8_t>;

// How often the device repeats a frame of its own before it gives the link up.
inline constexpr int kSimRepeats = 10;

struct SimHdlcConfig {
  uint8_t dsta = 3;          // the device's address
  uint8_t srca = 1;          // the PC's address
  bool crc = true;           // the device's block check (false: LRC)
  int ackTimeoutMs = 300;    // repetition of the device's own frames
  int maxRepeats = kSimRepeats;  // then the device gives the link up
  bool dmOnSabm = false;     // answer SABM with DM|F
  int ignoreSabm = 0;        // SABM frames left unanswered before the first answer
  bool silent = false;       // never answer anything
  // On the PC's REJ the device first asks with RR|P under its own address and repeats its
  // frame only after the PC's RR|F (asking again at each repetition time).
  bool pollOnReject = false;
  SimFaultPlan faults;
};

// One frame of a scripted answer. withNr adds the device's V(R) in bits 5-7 to ctrl; own
// sends data as the device's next own message (an I frame, repeated until acknowledged).
struct SimFrameOut {
  uint8_t addr = 0, ctrl = 0;
  std::vector<uint8_t> data = {};
  bool withNr = false;
  bool own = false;
};

// A scripted answer: the next frame from the PC with this address whose control matches
// ((ctrl & mask) == match) is answered with frames instead of the usual answer (or before
// it, with normalToo). dropConnection makes the device forget the link first; thenSilent
// stops every answer afterwards.
struct SimAnswer {
  uint8_t addr = 0, match = 0, mask = 0xFF;
  std::vector<SimFrameOut> frames;
  bool normalToo = false;
  bool dropConnection = false;
  bool thenSilent = false;
};

// One frame the device received (before any fault was applied).
struct SimSeen {
  uint8_t addr, ctrl;
  bool crcOk, lrcOk;  // which block check the frame was good under
  Bytes data;
};

class SimHdlcDevice {
 public:
  SimHdlcDevice(SimLine& line, const SimHdlcConfig& cfg);
  ~SimHdlcDevice();
  void start();
  void stop();

  // Queues a message to the PC.
  void send(const Bytes& msg, bool high = false);
  // Called on the device thread for each new message from the PC (the upper layer sides
  // answer through send()).
  void onMessage(std::function<void(const Bytes&, bool high)> f);

  // Messages received from the PC, in order, each once.
  std::vector<Bytes> received();
  // Waits until n messages have come (false on the time-out).
  bool waitReceived(size_t n, int timeoutMs);
  // Waits until every queued message to the PC has been acknowledged.
  bool waitSent(int timeoutMs);
  std::vector<SimSeen> seen();
  bool connected();
  // The next count answers come ms late.
  void setLate(int ms, int count);
  // Stops or resumes every answer.
  void setSilent(bool on);
  // Scripted answers, each used once, in the order given.
  void script(const SimAnswer& a);
  // The acknowledgement (RR|F) of each of the next count I frames is held back until the PC
  // polls with RR|P; the poll's answer then acknowledges.
  void holdAcks(int count);
  // The next count frames the device sends carry a damaged block check.
  void corruptNext(int count);
  // Answers of the PC to the device's polls (RR|F under the PC's address while a poll was open).
  int pollAnswers();
  uint32_t faultsInjected();

 private:
  void run();
  void handle(const uint8_t* raw, size_t n);
  void fromPc(uint8_t addr, uint8_t ctrl, const Bytes& data);
  void deliver(const Bytes& data, bool high);
  void sendFrame(uint8_t addr, uint8_t ctrl, const Bytes& data = {});
  bool scripted(uint8_t addr, uint8_t ctrl);
  void fromPeer(uint8_t ctrl);
  void pump();

  SimLine& line_;
  SimHdlcConfig cfg_;
  SimFaults faults_;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stop_ = false;
  bool connected_ = false;
  uint8_t vs_ = 0, vr_ = 0;
  int sabmSeen_ = 0;
  std::deque<std::pair<Bytes, bool>> out_;
  bool outstanding_ = false;
  bool outHigh_ = false;
  Bytes outData_;
  uint8_t outCtrl_ = 0;  // a repetition is the very frame sent first
  int lateMs_ = 0, lateLeft_ = 0;
  std::deque<SimAnswer> scripts_;
  int holdAcks_ = 0;
  bool ackHeld_ = false;
  std::atomic<int> corruptLeft_{0};
  bool pollOpen_ = false;  // the device asked after a REJ and waits for the PC's RR|F
  int pollAnswers_ = 0;
  uint64_t outSentAt_ = 0;
  int outRepeats_ = 0;
  std::vector<Bytes> received_;
  std::vector<SimSeen> seen_;
  std::function<void(const Bytes&, bool)> handler_;
};

}  // namespace sim
