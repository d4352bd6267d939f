// VyNet lists: a VyNet text file is read into a command list and walked command by command
// and element by element, each parameter unescaped and decoded as device text; the list is
// written out again and must read back to the same entries.
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/vynet/ParserVy.h"
#include "exchange/vynet/VyNetCommands.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  fuzz::ClearFolder();
  const std::u16string path = fuzz::Path16(fuzz::WriteFile("list.vy", data, size));
  qel::CVyNetCommands list;
  if (!list.ReadFile(path) || !list.Rewind()) return 0;
  qel::CParserVy parser(qel::kVyNetReaderMode);
  for (int commands = 0; commands < 256 && list.NextCommand(); ++commands) {
    std::u16string letters, p1, p2, p3;
    std::uint8_t code = 0;
    for (int guard = 0; guard < 256 && list.ParseSubcommand(letters, code, p1, p2, p3); ++guard) {
      for (const std::u16string* p : {&p1, &p2, &p3}) {
        std::vector<std::uint8_t> bytes(p->size() + 1);
        parser.UnescapeText(bytes.data(), bytes.size(), *p);
        parser.DecodeDeviceText(*p, nullptr);
      }
    }
  }

  const std::u16string copy = fuzz::Path16(fuzz::PathOf("copy.vy"));
  if (!list.WriteFile(copy, false)) return 0;
  qel::CVyNetCommands again;
  if (!again.ReadFile(copy) || again.GetCount() != list.GetCount()) std::abort();
  list.Rewind();
  again.Rewind();
  std::u16string c1, d1, c2, d2;
  while (list.Next(&c1, &d1)) {
    if (!again.Next(&c2, &d2) || c1 != c2 || d1 != d2) std::abort();
  }
  return 0;
}
