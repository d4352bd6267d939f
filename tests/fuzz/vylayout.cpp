// A VyNet layout file, as a device or a transfer file gives it, read into a label.
#include "exchange/vynet/ParserVyLayout.h"
#include "exchange/vynet/VyNetCommands.h"
#include "fuzz/ProjectFuzz.h"
#include "fuzz/QelFuzz.h"
#include "label/Label.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  fuzz::ClearFolder();
  const std::u16string path = fuzz::Path16(fuzz::WriteFile("layout.txt", data, size));
  qel::CVyNetCommands commands;
  if (!commands.ReadFile(path)) return 0;
  CCombination& env = fuzz::CombinationOf(kDeviceVy);
  qel::CLabel label(kDeviceVy, &env);
  qel::ReadVyNetLayout(label, commands);
  return 0;
}
