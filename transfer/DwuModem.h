#pragma once
// Modem control on the serial line: initialisation, dialling with the evaluation of the
// modem's numeric answers, hang-up and the carrier check.
#include <cstdint>

#include "transfer/DwuGlobals.h"
#include "transfer/DwuResult.h"

enum : DwuResult {
  DWU_E_MODEMBUSY = 25073,
  DWU_E_NOCARRIER = 25074,
  DWU_E_MODEMCMD = 25075,
  DWU_E_NODIALTONE = 25076,
  DWU_E_CARRIERLOST = 25080,
  DWU_E_DIALLEN = 25126,
};

uint16_t sgm_w(TransferJob* job);
uint16_t sgm_t(TransferJob* job);
DwuResult dwu_inimo();
DwuResult dwu_chkmo();
DwuResult com_write(const char* bytes, uint32_t count);
// Reads up to *count bytes within time hundredths of a second; *count gets the bytes read.
DwuResult com_reos(char* buf, uint32_t* count, uint32_t time);

// The modem status lines: 1 carrier present, 0 carrier off, -1 cannot be read. Tests put a
// function of their own here (a pseudo-terminal has no carrier line).
extern int (*dwu_linestatus)();
// Percentage applied to every modem wait and read time (100; the tests shorten them).
extern unsigned dwu_modem_pace;

// How a dial that had no answer lets go of the line and opens it anew: the line registers its
// own close, release and open here (true, for a constant's initialiser).
struct ModemLineSteps {
  DwuResult (*close)();
  DwuResult (*release)(int end);
  DwuResult (*open)();
};
bool dwu_modem_linesteps(const ModemLineSteps& steps);
