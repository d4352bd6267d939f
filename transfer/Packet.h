#pragma once
// The packet layer between the telegrams and the link: long messages are run-length coded
// and/or cut into packets, each with the "@HW" envelope in front; short ones go unchanged.
#include <cstdint>

#include "transfer/DwuResult.h"
#include "transfer/Segment.h"

enum : DwuResult {
  PACK_E_ENVELOPE = 25067,  // envelope of another version or id, or without flags
  PACK_E_TOOLONG = 25090,   // message larger than the caller's buffer
  PACK_E_LENT = 1,          // the receive buffer was not given back yet
};

constexpr uint16_t PACK_MSGMAX = 1900;  // longest message through the packet way
constexpr uint16_t PACK_ENVELOPE = 12;
enum : uint16_t { PACK_FLAG_SEGMENTED = 1, PACK_FLAG_COMPRESSED = 2 };

// The layer's options: KENN (flags 1 segment, 2 compress; 0 switches the layer off), COMP
// (longer messages are coded) and PACK (longer messages are segmented, and the packet size).
struct PackOptions {
  uint16_t kennung;
  uint16_t size;
  uint16_t paketSize;
};

// Allocates the buffers (once) and sets the envelope and the options.
DwuResult pack_open(const PackOptions& opt);
void pack_setoptions(const PackOptions& opt);
// The plain link beneath (the HDLC/A calls unless a test puts another one).
void pack_setlower(const SegLinkTab& lower);
// The callback table of the segmentation: the lower link with the byte-order conversions.
SegLinkTab pack_linktab();

// In-place conversion by format (items: optional count, then b 2 bytes kept, s 16-bit swapped,
// l and p 4 bytes kept, n 1 byte kept, _ nothing). At most len bytes are touched; the result
// is the number of bytes the format covers.
uint16_t pack_swapfmt(uint8_t* p, uint16_t len, const char* fmt);

DwuResult EdvPackPut(const SegBuf* buf, uint32_t putTmo, int prio);
// Lends the receive buffer to rec (capacity 1900) with the next message in it.
DwuResult EdvPackCheckGet(SegBuf* rec, uint32_t tmo);
DwuResult EdvPackFreeBuf(SegBuf* rec);
