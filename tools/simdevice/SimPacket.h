#pragma once
// The device's side of the packet layer: it takes plain telegrams and "@HW" packets off a
// raw link (frames as they are on the wire, heads in the device's byte order), reassembles
// and expands them, and sends its own answers the same way.
#include <cstdint>
#include <vector>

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
