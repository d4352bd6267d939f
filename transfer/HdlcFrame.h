#pragma once
// HDLC/A frames on the wire: DLE STX, address, control, information (every 0x10 doubled),
// DLE ETX and a two-byte block check over the undoubled address, control and information.
// Pure byte work, no line: the link and the test peers share it.
#include <cstddef>
#include <cstdint>

#include "transfer/DwuResult.h"

enum : uint8_t { HDLC_DLE = 0x10, HDLC_STX = 0x02, HDLC_ETX = 0x03, HDLC_SYN = 0x16 };

constexpr size_t HDLC_MAXDATA = 2000;  // information bytes the PC sends in one frame
constexpr size_t HDLC_MAXRAW = 4006;   // raw bytes the receiver takes for one frame
constexpr size_t HDLC_MAXETX = 2002;   // last position of ETX, DLE of DLE STX at 0

enum : DwuResult {
  HDLC_E_WRITE = 25068,
  HDLC_E_READ = 25069,
  HDLC_E_NODATA = 25081,
  HDLC_E_BLOCKED = 25082,
  HDLC_E_REJ = 25085,
  HDLC_E_FRMR = 25086,
  HDLC_E_NOSTX = 25087,
  HDLC_E_SETUP = 25088,
  HDLC_E_PORT = 25089,
  HDLC_E_TOOLONG = 25090,
};

// Frames without information: every odd control byte but UI and FRMR.
bool hdlc_is_short(uint8_t ctrl);

// Builds the wire form of one frame into out. A short frame carries no information whatever
// len says. crc: CRC-16, else LRC. Returns the byte count, 0 when out is too small.
size_t hdlc_build(uint8_t addr, uint8_t ctrl, const uint8_t* data, size_t len, bool crc, uint8_t* out,
                  size_t cap);
// Room that hdlc_build may need for len information bytes.
constexpr size_t hdlc_buildcap(size_t len) { return 2 + 2 + 2 + 2 * len + 2 + 2; }

// Collects the raw bytes of one frame from a byte stream: hunts DLE STX, keeps doubled DLEs
// as they stand, ends after DLE ETX and the two check bytes.
class HdlcCollector {
 public:
  enum Step { More, Done, NoStx, Overflow };
  Step feed(uint8_t b);
  void reset() { state_ = Hunt; len_ = 0; }
  // Between frames: no byte of a frame taken yet.
  bool idle() const { return state_ == Hunt; }
  const uint8_t* raw() const { return raw_; }
  size_t len() const { return len_; }

 private:
  enum State { Hunt, HuntDle, Body, BodyDle, Check1, Check2 };
  State state_ = Hunt;
  size_t len_ = 0;
  uint8_t raw_[HDLC_MAXRAW + 2];
};

// A decoded frame.
struct HdlcFrame {
  uint8_t addr = 0;
  uint8_t ctrl = 0;
  uint16_t len = 0;
  uint8_t data[HDLC_MAXDATA];
};

enum class HdlcDecode { Ok, Framing, BadCheck, Dle, TooLong };
// Checks and undoubles a collected frame. On BadCheck the address, control and the first two
// information bytes are still filled in (the answer names them); len is 0.
HdlcDecode hdlc_decode(const uint8_t* raw, size_t rawlen, bool crc, HdlcFrame* out);
