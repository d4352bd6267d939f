#pragma once
// The table-transfer dialogue as TCP text telegrams: fields of text, each closed by ESC, on
// the socket of the line. Requests are built into the send buffer; answers are read into the
// receive buffer, split into fields and evaluated (QUIT, ELEV, ETEX, "BLK " markers, DUMMY).
#include <cstdint>

#include "transfer/DwuGlobals.h"
#include "transfer/DwuResult.h"

constexpr uint8_t TCP_ESC = 0x1B;
constexpr uint16_t TCP_BUFSIZE = 6000;
constexpr uint16_t TCP_MAXFIELDS = 1200;
constexpr uint16_t TCP_CHUNK = 100;
constexpr uint16_t TCP_EMPTYREADS = 1000;

enum : DwuResult {
  TCP_E_WRITE = 25068,    // fewer bytes written than the telegram holds
  TCP_E_READ = 25069,     // no complete telegram
  TCP_E_LISTLIMIT = 25096,  // more attributes (or fields) than the lists hold
  TCP_E_NOFIELD = 25100,  // no field of the list in the block
  TCP_E_BLK = 25105,      // malformed block marker
};

// Buffer states (r_bstat, r_tstat).
enum : uint16_t { TCP_BUF_EMPTY = 0, TCP_BUF_DATMI = 1, TCP_BUF_OVERF = 2, TCP_BUF_COMPL = 3 };

// t_kind: what is sent or expected.
enum : uint16_t {
  TCP_K_SENDPAR = 1,  // send request with parameter data (L)
  TCP_K_REQUEST = 2,
  TCP_K_FETCH = 5,
  TCP_K_FETCHPAR = 6,  // fetch with a prepared parameter telegram
  TCP_K_ATTLIST = 7,   // K
  TCP_K_DATA = 9,      // data block of a send (S or R)
};

struct TcpFieldIdx {
  uint16_t pwstx;  // first character in r_buff
  uint16_t pwesc;  // its closing ESC
};

struct TCPMSG {
  uint16_t t_kind;
  TcpFieldIdx idx[TCP_MAXFIELDS];
  uint16_t pridx;
  uint16_t fields;   // fields found
  uint16_t dsidx;    // first data field of the telegram
  uint16_t deidx;    // last field read
  uint16_t recsidx;  // first data field of the current block
  uint16_t receidx;  // last field of the current block
  char s_letter;
  char s_name[6];
  uint16_t trace_start;
  uint16_t s_widx;
  uint16_t s_secret, s_secretlen;  // where a password text lies in s_buff (kept out of traces)
  uint8_t s_buff[TCP_BUFSIZE];
  char r_AktIdent;
  char r_D_Name[6];
  uint16_t r_ridx, r_widx;
  uint16_t r_bstat, r_tstat;
  uint8_t r_buff[TCP_BUFSIZE];
};

// What the answers leave for the telegram layer beside g_tel, and the request's parameter data.
struct TcpTel {
  uint16_t _TCP_Nummer;  // the device's QUIT number
  uint16_t _TCP_Level;   // from ELEV
  uint16_t _FolgKenn;    // more to come; QUIT clears it
  char _AktIdent;
  uint16_t _scale;
  uint16_t _ablk;
  uint16_t blkno;  // number in the last numbered block marker of a fetch
  uint16_t _datlen;
  uint16_t _dummies;
  char errtext[229];
  const uint8_t* par;  // parameter data of the request (P_Feld)
  uint16_t parlen;
};
extern TcpTel g_tcptel;

// One field of a record: symbol, whether it is there (or to be sent) and its value in r_buff.
struct TcpDataField {
  char sym[4];
  bool present;
  uint16_t ofs;
  uint16_t len;
};

void tcp_reset(TCPMSG* m);

DwuResult TCPInit(const EdvChan* chan, const EdvConf* conf, const DwuConf* tconf);
uint16_t TCPPut(TCPMSG* m);
uint16_t TCPCheckGet(TCPMSG* m);
uint16_t TCPRead(TCPMSG* m, uint16_t chunk);
void TCPReadAtt(TCPMSG* m);
// Finds the next block of a fetch; true when its end marker was seen.
bool TCPReadBlock(TCPMSG* m);
void TCPReadData(TCPMSG* m, TcpDataField* list, uint16_t n);
// field points into a buffer with `avail` bytes from there.
DwuResult TCPCheckBLK(const uint8_t* field, uint16_t avail, int32_t* block, uint16_t* len);
void TPCReadDummy(TCPMSG* m);
void TCPExit();
void dwu_selfields(const TransferJob* job, TcpDataField* list, uint16_t n);
void TCPTraceText(const uint8_t* data, uint16_t len);
// The raw bytes into the trace file, then a line end; DWU_E_FILEWRITE when that fails.
DwuResult TCPTraceRaw(const uint8_t* data, uint16_t len);

// '@' escapes: direction 1 toward the device, 2 from it. false when the target is too small.
bool PCtxtconv(const uint8_t* src, uint16_t len, uint8_t* dst, uint16_t cap, uint16_t* written, int direction);
