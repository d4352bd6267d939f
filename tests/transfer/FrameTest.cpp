// Frames and block checks against hand-built wire bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "transfer/DwuCrc.h"
#include "transfer/HdlcFrame.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes build(uint8_t addr, uint8_t ctrl, const Bytes& info, bool crc) {
  Bytes out(hdlc_buildcap(info.size()));
  out.resize(hdlc_build(addr, ctrl, info.data(), info.size(), crc, out.data(), out.size()));
  return out;
}

Bytes collect(const Bytes& wire) {
  HdlcCollector c;
  for (uint8_t b : wire)
    if (c.feed(b) == HdlcCollector::Done) return Bytes(c.raw(), c.raw() + c.len());
  return {};
}

TEST(BlockCheck, CrcMatchesThePublishedCheckValue) {
  const char* s = "123456789";
  EXPECT_EQ(dwu_crc16(reinterpret_cast<const uint8_t*>(s), 9), 0x6F91) << "CRC-16/MCRF4XX";
  uint16_t c = 0xFFFF;
  for (int i = 0; i < 9; ++i) c = dwu_crc16_byte(c, static_cast<uint8_t>(s[i]));
  EXPECT_EQ(c, 0x6F91);
  EXPECT_EQ(dwu_crc16(nullptr, 0), 0xFFFF);
  const uint8_t l[] = {0x03, 0x11};
  EXPECT_EQ(dwu_lrc(l, 2), 0xFF ^ 0x03 ^ 0x11);
}

TEST(Frame, ShortFramesAreEightBytes) {
  // RR|F to address 3: DLE STX 03 11 DLE ETX and the CRC of 03 11, low byte first.
  const uint8_t ac[] = {0x03, 0x11};
  const uint16_t crc = dwu_crc16(ac, 2);
  EXPECT_EQ(build(3, 0x11, {0xAA}, true),
            (Bytes{0x10, 0x02, 0x03, 0x11, 0x10, 0x03, uint8_t(crc & 0xFF), uint8_t(crc >> 8)}))
      << "a short frame carries no information";
  const uint8_t lrc = 0xFF ^ 0x03 ^ 0x73;
  EXPECT_EQ(build(3, 0x73, {}, false), (Bytes{0x10, 0x02, 0x03, 0x73, 0x10, 0x03, lrc, uint8_t(~lrc)}));
  EXPECT_EQ(build(0x10, 0x3F, {}, true).size(), 9u) << "doubled address";
  EXPECT_TRUE(hdlc_is_short(0x3F));
  for (uint8_t c : {0x03, 0x13, 0x87, 0x97, 0x10, 0x00}) EXPECT_FALSE(hdlc_is_short(c)) << int(c);
}

TEST(Frame, DleIsDoubledAndCountedOnce) {
  const Bytes info = {0x10, 0x10, 0x03};
  Bytes w = build(3, 0x10, info, true);  // control 0x10 (I frame N(S) 0 with P) is doubled too
  const uint8_t body[] = {0x03, 0x10, 0x10, 0x10, 0x03};
  const uint16_t crc = dwu_crc16(body, sizeof body);
  EXPECT_EQ(w, (Bytes{0x10, 0x02, 0x03, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x03, 0x10, 0x03, uint8_t(crc & 0xFF),
                      uint8_t(crc >> 8)}));
  HdlcFrame f;
  Bytes raw = collect(w);
  ASSERT_EQ(raw, w);
  ASSERT_EQ(hdlc_decode(raw.data(), raw.size(), true, &f), HdlcDecode::Ok);
  EXPECT_EQ(f.addr, 3);
  EXPECT_EQ(f.ctrl, 0x10);
  EXPECT_EQ(Bytes(f.data, f.data + f.len), info);
}

TEST(Frame, CollectorHuntsAndKeepsTheNextFrame) {
  Bytes a = build(3, 0x11, {}, true), b = build(1, 0x12, {1, 2, 3}, false);
  Bytes wire = {0x55, 0x10, 0x41};  // noise, then a DLE without STX
  wire.insert(wire.end(), a.begin(), a.end());
  wire.insert(wire.end(), b.begin(), b.end());
  HdlcCollector c;
  std::vector<Bytes> frames;
  int nostx = 0;
  for (uint8_t x : wire) {
    auto s = c.feed(x);
    if (s == HdlcCollector::NoStx) ++nostx;
    if (s == HdlcCollector::Done) frames.emplace_back(c.raw(), c.raw() + c.len());
  }
  EXPECT_EQ(nostx, 1);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], a);
  EXPECT_EQ(frames[1], b);
}

TEST(Frame, DamagedFramesAreRefused) {
  HdlcFrame f;
  struct Case {
    const char* what;
    Bytes wire;
    bool crc;
    HdlcDecode want;
  };
  Bytes lrcBad = build(3, 0x12, {7, 8}, false);
  lrcBad.back() ^= 1;  // second check byte no longer the complement of the first
  Bytes crcBad = build(3, 0x12, {7, 8}, true);
  crcBad[crcBad.size() - 2] ^= 0x80;
  Bytes lone = {0x10, 0x02, 0x03, 0x12, 0x10, 0x41, 0x10, 0x03};
  const uint8_t body[] = {0x03, 0x12, 0x41};
  uint16_t c = dwu_crc16(body, 3);
  lone.push_back(uint8_t(c & 0xFF));
  lone.push_back(uint8_t(c >> 8));
  const Case cases[] = {
      {"LRC complement wrong", lrcBad, false, HdlcDecode::BadCheck},
      {"CRC wrong", crcBad, true, HdlcDecode::BadCheck},
      {"CRC frame read as LRC", build(3, 0x12, {7, 8}, true), false, HdlcDecode::BadCheck},
      {"single DLE inside the information", lone, true, HdlcDecode::Dle},
      {"too short", {0x10, 0x02, 0x10, 0x03, 0, 0}, true, HdlcDecode::Framing},
  };
  for (const Case& k : cases) {
    f = HdlcFrame{};
    EXPECT_EQ(hdlc_decode(k.wire.data(), k.wire.size(), k.crc, &f), k.want) << k.what;
    EXPECT_EQ(f.len, 0) << k.what;
  }
  // A bad block check still names the frame: address, control, first information bytes.
  hdlc_decode(crcBad.data(), crcBad.size(), true, &f);
  EXPECT_EQ(f.addr, 3);
  EXPECT_EQ(f.ctrl, 0x12);
  EXPECT_EQ(f.data[0], 7);
  EXPECT_EQ(f.data[1], 8);
}

TEST(Frame, LengthLimitOfTheReceiver) {
  HdlcFrame f;
  for (size_t n : {size_t(1997), size_t(1998)}) {
    Bytes w = build(3, 0x12, Bytes(n, 0x41), true);
    Bytes raw = collect(w);
    ASSERT_EQ(raw.size(), w.size());
    EXPECT_EQ(hdlc_decode(raw.data(), raw.size(), true, &f), n == 1997 ? HdlcDecode::Ok : HdlcDecode::TooLong) << n;
  }
  // Doubled DLEs count as they stand on the wire.
  Bytes w = build(3, 0x12, Bytes(999, 0x10), true);
  EXPECT_EQ(hdlc_decode(w.data(), w.size(), true, &f), HdlcDecode::TooLong);
  // A stream without DLE ETX is given up after the raw limit.
  HdlcCollector c;
  c.feed(0x10);
  c.feed(0x02);
  HdlcCollector::Step s = HdlcCollector::More;
  size_t k = 0;
  for (; k < 5000 && s == HdlcCollector::More; ++k) s = c.feed(0x41);
  EXPECT_EQ(s, HdlcCollector::Overflow);
  EXPECT_EQ(k, HDLC_MAXRAW - 1);
}

}  // namespace
