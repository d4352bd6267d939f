#pragma once
// Frames on the open line: sending the frame prepared in hdlc_msg and receiving one frame
// into hdlc_rcv, with the time-outs of the link.
#include <cstdint>

#include "transfer/DwuResult.h"
#include "transfer/HdlcFrame.h"

// Pseudo control values of hdlc_msg that send nothing.
enum : uint16_t { HDLC_OPENPORT = 255, HDLC_NOSEND1 = 4079, HDLC_NOSEND2 = 4095 };

struct HdlcMsg {
  uint8_t addr;
  uint16_t init_merk;  // control byte, or a pseudo control value
  uint16_t len;
  uint8_t data[HDLC_MAXDATA];
};
extern HdlcMsg hdlc_msg;
// The frame last received (on a block-check error: address, control, two information bytes).
extern HdlcFrame hdlc_rcv;
// Consecutive frames with a wrong block check.
extern uint16_t g_reject;

DwuResult hdlcsend();
DwuResult hdlcsendschl();
// Waits for one frame with a per-byte limit of reads. With look set the hunt for its start
// takes only what the line already holds; a frame that has begun is read to its end.
DwuResult hdlcempf(uint32_t limit, bool look = false);
// DLE SYN twice when SYNC is 1.
void sync_senden();
// Forgets bytes still buffered from the line (after the line was closed).
void hdlc_rxreset();
