// Packets from the device: the first bytes choose the packet layer's options, the rest are
// the frames the link hands up (parts, FuzzSupport.h), which the layer checks, reassembles,
// expands and converts into one message.
#include <deque>
#include <string>

#include "fuzz/DwuFuzz.h"
#include "transfer/EdvLinkTab.h"
#include "transfer/Packet.h"

namespace {

// The frames of one input and the one lent to the layer; it lives as long as the input, so
// that every input frees what it took.
struct Lower {
  std::deque<std::string> frames;
  std::string lent;
};

DwuResult Put(void*, const EdvBuf*, std::uint32_t) { return RET_OK; }
DwuResult Get(void* link, EdvBuf* b, std::uint32_t) {
  Lower& l = *static_cast<Lower*>(link);
  if (l.frames.empty()) return 25081;  // nothing came
  l.lent = l.frames.front();
  l.frames.pop_front();
  b->cap = EDV_MAXMSG;
  b->len = static_cast<std::uint16_t>(l.lent.size());
  b->data = reinterpret_cast<std::uint8_t*>(l.lent.data());
  return RET_OK;
}
DwuResult Free(void*, const EdvBuf*) { return RET_OK; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  fuzz::DwuFresh();
  const std::uint16_t kenn = data[0] % 4;
  edv_conf.kenn = static_cast<std::int16_t>(kenn);
  edv_conf.comp = static_cast<std::int16_t>(data[1] * 8);
  edv_conf.pack = static_cast<std::int16_t>(data[2] * 8);
  dwu_run.inmo = static_cast<std::int16_t>(data[3] & 1);
  if (pack_open(kenn) != RET_OK) return 0;
  Lower lower;
  for (std::string_view f : fuzz::Parts(data + 4, size - 4, 40))
    if (f.size() <= EDV_MAXMSG) lower.frames.emplace_back(f);
  pack_setlower(EdvLinkTab{&Put, &Get, &Free, &Put, &Get, &Free, &lower, static_cast<std::uint16_t>(edv_conf.pack)});
  for (int i = 0; i < 4 && !lower.frames.empty(); ++i) {
    EdvBuf rec{};
    if (EdvPackCheckGet(&rec, 1) == RET_OK) EdvPackFreeBuf(&rec);
  }
  pack_setlower(EdvLinkTab{&Put, &Get, &Free, &Put, &Get, &Free, nullptr, static_cast<std::uint16_t>(edv_conf.pack)});
  return 0;
}
