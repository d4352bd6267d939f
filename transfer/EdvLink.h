#pragma once
// The HDLC/A link: set-up, one numbered information frame outstanding at a time, its
// acknowledgement and repetition, two receive queues and disconnection.
#include <cstdint>

#include "transfer/DwuGlobals.h"
#include "transfer/DwuResult.h"

enum : DwuResult {
  EDV_E_BADBUF = 25051,
  EDV_E_NOHANDLE = 25053,
  EDV_E_CONNECTED = 25054,
  EDV_E_WAITING = 25055,
  EDV_E_QUEUED = 25056,
  EDV_E_DISCWAIT = 25058,
  EDV_E_NOCONN = 25062,
  EDV_E_OTHERCHECK = 25065,
  EDV_E_DM = 25066,
  EDV_E_MODEM = 25080,
};

// A message: capacity, used length and the data. For received messages the data points into
// the link's queue slot until EdvFreeBuf.
struct EdvBuf {
  uint16_t cap;
  uint16_t len;
  uint8_t* data;
};

constexpr uint16_t EDV_MAXMSG = 2000;
enum : int { EDV_PRIO_LOW = 0, EDV_PRIO_HIGH = 1 };

// A wait that never ends by itself. No time-out setting can give this value, so a setting of
// 255 is always a count of receive attempts.
constexpr uint32_t EDV_WAIT_FOREVER = 0xFFFFFFFFu;
// A look at the line that does not wait: only a frame already arriving is taken.
constexpr uint32_t EDV_WAIT_NONE = 0xFFFFFFFEu;

// Packet-layer options set through EdvCtrl type 3: flags become kennung; flag 2 takes size,
// flag 1 takes paketSize.
struct EdvCtrlRec {
  int16_t flags;
  int16_t size;
  int16_t paketSize;
};

// Statistics, in this order, read and cleared by EdvStatus.
struct EdvStats {
  uint16_t iFramesSent, iFramesRecvd, uiFramesSent, uiFramesRecvd, retries, rejectsSent, rejectsRecvd, overflows;
};

DwuResult EdvInit(const EdvChan* chan, const EdvConf* conf, const DwuConf* tconf);
DwuResult EdvClear();
DwuResult EdvCtrl(int type, const EdvCtrlRec* rec);
DwuResult EdvStatus(int type, EdvStats* out);
// Sends one message (at most 2000 bytes) at low (I frame) or high (UI frame) priority and
// waits for its acknowledgement with pfTimer; EDV_WAIT_FOREVER waits for an answer without end.
DwuResult EdvPut(const EdvBuf* buf, uint32_t putTmo, int prio);
// The oldest received message of a priority; tmo is a number of receive attempts (0: by the
// baud rate; EDV_WAIT_FOREVER without end; EDV_WAIT_NONE one look without waiting).
DwuResult EdvCheckGet(int prio, EdvBuf* buf, uint32_t tmo);
DwuResult EdvFreeBuf(const EdvBuf* buf);
DwuResult EdvDisc();
DwuResult EdvExit();

bool edv_connected();

// The link's transmission statistics into the logs (HDLC/A only): 0, 3 without an open batch
// log (*status 25136), 4 when the link cannot tell them (*status its result).
uint16_t dwu_hdlcstat(DwuResult* status);
