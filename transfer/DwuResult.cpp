#include "transfer/DwuResult.h"

const char* const DWU_TXT_CMDLINE = "missing command line parameter.";
const char* const DWU_TXT_UNKNOWNSIGNAL = "Unknown signal";
const char* const DWU_TXT_SIGNAL = "Terminate by signal";
const char* const DWU_TXT_ACTION = "action id error.";
const char* const DWU_TXT_TABNAME = "table name too long.";
const char* const DWU_TXT_SCALE = "scale id wrong.";

int dwu_exitcode(DwuResult r) {
  switch (r) {
    case RET_OK: return DWU_EXIT_OK;
    case EDV_INIT_E: return DWU_EXIT_INTERFACE;
    case DWU_E_NOCONNECT: return DWU_EXIT_CONNECT;
    case 25070: case 25071: return DWU_EXIT_DIAL;
    case DWU_E_MODEM_NOOK: return DWU_EXIT_MODEM;
    case DWU_E_ACTION: return DWU_EXIT_ACTION;
    case DWU_E_STATEFILE: return DWU_EXIT_INTERFACE;
    case DWU_E_DEVREAD: return DWU_EXIT_DEVREAD;
    default: break;
  }
  if (r >= 25073 && r <= 25079) return DWU_EXIT_DIAL;
  return DWU_EXIT_OTHER;
}

int dwu_devexit(DwuResult r, const char** text) {
  switch (r) {
    case DWU_E_DEVHEAD: *text = "header of devicefile could not be created."; return DWU_EXIT_DEVHEAD;
    case DWU_E_DEVREAD: *text = "read error devicefile."; return DWU_EXIT_DEVREAD;
    case DWU_E_DEVEMPTY: *text = "devicefile empty."; return DWU_EXIT_DEVEMPTY;
    case DWU_E_DEVINCOMPLETE: *text = "devicefile incomplete."; return DWU_EXIT_DEVINCOMPLETE;
    case DWU_E_DEVDEFAULT: *text = "default devicefile created."; return DWU_EXIT_DEVDEFAULT;
    default: *text = "error in devicefile structure."; return DWU_EXIT_DEVSTRUCT;
  }
}

const char* dwu_exittext(int code) {
  switch (code) {
    case DWU_EXIT_CONNECT: return "error during line connection.";
    case DWU_EXIT_ACTION: return DWU_TXT_ACTION;
    case DWU_EXIT_TABNAME: return DWU_TXT_TABNAME;
    case DWU_EXIT_SCALE: return DWU_TXT_SCALE;
    case DWU_EXIT_DIAL: return "modem dial error.";
    case DWU_EXIT_MODEM: return "modem device error.";
    case DWU_EXIT_DEVREAD: return "read error devicefile.";
    default: return nullptr;
  }
}
