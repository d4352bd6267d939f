#include "tools/simdevice/SimPacket.h"

#include <chrono>

#include <cstring>

#include "platform/ByteOrder.h"
#include "transfer/Rle.h"

namespace {

constexpr uint16_t kHeads = 24;
constexpr uint16_t kMaxMsg = 1900;

struct Ctx {
  const EdvLinkTab* raw;
  bool motorola;
};

// The 16-bit fields of both heads: envelope flags and reserved, packet number, size, count.
void swap_heads(uint8_t* p, uint16_t len) {
  if (len < kHeads) return;
  for (int off : {4, 6, 12, 14, 16}) {
    uint8_t t = p[off];
    p[off] = p[off + 1];
    p[off + 1] = t;
  }
}

DwuResult put(void* c, const EdvBuf* b, uint32_t tmo, bool high) {
  Ctx* x = static_cast<Ctx*>(c);
  if (x->motorola) swap_heads(b->data, b->len);
  DwuResult r = high ? x->raw->put_high(x->raw->link, b, tmo) : x->raw->put_low(x->raw->link, b, tmo);
  if (x->motorola) swap_heads(b->data, b->len);
  return r;
}
DwuResult put_low(void* c, const EdvBuf* b, uint32_t tmo) { return put(c, b, tmo, false); }
DwuResult put_high(void* c, const EdvBuf* b, uint32_t tmo) { return put(c, b, tmo, true); }

DwuResult get(void* c, EdvBuf* b, uint32_t tmo, bool high) {
  Ctx* x = static_cast<Ctx*>(c);
  DwuResult r = high ? x->raw->get_high(x->raw->link, b, tmo) : x->raw->get_low(x->raw->link, b, tmo);
  if (r != RET_OK) return r;
  if (!high && (b->len < kHeads || std::memcmp(b->data, "@HW", 3) != 0)) return SEG_E_NOHEAD;
  if (x->motorola) swap_heads(b->data, b->len);
  return RET_OK;
}
DwuResult get_low(void* c, EdvBuf* b, uint32_t tmo) { return get(c, b, tmo, false); }
DwuResult get_high(void* c, EdvBuf* b, uint32_t tmo) { return get(c, b, tmo, true); }

DwuResult free_low(void* c, const EdvBuf* b) {
  const EdvLinkTab* raw = static_cast<Ctx*>(c)->raw;
  return raw->free_low(raw->link, b);
}
DwuResult free_high(void* c, const EdvBuf* b) {
  const EdvLinkTab* raw = static_cast<Ctx*>(c)->raw;
  return raw->free_high(raw->link, b);
}

EdvLinkTab wrap(Ctx* ctx, uint16_t pack) {
  return EdvLinkTab{&put_low, &get_low, &free_low, &put_high, &get_high, &free_high, ctx, pack};
}

}  // namespace

DwuResult sim_pack_recv(const EdvLinkTab& raw, const SimPackConf& conf, uint32_t tmo, std::vector<uint8_t>* msg,
                        uint16_t* flags) {
  Ctx ctx{&raw, conf.motorola};
  SegMsg m{};
  int mode = 0;
  uint8_t env[12] = {};
  DwuResult r = seg_recv(wrap(&ctx, conf.paketSize), tmo, 1, &m, &mode, env, 12);
  if (r != RET_OK) return r;
  *flags = mode == 0 ? 0 : plat::GetLe16(env + 4);
  if (*flags & 2) {
    std::vector<uint8_t> out(kMaxMsg);
    RleBuf b{kMaxMsg, 0, out.data()};
    r = rle_expand(m.data, m.len, &b);
    out.resize(b.len);
    msg->swap(out);
  } else {
    msg->assign(m.data, m.data + m.len);
  }
  seg_free(&m);
  return r;
}

DwuResult sim_pack_send(const EdvLinkTab& raw, const SimPackConf& conf, uint32_t tmo,
                        const std::vector<uint8_t>& msg) {
  std::vector<uint8_t> buf(kHeads + kMaxMsg);
  uint8_t* body = buf.data() + kHeads;
  uint16_t len = static_cast<uint16_t>(msg.size());
  uint16_t flags = 0;
  if ((conf.kennung & 2) && len > conf.size) {
    RleBuf b{kMaxMsg, 0, body};
    if (rle_pack(msg.data(), len, &b) == RET_OK) {
      flags |= 2;
      len = b.len;
    }
  }
  if (!(flags & 2)) {
    if (msg.size() > kMaxMsg) return 25090;
    std::memcpy(body, msg.data(), len);
  }
  if ((conf.kennung & 1) && conf.paketSize > kHeads && len > conf.paketSize) flags |= 1;
  if (flags == 0) {
    EdvBuf b{len, len, body};
    return raw.put_low(raw.link, &b, tmo);
  }
  uint8_t env[12] = {'@', 'H', 'W', 1};
  plat::PutLe16(env + 4, flags);
  Ctx ctx{&raw, conf.motorola};
  return seg_send(flags & 1 ? SEG_MODE_SEGMENTED : SEG_MODE_SINGLE, wrap(&ctx, conf.paketSize), tmo, 2, body, len,
                  env, 12);
}

SimPacketLink::SimPacketLink(sim::SimHdlcDevice& dev) : dev_(dev) {
  dev_.onMessage([this](const sim::Bytes& msg, bool high) {
    std::lock_guard<std::mutex> g(m_);
    q_[high ? 1 : 0].push_back(msg);
    cv_.notify_all();
  });
}

EdvLinkTab SimPacketLink::tab(uint16_t pack) {
  return EdvLinkTab{&put_low, &get_low, &release, &put_high, &get_high, &release, this, pack};
}

DwuResult SimPacketLink::put(void* self, const EdvBuf* b, uint32_t, bool high) {
  static_cast<SimPacketLink*>(self)->dev_.send(sim::Bytes(b->data, b->data + b->len), high);
  return RET_OK;
}

DwuResult SimPacketLink::get(void* self, EdvBuf* b, uint32_t tmo, bool high) {
  SimPacketLink* l = static_cast<SimPacketLink*>(self);
  std::unique_lock<std::mutex> g(l->m_);
  auto& q = l->q_[high ? 1 : 0];
  if (!l->cv_.wait_for(g, std::chrono::milliseconds(tmo), [&] { return !q.empty(); })) return 25081;
  auto& lent = l->lent_[high ? 1 : 0];
  lent = q.front();
  q.pop_front();
  b->cap = 2000;
  b->len = static_cast<uint16_t>(lent.size());
  b->data = lent.data();
  return RET_OK;
}
