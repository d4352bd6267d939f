/*
 * Writes, patches and reads the header at the front of a table's data file, and matches the field
 * list in it against the device's. For writing, a TabHead is filled from g_tel and the job, turned
 * into bytes by tab_head_write and sent to g_datafile. For reading, dwu_rdhead loads the bytes and
 * leaves the file open, PCchkfbl compares the two lists, and PCfbl maps device fields to file
 * offsets when they differ. g_devident must be filled first, since its version picks the header
 * layout and the direction of symbol mapping. The open file, its path and its two marks are
 * globals, which DataFileAside can park and put back.
 */
#include "transfer/TransHead.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/ByteOrder.h"
#include "transfer/DwuExit.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuPath.h"
#include "transfer/FieldWidth.h"

// Null means no data file is open; write_bytes then drops its output silently.
FILE* g_datafile = nullptr;
char g_datapath[512];
// True while g_datapath names a temporary file; this decides whether the close syncs to disk and
// whether the path survives it.
bool g_datatemp = false;
// Raised when a close finds that output was lost. Closing never lowers it, so one fault stays
// visible across later closes.
bool g_datafault = false;

namespace {

// A styp of zero counts as 'S'.
bool styp_s() { return dwu_run.styp == 'S' || dwu_run.styp == 0; }

// Each row is a table name padded to six characters, then pairs of older and newer symbol. Shorter
// rows are filled up with null pointers, which end the search in PCsymmap.
const char* const kSymMap[10][11] = {
    {"PLST  ", "LONU", "LOGN", "TERM", "TSNU", "TEXT", "PLTE"},
    {"PLSO  ", "SONU", "CONU", "SOFD", "COFD", "SORA", "CORA"},
    {"MWST  ", "TEXT", "MWTE"},
    {"HWST  ", "TEXT", "HWGT"},
    {"HAST  ", "TEXT", "HATE"},
    {"TRST  ", "TEXT", "TSTE"},
    {"MAST  ", "HKEY", "TSFC", "AUTO", "AUMO"},
    {"AWST  ", "AWNU", "STAB", "AWBD", "BENU"},
    {"      "},
    {"      "},
};

// sym must supply four bytes; they are copied without a terminator, as symbols are compared with
// memcmp.
TabField field(const char* sym, uint8_t typ, int16_t len) {
  TabField f;
  std::memcpy(f.sym, sym, 4);
  f.typ = typ;
  f.len = len;
  f.opt = 1;
  return f;
}

// The text is padded with blanks, not terminated. A length outside 1 to 231 leaves it blank, and
// of a longer text only the first 80 bytes are taken.
void creator_text(TabHead& h, const TransferJob* job) {
  std::memset(h.creator.text, ' ', sizeof h.creator.text);
  if (job->P_len >= 1 && job->P_len <= 231)
    std::memcpy(h.creator.text, job->P_Feld, job->P_len < 80 ? job->P_len : 80);
}

// Name, both identities, creator text and scale of a new header.
TabHead head_base(uint16_t size, const TransferJob* job) {
  TabHead h;
  h.size = size;
  tab_setname(h, g_tel.table);
  h.dev = g_devident;
  h.creator = g_creator;
  creator_text(h, job);
  h.scale = job->scale;
  return h;
}

// Header and job get the same copy of the device's list, so later steps working from the job agree
// with what the file says.
void device_list(TabHead& h, TransferJob* job) {
  h.fields.assign(g_tel._Q_Feld, g_tel._Q_Feld + g_tel._Q_Feldanz);
  std::memcpy(job->fields, g_tel._Q_Feld, sizeof(TabField) * g_tel._Q_Feldanz);
  job->fieldcount = g_tel._Q_Feldanz;
}

// 138 data bytes with wareval 0 are taken as the list form, anything else as a single number.
// head_fields and write_ware_record must both ask this, or the header would describe another
// record than the one written.
bool ware_list() { return g_tel._datlen == 138 && g_tel.wareval == 0; }

// Compares six characters, so want has to be padded with blanks.
bool is_table(const char* want) { return std::strncmp(g_tel.table, want, 6) == 0; }

// A short write is not reported here; it leaves the stream's error mark for dwu_datclose to look
// at.
void write_bytes(const uint8_t* p, size_t n) {
  if (g_datafile) std::fwrite(p, 1, n, g_datafile);
}

// One 19-byte record per field: length 2, opt 2, min 4, max 4, symbol 4 and a zero byte, key 2.
// The 17 bytes after the length are the blklen that head_fields puts in the header.
void write_filter_records() {
  for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i) {
    const TabField& f = g_tel._Q_Feld[i];
    uint8_t r[19] = {};
    plat::PutLe16(r, 19);
    plat::PutLe16(r + 2, f.opt);
    plat::PutLe32(r + 4, f.min.low);
    plat::PutLe32(r + 8, f.max.low);
    std::memcpy(r + 12, f.sym, 4);
    plat::PutLe16(r + 17, f.key);
    write_bytes(r, sizeof r);
  }
}

// Both forms start with a length that counts itself: 132 is 2 + 2 + 128 and 10 is 2 + 8, against
// header block lengths of 130 and 8. Devices that get no header still get the 10-byte form.
void write_ware_record() {
  if (ware_list() && dwu_headsize() == TAB_HEAD_HE93) {
    uint8_t r[132] = {};
    plat::PutLe16(r, 132);
    plat::PutLe16(r + 2, static_cast<uint16_t>(g_tel.warecount - 1));
    std::memcpy(r + 4, g_tel.warelist, 128);
    write_bytes(r, sizeof r);
  } else {
    uint8_t r[10] = {};
    plat::PutLe16(r, 10);
    l64_put_file(r + 2, l64_make(static_cast<int64_t>(g_tel.wareval)));
    write_bytes(r, sizeof r);
  }
}

// The header of a fetch or single answer, by the command letter.
void head_fields(TabHead& h, TransferJob* job, uint16_t size) {
  if (job->letter == 'N') {
    if (is_table("PARA  ")) {
      device_list(h, job);
    } else if (is_table("WARE  ")) {
      if (ware_list() && size == TAB_HEAD_HE93) {
        h.fields = {field("WMAX", TF_INTEGER, 3), field("WEXT", TF_VARSTR, 128)};
        h.blklen = 130;
      } else {
        h.fields = {field("WARE", TF_INTEGER, 10)};
        h.blklen = 8;
      }
      h.blkanz = 1;
    } else if (is_table("FILTER") && size == TAB_HEAD_HE93) {
      h.fields = {field("CONF", TF_INTEGER, 1), field("MINI", TF_INTEGER, 9), field("MAXI", TF_INTEGER, 9),
                  field("SYMB", TF_STRING, 5), field("KEYF", TF_INTEGER, 1)};
      h.blklen = 17;
      // The count is known beforehand, as write_filter_records writes one record per field.
      h.blkanz = g_tel._Q_Feldanz;
    }
  } else if (job->letter == 'H') {
    device_list(h, job);
  }
}

}  // namespace

// Version 2 with revision 50 gives 250, the scale of all version limits here.
uint16_t dwu_devversion() { return static_cast<uint16_t>(g_devident.version * 100 + g_devident.revision); }

// Zero means that no header is written: below 150 for 'S', below 207 for 'A', and for any other
// styp.
uint16_t dwu_headsize() {
  uint16_t v = dwu_devversion();
  if (styp_s()) return v >= 250 ? TAB_HEAD_HE93 : (v >= 150 ? TAB_HEAD_HE922 : 0);
  if (dwu_run.styp == 'A') return v >= 281 ? TAB_HEAD_HE93 : (v >= 207 ? TAB_HEAD_HE922 : 0);
  return 0;
}

// Uses the same limits as the HE93 choice in dwu_headsize, but an unknown styp gives true here
// although it gets no header there.
bool dwu_form26() {
  uint16_t v = dwu_devversion();
  if (styp_s()) return v >= 250;
  if (dwu_run.styp == 'A') return v >= 281;
  return true;
}

void dwu_datclose() {
  if (g_datafile) {
    // A temporary file replaces the user's only when all of it reached the disk.
    if (std::ferror(g_datafile) || std::fflush(g_datafile) != 0) g_datafault = true;
    // fsync covers only what the kernel already holds, so it has to follow the fflush above.
    if (g_datatemp && ::fsync(::fileno(g_datafile)) != 0) g_datafault = true;
    if (std::fclose(g_datafile) != 0) g_datafault = true;
  }
  g_datafile = nullptr;
  // A temporary file's path outlives the close because exit_datafile needs it to remove the file.
  if (!g_datatemp) g_datapath[0] = '\0';
}

// Parks the open file without closing it, so that another can be opened meanwhile. That other file
// must be closed before this object goes, because the destructor overwrites its handle.
DataFileAside::DataFileAside() : file(g_datafile), temp(g_datatemp), fault(g_datafault) {
  std::memcpy(path, g_datapath, sizeof path);
  g_datafile = nullptr;
  g_datapath[0] = '\0';
  g_datatemp = false;
}

DataFileAside::~DataFileAside() {
  g_datafile = file;
  std::memcpy(g_datapath, path, sizeof path);
  g_datatemp = temp;
  // Faults raised while the file was aside are dropped here; the parked file gets back its own
  // mark.
  g_datafault = fault;
}

// Mode 2 renews the device identity in an existing header, mode 3 rewrites just the block count,
// and other modes create a new header. Without an open file, modes 2 and 3 do nothing and return
// 0.
DwuResult dwu_mkhead(std::vector<uint8_t>& head, TransferJob* job, int mode) {
  if (mode == 2) {
    if (!g_datafile || (head.size() != TAB_HEAD_HE93 && head.size() != TAB_HEAD_HE922)) return 0;
    TabHead h;
    if (!tab_head_read(head.data(), head.size(), h)) return 0;
    uint16_t flags = h.dev.flags;
    h.dev = g_devident;
    if (head.size() != TAB_HEAD_HE93) h.dev.flags = flags;
    std::vector<uint8_t> img;
    tab_head_write(h, img);
    // Copying ranges instead of the whole image keeps the other header bytes exactly as they were
    // read.
    std::memcpy(head.data() + 16, img.data() + 16, 140);  // block A and its blanks only
    if (head.size() == TAB_HEAD_HE93) std::memcpy(head.data() + 256, img.data() + 256, 2);
    // The write starts at 0 and ends just behind the header, where the file position then stays.
    std::rewind(g_datafile);
    std::fwrite(head.data(), 1, head.size(), g_datafile);
    return 0;
  }
  if (mode == 3) {
    if (!g_datafile || head.size() < TAB_HEAD_HE922) return 0;
    // The caller has already put the new count into head; only its four bytes go to disk.
    size_t ofs = tab_countofs(static_cast<uint16_t>(head.size()));
    long keep = std::ftell(g_datafile);
    if (std::fseek(g_datafile, static_cast<long>(ofs), SEEK_SET) != 0) return DWU_E_FILEWRITE;
    std::fwrite(head.data() + ofs, 1, 4, g_datafile);
    std::fflush(g_datafile);
    // Back to the old position, so that records can go on being appended.
    std::fseek(g_datafile, keep, SEEK_SET);
    return 0;
  }
  uint16_t size = dwu_headsize();
  if (size != 0) {
    TabHead h = head_base(size, job);
    // A default that head_fields replaces for WARE and FILTER, whose record lengths are fixed.
    h.blklen = job->reclen;
    dwu_debug(9, "dwu_mkhead: lhead.HE93._blkanz=%lu\n", 0ul);
    dwu_debug(9, "dwu_mkhead: lhead.HE93._blklen=%hu\n", h.blklen);
    head_fields(h, job, size);
    if (size == TAB_HEAD_HE922 && job->letter == 'N' && !is_table("PARA  ") && !is_table("WARE  "))
      h.fields.clear();
    dwu_debug(9, "dwu_mkhead: lhead.HE93._feldlen=%hu\n",
              static_cast<unsigned short>(h.fields.size() * tab_descsize(size)));
    tab_head_write(h, head);
    write_bytes(head.data(), head.size());
    if (job->letter == 'N' && is_table("FILTER") && size == TAB_HEAD_HE93) write_filter_records();
  }
  // A single answer is complete within this call, so its file is closed here and g_datafile is
  // null afterwards.
  if (job->letter == 'N') {
    if (is_table("WARE  ")) write_ware_record();
    if (g_datafile) {
      bool empty = std::ftell(g_datafile) == 0;
      dwu_datclose();
      if (empty) std::remove(g_datapath);
    }
  }
  return 0;
}

// Builds an HE93 header in memory whatever the device's version, and writes nothing to the file.
// The header is built even when PCgetlen returns a nonzero code, which is passed on.
uint16_t dwu_fillhead(std::vector<uint8_t>& head, TransferJob* job) {
  TabHead h = head_base(TAB_HEAD_HE93, job);
  device_list(h, job);
  uint32_t sum = 0;
  uint16_t r = PCgetlen(&sum, 1);
  h.blklen = static_cast<uint16_t>(sum);
  dwu_debug(9, "dwu_fillhead: HEAD->HE93._feldlen=%hu\n", static_cast<unsigned short>(h.fields.size() * 26));
  dwu_debug(9, "dwu_fillhead: HEAD->HE93._blkanz=%lu\n", 0ul);
  dwu_debug(9, "dwu_fillhead: HEAD->HE93._blklen=%hu\n", h.blklen);
  tab_head_write(h, head);
  return r;
}

// Returns 0 or the error level, which also goes into the job with its status. A file that is
// already open is rewound and reused, whatever name the job gives. A blockLength of 0xFFFF tells
// the caller that no known header was found.
uint16_t dwu_rdhead(std::vector<uint8_t>& head, TransferJob* job, uint16_t* headVersion, uint16_t* headSize,
                    uint16_t* blockLength, int mode) {
  const char* name = mode == 3 ? job->parf : job->_D_Name;
  if (!name[0]) name = job->table;
  std::string path = dwu_openpath(name);
  *headVersion = 0;
  *headSize = 0;
  *blockLength = 0xFFFF;
  if (!g_datafile) {
    g_datafile = std::fopen(path.c_str(), "rb");
    std::snprintf(g_datapath, sizeof g_datapath, "%s", path.c_str());
    g_datatemp = false;
    if (!g_datafile) {
      // Saved at once, since the logging call may change errno.
      int e = errno;
      dwu_debug(2, "dwu_rdhead: fopen %s failed: errno=%d \n", path.c_str(), e);
      job->_E_Status = DWU_E_FILEOPEN;
      job->_E_level = job->letter == 'H' ? 1 : 3;
      std::snprintf(job->errtext, sizeof job->errtext, "fname=%.200s, errno=%hd", name, static_cast<short>(e));
      return job->_E_level;
    }
  }
  std::rewind(g_datafile);
  uint8_t sw[2];
  long fsize = dwu_fsize(g_datafile);
  if (fsize <= 0 || std::fread(sw, 1, 2, g_datafile) != 2) {
    dwu_datclose();
    job->_E_Status = DWU_E_DATAEMPTY;
    job->_E_level = 3;
    return 3;
  }
  // A known header begins with its own size in little-endian order. Any other value means the file
  // has no header, and reading restarts at byte 0.
  uint16_t size = plat::GetLe16(sw);
  *headSize = size;
  if (size == TAB_HEAD_HE922 || size == TAB_HEAD_HE93) {
    head.assign(size, 0);
    std::rewind(g_datafile);
    TabHead h;
    if (std::fread(head.data(), 1, size, g_datafile) != size || !tab_head_read(head.data(), size, h)) {
      dwu_datclose();
      job->_E_Status = DWU_E_DATAEMPTY;
      job->_E_level = 3;
      return 3;
    }
    // These modes make the file's field list the current one in g_tel.
    if (mode == 1 || mode == 6) {
      g_tel._Q_Feldanz = static_cast<uint16_t>(h.fields.size());
      for (size_t i = 0; i < h.fields.size(); ++i) {
        TabField& q = g_tel._Q_Feld[i];
        // The older layout carries no limits, so those already in g_tel at the same position are
        // kept.
        l64 mn = q.min, mx = q.max;
        q = h.fields[i];
        if (size == TAB_HEAD_HE922) q.min = mn, q.max = mx;
      }
      // By now g_tel holds the file's list, even though the call fails.
      if (mode == 1 && (h.dev.version != g_devident.version || h.dev.revision != g_devident.revision)) {
        dwu_datclose();
        job->_E_Status = DWU_E_HEADVERS;
        job->_E_level = 1;
        return 1;
      }
    }
    *headVersion = size == TAB_HEAD_HE93 ? 250 : 200;
    *blockLength = h.blklen;
  } else {
    std::fseek(g_datafile, 0, SEEK_SET);
  }
  if (mode == 3 && fsize <= size) {
    dwu_datclose();
    job->_E_Status = DWU_E_HEADONLY;
    job->_E_level = 3;
    return 3;
  }
  return 0;
}

// Gives the bytes a field takes in a file record: integers of up to 4 digits take 2, up to 9 take
// 4, longer ones 8. err is written only for an unsupported type, so the caller must clear it
// first.
uint16_t dwu_filewidth(uint8_t typ, int16_t len, uint16_t headsize, uint16_t* err) {
  uint16_t n = len < 0 ? 0 : static_cast<uint16_t>(len);
  uint16_t digits = n <= 4 ? 2 : (n <= 9 ? 4 : 8);
  switch (typ) {
    case TF_STRING: case TF_VARSTR: case TF_VARDATA: case TF_VARSTRUCT: return n;
    case TF_DATUM: return 4;
    case TF_GELD: case TF_INTEGER: return digits;
    case TF_INTBFEX: return 2;
    case TF_INTBFDB: return headsize == TAB_HEAD_HE93 ? digits : 2;
    case TF_INTBFHX:
      // In the older layout this type is unsupported and ends in the error below.
      if (headsize == TAB_HEAD_HE93) return digits;
      break;
    default: break;
  }
  *err = EDV_ATRTYP;
  return 0;
}

// result receives four bytes without a terminator, and a symbol with no mapping comes back
// unchanged. For table PLST on an 'S' device, "LONU" becomes "LOGN" from version 250 on, while
// below that "LOGN" becomes "LONU".
void PCsymmap(const char* sym, char* result, const char* tableName, uint16_t* err) {
  *err = 0;
  std::memcpy(result, sym, 4);
  if (!styp_s()) return;
  char name[7];
  // Pads or cuts to six characters, so "PLST" matches the row "PLST  ".
  std::snprintf(name, sizeof name, "%-6.6s", tableName);
  for (const auto& row : kSymMap) {
    if (std::strncmp(row[0], name, 6) != 0) continue;
    bool isNew = dwu_devversion() >= 250;
    for (int k = 1; k + 1 < 11 && row[k]; k += 2) {
      if (isNew && std::memcmp(sym, row[k], 4) == 0) return void(std::memcpy(result, row[k + 1], 4));
      if (!isNew && std::memcmp(sym, row[k + 1], 4) == 0) return void(std::memcpy(result, row[k], 4));
    }
    return;
  }
}

// First lays out the file's fields in file order with running offsets, then arranges them in the
// order of the device's list. An unknown header gives an empty list and level 0.
uint16_t PCfbl(FieldBlockList* list, const std::vector<uint8_t>& head, uint16_t* err) {
  *err = 0;
  *list = FieldBlockList{};
  TabHead h;
  uint16_t size = head.size() >= 2 ? plat::GetLe16(head.data()) : 0;
  size_t ds = tab_descsize(size);
  // Checked on the raw descriptor length before parsing, because the array below holds only
  // TAB_MAX_FIELDS entries.
  if (ds && head.size() >= TAB_DESC_OFS && plat::GetLe16(head.data() + 338) / ds > TAB_MAX_FIELDS) {
    *err = EDV_MAXATT;
    return 3;
  }
  if ((size != TAB_HEAD_HE93 && size != TAB_HEAD_HE922) || !tab_head_read(head.data(), head.size(), h)) {
    dwu_debug(5, "Unknown header size\n");
    return 0;
  }
  dwu_debug(9, size == TAB_HEAD_HE93 ? "PCfbl[HE93]: anzfb= %hd\n" : "PCfbl[HE922]: anzfb= %hd\n",
            static_cast<short>(h.fields.size()));
  uint16_t level = 0;
  FieldBlock file[TAB_MAX_FIELDS] = {};
  uint16_t ofs = 0;
  for (size_t i = 0; i < h.fields.size(); ++i) {
    const TabField& f = h.fields[i];
    FieldBlock& b = file[i];
    bool maps = f.typ == TF_STRING || f.typ == TF_VARSTR || f.typ == TF_GELD || f.typ == TF_INTEGER ||
                f.typ == TF_INTBFEX || (size == TAB_HEAD_HE93 && (f.typ == TF_INTBFDB || f.typ == TF_INTBFHX));
    uint16_t e = 0;
    if (maps) PCsymmap(f.sym, b.sym, g_tel.table, &e);
    else std::memcpy(b.sym, f.sym, 4);
    b.inuse = true;
    b.index = static_cast<int16_t>(i);
    b.offset = ofs;
    b.width = dwu_filewidth(f.typ, f.len, size, &e);
    // The loop goes on after an unsupported type, so each one is logged; level 3 remains.
    if (e) {
      dwu_debug(1, "PCfbl: err = EDV_ATRTYP, Typ=%c\n", f.typ);
      *err = e;
      level = 3;
    }
    b.key = f.key;
    b.opt = f.opt;
    b.typ = f.typ;
    b.min = f.min;
    b.max = f.max;
    // Fields lie back to back: a string of 5, an integer of 9 digits and one of 3 start at 0, 5
    // and 9.
    ofs = static_cast<uint16_t>(ofs + b.width);
    dwu_debug(9, size == TAB_HEAD_HE93 ? "PCfbl: head->HE93._F_Feld[%hd].typ= %hd\n"
                                       : "PCfbl: head->HE922._F_Feld[%hd].typ= %hd\n",
              static_cast<short>(i), static_cast<short>(f.typ));
  }
  uint16_t n = static_cast<uint16_t>(h.fields.size());
  list->count = n;
  // With this option bit the file's list replaces the device's, under the mapped symbols, and no
  // reordering is needed.
  if (g_tel.option & 1) {
    g_tel._Q_Feldanz = n;
    for (uint16_t i = 0; i < n; ++i) {
      g_tel._Q_Feld[i] = h.fields[i];
      std::memcpy(g_tel._Q_Feld[i].sym, file[i].sym, 4);
      list->fb[i] = file[i];
    }
    return level;
  }
  for (uint16_t i = 0; i < g_tel._Q_Feldanz && i < TAB_MAX_FIELDS; ++i) {
    const char* sym = g_tel._Q_Feld[i].sym;
    int k = -1;
    // The same position is tried first, so a symbol that occurs twice pairs with its own place and
    // not with the first match.
    if (i < n && std::memcmp(file[i].sym, sym, 4) == 0) k = i;
    for (uint16_t j = 0; k < 0 && j < n; ++j)
      if (std::memcmp(file[j].sym, sym, 4) == 0) k = j;
    if (k >= 0) {
      list->fb[i] = file[k];
    } else {
      // A device field that the file lacks gets a default block carrying just its symbol.
      list->fb[i] = FieldBlock{};
      std::memcpy(list->fb[i].sym, sym, 4);
    }
  }
  return level;
}

// list is filled only when the field lists differ; otherwise it is left untouched. On an error
// from PCfbl differs is false again, so the returned level has to be checked too.
uint16_t PCchkfbl(uint16_t headVersion, bool* differs, const std::vector<uint8_t>& head, TransferJob* job,
                  FieldBlockList* list) {
  *differs = false;
  TabHead h;
  uint16_t nfile = 0;
  if ((headVersion == 250 || headVersion == 200) && tab_head_read(head.data(), head.size(), h))
    nfile = static_cast<uint16_t>(h.fields.size());
  std::memcpy(job->fields, g_tel._Q_Feld, sizeof(TabField) * g_tel._Q_Feldanz);
  job->fieldcount = g_tel._Q_Feldanz;
  if (g_tel._Q_Feldanz == 0) return 0;
  uint16_t n = nfile < g_tel._Q_Feldanz ? nfile : g_tel._Q_Feldanz;
  if (nfile < g_tel._Q_Feldanz) *differs = true;
  // The device's form decides; a file of 10-byte fields has no limits, which count as 0.
  const bool wide = dwu_form26();
  for (uint16_t i = 0; i < n && !*differs; ++i) {
    const TabField& a = g_tel._Q_Feld[i];
    const TabField& b = h.fields[i];
    char sym[4];
    uint16_t e;
    // The file may hold the other generation's name for the same field, so its symbol is mapped
    // before the comparison.
    PCsymmap(b.sym, sym, g_tel.table, &e);
    if (std::memcmp(a.sym, sym, 4) != 0 || a.len != b.len || a.typ != b.typ || a.key != b.key) *differs = true;
    const int64_t bmin = headVersion == 250 ? l64_value(b.min) : 0, bmax = headVersion == 250 ? l64_value(b.max) : 0;
    if (wide && (l64_value(a.min) != bmin || l64_value(a.max) != bmax)) *differs = true;
  }
  if (!*differs) return 0;
  uint16_t err = 0;
  uint16_t level = PCfbl(list, head, &err);
  if (err) {
    job->_E_Status = err;
    job->_E_level = level;
    *differs = false;
  }
  return level;
}

namespace {
// A run cut short removes the data file it was writing; one that was only read stays.
void exit_datafile(const char*, int) {
  // This blanks the path of a file that is not temporary, which leaves the removal below nothing
  // to act on.
  dwu_datclose();
  if (g_datatemp && g_datapath[0]) std::remove(g_datapath);
  g_datapath[0] = '\0';
  g_datatemp = false;
}
// The initialiser does the registering, so no other code has to call it; the value itself is not
// read.
[[maybe_unused]] const bool kExitRegistered = dwu_exit_step(DwuExitStep::DataFile, &exit_datafile);
}  // namespace
