#pragma once
// Transfer headers and field lists: the header of a data file written for a fetch or a single
// answer, its reading, and where each of the device's fields lies in the file's records.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "transfer/DwuGlobals.h"
#include "transfer/DwuResult.h"
#include "transfer/TabFormat.h"

enum : DwuResult {
  EDV_MAXATT = 25096,   // more than 100 fields
  DWU_E_HEADONLY = 25151,
  DWU_E_HEADVERS = 25152,
  DWU_E_DATAEMPTY = 25135,
};

// Device version (version * 100 + revision) of the identity held.
uint16_t dwu_devversion();
// Header size for the device: 2946, 1346, or 0 (no header).
uint16_t dwu_headsize();
// The attribute list travels and is compared in the 26-byte form.
bool dwu_form26();

struct FieldBlock {
  bool inuse;
  int16_t index;
  char sym[4];
  uint16_t offset;
  uint16_t width;
  int16_t key, opt;
  uint16_t typ;
  l64 min, max;
};
struct FieldBlockList {
  uint16_t count;
  FieldBlock fb[TAB_MAX_FIELDS];
};

// The transfer's open data file and its name (as opened).
extern FILE* g_datafile;
extern char g_datapath[512];  // the path g_datafile was opened under
// g_datapath names a temporary file this step writes (a fetch's new data), not a file of the
// user's: only such a file may be removed when the run ends early.
extern bool g_datatemp;
// A write to the data file failed since it was opened (set on closing it too).
extern bool g_datafault;
// Closes the data file; the name of a file that was only read is forgotten with it.
void dwu_datclose();
// The open data file put aside while another table file is read, and given back at the end.
struct DataFileAside {
  FILE* file;
  char path[sizeof g_datapath];
  bool temp;
  bool fault;
  DataFileAside();
  ~DataFileAside();
  DataFileAside(const DataFileAside&) = delete;
  DataFileAside& operator=(const DataFileAside&) = delete;
};

// Mode 1 creates and writes the header of the open data file, 2 rewrites the device identity,
// 3 the record count. head is the header image.
DwuResult dwu_mkhead(std::vector<uint8_t>& head, TransferJob* job, int mode);
uint16_t dwu_fillhead(std::vector<uint8_t>& head, TransferJob* job);
// Modes: 1 read, load the field list and check the device version; 3 the parameter file;
// 4 the header only; 6 read and load without the check. Returns the level.
uint16_t dwu_rdhead(std::vector<uint8_t>& head, TransferJob* job, uint16_t* headVersion, uint16_t* headSize,
                    uint16_t* blockLength, int mode);
uint16_t PCfbl(FieldBlockList* list, const std::vector<uint8_t>& head, uint16_t* err);
uint16_t PCchkfbl(uint16_t headVersion, bool* differs, const std::vector<uint8_t>& head, TransferJob* job,
                  FieldBlockList* list);
void PCsymmap(const char* sym, char* result, const char* tableName, uint16_t* err);
// Width of a field in a data file of a header kind (0 and 25099 for a type it refuses).
uint16_t dwu_filewidth(uint8_t typ, int16_t len, uint16_t headsize, uint16_t* err);
