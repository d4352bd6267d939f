#pragma once
// The device's side of the packet layer: it takes plain telegrams and "@HW" packets off a
// raw link (frames as they are on the wire, heads in the device's byte order), reassembles
// and expands them, and sends its own answers the same way.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "tools/simdevice/SimHdlc.h"
#include "transfer/Segment.h"

struct SimPackConf {
  uint16_t kennung;    // 1 segment, 2 compress
  uint16_t size;       // longer messages are coded
  uint16_t paketSize;  // longer messages are segmented
  bool motorola;       // heads most significant byte first
};

// One message from the PC. flags gets the envelope's flags (0 for a plain telegram).
DwuResult sim_pack_recv(const EdvLinkTab& raw, const SimPackConf& conf, uint32_t tmo, std::vector<uint8_t>* msg,
                        uint16_t* flags);
// One message to the PC.
DwuResult sim_pack_send(const EdvLinkTab& raw, const SimPackConf& conf, uint32_t tmo, const std::vector<uint8_t>& msg);

// The device's HDLC/A side as a raw link table: messages from the PC wait in a queue per
// priority (waits in milliseconds); puts go out as the device's I or UI frames.
class SimPacketLink {
 public:
  explicit SimPacketLink(sim::SimHdlcDevice& dev);
  EdvLinkTab tab(uint16_t pack);

 private:
  static DwuResult put(void* self, const EdvBuf* b, uint32_t tmo, bool high);
  static DwuResult get(void* self, EdvBuf* b, uint32_t tmo, bool high);
  static DwuResult put_low(void* s, const EdvBuf* b, uint32_t t) { return put(s, b, t, false); }
  static DwuResult put_high(void* s, const EdvBuf* b, uint32_t t) { return put(s, b, t, true); }
  static DwuResult get_low(void* s, EdvBuf* b, uint32_t t) { return get(s, b, t, false); }
  static DwuResult get_high(void* s, EdvBuf* b, uint32_t t) { return get(s, b, t, true); }
  static DwuResult release(void*, const EdvBuf*) { return RET_OK; }

  sim::SimHdlcDevice& dev_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::vector<uint8_t>> q_[2];
  std::vector<uint8_t> lent_[2];
};
