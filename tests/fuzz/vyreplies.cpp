// A device's VyNet replies: a logo or a font sent back in blocks, and the lists of its fonts,
// labels and logos. The first byte picks the reader.
#include "devres/fonts/VyFont.h"
#include "devres/logos/GofLogo.h"
#include "exchange/vynet/ParserVyResourcen.h"
#include "exchange/vynet/VyNetCommands.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  fuzz::ClearFolder();
  if (size < 1) return 0;
  const std::u16string path = fuzz::Path16(fuzz::WriteFile("replies.txt", data + 1, size - 1));
  qel::CVyNetCommands replies;
  if (!replies.ReadFile(path)) return 0;
  qel::VyNetNameMap names;
  qel::CParserVyInformationen lists(qel::kVyNetReaderMode);
  switch (data[0] % 6) {
    case 0: {
      CGofLogo logo;
      qel::CParserVyResourcen(qel::kVyNetReaderMode, &replies).ReadLogo(&logo);
      break;
    }
    case 1: {
      CVyFont font;
      qel::CParserVyResourcen(qel::kVyNetReaderMode, &replies).ReadFont(&font);
      break;
    }
    case 2: qel::CParserVyResourcen(qel::kVyNetReaderMode, &replies).ReadLogo(nullptr); break;
    case 3: lists.ReadFontList(&replies, &names, nullptr); break;
    case 4: lists.ReadLabelList(&replies, &names, nullptr); break;
    default: lists.ReadLogoList(&replies, &names, nullptr); break;
  }
  return 0;
}
