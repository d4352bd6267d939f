#include "transfer/Segment.h"

#include <cstdlib>
#include <cstring>

#include "platform/ByteOrder.h"
#include "transfer/EdvLink.h"


namespace {

constexpr int kSingleSends = 3;      // sends of a single packet while they fail
constexpr int kMaxRepeatRounds = 2;  // repeat requests served for one message

void put_seghead(uint8_t* h, uint16_t number, uint16_t size, uint16_t count, uint8_t mode, uint8_t sum,
                 uint8_t kind) {
  plat::PutLe16(h + SEGH_NUMBER, number);
  plat::PutLe16(h + SEGH_SIZE, size);
  plat::PutLe16(h + SEGH_COUNT, count);
  h[SEGH_MODE] = mode;
  h[SEGH_SUM] = sum;
  h[SEGH_KIND] = kind;
  h[9] = h[10] = h[11] = 0;
}

uint8_t sum8(const uint8_t* p, uint16_t n) {
  unsigned s = 0;
  for (uint16_t i = 0; i < n; ++i) s += p[i];
  return static_cast<uint8_t>(s);
}

// What a segmented send needs for every packet it (re)sends.
struct SendPlan {
  const EdvLinkTab* tab;
  uint32_t tmo;
  uint8_t* msg;
  uint16_t len;
  const uint8_t* xhead;
  uint16_t xlen;
  uint16_t payload;
  uint16_t count;
  uint8_t sum;
};

// Sends the packets listed (numbers 1..count), each built in place in front of its payload.
DwuResult send_packets(const SendPlan& p, const uint16_t* numbers, uint16_t n) {
  const uint16_t hl = static_cast<uint16_t>(p.xlen + SEG_HEAD);
  uint8_t saved[SEG_XHEAD_MAX + SEG_HEAD];
  DwuResult last = RET_OK;
  for (uint16_t i = 0; i < n; ++i) {
    uint16_t k = numbers[i];
    uint8_t* payload = p.msg + (k - 1) * p.payload;
    uint8_t* pkt = payload - hl;
    uint16_t plen = k < p.count ? p.payload : static_cast<uint16_t>(p.len - (k - 1) * p.payload);
    std::memcpy(saved, pkt, hl);
    std::memcpy(pkt, p.xhead, p.xlen);
    put_seghead(pkt + p.xlen, k, p.tab->pack, p.count, SEG_MODE_SEGMENTED, p.sum, SEG_KIND_DATA);
    EdvBuf b{static_cast<uint16_t>(plen + hl), static_cast<uint16_t>(plen + hl), pkt};
    last = p.tab->put_low(p.tab->link, &b, p.tmo);
    std::memcpy(pkt, saved, hl);
  }
  return last;
}

DwuResult send_single(const EdvLinkTab& tab, uint32_t tmo, uint8_t* msg, uint16_t len, const uint8_t* xhead,
                      uint16_t xlen) {
  const uint16_t hl = static_cast<uint16_t>(xlen + SEG_HEAD);
  uint8_t* pkt = msg - hl;
  std::memcpy(pkt, xhead, xlen);
  put_seghead(pkt + xlen, 1, tab.pack, 1, SEG_MODE_SINGLE, 0xFF, SEG_KIND_SINGLE);
  DwuResult r = RET_OK;
  for (int i = 0; i < kSingleSends; ++i) {
    EdvBuf b{static_cast<uint16_t>(len + hl), static_cast<uint16_t>(len + hl), pkt};
    r = tab.put_low(tab.link, &b, tmo);
    if (r == RET_OK) break;
  }
  return r;
}

}  // namespace

void seg_free(SegMsg* msg) {
  std::free(msg->block);
  msg->block = msg->data = nullptr;
  msg->len = 0;
}

DwuResult seg_split(uint16_t len, uint16_t payload, const uint8_t* msg, uint16_t* count, uint8_t* sum) {
  if (payload == 0) return SEG_E_TOOMANY;
  unsigned c = (len + payload - 1u) / payload;
  if (c == 0 || c > SEG_MAXPACKETS) return SEG_E_TOOMANY;
  *count = static_cast<uint16_t>(c);
  *sum = sum8(msg, len);
  return RET_OK;
}

DwuResult seg_send(int mode, const EdvLinkTab& tab, uint32_t tmo, uint16_t tries, uint8_t* msg, uint16_t len,
                   const uint8_t* xhead, uint16_t xlen) {
  if (xlen > SEG_XHEAD_MAX) return SEG_E_TOOMANY;
  if (mode == SEG_MODE_SINGLE) return send_single(tab, tmo, msg, len, xhead, xlen);
  const uint16_t hl = static_cast<uint16_t>(xlen + SEG_HEAD);
  if (tab.pack <= hl) return SEG_E_TOOMANY;
  SendPlan p{&tab, tmo, msg, len, xhead, xlen, static_cast<uint16_t>(tab.pack - hl), 0, 0};
  DwuResult r = seg_split(len, p.payload, msg, &p.count, &p.sum);
  if (r != RET_OK) return r;
  uint16_t all[SEG_MAXPACKETS];
  for (uint16_t k = 0; k < p.count; ++k) all[k] = static_cast<uint16_t>(k + 1);
  r = send_packets(p, all, p.count);
  if (r != RET_OK) return r;
  return seg_repeat(tab, tmo, tries, msg, len, xhead, xlen, p.count, p.sum);
}

DwuResult seg_repeat(const EdvLinkTab& tab, uint32_t tmo, uint16_t tries, uint8_t* msg, uint16_t len,
                     const uint8_t* xhead, uint16_t xlen, uint16_t count, uint8_t sum) {
  const uint16_t hl = static_cast<uint16_t>(xlen + SEG_HEAD);
  SendPlan p{&tab, tmo, msg, len, xhead, xlen, static_cast<uint16_t>(tab.pack - hl), count, sum};
  if (tries == 0) tries = 1;
  DwuResult r = RET_OK;
  int rounds = 0;
  for (uint16_t waits = 0; waits < tries;) {
    EdvBuf b{};
    r = tab.get_high(tab.link, &b, tmo);
    if (r != RET_OK) {
      ++waits;
      continue;
    }
    if (b.len < hl + 2 || b.data[xlen + SEGH_KIND] != SEG_KIND_REPEAT) {
      tab.free_high(tab.link, &b);
      return SEG_E_ANSWER;
    }
    uint16_t n = plat::GetLe16(b.data + hl);
    if (b.len < hl + 2 + 2u * n) {
      tab.free_high(tab.link, &b);
      return SEG_E_ANSWER;
    }
    uint16_t again[SEG_MAXPACKETS];
    uint16_t nagain = 0;
    bool failed = false;
    for (uint16_t i = 0; i < n; ++i) {
      uint16_t k = plat::GetLe16(b.data + hl + 2 + 2 * i);
      if (k == SEG_E_INCOMPL) failed = true;
      // Only numbers of this message: anything else would point outside it.
      if (k >= 1 && k <= count && nagain < SEG_MAXPACKETS) again[nagain++] = k;
    }
    tab.free_high(tab.link, &b);
    if (n == 0) return RET_OK;
    if (failed) return SEG_E_INCOMPL;
    if (++rounds > kMaxRepeatRounds) return SEG_E_INCOMPL;
    send_packets(p, again, nagain);
    waits = 0;
  }
  return r;
}

namespace {

// One message being reassembled.
struct Assembly {
  const EdvLinkTab* tab;
  uint32_t tmo, tries, xlen;
  uint8_t* xhead;
  SegMsg* msg;
  int mode = -1;  // -1: nothing came yet
  uint16_t cap = 0;
  uint16_t size = 0, count = 0, payload = 0;
  uint8_t sum = 0, runsum = 0;
  uint16_t list[SEG_MAXPACKETS];
  uint16_t nlist = 0;
  DwuResult lasterr = RET_OK;
};

uint16_t missing(const Assembly& a) {
  uint16_t n = 0;
  for (uint16_t i = 0; i < a.nlist; ++i) n += a.list[i] != 0;
  return n;
}

DwuResult alloc_msg(Assembly& a, uint16_t cap) {
  a.msg->block = static_cast<uint8_t*>(std::calloc(SEG_ROOM + cap, 1));
  if (!a.msg->block) return SEG_E_NOMEM;
  a.msg->data = a.msg->block + SEG_ROOM;
  a.msg->len = 0;
  a.cap = cap;
  return RET_OK;
}

// Stores the payload of packet k; the number is checked against the buffer first.
DwuResult store(Assembly& a, uint16_t k, const uint8_t* p, uint16_t n) {
  if (k < 1 || k > a.nlist) return SEG_E_CAPACITY;
  if (a.list[k - 1] == 0) return RET_OK;  // a repetition of a stored packet
  unsigned off = (k - 1u) * a.payload;
  if (n > a.payload || off + n > a.cap) return SEG_E_CAPACITY;
  if (k < a.count && n != a.payload) {  // a short packet would leave a hole in the message
    a.list[k - 1] = SEG_E_DIFFER;
    return RET_OK;
  }
  std::memcpy(a.msg->data + off, p, n);
  a.msg->len = static_cast<uint16_t>(a.msg->len + n);
  a.runsum = static_cast<uint8_t>(a.runsum + sum8(p, n));
  a.list[k - 1] = 0;
  return RET_OK;
}

// A frame without envelope: the whole message.
DwuResult take_plain(Assembly& a, const EdvBuf& b) {
  if (b.len > SEG_MSGMAX) return SEG_E_NOMEM;
  DwuResult r = alloc_msg(a, b.len);
  if (r != RET_OK) return r;
  std::memcpy(a.msg->data, b.data, b.len);
  a.msg->len = b.len;
  std::memset(a.xhead, 0, a.xlen);
  std::memcpy(a.xhead, b.data, b.len < a.xlen ? b.len : a.xlen);
  a.mode = 0;
  return RET_OK;
}

// The first data packet fixes count, size and sum and opens the buffer and the repeat list.
DwuResult open_segmented(Assembly& a, const uint8_t* h, uint16_t number, uint16_t size, uint16_t count) {
  const uint16_t hl = static_cast<uint16_t>(a.xlen + SEG_HEAD);
  if (count < 1 || count > SEG_MAXPACKETS || size <= hl) return SEG_E_TOOMANY;
  if (number < 1 || number > count) return SEG_E_CAPACITY;
  unsigned cap = static_cast<unsigned>(count) * size;
  DwuResult r = alloc_msg(a, static_cast<uint16_t>(cap < SEG_MSGMAX ? cap : SEG_MSGMAX));
  if (r != RET_OK) return r;
  a.mode = SEG_MODE_SEGMENTED;
  a.size = size;
  a.count = count;
  a.payload = static_cast<uint16_t>(size - hl);
  a.sum = h[SEGH_SUM];
  a.nlist = count;
  for (uint16_t i = 0; i < count; ++i) a.list[i] = SEG_E_INCOMPL;
  return RET_OK;
}

// Evaluates one packet with envelope.
DwuResult take_packet(Assembly& a, const EdvBuf& b) {
  const uint16_t hl = static_cast<uint16_t>(a.xlen + SEG_HEAD);
  if (b.len < hl) return SEG_E_KIND;
  const uint8_t* h = b.data + a.xlen;
  const uint8_t* p = b.data + hl;
  uint16_t n = static_cast<uint16_t>(b.len - hl);
  uint16_t number = plat::GetLe16(h + SEGH_NUMBER), size = plat::GetLe16(h + SEGH_SIZE), count = plat::GetLe16(h + SEGH_COUNT);
  switch (h[SEGH_KIND]) {
    case SEG_KIND_DATA:
      if (a.mode == -1) {
        DwuResult r = open_segmented(a, h, number, size, count);
        if (r != RET_OK) return r;
        std::memcpy(a.xhead, b.data, a.xlen);
      } else if (a.mode != SEG_MODE_SEGMENTED) {
        return SEG_E_KIND;
      } else if (size != a.size || count != a.count || h[SEGH_SUM] != a.sum) {
        if (number >= 1 && number <= a.nlist && a.list[number - 1] != 0) a.list[number - 1] = SEG_E_DIFFER;
        return RET_OK;
      }
      return store(a, number, p, n);
    case SEG_KIND_SINGLE: {
      if (a.mode != -1) return SEG_E_KIND;
      if (b.len > SEG_FRAMEMAX) return SEG_E_NOMEM;
      DwuResult r = alloc_msg(a, n);
      if (r != RET_OK) return r;
      std::memcpy(a.msg->data, p, n);
      a.msg->len = n;
      std::memcpy(a.xhead, b.data, a.xlen);
      a.mode = SEG_MODE_SINGLE;
      return RET_OK;
    }
    default:
      return SEG_E_KIND;
  }
}

constexpr uint16_t kByFirst = 0xFFFF;  // the first packet read tells how many follow

// Reads up to `want` packets (or kByFirst).
DwuResult read_pass(Assembly& a, uint16_t want) {
  for (uint16_t i = 0; i < want; ++i) {
    EdvBuf b{};
    DwuResult r = RET_OK;
    for (uint16_t t = 0; t < a.tries; ++t) {
      r = a.tab->get_low(a.tab->link, &b, a.tmo);
      if (r == RET_OK || r == SEG_E_NOHEAD) break;
    }
    bool taken = r == RET_OK || r == SEG_E_NOHEAD;
    if (r == SEG_E_NOHEAD && a.mode == -1) {
      r = take_plain(a, b);
    } else if (r == RET_OK) {
      r = take_packet(a, b);
    } else if (a.nlist > 0) {  // a lost packet: noted, the pass goes on
      for (uint16_t k = 0; k < a.nlist; ++k)
        if (a.list[k] == SEG_E_INCOMPL) {
          a.list[k] = r;
          break;
        }
      a.lasterr = r;
      r = RET_OK;
    }
    if (taken) a.tab->free_low(a.tab->link, &b);
    if (r != RET_OK) return r;
    if (i == 0 && want == kByFirst) want = a.mode == SEG_MODE_SEGMENTED ? a.count : 1;
    // A message found by a look is on its way: its further packets are waited for.
    if (a.tmo == EDV_WAIT_NONE) a.tmo = 1;
    if (a.mode == SEG_MODE_SEGMENTED && missing(a) == 0) break;
  }
  return RET_OK;
}

// Answers the sender of a segmented message: the numbers listed (none: complete).
void answer(const Assembly& a, const uint16_t* numbers, uint16_t n) {
  uint8_t buf[SEG_XHEAD_MAX + SEG_HEAD + 2 + 2 * SEG_MAXPACKETS];
  std::memcpy(buf, a.xhead, a.xlen);
  uint8_t* h = buf + a.xlen;
  plat::PutLe16(h + SEGH_NUMBER, 0x00FF);
  plat::PutLe16(h + SEGH_SIZE, 0x00FF);
  plat::PutLe16(h + SEGH_COUNT, 0x00FF);
  h[SEGH_MODE] = h[SEGH_SUM] = 0xFF;
  h[SEGH_KIND] = SEG_KIND_REPEAT;
  h[9] = h[10] = h[11] = 0xFF;
  uint8_t* p = h + SEG_HEAD;
  plat::PutLe16(p, n);
  for (uint16_t i = 0; i < n; ++i) plat::PutLe16(p + 2 + 2 * i, numbers[i]);
  uint16_t len = static_cast<uint16_t>(a.xlen + SEG_HEAD + 2 + 2 * n);
  EdvBuf b{len, len, buf};
  a.tab->put_high(a.tab->link, &b, a.tmo);
}

void answer_failed(const Assembly& a) {
  const uint16_t failed = SEG_E_INCOMPL;
  answer(a, &failed, 1);
}

bool sum_ok(const Assembly& a) { return a.runsum == a.sum; }

DwuResult finish_segmented(Assembly& a) {
  if (missing(a) == 0) {
    if (!sum_ok(a)) {
      answer_failed(a);
      return SEG_E_MISSING;
    }
    answer(a, nullptr, 0);
    return RET_OK;
  }
  if (a.list[0] != 0) {  // without packet 1 there is no second pass
    answer_failed(a);
    return SEG_E_MISSING;
  }
  uint16_t want[SEG_MAXPACKETS];
  uint16_t n = 0;
  for (uint16_t k = 0; k < a.nlist; ++k)
    if (a.list[k] != 0) {
      a.list[k] = SEG_E_INCOMPL;
      want[n++] = static_cast<uint16_t>(k + 1);
    }
  answer(a, want, n);
  DwuResult r = read_pass(a, n);
  if (r != RET_OK) {
    answer_failed(a);
    return r;
  }
  if (missing(a) != 0) {
    answer_failed(a);
    return SEG_E_INCOMPL;
  }
  if (!sum_ok(a)) {
    answer_failed(a);
    return SEG_E_MISSING;
  }
  answer(a, nullptr, 0);
  return RET_OK;
}

}  // namespace

DwuResult seg_recv(const EdvLinkTab& tab, uint32_t tmo, uint16_t tries, SegMsg* msg, int* mode, uint8_t* xhead,
                   uint16_t xlen) {
  *msg = SegMsg{};
  if (xlen > SEG_XHEAD_MAX) return SEG_E_TOOMANY;
  Assembly a;
  a.tab = &tab;
  a.tmo = tmo;
  a.tries = tries ? tries : 1;
  a.xlen = xlen;
  a.xhead = xhead;
  a.msg = msg;
  DwuResult r = read_pass(a, kByFirst);
  if (r == RET_OK && a.mode == SEG_MODE_SEGMENTED)
    r = finish_segmented(a);
  else if (r != RET_OK && a.nlist > 0)
    answer_failed(a);  // the sender waits for a word
  if (r != RET_OK) {
    seg_free(msg);
    return r;
  }
  *mode = a.mode;
  return RET_OK;
}
