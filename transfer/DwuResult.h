#pragma once
// Results of dwuwin's operations (DwuResult) and the process exit codes (DwuExit).
#include <cstdint>

using DwuResult = uint16_t;

enum : DwuResult {
  RET_OK = 0,
  EDV_INIT_E = 25004,        // link not initialised; interface initialisation failed
  EDV_PARNOTOK_E = 25051,    // bad parameter or interface type
  DWU_E_NOCONNECT = 25059,   // connection cannot be set up
  DWU_E_MODEM_NOOK = 25072,
  DWU_E_DIALTMO = 25078,
  DWU_E_LOCKED = 25084,
  EDV_ATRTYP = 25099,        // field type not allowed in a telegram
  DWU_E_ACTION = 25093,      // unknown command letter
  DWU_E_TABNAME = 25095,     // table name too long; no data file name for the marker file
  DWU_E_SCALE = 25097,       // scale number wrong
  DWU_E_L64TEXT = 25117,     // bad text for a 64-bit value
  DWU_E_POSITION = 25121,    // positional parameter after the sixth
  DWU_E_OPTION = 25123,      // option too long or unknown
  DWU_E_MISSING = 25124,     // device file or command missing
  EDV_NOINIT = 25127,        // DWU_INIT missing
  DWU_E_BREAK = 25128,       // break signal
  DWU_E_STATUS = 25132,      // unknown status code
  DWU_E_FILEOPEN = 25133,
  DWU_E_FILEWRITE = 25134,
  DWU_E_LOGOPEN = 25136,
  DWU_E_ERROPEN = 25137,
  DWU_E_EOFDATA = 25149,
  DWU_E_DEVHEAD = 25155,     // device file header cannot be created
  DWU_E_STATEFILE = 25156,
  DWU_E_DEVREAD = 25158,
  DWU_E_DEVEMPTY = 25160,
  DWU_E_DEVINCOMPLETE = 25162,
  DWU_E_DEVDEFAULT = 25163,
  DWU_E_MARKER = 25164,
  DWU_E_TCPCONNECT = 25212,
  DWU_E_SERIALOPEN = 25213,
};

// Exit codes a batch file can test.
enum DwuExit : int {
  DWU_EXIT_OK = 0,
  DWU_EXIT_CMDLINE = 1,
  DWU_EXIT_DEVHEAD = 2,
  DWU_EXIT_DEVSTRUCT = 3,
  DWU_EXIT_DEVDEFAULT = 4,
  DWU_EXIT_DEVREAD = 5,
  DWU_EXIT_DEVEMPTY = 6,
  DWU_EXIT_SIGNAL = 6,
  DWU_EXIT_DEVINCOMPLETE = 7,
  DWU_EXIT_INTERFACE = 8,
  DWU_EXIT_CONNECT = 9,
  DWU_EXIT_ACTION = 10,
  DWU_EXIT_TABNAME = 11,
  DWU_EXIT_SCALE = 12,
  DWU_EXIT_DIAL = 14,
  DWU_EXIT_MODEM = 15,
  DWU_EXIT_DEBUGLIMIT = 98,
  DWU_EXIT_OTHER = 99,
};

// The one-line texts that end a run.
extern const char* const DWU_TXT_CMDLINE;       // "missing command line parameter."
extern const char* const DWU_TXT_UNKNOWNSIGNAL;  // "Unknown signal"
extern const char* const DWU_TXT_SIGNAL;         // "Terminate by signal"
extern const char* const DWU_TXT_ACTION;
extern const char* const DWU_TXT_TABNAME;
extern const char* const DWU_TXT_SCALE;

// Exit code of the dispatcher's result.
int dwu_exitcode(DwuResult result);
// Exit code and text of a device-file result (non-zero).
int dwu_devexit(DwuResult result, const char** text);
// Text that goes with the dispatcher's exit code, or nullptr.
const char* dwu_exittext(int exitcode);
