#include "transfer/RecConv.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ByteOrder.h"
#include "transfer/DwuLog.h"
#include "transfer/DwuPath.h"
#include "transfer/TabFile.h"

KeyRanges g_keyranges;

namespace {

// GEWICHT has no telegram width (PCgetlen refuses it): the conversion takes it for no number.
bool tel_number(uint8_t typ) { return typ != TF_GEWICHT && tf_isnumber(typ); }
bool is_text(uint8_t typ) {
  return typ == TF_STRING || typ == TF_VARSTR || typ == TF_VARDATA || typ == TF_VARSTRUCT;
}

int64_t get_file(const uint8_t* p, uint16_t w) {
  if (w == 8) return l64_value(l64_get_file(p));
  if (w == 4) return static_cast<int32_t>(plat::GetLe32(p));
  return static_cast<int16_t>(plat::GetLe16(p));
}
void put_file(uint8_t* p, uint16_t w, int64_t v) {
  if (w == 8) l64_put_file(p, l64_make(v));
  else if (w == 4) plat::PutLe32(p, static_cast<uint32_t>(v));
  else if (w == 2) plat::PutLe16(p, static_cast<uint16_t>(v));
}
int64_t get_tel(const uint8_t* p, uint16_t w) {
  int inmo = dwu_run.inmo;
  if (w == 8) return l64_value(inmo_get64(p, inmo));
  if (w == 4) return static_cast<int32_t>(inmo_get32(p, inmo));
  return static_cast<int16_t>(inmo_get16(p, inmo));
}
void put_tel(uint8_t* p, uint16_t w, int64_t v) {
  int inmo = dwu_run.inmo;
  if (w == 8) inmo_put64(p, l64_make(v), inmo);
  else if (w == 4) inmo_put32(p, static_cast<uint32_t>(v), inmo);
  else if (w == 2) inmo_put16(p, static_cast<uint16_t>(v), inmo);
}

uint16_t fail(uint16_t number, uint16_t level) {
  g_tel._Q_Nummer = number;
  dwu_debug(9, "PCread: g_tel._E_level=%hd, g_tel._Q_Nummer=%hu \n", static_cast<short>(level), number);
  return level;
}

// Where device field i lies in the file's record: offset, width and optional flag.
struct Where {
  bool present;
  uint16_t ofs, width;
  bool opt;
};

// The file fields along the device's list: from the field block list, or in the device's
// order with the widths of the header kind.
bool place(Where* w, const FieldBlockList* list, bool differs, uint16_t headVersion) {
  uint16_t hs = headVersion == 250 ? TAB_HEAD_HE93 : (headVersion == 200 ? TAB_HEAD_HE922 : TAB_HEAD_HE93);
  uint16_t ofs = 0;
  for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i) {
    const TabField& f = g_tel._Q_Feld[i];
    if (differs) {
      const FieldBlock& b = list->fb[i];
      w[i] = Where{b.inuse, b.offset, b.width, b.opt == 1};
      continue;
    }
    uint16_t e = 0;
    uint16_t width = dwu_filewidth(f.typ, f.len, hs, &e);
    if (e) return false;
    w[i] = Where{true, ofs, width, f.opt == 1};
    ofs = static_cast<uint16_t>(ofs + width);
  }
  return true;
}

const char kEco1[] = "ECO1";
bool is_eco1(const TabField& f) { return f.typ == TF_VARSTR && std::memcmp(f.sym, kEco1, 4) == 0; }

// The parameter listing of mode 3: each number that is not 0, as "SYMB: value ".
void add_listing(std::string* listing, const TabField& f, uint16_t tw, int64_t v) {
  if (!listing || v == 0 || (tw != 4 && tw != 2)) return;
  char b[40];
  if (tw == 4) std::snprintf(b, sizeof b, "%4.4s: %ld ", f.sym, static_cast<long>(static_cast<int32_t>(v)));
  else std::snprintf(b, sizeof b, "%4.4s: %d ", f.sym, static_cast<int>(static_cast<int16_t>(v)));
  *listing += b;
}

// Packs one record's data into the block at out; returns the bytes packed (with pads), or
// sets *level.
uint16_t pack_record(const uint8_t* rec, uint16_t reclen, uint8_t* out, uint16_t room, const Where* where,
                     bool lastOfOne, int mode, int filterMode, uint16_t headVersion, uint16_t* level,
                     uint16_t* keyEnd, int32_t* keys, uint16_t* nkeys, std::string* listing) {
  uint16_t pos = 0;
  for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i) {
    const TabField& f = g_tel._Q_Feld[i];
    const Where& w = where[i];
    uint16_t tw = g_tel._Q_Width[i];
    uint16_t dl = f.len < 0 ? 0 : static_cast<uint16_t>(f.len);
    if (!tel_number(f.typ) && !is_text(f.typ)) {
      *level = fail(EDV_ATRTYP, 4);
      return pos;
    }
    if (pos + tw > room) {
      *level = fail(EDV_BLKLEN, 4);
      return pos;
    }
    // A record may end early (a last text kept short): numbers need their whole width,
    // texts take what there is.
    bool take = w.present && w.opt && (tel_number(f.typ) ? w.ofs + w.width <= reclen : w.ofs < reclen);
    if (tel_number(f.typ)) {
      if (take) {
        int64_t v = get_file(rec + w.ofs, w.width);
        if (tw <= 4 || w.width <= 4) {
          int32_t v32 = static_cast<int32_t>(v);
          uint16_t lv = dwu_filter(&v32, i, tw, filterMode);
          if (lv > *level) *level = lv;
          if (tw <= 4) v = v32;
        }
        put_tel(out + pos, tw, v);
        if (f.key == 1 && *nkeys < 3) keys[(*nkeys)++] = static_cast<int32_t>(v);
        add_listing(listing, f, tw, v);
      }
      pos = static_cast<uint16_t>(pos + tw);
      if (f.key == 1) *keyEnd = pos;
      continue;
    }
    uint16_t n = 0;
    if (take) {
      n = dl < w.width ? dl : w.width;
      if (w.ofs + n > reclen) n = static_cast<uint16_t>(reclen - w.ofs);
      const uint8_t* src = rec + w.ofs;
      if (f.typ == TF_VARSTRUCT) {
        if (PCvarconv(src, out + pos, n, 1) != 0) {
          *level = fail(DWU_E_VARTYP, 4);
          return pos;
        }
      } else if (is_eco1(f)) {
        PCeco1(headVersion, src, out + pos, n, 1);
      } else {
        if (f.typ == TF_VARDATA && n >= 2 && inmo_get16(src, dwu_run.inmo) > dl) {
          *level = fail(DWU_E_VARDATA, 3);
          return pos;
        }
        std::memcpy(out + pos, src, n);
      }
    }
    bool last = i + 1 == g_tel._Q_Feldanz;
    if (last && lastOfOne) {
      pos = static_cast<uint16_t>(pos + (take ? n : 2));
    } else {
      pos = static_cast<uint16_t>(pos + dl);
      if ((dl & 1) && mode != 5) ++pos;
    }
    if (f.key == 1) *keyEnd = pos;
  }
  return pos;
}

}  // namespace

uint16_t PCread(FILE* f, uint16_t reclen, uint8_t* out, const FieldBlockList* list, bool differs,
                uint16_t headVersion, int mode, int filterMode) {
  g_tel._Q_Nummer = 0;
  std::memset(out, 0, BLK_MAXDATA);
  Where where[TAB_MAX_FIELDS];
  if (!place(where, list, differs, headVersion)) return fail(EDV_ATRTYP, 4);
  uint16_t perBlock = 1;
  // A restricted send with key ranges goes record by record, so that a record outside the
  // ranges is left out alone.
  bool ranged = g_tel.letter == 'R' && g_keyranges.count > 0 && dwu_run.prot == PROT_HDLC;
  if (mode == 4 && dwu_run.blck > reclen && reclen > 0 && !ranged) {
    perBlock = static_cast<uint16_t>(dwu_run.blck / reclen);
    uint32_t left = g_tel._maxrec > g_tel._arec ? g_tel._maxrec - g_tel._arec : 1;
    if (perBlock > left) perBlock = static_cast<uint16_t>(left);
    if (perBlock < 1) perBlock = 1;
  }
  g_tel._recblk = perBlock;
  bool header = headVersion == 200 || headVersion == 250;
  uint16_t pos = 0, keyEnd = 0, nkeys = 0, level = 0, records = 0;
  int32_t keys[3] = {0, 0, 0};
  uint8_t rec[REC_MAXLEN + 2];
  // The values of a parameter record, listed for the logs.
  std::string listing;
  if (mode == 3) listing = std::string(g_cmdpar.parf) + "( ";
  for (uint16_t r = 0; r < perBlock; ++r) {
    uint16_t len = reclen;
    if (header) {
      uint8_t lw[2];
      if (std::fread(lw, 1, 2, f) != 2) {
        if (records == 0) {
          dwu_datclose();
          return fail(DWU_E_EOFDATA, 3);
        }
        break;
      }
      uint16_t slen = plat::GetLe16(lw);
      if (slen > REC_MAXLEN || slen < 2) {
        dwu_debug(1, "PCread: EDV_BLKLEN slen=%d \n", slen);
        dwu_datclose();
        return fail(EDV_BLKLEN, 3);
      }
      len = static_cast<uint16_t>(slen - 2);
    }
    std::memset(rec, 0, sizeof rec);
    size_t got = std::fread(rec, 1, len, f);
    if (!header && got == 0) {
      if (records == 0) {
        dwu_datclose();
        return fail(DWU_E_EOFDATA, 3);
      }
      break;
    }
    bool lastOfOne = perBlock == 1 && !differs;
    uint16_t lv = 0;
    uint16_t n = pack_record(rec, len, out + pos, static_cast<uint16_t>(BLK_MAXDATA - pos), where, lastOfOne,
                             mode, filterMode, headVersion, &lv, &keyEnd, keys, &nkeys,
                             mode == 3 ? &listing : nullptr);
    if (lv > level) level = lv;
    if (lv >= 4 || (lv >= 3 && g_tel._Q_Nummer != DWU_E_ABOVEMAX && g_tel._Q_Nummer != DWU_E_BELOWMIN)) return level;
    if (perBlock > 1) keyEnd = static_cast<uint16_t>(pos + n);
    pos = static_cast<uint16_t>(pos + n);
    ++records;
  }
  g_tel._recblk = records;
  if (mode == 3 && records > 0 && g_tel.letter != 'S' && g_tel.letter != 'R') elog_text((listing + " )").c_str());
  bool single = records == 1 && (g_tel.letter == 'S' || (g_tel.letter == 'R' && mode == 4));
  if (records > 1 || mode == 3 || mode == 5) {
    g_tel._datlen = pos;
  } else if (single) {
    uint16_t n = pos;
    while (n > 0 && out[n - 1] == 0) --n;
    g_tel._datlen = n;
  } else {
    g_tel._datlen = keyEnd;
  }
  g_tel._arec += records;
  if (mode == 4)
    dwu_debug(2, "maxrec=%d ablk=%d arec=%d key1=%d key2=%d key3=%d\n", static_cast<int>(g_tel._maxrec),
              g_tel._ablk, static_cast<int>(g_tel._arec), keys[0], keys[1], keys[2]);
  return level;
}

uint16_t PCwrite(FILE* f, uint16_t reclen, const uint8_t* block, uint16_t len, const FieldBlockList* list,
                 bool differs, uint16_t headVersion) {
  g_tel._Q_Nummer = 0;
  if (reclen == 0) return fail(EDV_BLKLEN, 4);
  uint16_t records = len <= reclen ? 1 : static_cast<uint16_t>(len / reclen);
  if (len > reclen && len % reclen != 0) {
    dwu_debug(1, "PCwrite: Blklen=%d Reclen=%d\n", len, reclen);
    return fail(EDV_BLKLEN, 4);
  }
  Where where[TAB_MAX_FIELDS];
  if (!place(where, list, differs, headVersion)) return fail(EDV_ATRTYP, 4);
  uint16_t filelen = 0;
  for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i)
    if (where[i].present && where[i].ofs + where[i].width > filelen)
      filelen = static_cast<uint16_t>(where[i].ofs + where[i].width);
  if (filelen > REC_MAXLEN - 1) return fail(EDV_BLKLEN, 4);
  bool header = headVersion == 200 || headVersion == 250;
  for (uint16_t r = 0; r < records; ++r) {
    const uint8_t* t = block + static_cast<size_t>(r) * reclen;
    uint16_t room = static_cast<uint16_t>(len - r * reclen < reclen ? len - r * reclen : reclen);
    uint8_t rec[REC_MAXLEN + 2] = {};
    uint16_t pos = 0, produced = 0, lastOfs = 0;
    bool lastText = false;
    for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i) {
      const TabField& fd = g_tel._Q_Feld[i];
      const Where& w = where[i];
      uint16_t tw = g_tel._Q_Width[i];
      uint16_t dl = fd.len < 0 ? 0 : static_cast<uint16_t>(fd.len);
      uint8_t tmp[REC_MAXLEN] = {};
      uint16_t avail = pos < room ? static_cast<uint16_t>(room - pos) : 0;
      uint16_t span = tel_number(fd.typ) ? tw : dl;
      std::memcpy(tmp, t + pos, span < avail ? span : avail);
      if (tel_number(fd.typ)) {
        if (fd.opt == 1 && w.present) put_file(rec + w.ofs, w.width, get_tel(tmp, tw));
        pos = static_cast<uint16_t>(pos + tw);
      } else if (is_text(fd.typ)) {
        if (w.present) {
          uint16_t n = dl < w.width ? dl : w.width;
          if (fd.typ == TF_VARSTRUCT) {
            if (PCvarconv(tmp, rec + w.ofs, n, 2) != 0) return fail(DWU_E_VARTYP, 4);
          } else if (is_eco1(fd)) {
            PCeco1(headVersion, tmp, rec + w.ofs, n, 2);
          } else {
            if (fd.typ == TF_VARDATA && n >= 2 && inmo_get16(tmp, dwu_run.inmo) > n) return fail(DWU_E_VARDATA, 3);
            std::memcpy(rec + w.ofs, tmp, n);
          }
        }
        pos = static_cast<uint16_t>(pos + dl + (dl & 1));
      } else {
        return fail(EDV_ATRTYP, 4);
      }
      if (w.present && w.ofs + w.width > produced) {
        produced = static_cast<uint16_t>(w.ofs + w.width);
        lastText = fd.typ == TF_STRING || fd.typ == TF_VARSTR;
        lastOfs = w.ofs;
      }
    }
    // With DWU_TCO a last text ends after its characters and one NUL.
    uint16_t out = filelen;
    if (dwu_run.tco) {
      out = produced;
      if (lastText) {
        uint16_t room = static_cast<uint16_t>(produced - lastOfs);
        uint16_t used = static_cast<uint16_t>(strnlen(reinterpret_cast<const char*>(rec + lastOfs), room));
        out = static_cast<uint16_t>(lastOfs + (used < room ? used + 1 : room));
      }
    }
    uint8_t lw[2];
    plat::PutLe16(lw, static_cast<uint16_t>(out + 2));
    if ((header && std::fwrite(lw, 1, 2, f) != 2) || std::fwrite(rec, 1, out, f) != out) {
      dwu_datclose();
      return fail(DWU_E_FILEWRITE, 4);
    }
    dwu_debug(2, "maxrec=%d ablk=%d arec=%d key1=%d key2=%d key3=%d\n", static_cast<int>(g_tel._maxrec),
              g_tel._ablk, static_cast<int>(g_tel._arec + r + 1), 0, 0, 0);
  }
  g_tel._recblk = records;
  g_tel._arec += records;
  return 0;
}

DwuResult PCvarconv(const uint8_t* src, uint8_t* dst, uint16_t width, int direction) {
  if (width < 4) {
    std::memcpy(dst, src, width);
    return 0;
  }
  int inmo = dwu_run.inmo;
  uint16_t count = direction == 1 ? plat::GetLe16(src) : inmo_get16(src, inmo);
  uint16_t kind = direction == 1 ? plat::GetLe16(src + 2) : inmo_get16(src + 2, inmo);
  if (kind > 5) return DWU_E_VARTYP;
  if (direction == 1) {
    inmo_put16(dst, count, inmo);
    inmo_put16(dst + 2, kind, inmo);
  } else {
    plat::PutLe16(dst, count);
    plat::PutLe16(dst + 2, kind);
  }
  static const uint16_t size[6] = {1, 2, 4, 8, 4, 2};
  bool s = dwu_run.styp != 'A';
  static const uint16_t maxS[6] = {504, 252, 126, 63, 10, 3}, maxA[6] = {504, 948, 474, 237, 474, 948};
  uint16_t room = static_cast<uint16_t>((width - 4) / size[kind]);
  if (kind == 0) {
    std::memcpy(dst + 4, src + 4, width - 4u);
    return 0;
  }
  uint16_t n = count >= 2 ? static_cast<uint16_t>((count - 2) / size[kind]) : 0;
  uint16_t lim = s ? maxS[kind] : maxA[kind];
  if (n > lim) n = lim;
  if (n > room) n = room;
  for (uint16_t e = 0; e < n; ++e) {
    const uint8_t* p = src + 4 + e * size[kind];
    uint8_t* q = dst + 4 + e * size[kind];
    uint16_t w = size[kind];
    if (direction == 1) put_tel(q, w, get_file(p, w));
    else put_file(q, w, get_tel(p, w));
  }
  return 0;
}

void PCeco1(uint16_t headVersion, const uint8_t* src, uint8_t* dst, uint16_t width, int direction) {
  std::memcpy(dst, src, width);
  if (!(dwu_run.styp == 'S' || dwu_run.styp == 0) || width < 13 || src[0] != '0') return;
  bool fileNew = headVersion == 250;
  bool devNew = dwu_devversion() >= 250;
  if (fileNew == devNew) return;
  // ABC: A 1..4, B 5..10, C 11..12; CAB: C 1..2, A 3..6, B 7..12.
  bool toCab = direction == 1 ? devNew : fileNew;
  if (toCab) {
    std::memcpy(dst + 1, src + 11, 2);
    std::memcpy(dst + 3, src + 1, 4);
    std::memcpy(dst + 7, src + 5, 6);
  } else {
    std::memcpy(dst + 1, src + 3, 4);
    std::memcpy(dst + 5, src + 7, 6);
    std::memcpy(dst + 11, src + 1, 2);
  }
}

uint16_t dwu_filter(int32_t* value, uint16_t field, uint16_t width, int filterMode) {
  const TabField& f = g_tel._Q_Feld[field];
  uint16_t v = dwu_devversion();
  bool applies = (dwu_run.styp == 'A') ? v >= 999 : v >= 250;
  if (!applies || f.key != 1 || (f.typ != TF_GELD && f.typ != TF_INTEGER)) return 0;
  if (g_tel.letter != 'R' && g_tel.letter != 'S') return 0;
  uint16_t level = 0, number = 0;
  int32_t mx = width == 2 ? static_cast<int16_t>(f.max.low) : static_cast<int32_t>(f.max.low);
  int32_t mn = width == 2 ? static_cast<int16_t>(f.min.low) : static_cast<int32_t>(f.min.low);
  if (filterMode == 2) {
    if (*value > mx) number = DWU_E_ABOVEMAX, level = 3, *value = mx;
    else if (*value < mn) number = DWU_E_BELOWMIN, level = 3, *value = mn;
    if (level)
      dwu_debug(9, "dwu_filter: mode = SWF_FILTER (%4.4s) = %ld\n", f.sym, static_cast<long>(*value));
  }
  if (!level && g_tel.letter == 'R' && dwu_run.prot == PROT_HDLC) {
    for (uint16_t k = 0; k < g_keyranges.count; ++k) {
      const KeyRange& r = g_keyranges.r[k];
      if (std::memcmp(r.sym, f.sym, 4) != 0) continue;
      if (*value > r.to) number = DWU_E_KEYHIGH, level = 2;
      else if (*value < r.from) number = DWU_E_KEYLOW, level = 2;
      if (level) dwu_debug(9, "dwu_filter: AktIdent = R (%4.4s) = %ld\n", f.sym, static_cast<long>(*value));
    }
  }
  if (level) {
    dwu_debug(9, "dwu_filter: err_lev=%hd, g_tel._Q_Nummer=%hu \n", static_cast<short>(level), number);
    g_tel._Q_Nummer = number;
    if (filterMode == FILTER_COUNT) return level;
    elog_from_tel();
    char t[60];
    std::snprintf(t, sizeof t, "record %u: %4.4s out of range", static_cast<unsigned>(g_tel._arec + 1), f.sym);
    elog_final(t, 2, number, level);
  }
  return level;
}

int dwu_chkstyp(const char* name, int32_t expected) {
  std::string path = dwu_openpath(name);
  std::remove((path + ".idx").c_str());
  TabHandle* h = tf_open(path.c_str());
  if (!h) return 1;
  int result = 1;
  int32_t n = tf_reccount(h);
  if (n > 1) {
    for (int32_t k = n; k >= 1; --k) {
      if (tf_goto(h, k) < 0) break;
      int16_t styp = 0;
      int32_t styp32 = 0;
      bool ok = tf_getshort(h, "STYP", &styp) >= 0 || tf_getlong(h, "STYP", &styp32) >= 0;
      int32_t v = styp32 ? styp32 : styp;
      if (!ok || v == expected) break;
      if (tf_putlong(h, "STYP", 9999) < 0) tf_putint(h, "STYP", 9999);
      result = 0;
    }
  }
  tf_close(h);
  return result;
}

// --- TCP text form ---

namespace {

// Reads one record: 0 read, 1 end of file, 2 a length word out of range.
int read_record(FILE* f, uint16_t reclen, bool header, uint8_t* rec, uint16_t* len) {
  *len = reclen;
  if (header) {
    uint8_t lw[2];
    if (std::fread(lw, 1, 2, f) != 2) return 1;
    uint16_t slen = plat::GetLe16(lw);
    if (slen > REC_MAXLEN || slen < 2) {
      dwu_debug(1, "PCread: EDV_BLKLEN slen=%d \n", slen);
      return 2;
    }
    *len = static_cast<uint16_t>(slen - 2);
  }
  std::memset(rec, 0, REC_MAXLEN + 2);
  size_t got = std::fread(rec, 1, *len, f);
  if (got < *len && (header || got == 0)) return 1;  // a cut record is not sent half
  return 0;
}

// Appends one record (length word with a header) and returns 0 or the failing level.
uint16_t store_record(FILE* f, const uint8_t* rec, uint16_t out, bool header) {
  uint8_t lw[2];
  plat::PutLe16(lw, static_cast<uint16_t>(out + 2));
  if ((header && std::fwrite(lw, 1, 2, f) != 2) || std::fwrite(rec, 1, out, f) != out) {
    dwu_datclose();
    return fail(DWU_E_FILEWRITE, 4);
  }
  return 0;
}

struct TextOut {
  TCPMSG* m;
  bool full = false;
  void put(const void* p, size_t n) {
    if (full || m->s_widx + n >= TCP_BUFSIZE) {
      full = true;
      return;
    }
    std::memcpy(m->s_buff + m->s_widx, p, n);
    m->s_widx = static_cast<uint16_t>(m->s_widx + n);
  }
  void esc() { put(&TCP_ESC, 1); }
  void str(const char* s) { put(s, std::strlen(s)); }
};

// Value text of field k of the current block, NUL terminated (bounded).
std::string value_text(const TCPMSG* m, const TcpDataField& d) {
  return std::string(reinterpret_cast<const char*>(m->r_buff + d.ofs), d.len);
}

}  // namespace

DwuResult dwu_lsvvst(const uint8_t* src, uint16_t len, uint8_t* dst, uint16_t cap, uint16_t* written, int direction) {
  *written = 0;
  uint8_t tmp[REC_MAXLEN] = {};
  if (direction == 1) {
    if (len > sizeof tmp) len = sizeof tmp;
    if (PCvarconv(src, tmp, len, 1) != 0) return DWU_E_VARTYP;
    // The byte count covers the kind word and the elements.
    uint16_t used = len;
    if (len >= 4) {
      uint16_t count = plat::GetLe16(src);
      uint32_t total = 2u + count;
      if (total < used) used = static_cast<uint16_t>(total);
    }
    if (!PCtxtconv(tmp, used, dst, cap, written, 1)) return DWU_E_MSGFULL;
    return RET_OK;
  }
  dwu_debug(9, "dwu_lsvvst: mode = SW2HOST.\n");
  uint16_t n = 0;
  if (!PCtxtconv(src, len, tmp, sizeof tmp, &n, 2)) return DWU_E_MSGFULL;
  uint16_t w = cap < sizeof tmp ? cap : static_cast<uint16_t>(sizeof tmp);
  if (n > w) return DWU_E_MSGFULL;
  if (PCvarconv(tmp, dst, w, 2) != 0) return DWU_E_VARTYP;
  *written = w;
  return RET_OK;
}

namespace {

// Where the fields of a record lie in the telegram form (the form of a memory buffer): in
// the device's order, numbers in their telegram width, texts padded to an even length.
void place_tel(Where* w) {
  uint16_t ofs = 0;
  for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i) {
    const TabField& f = g_tel._Q_Feld[i];
    uint16_t dl = f.len < 0 ? 0 : static_cast<uint16_t>(f.len);
    uint16_t width = tel_number(f.typ) ? g_tel._Q_Width[i] : static_cast<uint16_t>(dl + (dl & 1));
    w[i] = Where{true, ofs, width, f.opt == 1};
    ofs = static_cast<uint16_t>(ofs + width);
  }
}

// A VARSTRUCT already in the device's order: its used bytes escaped.
DwuResult varstruct_text(const uint8_t* src, uint16_t n, uint8_t* dst, uint16_t cap, uint16_t* made) {
  *made = 0;
  const DwuResult ok = RET_OK, full = DWU_E_MSGFULL;
  if (n < 4) return PCtxtconv(src, n, dst, cap, made, 1) ? ok : full;
  if (inmo_get16(src + 2, dwu_run.inmo) > 5) return DWU_E_VARTYP;
  uint32_t used = 2u + inmo_get16(src, dwu_run.inmo);
  if (used > n) used = n;
  return PCtxtconv(src, static_cast<uint16_t>(used), dst, cap, made, 1) ? ok : full;
}

// One record (len bytes in the file's form, or in the telegram form when tel) as the data
// telegram of a send in the send buffer of m. Returns the level.
uint16_t pack_text(const uint8_t* rec, uint16_t len, const Where* where, bool tel, TCPMSG* m, uint16_t headVersion,
                   int filterMode, std::string* listing = nullptr) {
  std::memset(m->s_buff, 0, sizeof m->s_buff);
  m->s_widx = 0;
  m->trace_start = 0;
  m->s_secret = m->s_secretlen = 0;
  TextOut o{m};
  char head[16];
  std::snprintf(head, sizeof head, "%-6.6s", g_tel.table);
  o.put(head, 6);
  o.esc();
  std::snprintf(head, sizeof head, "%c%02d", g_tel.letter, g_tel.scale % 100);
  o.str(head);
  o.esc();
  uint16_t level = 0, nkeys = 0;
  int32_t keys[3] = {0, 0, 0};
  for (uint16_t i = 0; i < g_tel._Q_Feldanz && !o.full; ++i) {
    const TabField& fd = g_tel._Q_Feld[i];
    const Where& w = where[i];
    if (!tel_number(fd.typ) && !is_text(fd.typ)) return fail(EDV_ATRTYP, 4);
    if (!w.present || !w.opt) continue;
    dwu_debug(9, "PCread: Attribut %4.4s definiert \n", fd.sym);
    uint16_t tw = g_tel._Q_Width[i];
    uint16_t dl = fd.len < 0 ? 0 : static_cast<uint16_t>(fd.len);
    bool whole = w.ofs + w.width <= len;
    o.put(fd.sym, 4);
    if (tel_number(fd.typ)) {
      int64_t v = !whole ? 0 : tel ? get_tel(rec + w.ofs, tw) : get_file(rec + w.ofs, w.width);
      char t[32];
      if (tw == 8) {
        l64 x = l64_make(v);
        l64_ltoa(&x, t);
      } else {
        int32_t v32 = static_cast<int32_t>(v);
        uint16_t lv = dwu_filter(&v32, i, tw, filterMode);
        if (lv > level) level = lv;
        if (fd.key == 1 && nkeys < 3) keys[nkeys++] = v32;
        add_listing(listing, fd, tw, v32);
        if (tw == 4)
          std::snprintf(t, sizeof t, fd.typ == TF_INTBFHX ? "%lu" : "%ld",
                        fd.typ == TF_INTBFHX ? static_cast<long>(static_cast<uint32_t>(v32)) : static_cast<long>(v32));
        else if (fd.typ == TF_INTBFHX)
          std::snprintf(t, sizeof t, "%hu", static_cast<unsigned short>(v32));
        else
          std::snprintf(t, sizeof t, "%hd", static_cast<short>(v32));
      }
      o.str(t);
      o.esc();
      continue;
    }
    uint16_t n = dl < w.width ? dl : w.width;
    if (w.ofs >= len) n = 0;
    else if (w.ofs + n > len) n = static_cast<uint16_t>(len - w.ofs);
    const uint8_t* src = rec + w.ofs;
    uint8_t text[TCP_BUFSIZE];
    uint16_t cap = static_cast<uint16_t>(TCP_BUFSIZE - 1 - m->s_widx), made = 0;
    bool ok = true;
    if (fd.typ == TF_VARSTRUCT) {
      DwuResult e = RET_OK;
      if (n) e = tel ? varstruct_text(src, n, text, cap, &made) : dwu_lsvvst(src, n, text, cap, &made, 1);
      if (e != RET_OK) {
        dwu_debug(1, "PCread: VARSTRUCT error: ATTSYM = %4.4s \n", fd.sym);
        return fail(static_cast<uint16_t>(e), 4);
      }
    } else if (fd.typ == TF_VARDATA) {
      uint16_t count = n >= 2 ? inmo_get16(src, dwu_run.inmo) : 0;
      if (count > n - (n >= 2 ? 2 : n) || count + 2 > dl) {
        dwu_debug(1, "PCread: VARDATA error: ATTSYM = %4.4s \n", fd.sym);
        return fail(DWU_E_VARDATA, 3);
      }
      ok = PCtxtconv(src + 2, count, text, cap, &made, 1);
    } else {
      uint8_t val[REC_MAXLEN];
      if (is_eco1(fd) && !tel) PCeco1(headVersion, src, val, n, 1);
      else std::memcpy(val, src, n);
      uint16_t used = static_cast<uint16_t>(strnlen(reinterpret_cast<const char*>(val), n));
      ok = PCtxtconv(val, used, text, cap, &made, 1);
      if (!ok) dwu_debug(1, "PCread: VARSTR error: ATTSYM = %4.4s \n", fd.sym);
    }
    if (!ok) return fail(DWU_E_MSGFULL, 4);
    o.put(text, made);
    o.esc();
  }
  std::snprintf(head, sizeof head, "BLK %u", static_cast<unsigned>(g_tel._ablk + 1));
  o.str(head);
  o.esc();
  if (o.full) {
    std::memset(m->s_buff, 0, sizeof m->s_buff);
    m->s_widx = 0;
    return fail(DWU_E_MSGFULL, 4);
  }
  g_tel._datlen = m->s_widx;
  ++g_tel._arec;  // counted from the records of this pass, so that a resumed send ends
  dwu_debug(2, "maxrec=%d ablk=%d arec=%d key1=%d key2=%d key3=%d\n", static_cast<int>(g_tel._maxrec),
            g_tel._ablk, static_cast<int>(g_tel._arec), keys[0], keys[1], keys[2]);
  return level;
}

// The current block of m as one record in rec (the file's form, or the telegram form when
// tel); *out gets its length. 1 with 25100 for a waiting frame, else the level.
uint16_t unpack_text(TCPMSG* m, const Where* where, bool tel, uint16_t headVersion, uint8_t* rec, uint16_t* out) {
  *out = 0;
  dwu_debug(9, "PCwrite: read loop\n");
  TcpDataField fields[TAB_MAX_FIELDS];
  for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i) std::memcpy(fields[i].sym, g_tel._Q_Feld[i].sym, 4);
  TCPReadData(m, fields, g_tel._Q_Feldanz);
  if (g_tel._E_level == 1 && g_tel._Q_Nummer == TCP_E_NOFIELD) {
    dwu_debug(9, "PCwrite: dummy frame #:%d\n", ++g_tel._dummies);
    if (dwu_run.loze > 0) {
      elog_from_tel();
      if (dwu_run.loze >= 2) elog_settext("Waiting for data ...");
      elog_show();
    }
    return 1;
  }
  std::memset(rec, 0, REC_MAXLEN + 2);
  uint16_t produced = 0, lastOfs = 0;
  bool lastText = false;
  for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i) {
    const TabField& fd = g_tel._Q_Feld[i];
    const Where& w = where[i];
    if (!tel_number(fd.typ) && !is_text(fd.typ)) return fail(EDV_ATRTYP, 4);
    if (!w.present || w.ofs + w.width > REC_MAXLEN) continue;
    uint16_t dl = fd.len < 0 ? 0 : static_cast<uint16_t>(fd.len);
    uint16_t tw = g_tel._Q_Width[i];
    const TcpDataField& d = fields[i];
    if (fd.opt == 1 && d.present) {
      std::string t = value_text(m, d);
      if (tel_number(fd.typ)) {
        int64_t v = 0;
        if (tw == 8) {
          dwu_debug(9, "PCwrite: INT64: tel->TCPMSG.r_ridx=%hu\n", m->r_ridx);
          l64 x;
          if (l64_atol(t.c_str(), &x) == 0) v = l64_value(x);
        } else {
          dwu_debug(9, tw == 4 ? "PCwrite: LONG: tel->TCPMSG.r_ridx=%hu\n" : "PCwrite: SHORT: tel->TCPMSG.r_ridx=%hu\n",
                    m->r_ridx);
          v = std::strtoll(t.c_str(), nullptr, 10);
          if (tw == 4) v = fd.typ == TF_INTBFHX ? static_cast<int32_t>(static_cast<uint32_t>(v)) : static_cast<int32_t>(v);
          else v = fd.typ == TF_INTBFHX ? static_cast<int16_t>(static_cast<uint16_t>(v)) : static_cast<int16_t>(v);
        }
        if (tel) put_tel(rec + w.ofs, tw, v);
        else put_file(rec + w.ofs, w.width, v);
      } else {
        uint16_t n = dl < w.width ? dl : w.width;
        const uint8_t* src = m->r_buff + d.ofs;
        uint16_t made = 0;
        if (fd.typ == TF_VARSTRUCT) {
          dwu_debug(9, "PCwrite: VARSTRUCT: tel->TCPMSG.r_ridx=%hu\n", m->r_ridx);
          DwuResult e = RET_OK;
          if (tel) {
            if (!PCtxtconv(src, d.len, rec + w.ofs, n, &made, 2)) e = DWU_E_MSGFULL;
            else if (made >= 4 && inmo_get16(rec + w.ofs + 2, dwu_run.inmo) > 5) e = DWU_E_VARTYP;
          } else {
            e = dwu_lsvvst(src, d.len, rec + w.ofs, n, &made, 2);
          }
          if (e != RET_OK) return fail(e == DWU_E_VARTYP ? DWU_E_VARTYP : DWU_E_VARDATA, e == DWU_E_VARTYP ? 4 : 3);
        } else if (fd.typ == TF_VARDATA) {
          dwu_debug(9, "PCwrite: VARDATA: tel->TCPMSG.r_ridx=%hu\n", m->r_ridx);
          if (n < 2 || !PCtxtconv(src, d.len, rec + w.ofs + 2, static_cast<uint16_t>(n - 2), &made, 2))
            return fail(DWU_E_VARDATA, 3);
          inmo_put16(rec + w.ofs, made, dwu_run.inmo);
        } else {
          dwu_debug(9, fd.typ == TF_VARSTR ? "PCwrite: VARSTR: tel->TCPMSG.r_ridx=%hu\n"
                                           : "PCwrite: STR: tel->TCPMSG.r_ridx=%hu\n", m->r_ridx);
          uint8_t val[REC_MAXLEN] = {};
          if (!PCtxtconv(src, d.len, val, n, &made, 2)) return fail(DWU_E_VARDATA, 3);
          if (is_eco1(fd) && !tel) PCeco1(headVersion, val, rec + w.ofs, n, 2);
          else std::memcpy(rec + w.ofs, val, n);
        }
      }
    }
    if (w.ofs + w.width > produced) {
      produced = static_cast<uint16_t>(w.ofs + w.width);
      lastText = fd.typ == TF_STRING || fd.typ == TF_VARSTR;
      lastOfs = w.ofs;
    }
  }
  uint16_t len = 0;
  for (uint16_t i = 0; i < g_tel._Q_Feldanz; ++i)
    if (where[i].present && where[i].ofs + where[i].width > len) len = static_cast<uint16_t>(where[i].ofs + where[i].width);
  if (len > REC_MAXLEN - 1) return fail(EDV_BLKLEN, 4);
  // A memory buffer holds whole telegram-form records; a file's last text may end early.
  if (dwu_run.tco && !tel) {
    len = produced;
    if (lastText) {
      uint16_t room = static_cast<uint16_t>(produced - lastOfs);
      uint16_t used = static_cast<uint16_t>(strnlen(reinterpret_cast<const char*>(rec + lastOfs), room));
      len = static_cast<uint16_t>(lastOfs + (used < room ? used + 1 : room));
    }
  }
  *out = len;
  return 0;
}

void count_stored() {
  g_tel._recblk = 1;
  ++g_tel._arec;
  dwu_debug(2, "maxrec=%d ablk=%d arec=%d key1=%d key2=%d key3=%d\n", static_cast<int>(g_tel._maxrec),
            g_tel._ablk, static_cast<int>(g_tel._arec), 0, 0, 0);
}

}  // namespace

uint16_t PCread(FILE* f, uint16_t reclen, TCPMSG* m, const FieldBlockList* list, bool differs,
                uint16_t headVersion, int mode, int filterMode) {
  g_tel._Q_Nummer = 0;
  g_tel._recblk = 1;
  Where where[TAB_MAX_FIELDS];
  if (!place(where, list, differs, headVersion)) return fail(EDV_ATRTYP, 4);
  bool header = headVersion == 200 || headVersion == 250;
  uint8_t rec[REC_MAXLEN + 2];
  uint16_t len = 0;
  int r = read_record(f, reclen, header, rec, &len);
  if (r != 0) {
    dwu_datclose();
    return r == 1 ? fail(DWU_E_EOFDATA, 3) : fail(EDV_BLKLEN, 3);
  }
  std::string listing;
  if (mode == 3) listing = std::string(g_cmdpar.parf) + "( ";
  uint16_t level = pack_text(rec, len, where, false, m, headVersion, filterMode, mode == 3 ? &listing : nullptr);
  if (mode == 3 && level < 2 && g_tel.letter != 'S' && g_tel.letter != 'R') elog_text((listing + " )").c_str());
  return level;
}

uint16_t PCreadmem(const uint8_t* rec, uint16_t len, TCPMSG* m, int filterMode) {
  g_tel._Q_Nummer = 0;
  g_tel._recblk = 1;
  Where where[TAB_MAX_FIELDS];
  place_tel(where);
  return pack_text(rec, len, where, true, m, 0, filterMode);
}

uint16_t PCwrite(FILE* f, uint16_t reclen, TCPMSG* m, const FieldBlockList* list, bool differs,
                 uint16_t headVersion) {
  g_tel._Q_Nummer = 0;
  (void)reclen;
  Where where[TAB_MAX_FIELDS];
  if (!place(where, list, differs, headVersion)) return fail(EDV_ATRTYP, 4);
  uint8_t rec[REC_MAXLEN + 2];
  uint16_t out = 0;
  if (uint16_t lv = unpack_text(m, where, false, headVersion, rec, &out)) return lv;
  bool header = headVersion == 200 || headVersion == 250;
  if (uint16_t lv = store_record(f, rec, out, header)) return lv;
  count_stored();
  return 0;
}

uint16_t PCwritemem(TCPMSG* m, uint8_t* buf, uint32_t cap, uint32_t* used) {
  g_tel._Q_Nummer = 0;
  Where where[TAB_MAX_FIELDS];
  place_tel(where);
  uint8_t rec[REC_MAXLEN + 2];
  uint16_t out = 0;
  if (uint16_t lv = unpack_text(m, where, true, 0, rec, &out)) return lv;
  if (!buf || *used + out > cap) return fail(DWU_E_MEMFULL, 3);
  std::memcpy(buf + *used, rec, out);
  *used += out;
  count_stored();
  return 0;
}
