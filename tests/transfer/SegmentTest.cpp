#include <gtest/gtest.h>

#include <thread>

#include "SegmentFakeLink.h"
#include "platform/ByteOrder.h"

namespace {

using segtest::Fate;
using segtest::FakeLink;
using segtest::Frame;

constexpr uint16_t kPack = 100;     // 76 bytes of payload per packet
constexpr uint16_t kPayload = kPack - 24;
constexpr uint16_t kTmo = 300;      // ms in the fake link: the receiver's wait
constexpr uint16_t kSendTmo = 1500;  // the sender waits longer than the receiver's passes

const uint8_t kEnvelope[12] = {'@', 'H', 'W', 1, 1, 0, 0, 0, 0, 0, 0, 0};

Frame message(size_t n) {
  Frame m(n);
  for (size_t i = 0; i < n; ++i) m[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return m;
}

// A message with the room for the heads in front of it, as the senders keep it.
struct Outgoing {
  explicit Outgoing(const Frame& m) : buf(SEG_ROOM + m.size()) { std::copy(m.begin(), m.end(), buf.begin() + SEG_ROOM); }
  uint8_t* data() { return buf.data() + SEG_ROOM; }
  Frame buf;
};

struct Received {
  DwuResult r = 1;
  int mode = -1;
  Frame data;
  uint8_t xhead[12] = {};
};

Received receive(FakeLink& link, uint16_t tmo = kTmo) {
  Received out;
  SegMsg msg;
  out.r = seg_recv(link.tab(1, kPack), tmo, 1, &msg, &out.mode, out.xhead, 12);
  if (out.r == RET_OK) {
    out.data.assign(msg.data, msg.data + msg.len);
    seg_free(&msg);
  }
  return out;
}

struct Exchange {
  DwuResult sent;
  Received got;
};

// The sender on this thread, the receiver on another one.
Exchange roundtrip(FakeLink& link, const Frame& m, int mode = SEG_MODE_SEGMENTED) {
  Exchange x{};
  std::thread peer([&] { x.got = receive(link); });
  Outgoing out(m);
  x.sent = seg_send(mode, link.tab(0, kPack), kSendTmo, 2, out.data(), static_cast<uint16_t>(m.size()), kEnvelope, 12);
  peer.join();
  EXPECT_EQ(Frame(out.buf.begin() + SEG_ROOM, out.buf.end()), m) << "the sender's message was changed";
  return x;
}

// The repeat lists the receiver answered with, in order.
std::vector<std::vector<uint16_t>> answers(FakeLink& link) {
  std::vector<std::vector<uint16_t>> r;
  for (const Frame& f : link.sent(1, 1)) {
    EXPECT_EQ(f[12 + SEGH_KIND], SEG_KIND_REPEAT);
    std::vector<uint16_t> list;
    uint16_t n = plat::GetLe16(&f[24]);
    for (uint16_t i = 0; i < n; ++i) list.push_back(plat::GetLe16(&f[26 + 2 * i]));
    r.push_back(list);
  }
  return r;
}

TEST(Segment, MessagesFromOneByteToManyPackets) {
  const size_t lengths[] = {1, 75, kPayload, kPayload + 1, 3 * kPayload, 3 * kPayload + 5, 1900};
  for (size_t len : lengths) {
    SCOPED_TRACE(len);
    FakeLink link;
    Frame m = message(len);
    Exchange x = roundtrip(link, m);
    EXPECT_EQ(x.sent, RET_OK);
    ASSERT_EQ(x.got.r, RET_OK);
    EXPECT_EQ(x.got.mode, SEG_MODE_SEGMENTED);
    EXPECT_EQ(x.got.data, m);
    EXPECT_EQ(0, std::memcmp(x.got.xhead, kEnvelope, 12));
    // n * payload bytes go as n packets, the last one full.
    std::vector<Frame> pk = link.sent(0, 0);
    size_t count = (len + kPayload - 1) / kPayload;
    ASSERT_EQ(pk.size(), count);
    for (size_t k = 0; k < count; ++k) {
      const uint8_t* h = pk[k].data() + 12;
      EXPECT_EQ(plat::GetLe16(h + SEGH_NUMBER), k + 1);
      EXPECT_EQ(plat::GetLe16(h + SEGH_SIZE), kPack);
      EXPECT_EQ(plat::GetLe16(h + SEGH_COUNT), count);
      EXPECT_EQ(h[SEGH_MODE], SEG_MODE_SEGMENTED);
      EXPECT_EQ(h[SEGH_KIND], SEG_KIND_DATA);
      size_t payload = k + 1 < count ? kPayload : len - k * kPayload;
      EXPECT_EQ(pk[k].size(), payload + 24);
    }
    EXPECT_EQ(answers(link), (std::vector<std::vector<uint16_t>>{{}}));
    EXPECT_EQ(link.lentNow(), 0);
  }
}

TEST(Segment, SinglePacket) {
  FakeLink link;
  Frame m = message(40);
  Exchange x = roundtrip(link, m, SEG_MODE_SINGLE);
  EXPECT_EQ(x.sent, RET_OK);
  ASSERT_EQ(x.got.r, RET_OK);
  EXPECT_EQ(x.got.mode, SEG_MODE_SINGLE);
  EXPECT_EQ(x.got.data, m);
  const Frame f = link.sent(0, 0).at(0);
  EXPECT_EQ(f[12 + SEGH_SUM], 0xFF);
  EXPECT_EQ(f[12 + SEGH_KIND], SEG_KIND_SINGLE);
  EXPECT_TRUE(link.sent(1, 1).empty());  // a single packet is not answered
}

TEST(Segment, SinglePacketIsSentThreeTimesAtMost) {
  FakeLink link;
  Frame m = message(10);
  Outgoing out(m);
  link.failPuts[0] = 2;
  EXPECT_EQ(seg_send(SEG_MODE_SINGLE, link.tab(0, kPack), kTmo, 2, out.data(), 10, kEnvelope, 12), RET_OK);
  link.failPuts[0] = 3;
  EXPECT_EQ(seg_send(SEG_MODE_SINGLE, link.tab(0, kPack), kTmo, 2, out.data(), 10, kEnvelope, 12), 25056);
  EXPECT_EQ(link.sent(0, 0).size(), 1u);
}

TEST(Segment, PlainFrameIsAWholeMessage) {
  FakeLink link;
  Frame plain = {'P', 'A', 'R', 'A', ' ', ' ', 1, 2};
  link.inject(1, 0, plain);
  Received got = receive(link);
  ASSERT_EQ(got.r, RET_OK);
  EXPECT_EQ(got.mode, 0);
  EXPECT_EQ(got.data, plain);
  EXPECT_EQ(0, std::memcmp(got.xhead, plain.data(), plain.size()));
  EXPECT_EQ(got.xhead[8], 0);
  EXPECT_EQ(link.lentNow(), 0);
}

TEST(Segment, TooManyPacketsIsRefusedBeforeSending) {
  FakeLink link;
  Frame m = message(100 * 16 + 1);  // pack 40: 16 bytes a packet
  Outgoing out(m);
  EXPECT_EQ(seg_send(SEG_MODE_SEGMENTED, link.tab(0, 40), kTmo, 2, out.data(), static_cast<uint16_t>(m.size()),
                     kEnvelope, 12),
            SEG_E_TOOMANY);
  EXPECT_TRUE(link.sent(0, 0).empty());
  uint8_t big[20] = {};
  EXPECT_EQ(seg_send(SEG_MODE_SEGMENTED, link.tab(0, kPack), kTmo, 2, out.data(), 50, big, 20), SEG_E_TOOMANY);
  EXPECT_EQ(seg_send(SEG_MODE_SEGMENTED, link.tab(0, 24), kTmo, 2, out.data(), 50, kEnvelope, 12), SEG_E_TOOMANY);
}

TEST(Segment, LostAndReorderedPackets) {
  struct Case {
    const char* what;
    std::function<Fate(int, int, int, Frame&)> filter;
    DwuResult sent, got;
    std::vector<std::vector<uint16_t>> answers;
  } cases[] = {
      {"packet 3 lost: asked for and sent again",
       [](int s, int p, int n, Frame&) { return s == 0 && p == 0 && n == 3 ? Fate::Drop : Fate::Deliver; },
       RET_OK, RET_OK, {{3}, {}}},
      {"packets 2 and 4 lost",
       [](int s, int p, int n, Frame&) { return s == 0 && p == 0 && (n == 2 || n == 4) ? Fate::Drop : Fate::Deliver; },
       RET_OK, RET_OK, {{2, 4}, {}}},
      {"packets 2 and 3 swapped",
       [](int s, int p, int n, Frame&) { return s == 0 && p == 0 && n == 2 ? Fate::Hold : Fate::Deliver; },
       RET_OK, RET_OK, {{}}},
      {"packet 3 lost twice",
       [](int s, int p, int n, Frame&) { return s == 0 && p == 0 && (n == 3 || n == 6) ? Fate::Drop : Fate::Deliver; },
       SEG_E_INCOMPL, SEG_E_INCOMPL, {{3}, {SEG_E_INCOMPL}}},
      {"packet 1 lost: no second pass",
       [](int s, int p, int n, Frame&) { return s == 0 && p == 0 && n == 1 ? Fate::Drop : Fate::Deliver; },
       SEG_E_INCOMPL, SEG_E_MISSING, {{SEG_E_INCOMPL}}},
      {"a payload byte changed on the way",
       [](int s, int p, int n, Frame& f) {
         if (s == 0 && p == 0 && n == 2) f[30] ^= 1;
         return Fate::Deliver;
       },
       SEG_E_INCOMPL, SEG_E_MISSING, {{SEG_E_INCOMPL}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLink link;
    link.filter = c.filter;
    Frame m = message(5 * kPayload - 3);
    Exchange x = roundtrip(link, m);
    EXPECT_EQ(x.sent, c.sent);
    EXPECT_EQ(x.got.r, c.got);
    if (c.got == RET_OK) {
      EXPECT_EQ(x.got.data, m);
    }
    EXPECT_EQ(answers(link), c.answers);
    EXPECT_EQ(link.lentNow(), 0);
  }
}

TEST(Segment, SilentReceiverEndsTheSend) {
  FakeLink link;
  Frame m = message(3 * kPayload);
  Outgoing out(m);
  EXPECT_EQ(seg_send(SEG_MODE_SEGMENTED, link.tab(0, kPack), 20, 2, out.data(), static_cast<uint16_t>(m.size()),
                     kEnvelope, 12),
            25081);
}

TEST(Segment, RepeatRequestsAreChecked) {
  // Answers are queued before the send: numbers outside the message are ignored, another
  // kind is refused, a short answer too.
  auto repeat = [](std::vector<uint16_t> list, uint8_t kind = SEG_KIND_REPEAT, size_t cut = 0) {
    Frame f(24 + 2 + 2 * list.size(), 0xFF);
    std::copy(kEnvelope, kEnvelope + 12, f.begin());
    f[12 + SEGH_KIND] = kind;
    plat::PutLe16(&f[24], static_cast<uint16_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) plat::PutLe16(&f[26 + 2 * i], list[i]);
    f.resize(f.size() - cut);
    return f;
  };
  struct Case {
    const char* what;
    std::vector<Frame> answers;
    DwuResult result;
    size_t packets;  // packets put in all
  } cases[] = {
      {"numbers 0, 9 and 60000 are not this message's", {repeat({0, 2, 9, 60000}), repeat({})}, RET_OK, 4},
      {"an answer of another kind", {repeat({}, SEG_KIND_DATA)}, SEG_E_ANSWER, 3},
      {"an answer shorter than its list", {repeat({1, 2}, SEG_KIND_REPEAT, 1)}, SEG_E_ANSWER, 3},
      {"the receiver reports its failure", {repeat({SEG_E_INCOMPL})}, SEG_E_INCOMPL, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLink link;
    for (const Frame& a : c.answers) link.inject(0, 1, a);
    Frame m = message(3 * kPayload);
    Outgoing out(m);
    EXPECT_EQ(seg_send(SEG_MODE_SEGMENTED, link.tab(0, kPack), 50, 2, out.data(), static_cast<uint16_t>(m.size()),
                       kEnvelope, 12),
              c.result);
    EXPECT_EQ(link.sent(0, 0).size(), c.packets);
    EXPECT_EQ(link.lentNow(), 0);
  }
}

// A packet as a peer might send it, good or bad.
Frame packet(uint16_t number, uint16_t size, uint16_t count, uint8_t sum, uint8_t kind, size_t payload,
             uint8_t fill = 1) {
  Frame f(24 + payload, fill);
  std::copy(kEnvelope, kEnvelope + 12, f.begin());
  uint8_t* h = f.data() + 12;
  plat::PutLe16(h + SEGH_NUMBER, number);
  plat::PutLe16(h + SEGH_SIZE, size);
  plat::PutLe16(h + SEGH_COUNT, count);
  h[SEGH_MODE] = 2;
  h[SEGH_SUM] = sum;
  h[SEGH_KIND] = kind;
  h[9] = h[10] = h[11] = 0;
  return f;
}

TEST(Segment, DamagedPacketsFromThePeer) {
  // Two packets of 76 bytes of 1: sum 152.
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    DwuResult result;
  } cases[] = {
      {"good", {packet(1, kPack, 2, 152, 2, 76), packet(2, kPack, 2, 152, 2, 76)}, RET_OK},
      {"number 0", {packet(0, kPack, 2, 152, 2, 76)}, SEG_E_CAPACITY},
      {"number beyond the count", {packet(3, kPack, 2, 152, 2, 76)}, SEG_E_CAPACITY},
      {"later number beyond the count", {packet(1, kPack, 2, 152, 2, 76), packet(60000, kPack, 2, 152, 2, 76)},
       SEG_E_CAPACITY},
      {"count 0", {packet(1, kPack, 0, 152, 2, 76)}, SEG_E_TOOMANY},
      {"count 101", {packet(1, kPack, 101, 152, 2, 76)}, SEG_E_TOOMANY},
      {"size without room for payload", {packet(1, 24, 2, 152, 2, 0)}, SEG_E_TOOMANY},
      {"payload longer than a packet", {packet(1, kPack, 2, 152, 2, 77)}, SEG_E_CAPACITY},
      {"beyond the message buffer", {packet(1, 1000, 2, 0, 2, 976), packet(2, 1000, 2, 0, 2, 976)},
       SEG_E_CAPACITY},
      {"sum wrong", {packet(1, kPack, 2, 150, 2, 76), packet(2, kPack, 2, 150, 2, 76)}, SEG_E_MISSING},
      {"abort kind", {packet(1, kPack, 2, 152, 1, 76)}, SEG_E_KIND},
      {"single packet inside a segmented message", {packet(1, kPack, 2, 152, 2, 76), packet(1, kPack, 1, 0xFF, 3, 5)},
       SEG_E_KIND},
      {"frame shorter than the heads", {Frame(kEnvelope, kEnvelope + 12)}, SEG_E_KIND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeLink link;
    for (const Frame& f : c.frames) link.inject(1, 0, f);
    Received got = receive(link, 30);
    EXPECT_EQ(got.r, c.result);
    if (c.result == RET_OK) {
      EXPECT_EQ(got.data, Frame(152, 1));
    }
    EXPECT_EQ(link.lentNow(), 0);
  }
}

TEST(Segment, DifferingPacketIsNotStored) {
  // Packet 2 comes first with another count: noted as 25194, asked for again, then stored.
  FakeLink link;
  link.inject(1, 0, packet(1, kPack, 3, 0, 2, 76, 0));
  link.inject(1, 0, packet(2, kPack, 4, 0, 2, 76, 9));
  link.inject(1, 0, packet(3, kPack, 3, 0, 2, 10, 0));
  link.inject(1, 0, packet(2, kPack, 3, 0, 2, 76, 0));
  Received got = receive(link, 30);
  ASSERT_EQ(got.r, RET_OK);
  EXPECT_EQ(got.data, Frame(162, 0));
  EXPECT_EQ(answers(link), (std::vector<std::vector<uint16_t>>{{2}, {}}));
}

TEST(Segment, RepeatedPacketCountsOnce) {
  FakeLink link;
  link.inject(1, 0, packet(1, kPack, 3, 161, 2, 76, 1));
  link.inject(1, 0, packet(1, kPack, 3, 161, 2, 76, 1));  // the link repeated it
  link.inject(1, 0, packet(3, kPack, 3, 161, 2, 9, 1));
  link.inject(1, 0, packet(2, kPack, 3, 161, 2, 76, 1));
  Received got = receive(link, 30);
  ASSERT_EQ(got.r, RET_OK);  // the sum holds only when packet 1 is counted once
  EXPECT_EQ(got.data, Frame(161, 1));
}

}  // namespace
