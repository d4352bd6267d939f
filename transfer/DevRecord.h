#pragma once
// The record of the device file, as every part of dwuwin reads it: how to reach the device.
#include <cstdint>

// The device's interface, as the PROT key of the device file holds it. Any other value
// reaches no device with table telegrams.
enum DwuProtocol : int16_t {
  PROT_TCP = 1,   // text telegrams over a TCP connection
  PROT_HDLC = 2,  // HDLC/A frames on a serial line or a modem
};

// The 41 keys. Texts keep one byte more than their field so that they always end in a NUL.
struct DeviceRecord {
  int16_t DDID, INTL;
  int32_t BASE;
  char DEVI[23];
  int16_t DSTA, SRCA, DBIT;
  char PARI[3];
  int16_t STOP;
  int32_t BAUD;
  int16_t BCHK;
  int32_t PFTI, FRTI;
  int16_t RETR, WIND, SYNC;
  int32_t SYNT, IDLE;
  int16_t PROT;  // DwuProtocol
  char STYP[3];
  int16_t PASS;
  char PTXT[37];
  char IAKT[3];
  char IDNA[9];
  int16_t MOTY, MOST;
  char TELN[33];
  int16_t RCMD, LOZE;
  char ELOG[67];
  int16_t INMO, MENU;
  int32_t AUSW, SOUT;
  int16_t TOUT, MTMO, FLOW, KENN, COMP, PACK, BLCK;
};

constexpr int DEV_KEYS = 41;
constexpr uint16_t DEV_RECLEN = 244;
