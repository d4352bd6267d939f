#include "transfer/HdlcFrame.h"

#include "transfer/DwuCrc.h"

namespace {

struct Writer {
  uint8_t* out;
  size_t cap;
  size_t n = 0;
  bool ok = true;
  void raw(uint8_t b) {
    if (n >= cap) {
      ok = false;
      return;
    }
    out[n++] = b;
  }
  void stuffed(uint8_t b) {
    raw(b);
    if (b == HDLC_DLE) raw(b);
  }
};

}  // namespace

bool hdlc_is_short(uint8_t ctrl) {
  return (ctrl & 1) != 0 && ctrl != 0x03 && ctrl != 0x13 && ctrl != 0x87 && ctrl != 0x97;
}

size_t hdlc_build(uint8_t addr, uint8_t ctrl, const uint8_t* data, size_t len, bool crc, uint8_t* out,
                  size_t cap) {
  if (hdlc_is_short(ctrl)) len = 0;
  Writer w{out, cap};
  w.raw(HDLC_DLE);
  w.raw(HDLC_STX);
  w.stuffed(addr);
  w.stuffed(ctrl);
  uint16_t c = dwu_crc16_byte(dwu_crc16_byte(0xFFFF, addr), ctrl);
  uint8_t l = static_cast<uint8_t>(0xFF ^ addr ^ ctrl);
  for (size_t i = 0; i < len; ++i) {
    w.stuffed(data[i]);
    c = dwu_crc16_byte(c, data[i]);
    l ^= data[i];
  }
  w.raw(HDLC_DLE);
  w.raw(HDLC_ETX);
  if (crc) {
    w.raw(static_cast<uint8_t>(c & 0xFF));
    w.raw(static_cast<uint8_t>(c >> 8));
  } else {
    w.raw(l);
    w.raw(static_cast<uint8_t>(~l));
  }
  return w.ok ? w.n : 0;
}

HdlcCollector::Step HdlcCollector::feed(uint8_t b) {
  switch (state_) {
    case Hunt:
      if (b == HDLC_DLE) state_ = HuntDle;
      return More;
    case HuntDle:
      if (b == HDLC_STX) {
        raw_[0] = HDLC_DLE;
        raw_[1] = HDLC_STX;
        len_ = 2;
        state_ = Body;
        return More;
      }
      state_ = b == HDLC_DLE ? HuntDle : Hunt;
      return NoStx;
    default:
      break;
  }
  if (len_ >= HDLC_MAXRAW) {
    reset();
    return Overflow;
  }
  raw_[len_++] = b;
  switch (state_) {
    case Body:
      if (b == HDLC_DLE) state_ = BodyDle;
      break;
    case BodyDle:
      state_ = b == HDLC_ETX ? Check1 : Body;
      break;
    case Check1:
      state_ = Check2;
      break;
    case Check2:
      state_ = Hunt;
      return Done;
    default:
      break;
  }
  return More;
}

HdlcDecode hdlc_decode(const uint8_t* raw, size_t rawlen, bool crc, HdlcFrame* out) {
  out->len = 0;
  // DLE STX, at least address and control, DLE ETX and two check bytes.
  if (rawlen < 8 || raw[0] != HDLC_DLE || raw[1] != HDLC_STX || raw[rawlen - 4] != HDLC_DLE ||
      raw[rawlen - 3] != HDLC_ETX)
    return HdlcDecode::Framing;
  const size_t end = rawlen - 4;  // the DLE before ETX
  // Undouble; a lone DLE makes the next byte the one counted, and is remembered as a fault.
  uint8_t body[HDLC_MAXRAW];
  size_t n = 0;
  bool lone = false;
  for (size_t i = 2; i < end; ++i) {
    uint8_t b = raw[i];
    if (b == HDLC_DLE && i + 1 < end) {
      if (raw[i + 1] != HDLC_DLE) lone = true;
      b = raw[++i];
    } else if (b == HDLC_DLE) {
      lone = true;
    }
    body[n++] = b;
  }
  if (n < 2) return HdlcDecode::Framing;
  out->addr = body[0];
  out->ctrl = body[1];
  bool good;
  const uint8_t k0 = raw[rawlen - 2], k1 = raw[rawlen - 1];
  if (crc) {
    uint16_t c = dwu_crc16(body, n);
    good = k0 == (c & 0xFF) && k1 == (c >> 8);
  } else {
    uint8_t l = dwu_lrc(body, n);
    good = k0 == l && k1 == static_cast<uint8_t>(~l);
  }
  if (!good) {
    for (size_t i = 2; i < n && i < 4; ++i) out->data[i - 2] = body[i];
    return HdlcDecode::BadCheck;
  }
  if (lone) return HdlcDecode::Dle;
  if (rawlen - 3 > HDLC_MAXETX) return HdlcDecode::TooLong;
  size_t info = n - 2;
  if (info > HDLC_MAXDATA) return HdlcDecode::TooLong;
  for (size_t i = 0; i < info; ++i) out->data[i] = body[i + 2];
  out->len = static_cast<uint16_t>(info);
  return HdlcDecode::Ok;
}
