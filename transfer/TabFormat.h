#pragma once
// The bytes of a table file: headers of three sizes, field descriptors, record widths and the
// name of the index file. Everything is read and written field by field, little-endian.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/L64.h"

enum TabFieldType : uint8_t {
  TF_STRING = 1,
  TF_VARSTR = 2,
  TF_DATUM = 3,
  TF_GEWICHT = 4,
  TF_GELD = 5,
  TF_INTEGER = 6,
  TF_INTBFDB = 7,
  TF_INTBFEX = 8,
  TF_VARDATA = 9,
  TF_INTBFHX = 10,
  TF_VARSTRUCT = 11,
};

constexpr uint16_t TAB_HEAD_OLD = 1146;
constexpr uint16_t TAB_HEAD_HE922 = 1346;
constexpr uint16_t TAB_HEAD_HE93 = 2946;
constexpr size_t TAB_MAX_FIELDS = 100;
constexpr size_t TAB_DESC_OFS = 340;

// One field descriptor, in the 26-byte form whatever the header kind.
struct TabField {
  char sym[4] = {0, 0, 0, 0};
  int16_t len = 0;
  l64 min, max;
  uint8_t typ = 0;
  uint8_t key = 0;
  uint8_t opt = 0;
  uint8_t flag4 = 0;
};

// Bytes 16 to 155: the identity of the device the file belongs to.
struct DeviceIdentity {
  uint16_t version = 0, revision = 0;
  uint32_t date = 0;
  char progno[12] = {};
  char kund[80] = {};
  char sond[20] = {};
  uint16_t ldbv = 0, ldbr = 0;
  uint32_t ibdt = 0;
  uint16_t flags = 0;  // stored at 256
  uint16_t scale = 0;  // scale number the identity was fetched with (error-file report)
};

// Bytes 156 to 255: the program that wrote the file.
struct CreatorIdentity {
  uint16_t version = 8, revision = 51;
  uint32_t date = 0;
  char artno[12] = {};
  char text[80] = {};
  char edition[20] = {};
};

struct TabHead {
  uint16_t size = TAB_HEAD_HE93;
  char name[14] = {};
  DeviceIdentity dev;
  CreatorIdentity creator;
  uint16_t scale = 0;
  std::vector<TabField> fields;
  uint16_t blklen = 0;
  uint32_t blkanz = 0;
};

// Descriptor size of a header kind (8, 10 or 26), 0 for an unknown size.
size_t tab_descsize(uint16_t headsize);
// Offset of the record count in a header of that size.
size_t tab_countofs(uint16_t headsize);
// Width of a field in a table-file record.
uint16_t tab_width(uint8_t typ, int16_t len);
// Sum of the widths of the fields.
uint32_t tab_reclen(const std::vector<TabField>& fields);

// Table name, blank padded to 6 and zero to 14.
void tab_setname(TabHead& h, const char* name);

// Serialises a header in its own kind; false for an unknown size or more than 100 fields.
bool tab_head_write(const TabHead& h, std::vector<uint8_t>& out);
// Reads a header from the bytes of its size; false when the size is unknown, the buffer is
// short or the descriptor list is damaged.
bool tab_head_read(const uint8_t* buf, size_t n, TabHead& h);
// One descriptor in the form of a header kind.
void tab_desc_write(uint8_t* p, const TabField& f, uint16_t headsize);
TabField tab_desc_read(const uint8_t* p, uint16_t headsize);

// Index file name: table.w01 -> table.i01, etst.dat -> etst.###, etst -> etst.idx.
std::string tab_indexname(const std::string& path);
