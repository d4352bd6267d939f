#pragma once
// The table-file library: one open table with one record in memory, an index file of record
// offsets beside it, and field access by four-letter symbol. Failures set tf_error (TabError)
// and return -1 or a null pointer; nothing here writes to the console or the logs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "transfer/L64.h"
#include "transfer/TabFormat.h"

// TabError
enum : int {
  TF_E_OPEN = 100,
  TF_E_MEMORY = 101,
  TF_E_INDEX = 102,
  TF_E_HEADSIZE = 103,
  TF_E_HANDLE = 104,
  TF_E_SYMBOL = 105,
  TF_E_TYPE = 106,
  TF_E_TYPEMISMATCH = 107,
  TF_E_WIDTH = 108,
  TF_E_EMPTY = 109,
  TF_E_READ = 110,
};

extern int tf_error;

constexpr int16_t TF_MAGIC_OPEN = 21066;
constexpr int16_t TF_MAGIC_CLOSED = 22872;

// Handle flags.
enum : uint32_t {
  TF_F_RECCHANGED = 1,
  TF_F_COUNTCHANGED = 2,
  TF_F_BOF = 4,
  TF_F_EOF = 8,
  TF_F_DELINDEX = 16,
  TF_F_DESCCHANGED = 32,
};

// A descriptor as held: the 26-byte form with one type word (type bits 12-15, key bit 11,
// optional bit 10, fourth flag bit 9).
struct TabDesc {
  char sym[4];
  int16_t len;
  l64 min, max;
  uint32_t typeword;
};

struct TabHandle {
  int16_t magic = 0;
  uint16_t devversion = 0, devrevision = 0;
  char progno[12] = {};
  uint16_t creatorversion = 0, creatorrevision = 0, scale = 0;
  uint16_t headsize = 0;
  uint16_t imagesize = 0;  // _blklen + 2
  uint16_t fieldcount = 0;
  uint32_t reccount = 0;
  FILE* data = nullptr;
  FILE* index = nullptr;
  uint32_t indexcount = 0;
  std::vector<uint32_t> entries;  // the index entries; the file gets them at sync and close
  uint32_t entrieswritten = 0;
  uint16_t filelen = 0;           // length word of the current record as the file holds it
  int32_t recno = 0;
  uint32_t recofs = 0;
  uint32_t descofs = TAB_DESC_OFS;
  uint32_t countofs = 0;
  std::string indexname;
  uint32_t flags = 0;
  std::vector<TabDesc> desc;
  std::vector<uint16_t> offset;  // field offsets inside the record data
  std::vector<uint8_t> image;    // length word, record data, one spare byte
  std::vector<uint8_t> scratch;  // a record as read, before it becomes the image
};

// Variable data of a VARDATA or VARSTRUCT field: count and the caller's buffer.
struct TabVar {
  int16_t count = 0;
  uint8_t* data = nullptr;
  size_t capacity = 0;
};

TabHandle* tf_open(const char* path);
TabHandle* tf_openx(const char* path, int rebuild, int deleteAtClose);
int tf_close(TabHandle* h);
int tf_reindex(TabHandle* h);
int tf_sync(TabHandle* h);
int tf_flush(TabHandle* h);
int tf_truncate(const char* path);
const char* tf_texttag(TabHandle* h);

int tf_goto(TabHandle* h, int32_t n);
int tf_skip(TabHandle* h, int32_t delta);
int32_t tf_reccount(TabHandle* h);
int32_t tf_recno(TabHandle* h);
int tf_isbof(TabHandle* h);
int tf_iseof(TabHandle* h);
int tf_append(TabHandle* h);
int tf_discard(TabHandle* h, int reload);

// Texts are copied into out of cap bytes, always NUL terminated; a text that does not fit is
// cut and reported with 108.
int tf_gettext(TabHandle* h, const char* sym, char* out, size_t cap);
int tf_getraw(TabHandle* h, const char* sym, char* out, size_t cap);
int tf_getshort(TabHandle* h, const char* sym, int16_t* out);
int tf_getlong(TabHandle* h, const char* sym, int32_t* out);
int tf_get64(TabHandle* h, const char* sym, l64* out);
// Copies the field's count bytes into out->data; a count above out->capacity gives 108 and
// copies nothing (out->count then tells how many are needed).
int tf_getvar(TabHandle* h, const char* sym, TabVar* out);

int tf_puttext(TabHandle* h, const char* sym, const char* text);
int tf_putint(TabHandle* h, const char* sym, int16_t value);
int tf_putlong(TabHandle* h, const char* sym, int32_t value);
int tf_put64(TabHandle* h, const char* sym, const l64* value);
int tf_putvar(TabHandle* h, const char* sym, int16_t count, const uint8_t* data);

// Several fields in one call.
struct TabGetItem {
  const char* sym;
  void* addr;      // char[] for texts, int16_t / int32_t for numbers, TabVar for variable data
  size_t capacity;  // bytes at addr for texts
};
struct TabPutItem {
  const char* sym;
  const char* text = nullptr;
  int32_t number = 0;
  int16_t count = 0;
  const uint8_t* data = nullptr;
};
int tf_getmany(TabHandle* h, const TabGetItem* items, size_t n);
int tf_putmany(TabHandle* h, const TabPutItem* items, size_t n);

// Field information.
const TabDesc* tf_fielddesc(TabHandle* h, const char* sym);
int tf_hasfield(TabHandle* h, const char* sym);
int tf_iskey(TabHandle* h, const char* sym);
int tf_isoptional(TabHandle* h, const char* sym);
int tf_setoptional(TabHandle* h, const char* sym, int on);
int tf_fieldtype(TabHandle* h, const char* sym);
int tf_offset(TabHandle* h, const char* sym);
int32_t tf_minimum(TabHandle* h, const char* sym);
double tf_maximum(TabHandle* h, const char* sym);
int tf_valueclass(TabHandle* h, const char* sym);
int tf_valueclass_any(TabHandle* h, const char* sym);
int tf_maxchars(TabHandle* h, const char* sym);
int tf_maxchars_any(TabHandle* h, const char* sym);
int tf_storekind(TabHandle* h, const char* sym, int* count);
int tf_storekind_any(TabHandle* h, const char* sym, int* count);
int tf_capacity(TabHandle* h, const char* sym);
int tf_countfields(TabHandle* h);
const char* tf_fieldname(TabHandle* h, int n);
int tf_checkvalue(TabHandle* h, const char* sym, const void* value);
// Formats a caller's value as the field prints it into buffer of bufsize bytes; *size gets the
// length written (0 on failure).
char* tf_formatfield(TabHandle* h, const char* sym, char* buffer, size_t bufsize, size_t* size,
                     const void* value);
int tf_scale(TabHandle* h);
int tf_devversion(TabHandle* h);
const char* tf_progno(TabHandle* h);
int tf_creatorversion(TabHandle* h);
// Descriptions into buffer of bufsize bytes; *size gets the length written.
int tf_fieldinfo(const TabDesc* d, char* buffer, size_t bufsize, size_t* size);
int tf_listfields(TabHandle* h, char* buffer, size_t bufsize, size_t* size);
// 0, 100, 109 or 110.
int tf_waredesc(const char* path, int* count, char* text, size_t textsize);
const char* tf_typename(uint8_t typ);
// True for the field types stored as binary numbers: DATUM, GEWICHT, GELD, INTEGER, INTBFDB,
// INTBFEX and INTBFHX. The library has no calls for INTBFDB fields and the transfer no
// telegram form for GEWICHT; each refuses that type on its own.
bool tf_isnumber(uint8_t typ);

// Library internals shared by its two source files.
inline uint8_t tf_desctype(const TabDesc& d) { return static_cast<uint8_t>((d.typeword >> 12) & 0xF); }
inline bool tf_desckey(const TabDesc& d) { return (d.typeword & 0x800) != 0; }
inline bool tf_descopt(const TabDesc& d) { return (d.typeword & 0x400) != 0; }
bool tf_valid(TabHandle* h);
int tf_findany(TabHandle* h, const char* sym);  // index of the descriptor, -1 (105) when unknown
int tf_find(TabHandle* h, const char* sym);     // as tf_findany, also 105 without the optional flag
// Offset of field i inside the record data: the sum of the widths of the fields before it
// (i = the field count gives the width of all fields).
uint16_t tf_fieldofs(const TabHandle* h, size_t i);
// Loads record n into the image: no records or n past the last give an empty image with the
// end flags; n at most 0 loads record 1 with the before-first flag. 0 or -1 (tf_error).
int tf_readrec(TabHandle* h, int32_t n);
// The empty record image, positioned at the end of the data file; a last text or VARDATA
// field without the optional flag keeps only its 1 or 2 zero bytes in the length word.
void tf_newrec(TabHandle* h);
