// An existing package opened for update, as a label's texts are added to it: the input is the
// package; the entry added is there afterwards, or the package stays as it was.
#include <zip.h>

#include <cstdlib>
#include <string>

#include "exchange/qo/QoExportPaths.h"
#include "fuzz/QelFuzz.h"
#include "platform/File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ClearFolder();
  const std::string package = fuzz::WriteFile("p.zip", data, size);
  const std::string added = fuzz::WriteFile("etst.txt", "1;2;3\r\n");
  const std::string before(reinterpret_cast<const char*>(data), size);
  if (!qel::CQoExportPaths::AddFileToZip(qel::U16(added), qel::U16(package))) {
    std::string after;
    if (plat::FileExists(package) && (!plat::ReadWholeFile(package, after) || after != before)) std::abort();
    return 0;
  }
  int error = 0;
  zip_t* zip = zip_open(package.c_str(), ZIP_RDONLY, &error);
  if (!zip) std::abort();
  const bool found = zip_name_locate(zip, "etst.txt", ZIP_FL_NOCASE) >= 0;
  zip_discard(zip);
  if (!found) std::abort();
  return 0;
}
