// The header of a data file to send, as dwuwin reads it: the first byte chooses the device
// version and station letter the header is checked against, the rest is the file. The header
// is read in each mode, its field list compared with an empty device list, and the records
// behind it walked by their length words.
#include <cstdio>

#include "fuzz/DwuFuzz.h"
#include "transfer/DwuTrans.h"
#include "transfer/TransHead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::DwuFresh();
  fuzz::ClearFolder();
  static const std::uint8_t versions[][2] = {{1, 20}, {2, 10}, {2, 50}, {2, 81}, {4, 44}, {7, 20}};
  g_devident = DeviceIdentity{};
  g_devident.version = versions[data[0] % 6][0];
  g_devident.revision = versions[data[0] % 6][1];
  dwu_run.styp = (data[0] & 0x80) ? 'A' : 'S';
  fuzz::WriteFile("arti", data + 1, size - 1);
  for (int mode : {1, 4, 6}) {
    TransferJob job{};
    job.letter = (data[0] & 0x40) ? 'R' : 'S';
    std::snprintf(job._D_Name, sizeof job._D_Name, "%s", fuzz::PathOf("arti").c_str());
    std::snprintf(job.table, sizeof job.table, "ARTI  ");
    std::vector<std::uint8_t> head;
    std::uint16_t hv = 0, hs = 0, bl = 0;
    if (dwu_rdhead(head, &job, &hv, &hs, &bl, mode) < 2 && g_datafile) {
      bool differs = false;
      FieldBlockList list{};
      PCchkfbl(hv, &differs, head, &job, &list);
      std::uint16_t err = 0;
      if (g_datafile) dwu_chkblk(g_datafile, std::ftell(g_datafile), &err);
    }
    dwu_datclose();
  }
  return 0;
}
