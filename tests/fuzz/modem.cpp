// The modem's answers as dwuwin reads them on its serial line (a pseudo-terminal here): the
// first byte chooses the modem type, the carrier and the step (dial or hang-up), the rest is
// what the modem says. No wait is waited (the modem pace is 0).
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "fuzz/DwuFuzz.h"
#include "transfer/DevFile.h"
#include "transfer/DwuLineIo.h"
#include "transfer/DwuModem.h"
#include "transfer/DwuRun.h"
#include "transfer/DwuTrans.h"

namespace {
int Carrier() { return 1; }
int NoCarrier() { return 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::DwuFresh();
  fuzz::ClearFolder();
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master < 0) return 0;
  const char* slave = (::grantpt(master) == 0 && ::unlockpt(master) == 0) ? ::ptsname(master) : nullptr;
  if (!slave) {
    ::close(master);
    return 0;
  }
  dwu_modem_pace = 0;
  dwu_linestatus = (data[0] & 0x10) ? &NoCarrier : &Carrier;
  dwu_devdefaults(&g_device);
  std::snprintf(g_device.DEVI, sizeof g_device.DEVI, "%s", slave);
  g_device.MOTY = static_cast<std::int16_t>(1 + data[0] % 5);
  g_device.MOST = 1;
  g_device.PROT = 2;
  g_device.BAUD = 115200;
  g_device.RCMD = 0;
  std::snprintf(g_device.TELN, sizeof g_device.TELN, "0;12k3");
  dwu_ipar(&g_device);
  if (open_tty_hd(&edv_chan, 0) == 0 && init_dfue_hd() == 0) {
    std::size_t at = 1;
    while (at < size) {  // the answers wait on the line before the first command
      const ssize_t n = ::write(master, data + at, size - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    TransferJob job{};
    job.letter = (data[0] & 0x20) ? 'T' : 'W';
    std::snprintf(job.P_Feld, sizeof job.P_Feld, "%s", g_device.TELN);
    job.P_len = static_cast<std::uint32_t>(std::strlen(job.P_Feld));
    dwu_trans(&job);
    if (data[0] & 0x40) dwu_chkmo();
  }
  endehdlc();
  ::close(master);
  return 0;
}
