#pragma once
// Records of a data file packed into telegram blocks and unpacked again, field by field
// along the device's attribute list, with the helpers for single values.
#include <cstdint>
#include <cstdio>

#include "transfer/TcpText.h"
#include "transfer/TransHead.h"

enum : DwuResult {
  EDV_BLKLEN = 25101,
  DWU_E_VARTYP = 25102,
  DWU_E_VARDATA = 25103,
  DWU_E_BELOWMIN = 25111,
  DWU_E_ABOVEMAX = 25112,
  DWU_E_KEYLOW = 25113,
  DWU_E_KEYHIGH = 25114,
  EDV_KEYNID = 25115,
  DWU_E_MEMFULL = 25150,   // a memory buffer is full
  DWU_E_MSGFULL = 25220,
};

constexpr uint16_t REC_MAXLEN = 1896;
constexpr uint16_t BLK_MAXDATA = 1894;

// Key ranges of a restricted send (symbol, from, to), filled from the parameter field.
struct KeyRange {
  char sym[4];
  int32_t from, to;
};
struct KeyRanges {
  uint16_t count;
  KeyRange r[5];
};
extern KeyRanges g_keyranges;

// Packs the next record(s) of the data file into out (the block data, at most 1894 bytes);
// g_tel._datlen gets the length. mode 3 parameter records, 4 data blocks of a send, 5 the
// parameter records of a restricted send. Returns the level.
uint16_t PCread(FILE* f, uint16_t reclen, uint8_t* out, const FieldBlockList* list, bool differs,
                uint16_t headVersion, int mode, int filterMode);
// Unpacks a received block (len bytes of records) into records appended to the data file.
uint16_t PCwrite(FILE* f, uint16_t reclen, const uint8_t* block, uint16_t len, const FieldBlockList* list,
                 bool differs, uint16_t headVersion);
// TCP text form: packs the next record into the send buffer of m as one data telegram (head,
// symbol-value fields, block marker); s_widx gets its length. Modes 3 and 4 as above.
uint16_t PCread(FILE* f, uint16_t reclen, TCPMSG* m, const FieldBlockList* list, bool differs,
                uint16_t headVersion, int mode, int filterMode);
// TCP text form: unpacks the current block of m (recsidx to receidx) into one record
// appended to the data file. A block without any field of the list is a waiting frame:
// nothing is written, the result is 1 with 25100.
uint16_t PCwrite(FILE* f, uint16_t reclen, TCPMSG* m, const FieldBlockList* list, bool differs,
                 uint16_t headVersion);
// The same from one record of a memory buffer: len bytes in the telegram form (the device's
// order and widths, as a memory buffer holds records on either line).
uint16_t PCreadmem(const uint8_t* rec, uint16_t len, TCPMSG* m, int filterMode);
// The same into a memory buffer: the record in the telegram form appended at *used (25150
// with level 3 when it does not fit within cap).
uint16_t PCwritemem(TCPMSG* m, uint8_t* buf, uint32_t cap, uint32_t* used);
// VARSTRUCT in text form: direction 1 the file's form (len bytes) into escaped telegram
// text; 2 escaped text into the file's form (cap bytes). 0, 25102 or 25220 (no room).
DwuResult dwu_lsvvst(const uint8_t* src, uint16_t len, uint8_t* dst, uint16_t cap, uint16_t* written, int direction);
// VARSTRUCT between the file's form (little-endian) and the telegram's (INMO); direction 1
// toward the device. Returns 0 or 25102.
DwuResult PCvarconv(const uint8_t* src, uint8_t* dst, uint16_t width, int direction);
// ECO1 code between the file's part order and the device's.
void PCeco1(uint16_t headVersion, const uint8_t* src, uint8_t* dst, uint16_t width, int direction);
// Filter mode of the count before a restricted send: key ranges are checked, nothing is
// logged (the send that follows reports its refusals).
constexpr int FILTER_COUNT = 0;
// Key filter of a value; may replace it by its limit. Returns the level.
uint16_t dwu_filter(int32_t* value, uint16_t field, uint16_t width, int filterMode);
// Trailing records of "BOKS  " and "BOKA  ": 1 when the table ends with a complete record.
int dwu_chkstyp(const char* name, int32_t expected);
