#pragma once
// dwuwin's global records. The program is one thread of procedural code around them;
// dwu_reset brings every record back to its start state (used by the tests between cases).
#include <cstdint>
#include <cstdio>

#include "transfer/DevRecord.h"
#include "transfer/TabFormat.h"

// Command-line parameters.
struct CmdPar {
  char devf[256];
  char cmd[5];
  char tab[7];
  char tid[4];
  char datf[256];
  char parf[256];
  char ptab[7];
  char ptyp[7];
  char pext[256];
  char log[256];
  char err[256];
  char debg[256];
  char trcf[256];
  char conf[256];
  char host[22];
  int32_t disp;
  int32_t test;
  int32_t trcm;
  int32_t ment;
  uint8_t cut;  // CMD_CUT_* : a value was longer than its field and was cut
};
extern CmdPar g_cmdpar;
enum : uint8_t { CMD_CUT_TAB = 1, CMD_CUT_TID = 2 };

// Transfer configuration.
struct DwuConf {
  int16_t _modem;
  int16_t _modart;
  int16_t _modem_tmo;
  uint32_t _tmo_exec;  // milliseconds
  int16_t _wblk;
  int16_t _wcmd;
  char _errlog[256];
};
extern DwuConf dwu_conf;

// Link configuration of the HDLC/A layer; timers in 20 ms steps.
struct EdvConf {
  int32_t baud;
  char parity;
  int16_t databits;
  int16_t stopbits;
  int16_t flow;
  int16_t bchk;
  uint32_t pfTimer;
  uint32_t frameTimer;
  int16_t retry;
  int16_t window;
  int16_t synchar;
  uint32_t synTime;
  uint32_t idleDisc;
  int16_t kenn, comp, pack;
  int16_t dsta, srca;
};
extern EdvConf edv_conf;

struct EdvChan {
  char ddId[23];
  char IPAddr[33];
  int32_t PortAddr;
};
extern EdvChan edv_chan;

// Telegram state of the running transfer. letter is the telegram's identifier letter
// (_AktIdent), table its table name (_TabName, blank padded), scale its scale number.
constexpr uint16_t TEL_MAXDATA = 1886;
struct TelState {
  uint16_t _ablk;
  uint16_t _recblk;
  uint32_t _arec;
  uint32_t _maxrec;
  uint16_t _IntAktHan;
  char letter;
  uint8_t _FolgKenn;
  uint16_t scale;
  char table[7];
  uint16_t _datlen;
  uint16_t _reclen;
  uint16_t _dummies, _waits, _rnrwaits, _busywaits;
  uint8_t _data[TEL_MAXDATA];
  TabField _Q_Feld[TAB_MAX_FIELDS];
  uint16_t _Q_Feldanz;
  uint16_t _Q_Width[TAB_MAX_FIELDS];
  uint16_t _Q_Nummer;
  uint16_t _E_count;
  uint16_t _E_level;
  uint16_t _TCP_Nummer, _TCP_Level;
  uint16_t option;        // the job's option word (bit 0: the file's field list rules)
  // What the answers leave for the driver.
  uint16_t lastblk;       // block number of the last data block received
  bool suppress;          // the error was reported in the logs already
  char errtext[60];       // the device's error text
  uint64_t wareval;       // "WARE  " value answer
  uint8_t warelist[128];  // "WARE  " list answer
  uint16_t warecount;
};
extern TelState g_tel;

constexpr uint16_t JOB_PARMAX = 1900;

// One transfer step.
struct TransferJob {
  char letter;
  bool append;      // 'x' after S or H
  uint16_t option;  // bit 0: 'o' after S or H
  char dataletter;  // 'D' data file, 'S' memory buffer
  char table[7];
  uint16_t scale;
  char P_Feld[JOB_PARMAX];
  uint32_t P_len;
  uint16_t answerkind;
  char _D_Name[257];
  char parf[257];
  TabField fields[TAB_MAX_FIELDS];  // the job's field list
  uint16_t fieldcount;
  uint16_t reclen;
  uint8_t* membuf;
  uint32_t memcap, memused;
  bool resume;
  uint16_t blocks;
  uint16_t _E_Status;
  uint16_t _E_level;
  uint32_t done, total;
  char errtext[229];
  char modemtext[30];
  bool suppress;
};

// Values of one run.
struct DwuRun {
  int16_t devno;
  int16_t prot;          // DwuProtocol of the device record
  char styp;
  int16_t linkstate;     // -3 hang-up requested, -1 hung up, 0 not connected, 1 connected
  int16_t attempt;
  int16_t rcmd;
  char iakt;
  char idna[9];
  int16_t inmo;
  int16_t pass;
  char ptxt[37];
  char teln[33];
  int16_t kenn, comp, pack, blck;
  int displine;          // zero-based console row of the status line, -1 none
  int textlevel;         // 1: log entries as console text lines
  int loze;
  bool banner_start, banner_end;
  char initdir[257];
  bool tco;
  int16_t hdst, wrne, lock, brk;
  uint32_t dbgl;         // 0: no limit
  uint32_t logz;
  int testlevel;
  int tracemode;
  uint32_t dbglines;
  int dispstep;
  int speed;
};
extern DwuRun dwu_run;

// Identity of the device (block A of table headers) and of this program (block B).
extern DeviceIdentity g_devident;
extern CreatorIdentity g_creator;
extern char g_edition[21];

// Resets every global record to its start state, then the records that units hold of their
// own and registered with dwu_reset_step.
void dwu_reset();
// Registers a unit's reset of its own records (true, for a constant's initialiser).
bool dwu_reset_step(void (*reset)());
