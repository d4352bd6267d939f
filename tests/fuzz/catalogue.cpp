// The gettext catalogues ("*.mo") as our reader reads them: loaded, then asked for texts of
// the string table and for ones no catalogue holds.
#include "fuzz/FuzzSupport.h"
#include "platform/MessageCatalog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteFile("qel.mo", data, size);
  plat::MessageCatalog catalogue;
  std::string error;
  if (!catalogue.Load(path, &error)) return 0;
  catalogue.Find("39131", "Logo %1!d!: eingebettete Datei beschädigt");
  catalogue.Find("", "");
  catalogue.Find("1011", std::string(300, 'x'));
  return 0;
}
