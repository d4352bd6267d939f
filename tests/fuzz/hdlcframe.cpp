// HDLC/A frames from the line: the collector hunts frames in the byte stream, each is
// decoded with both block checks; a frame that decodes is built again and must decode to
// the same address, control and information.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "transfer/HdlcFrame.h"

namespace {

void Check(const HdlcFrame& f, bool crc) {
  static std::uint8_t wire[hdlc_buildcap(HDLC_MAXDATA * 2)];
  const std::size_t n = hdlc_build(f.addr, f.ctrl, f.data, f.len, crc, wire, sizeof wire);
  if (n == 0) return;
  static HdlcCollector again;
  again.reset();
  HdlcCollector::Step step = HdlcCollector::More;
  for (std::size_t i = 0; i < n && step == HdlcCollector::More; ++i) step = again.feed(wire[i]);
  if (step != HdlcCollector::Done) std::abort();
  static HdlcFrame back;
  if (hdlc_decode(again.raw(), again.len(), crc, &back) != HdlcDecode::Ok) std::abort();
  const std::size_t len = hdlc_is_short(f.ctrl) ? 0 : f.len;
  if (back.addr != f.addr || back.ctrl != f.ctrl || back.len != len || std::memcmp(back.data, f.data, len) != 0)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static HdlcCollector collector;
  static HdlcFrame frame;
  collector.reset();
  for (std::size_t i = 0; i < size; ++i) {
    HdlcCollector::Step step = collector.feed(data[i]);
    if (step == HdlcCollector::Done) {
      for (bool crc : {true, false})
        if (hdlc_decode(collector.raw(), collector.len(), crc, &frame) == HdlcDecode::Ok && frame.len <= HDLC_MAXDATA)
          Check(frame, crc);
      collector.reset();
    } else if (step != HdlcCollector::More) {
      collector.reset();
    }
  }
  return 0;
}
