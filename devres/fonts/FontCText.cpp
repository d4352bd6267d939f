#include "devres/fonts/FontCText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Room that a Finish may add before it writes: a line end, the comment marks "/* " and " */"
// and a line end.
constexpr std::uint64_t kFinishRoom = 8;

// A writer that notes when its buffer was too small. Text that does not fit is dropped while
// the position counts on; only Finish moves the position back (to the text's true end), so
// the position is looked at before every Finish and at the end.
class CMeasuringTextIO : public qel::CBasicIO {
 public:
  CMeasuringTextIO(std::uint8_t* buffer, std::uint32_t capacity) : CBasicIO(buffer, capacity) {}
  void Finish(const char* text, bool asComment) override {
    Check(text ? std::strlen(text) : 0);
    CBasicIO::Finish(text, asComment);
  }
  // The text so far fits with a terminating zero behind it.
  bool Check(std::uint64_t more = 0) {
    if (std::uint64_t{GetPosition()} + more + kFinishRoom >= GetCapacity()) m_short = true;
    return !m_short;
  }

 private:
  bool m_short = false;
};

}  // namespace

std::string BuildFontCText(const std::function<void(qel::CBasicIO&)>& dump, std::uint64_t firstCapacity) {
  std::uint64_t capacity = std::max<std::uint64_t>(firstCapacity, 4096);
  while (capacity <= 0xFFFFFFFFull) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(capacity), 0);
    CMeasuringTextIO io(buffer.data(), static_cast<std::uint32_t>(capacity));
    dump(io);
    if (io.Check()) return std::string(reinterpret_cast<const char*>(buffer.data()), io.GetPosition());
    capacity = std::max<std::uint64_t>(2 * capacity, std::uint64_t{io.GetPosition()} + 4096);
  }
  return {};
}

std::string CIdentifierPart(const std::u16string& name) {
  std::string out;
  out.reserve(name.size());
  for (char16_t c : name) {
    const bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    out += keep ? static_cast<char>(c) : '_';
  }
  return out;
}
