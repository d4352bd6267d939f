#include "transfer/Packet.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/ByteOrder.h"
#include "transfer/DwuGlobals.h"
#include "transfer/DwuLog.h"
#include "transfer/EdvLink.h"
#include "transfer/Rle.h"

namespace {

constexpr char kMagic[3] = {'@', 'H', 'W'};
constexpr uint8_t kVersion = 1;
constexpr const char* kBothHeads = "2bssl3s3b";
constexpr const char* kEnvelopeOnly = "2bssl";
constexpr uint16_t kSegmentBelow = SEG_ROOM + 1;  // a packet size that leaves no payload: no segmentation
constexpr uint16_t kPutTries = 2;

struct PackState {
  uint8_t* work = nullptr;  // SEG_ROOM bytes of room, then PACK_MSGMAX of message
  uint8_t* recv = nullptr;  // lent to the caller with each message
  bool lent = false;
  uint8_t envelope[PACK_ENVELOPE] = {};
  EdvLinkTab lower{};
  bool lowerSet = false;
};
PackState g_pack;

uint16_t opt_kenn() { return static_cast<uint16_t>(edv_conf.kenn); }
uint16_t opt_comp() { return static_cast<uint16_t>(edv_conf.comp); }
uint16_t opt_pack() { return static_cast<uint16_t>(edv_conf.pack); }

void ensure_lower() {
  if (!g_pack.lowerSet) edv_linktab(&g_pack.lower, opt_pack());
  g_pack.lowerSet = true;
}

// Allocates the buffers the first time.
DwuResult alloc_buffers() {
  if (!g_pack.work) g_pack.work = static_cast<uint8_t*>(std::malloc(SEG_ROOM + PACK_MSGMAX));
  if (!g_pack.recv) g_pack.recv = static_cast<uint8_t*>(std::malloc(PACK_MSGMAX));
  if (g_pack.work && g_pack.recv) return RET_OK;
  std::free(g_pack.work);
  std::free(g_pack.recv);
  g_pack.work = g_pack.recv = nullptr;
  return SEG_E_NOMEM;
}

bool motorola() { return dwu_run.inmo == 1; }

void set_envelope(uint16_t flags) {
  std::memcpy(g_pack.envelope, kMagic, 3);
  g_pack.envelope[3] = kVersion;
  plat::PutLe16(g_pack.envelope + 4, flags);
  plat::PutLe16(g_pack.envelope + 6, 0);
  plat::PutLe32(g_pack.envelope + 8, 0);
}

bool has_magic(const EdvBuf& b) { return b.len >= 3 && std::memcmp(b.data, kMagic, 3) == 0; }

// Puts a packet with its heads in Motorola order and gives the caller's bytes back as they were.
DwuResult put_swapped(const EdvBuf* buf, uint32_t tmo, bool high) {
  bool swap = motorola() && buf->len >= SEG_ROOM;
  if (swap) pack_swapfmt(buf->data, buf->len, kBothHeads);
  DwuResult r = high ? g_pack.lower.put_high(g_pack.lower.link, buf, tmo)
                     : g_pack.lower.put_low(g_pack.lower.link, buf, tmo);
  if (swap) pack_swapfmt(buf->data, buf->len, kBothHeads);
  return r;
}

DwuResult pack_put_low(void*, const EdvBuf* buf, uint32_t tmo) { return put_swapped(buf, tmo, false); }
DwuResult pack_put_high(void*, const EdvBuf* buf, uint32_t tmo) { return put_swapped(buf, tmo, true); }

DwuResult pack_get_low(void*, EdvBuf* buf, uint32_t tmo) {
  DwuResult r = g_pack.lower.get_low(g_pack.lower.link, buf, tmo);
  if (r != RET_OK) return r;
  if (!has_magic(*buf)) return SEG_E_NOHEAD;  // a plain telegram; the frame stays taken
  uint8_t env[PACK_ENVELOPE] = {};
  std::memcpy(env, buf->data, buf->len < PACK_ENVELOPE ? buf->len : PACK_ENVELOPE);
  if (motorola()) pack_swapfmt(env, PACK_ENVELOPE, kEnvelopeOnly);
  // A frame too short for both heads cannot be a packet.
  if (buf->len < SEG_ROOM || env[3] != kVersion || plat::GetLe32(env + 8) != 0) {
    g_pack.lower.free_low(g_pack.lower.link, buf);
    return PACK_E_ENVELOPE;
  }
  if (motorola()) pack_swapfmt(buf->data, buf->len, kBothHeads);
  return RET_OK;
}

DwuResult pack_get_high(void*, EdvBuf* buf, uint32_t tmo) {
  DwuResult r = g_pack.lower.get_high(g_pack.lower.link, buf, tmo);
  if (r == RET_OK && motorola() && buf->len >= SEG_ROOM) pack_swapfmt(buf->data, buf->len, kBothHeads);
  return r;
}

DwuResult pack_free_low(void*, const EdvBuf* buf) { return g_pack.lower.free_low(g_pack.lower.link, buf); }
DwuResult pack_free_high(void*, const EdvBuf* buf) { return g_pack.lower.free_high(g_pack.lower.link, buf); }

}  // namespace

uint16_t pack_swapfmt(uint8_t* p, uint16_t len, const char* fmt) {
  uint16_t pos = 0;
  while (*fmt) {
    unsigned count = 0;
    bool counted = false;
    while (std::isdigit(static_cast<unsigned char>(*fmt))) {
      count = count * 10 + static_cast<unsigned>(*fmt++ - '0');
      counted = true;
      if (count > 0xFFFF) count = 0xFFFF;
    }
    if (!counted) count = 1;
    char item = *fmt;
    if (!item) break;
    ++fmt;
    unsigned width;
    switch (item) {
      case 'b': case 's': width = 2; break;
      case 'l': case 'p': width = 4; break;
      case 'n': width = 1; break;
      case '_': width = 0; break;
      default:
        dwu_debug(1, "pack_swapfmt  : unknown format %c\n", item);
        continue;
    }
    for (unsigned i = 0; i < count && pos + width <= len; ++i, pos = static_cast<uint16_t>(pos + width)) {
      if (item == 's') {
        uint8_t t = p[pos];
        p[pos] = p[pos + 1];
        p[pos + 1] = t;
      }
    }
  }
  return pos;
}

void pack_setlower(const EdvLinkTab& lower) {
  g_pack.lower = lower;
  g_pack.lowerSet = true;
}

DwuResult pack_open(uint16_t kenn) {
  DwuResult r = alloc_buffers();
  if (r != RET_OK) return r;
  g_pack.lent = false;
  set_envelope(kenn);
  return RET_OK;
}

DwuResult EdvPackInit(const EdvChan* chan, const EdvConf* conf, const DwuConf* tconf) {
  DwuResult r = pack_open(static_cast<uint16_t>(conf->kenn));
  if (r != RET_OK) return r;
  edv_linktab(&g_pack.lower, static_cast<uint16_t>(conf->pack));
  g_pack.lowerSet = true;
  r = EdvInit(chan, conf, tconf);
  if (r != RET_OK) {
    std::free(g_pack.work);
    std::free(g_pack.recv);
    g_pack.work = g_pack.recv = nullptr;
  }
  return r;
}

EdvLinkTab pack_linktab() {
  ensure_lower();
  return EdvLinkTab{&pack_put_low,  &pack_get_low,  &pack_free_low, &pack_put_high,
                    &pack_get_high, &pack_free_high, g_pack.lower.link, opt_pack()};
}

DwuResult EdvPackPut(const EdvBuf* buf, uint32_t putTmo, int prio) {
  if (!g_pack.work) return EDV_INIT_E;
  ensure_lower();
  if (opt_kenn() != 0) {  // a repeat request left over from an earlier message
    EdvBuf stale{};
    if (g_pack.lower.get_high(g_pack.lower.link, &stale, 1) == RET_OK)
      g_pack.lower.free_high(g_pack.lower.link, &stale);
  }
  uint16_t flags = 0;
  uint8_t* msg = nullptr;  // set when the message goes the packet way, inside the work buffer
  uint16_t len = buf->len;
  uint8_t* work = g_pack.work + SEG_ROOM;
  if ((opt_kenn() & PACK_FLAG_COMPRESSED) && buf->len > opt_comp()) {
    RleBuf coded{PACK_MSGMAX, 0, work};
    DwuResult r = rle_pack(buf->data, buf->len, &coded);
    if (r == RET_OK) {
      flags |= PACK_FLAG_COMPRESSED;
      len = coded.len;
      msg = work;
    } else if (r != RLE_E_SPACE) {
      return r;
    }
  }
  if ((opt_kenn() & PACK_FLAG_SEGMENTED) && opt_pack() >= kSegmentBelow && len > opt_pack()) {
    if (!msg) {
      if (len > PACK_MSGMAX) return PACK_E_TOOLONG;
      std::memcpy(work, buf->data, len);
      msg = work;
    }
    flags |= PACK_FLAG_SEGMENTED;
  }
  if (!msg) return prio ? g_pack.lower.put_high(g_pack.lower.link, buf, putTmo)
                        : g_pack.lower.put_low(g_pack.lower.link, buf, putTmo);
  set_envelope(flags);
  int mode = (flags & PACK_FLAG_SEGMENTED) ? SEG_MODE_SEGMENTED : SEG_MODE_SINGLE;
  return seg_send(mode, pack_linktab(), putTmo, kPutTries, msg, len, g_pack.envelope, PACK_ENVELOPE);
}

namespace {

// Puts the reassembled message into the receive buffer by its envelope.
DwuResult unwrap(const SegMsg& m, const uint8_t* env, EdvBuf* rec) {
  bool enveloped = std::memcmp(env, kMagic, 3) == 0;
  uint16_t flags = plat::GetLe16(env + 4);
  if (enveloped && (env[3] != kVersion || plat::GetLe32(env + 8) != 0)) return PACK_E_ENVELOPE;
  if (enveloped && (flags & PACK_FLAG_COMPRESSED)) {
    RleBuf out{rec->cap, 0, g_pack.recv};
    DwuResult r = rle_expand(m.data, m.len, &out);
    rec->len = out.len;
    return r;
  }
  if (enveloped && !(flags & PACK_FLAG_SEGMENTED)) return PACK_E_ENVELOPE;
  if (m.len > rec->cap) return PACK_E_TOOLONG;
  std::memcpy(g_pack.recv, m.data, m.len);
  rec->len = m.len;
  return RET_OK;
}

}  // namespace

DwuResult EdvPackCheckGet(EdvBuf* rec, uint32_t tmo) {
  if (!g_pack.recv) return EDV_INIT_E;
  if (g_pack.lent) return PACK_E_LENT;
  ensure_lower();
  rec->cap = PACK_MSGMAX;
  rec->len = 0;
  rec->data = g_pack.recv;
  SegMsg m{};
  int mode = 0;
  uint8_t env[PACK_ENVELOPE] = {};
  DwuResult r = seg_recv(pack_linktab(), tmo ? tmo : 1, 1, &m, &mode, env, PACK_ENVELOPE);
  if (r == RET_OK) {
    r = unwrap(m, env, rec);
    seg_free(&m);
  }
  if (r != RET_OK) {
    rec->len = 0;
    rec->data = nullptr;  // the buffer stays with the layer
    return r;
  }
  g_pack.lent = true;
  return RET_OK;
}

DwuResult EdvPackFreeBuf(EdvBuf* rec) {
  if (!g_pack.lent || rec->data != g_pack.recv) return EDV_PARNOTOK_E;
  g_pack.lent = false;
  rec->data = g_pack.recv;
  return RET_OK;
}
