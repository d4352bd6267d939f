// The records of the resource archive (logo, font, code structure, label, the two device
// records): the first byte chooses the record, the rest are its archive bytes. A record that
// loads is stored again and must load back equal; one that fails stays as it was.
#include <cstdlib>
#include <vector>

#include "devres/resources/ResourceArchive.h"
#include "fuzz/FuzzSupport.h"

namespace {

template <typename Record>
void Check(std::span<const std::uint8_t> bytes) {
  Record r;
  qel::CArchive in(bytes);
  if (!r.Serialize(in)) {
    if (!(r == Record{})) std::abort();
    return;
  }
  qel::CArchive out;
  Record copy = r;
  if (!copy.Serialize(out)) std::abort();
  const std::vector<std::uint8_t> stored = out.TakeBuffer();
  qel::CArchive back{std::span<const std::uint8_t>(stored)};
  Record again;
  if (!again.Serialize(back) || !(again == r)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  switch (data[0] % 6) {
    case 0: Check<TYLogoArchive>(bytes); break;
    case 1: Check<TYFontArchive>(bytes); break;
    case 2: Check<TYCodeArchive>(bytes); break;
    case 3: Check<TYLabelArchive>(bytes); break;
    case 4: Check<TYDeviceVyArchive>(bytes); break;
    default: Check<TYDeviceQoArchive>(bytes); break;
  }
  return 0;
}
