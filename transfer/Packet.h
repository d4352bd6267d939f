#pragma once
// The packet layer between the telegrams and the link: long messages are run-length coded
// and/or cut into packets, each with the "@HW" envelope in front; short ones go unchanged.
#include <cstdint>

#include "transfer/DwuGlobals.h"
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

// The options are those of edv_conf (set by EdvInit's configuration and EdvCtrl type 3):
// kenn (1 segment, 2 compress; 0 switches the layer off), comp (longer messages are coded),
// pack (longer messages are segmented, and the packet size).

// Allocates the buffers (once, kept until the process ends), sets the envelope and starts
// the link with EdvInit.
DwuResult EdvPackInit(const EdvChan* chan, const EdvConf* conf, const DwuConf* tconf);
// The buffers and the envelope without the link (EdvPackInit starts with it).
DwuResult pack_open(uint16_t kenn);
// The plain link beneath: the HDLC/A calls, or a test's own.
void pack_setlower(const EdvLinkTab& lower);
// The callback table of the segmentation: the lower link with the byte-order conversions.
EdvLinkTab pack_linktab();

// In-place conversion by format (items: optional count, then b 2 bytes kept, s 16-bit swapped,
// l and p 4 bytes kept, n 1 byte kept, _ nothing). At most len bytes are touched; the result
// is the number of bytes the format covers.
uint16_t pack_swapfmt(uint8_t* p, uint16_t len, const char* fmt);

DwuResult EdvPackPut(const EdvBuf* buf, uint32_t putTmo, int prio);
// Lends the receive buffer to rec (capacity 1900) with the next message in it.
DwuResult EdvPackCheckGet(EdvBuf* rec, uint32_t tmo);
DwuResult EdvPackFreeBuf(EdvBuf* rec);
