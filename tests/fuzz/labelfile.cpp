// Label files: the sniff that tells them by their first string, the archive's header and a
// whole label read into a label of the combination's family. A label read is saved and reads
// back to the same number of fields.
#include <cstdlib>
#include <span>

#include "app/LabelFileSniff.h"
#include "foundation/Archive.h"
#include "fuzz/ProjectFuzz.h"
#include "fuzz/QelFuzz.h"
#include "label/Label.h"
#include "label/LabelArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  fuzz::ClearFolder();
  const std::u16string path = fuzz::Path16(fuzz::WriteFile("in.lay", data, size));
  DeviceType sniffed = 0;
  const bool labelFile = qel::SniffLabelFile(path, &sniffed);
  qel::CArchive ar(std::span<const std::uint8_t>(data, size));
  qel::LabelArchiveHeader header;
  const qel::LabelArchiveRead read = qel::ReadLabelArchiveHeader(ar, header);
  if (read == qel::LabelArchiveRead::kRead && !qel::IsLabelArchive(std::span<const std::uint8_t>(data, size)))
    std::abort();
  CCombination& env = fuzz::CombinationOf(labelFile ? fuzz::TypeOf(sniffed == kDeviceQo) : kDeviceVy);
  qel::CLabel label(env.GetDeviceType(), &env);
  if (!label.LoadFile(path)) return 0;
  const std::u16string copy = fuzz::Path16(fuzz::PathOf("copy.lay"));
  if (!label.SaveFile(copy)) return 0;
  qel::CLabel again(env.GetDeviceType(), &env);
  if (!again.LoadFile(copy) || again.GetFieldCount(false) != label.GetFieldCount(false)) std::abort();
  return 0;
}
