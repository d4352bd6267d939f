#pragma once
// Segmentation of long messages into numbered packets over the link, the receiver's
// reassembly, and the repeat requests between them. Everything goes through the link's
// callback table: packets as I frames (low priority), repeat requests as UI frames (high).
#include <cstdint>

#include "transfer/DwuResult.h"
#include "transfer/EdvLinkTab.h"

enum : DwuResult {
  SEG_E_NOMEM = 25181,     // no memory, or a plain frame too long for a message buffer
  SEG_E_NOHEAD = 25185,    // the frame has no envelope: a plain telegram
  SEG_E_KIND = 25191,      // packet of an unexpected kind
  SEG_E_MISSING = 25193,   // packets missing or sum wrong
  SEG_E_DIFFER = 25194,    // size, count or sum differ from the first packet's
  SEG_E_ANSWER = 25195,    // answer to a segmented send that is not a repeat request
  SEG_E_INCOMPL = 25196,   // still incomplete after the second pass; also: packet missing
  SEG_E_CAPACITY = 25198,  // payload beyond the message buffer, or a number outside 1..count
  SEG_E_TOOMANY = 25199,   // too many packets, extra head too long, packet size too small
};

constexpr uint16_t SEG_HEAD = 12;         // SegmentHeader
constexpr uint16_t SEG_XHEAD_MAX = 19;    // longest extra head
constexpr uint16_t SEG_MAXPACKETS = 100;
constexpr uint16_t SEG_MSGMAX = 1908;     // longest reassembled message
constexpr uint16_t SEG_ROOM = 24;         // room for both heads in front of a message
constexpr uint16_t SEG_FRAMEMAX = 1932;   // SEG_ROOM + SEG_MSGMAX

enum : uint8_t {
  SEG_MODE_SINGLE = 1,
  SEG_MODE_SEGMENTED = 2,
};
enum : uint8_t {
  SEG_KIND_ABORT = 1,
  SEG_KIND_DATA = 2,
  SEG_KIND_SINGLE = 3,
  SEG_KIND_REPEAT = 8,
};

// Offsets inside the SegmentHeader. The u16 fields are kept in Intel order in memory; the
// link callbacks turn them to Motorola order on the wire when the device wants it.
enum : uint16_t {
  SEGH_NUMBER = 0,
  SEGH_SIZE = 2,
  SEGH_COUNT = 4,
  SEGH_MODE = 6,
  SEGH_SUM = 7,
  SEGH_KIND = 8,
};

// A reassembled message: data points SEG_ROOM bytes into a malloc'ed block that seg_free
// gives back.
struct SegMsg {
  uint8_t* data;
  uint16_t len;
  uint8_t* block;
};
void seg_free(SegMsg* msg);

// Packet count and 8-bit sum of a message cut into packets of `payload` bytes.
DwuResult seg_split(uint16_t len, uint16_t payload, const uint8_t* msg, uint16_t* count, uint8_t* sum);

// Sends one message as a single packet (mode 1) or as a segmented message (mode 2) and, for
// mode 2, serves the receiver's repeat requests. The caller keeps xlen + 12 writable bytes in
// front of msg: the heads are built there and over each previous payload, then restored.
DwuResult seg_send(int mode, const EdvLinkTab& tab, uint32_t tmo, uint16_t tries, uint8_t* msg, uint16_t len,
                   const uint8_t* xhead, uint16_t xlen);

// Waits for the receiver's answers to a segmented send and sends the packets asked for again.
// Up to `tries` silent waits in a row; a request naming packets gets them sent again.
DwuResult seg_repeat(const EdvLinkTab& tab, uint32_t tmo, uint16_t tries, uint8_t* msg, uint16_t len,
                     const uint8_t* xhead, uint16_t xlen, uint16_t count, uint8_t sum);

// Receives one message. A frame without envelope becomes the whole message (mode 0); else
// mode 1 or 2 and the envelope's first `xlen` bytes in xhead. Each get is tried `tries` times.
// A segmented message is answered at high priority: the packets still missing after the
// first pass (a second pass reads them), an empty list when it is complete, or the single
// entry 25196 when it failed. On success the caller frees msg with seg_free.
DwuResult seg_recv(const EdvLinkTab& tab, uint32_t tmo, uint16_t tries, SegMsg* msg, int* mode, uint8_t* xhead,
                   uint16_t xlen);
