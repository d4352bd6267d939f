#pragma once
// The table-transfer telegrams: requests, data blocks, their answers and the error report,
// with the evaluation of every answer into g_tel (number, level, counters).
#include <cstdint>

#include "transfer/DwuGlobals.h"
#include "transfer/TcpText.h"

enum : DwuResult {
  EDV_E_BLOCKNO = 25091,
  EDV_E_HANDLE = 25092,
  EDV_E_LETTER = 25093,
  EDV_E_FOLGE = 25094,
  EDV_E_TABLE = 25095,
  EDV_E_DEVLEVEL = 25098,
  EDV_E_NOATT = 25104,
  EDV_E_NOANSWER = 25105,
  EDV_E_SEGFLAG = 25118,
  EDV_E_DEVVERS = 25129,
  EDV_E_ANSLEN = 25131,
};

constexpr uint16_t TEL_MAX = 1900;
constexpr uint16_t TEL_HEAD = 6;
constexpr uint16_t TEL_ANSHEAD = 16;

// Request of g_tel.letter for g_tel.table, scale and _data/_datlen; returns _E_level.
uint16_t edv_req();
// Sends one data block: the records at offset 6 of buf, _datlen bytes. Returns _Q_Nummer.
uint16_t edv_se_data(uint8_t* buf);
// The answer to a sent block; wait -1 up to the execution time-out, 0 one look, n > 0 n looks.
uint16_t edv_se_get(int wait, uint16_t dummies);
// Receives one data block of a fetch into buf (whole telegram, at most 1900 bytes); *len
// gets its length.
uint16_t edv_re_data(uint8_t* buf, uint16_t* len);
// kind 1: error report and wait for the answer; otherwise the acknowledgement 'e'.
uint16_t edv_err(int kind);
void edv_trace(char letter, uint16_t len, const uint8_t* data);
// The telegram head at p.
void tel_puthead(uint8_t* p, uint16_t ablk, uint16_t han, char letter, uint8_t folge);

// The TCP message of the running transfer (PROT_TCP); its t_kind tells the telegram layer
// what to send and expect. Set by the transfer driver.
extern TCPMSG* g_tcpmsg;

// Kept across the transfers of one run: the block of a 52050/52079 answer that a resumed
// fetch receives again.
struct RepeatBlock {
  bool set;
  uint16_t block;
};
extern RepeatBlock g_repblk;
