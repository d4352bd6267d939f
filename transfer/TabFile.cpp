#include "transfer/TabFile.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <unistd.h>

#include "platform/ByteOrder.h"
#include "platform/File.h"


int tf_error = 0;

namespace {

constexpr uint32_t TF_F_APPENDED = 64;  // current record appended, not yet written
char g_texttag[5];

int fail(int code) {
  tf_error = code;
  return -1;
}

// Positioned reads and writes on the file's descriptor: no stdio buffer to keep in step.
size_t read_some(FILE* f, long ofs, uint8_t* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fileno(f), buf + done, n - done, ofs + static_cast<long>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

bool read_at(FILE* f, long ofs, uint8_t* buf, size_t n) { return read_some(f, ofs, buf, n) == n; }

bool write_at(FILE* f, long ofs, const uint8_t* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fileno(f), buf + done, n - done, ofs + static_cast<long>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

// Writes the entries the index file does not hold yet.
bool index_sync(TabHandle* h) {
  size_t from = h->entrieswritten, n = h->entries.size();
  if (from >= n) return true;
  std::vector<uint8_t> b((n - from) * 4);
  for (size_t k = from; k < n; ++k) plat::PutLe32(b.data() + (k - from) * 4, h->entries[k]);
  if (!write_at(h->index, static_cast<long>(from) * 4, b.data(), b.size())) return false;
  h->entrieswritten = static_cast<uint32_t>(n);
  return true;
}

bool index_put(TabHandle* h, uint32_t k, uint32_t ofs) {
  if (h->entries.size() < k) h->entries.resize(k);
  h->entries[k - 1] = ofs;
  if (k <= h->entrieswritten) h->entrieswritten = k - 1;
  return h->entries.size() - h->entrieswritten < 4096 || index_sync(h);
}

bool index_get(TabHandle* h, uint32_t k, uint32_t* ofs) {
  if (k == 0 || k > h->entries.size()) return false;
  *ofs = h->entries[k - 1];
  return true;
}

bool is_text(uint8_t t) { return t == TF_STRING || t == TF_VARSTR; }
bool is_var(uint8_t t) { return t == TF_VARDATA || t == TF_VARSTRUCT; }
// The library has no calls for INTBFDB fields (tf_fieldtype gives 106): no number here.
bool served_number(uint8_t t) { return tf_isnumber(t) && t != TF_INTBFDB; }

uint16_t width_of(const TabHandle* h, size_t i) { return tab_width(tf_desctype(h->desc[i]), h->desc[i].len); }
uint8_t* field_ptr(TabHandle* h, size_t i) { return h->image.data() + 2 + h->offset[i]; }
bool is_last(const TabHandle* h, size_t i) { return i + 1 == h->desc.size(); }

void derive_limits(TabDesc& d) {
  uint8_t t = tf_desctype(d);
  if (t == TF_INTBFDB || t == TF_INTBFHX) {
    if (d.len == 0) d.len = d.max.low <= 16 ? 4 : 9;
    return;
  }
  if (t == TF_INTBFEX) {
    if (d.len == 0) d.len = d.max.low < 32768 ? 4 : 9;
    return;
  }
  if (l64_value(d.min) != 0 || l64_value(d.max) != 0) return;
  if (t == TF_STRING || t == TF_VARSTR || t == TF_VARDATA) {
    d.max = l64_make(d.len);
  } else if (t == TF_GEWICHT || t == TF_GELD || t == TF_INTEGER) {
    if (d.len <= 4) {
      d.min = l64_make(-32768);
      d.max = l64_make(32767);
    } else if (d.len <= 9) {
      d.min = l64_make(INT32_MIN);
      d.max = l64_make(INT32_MAX);
    } else {
      d.min = l64_make(INT64_MIN);
      d.max = l64_make(INT64_MAX);
    }
  }
}

}  // namespace

uint16_t tf_fieldofs(const TabHandle* h, size_t i) {
  uint32_t ofs = 0;
  for (size_t k = 0; k < i && k < h->desc.size(); ++k) ofs += width_of(h, k);
  return ofs > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(ofs);
}

void tf_newrec(TabHandle* h) {
  std::fill(h->image.begin(), h->image.end(), 0);
  uint16_t len = h->imagesize;
  if (!h->desc.empty()) {
    const TabDesc& d = h->desc.back();
    uint8_t t = tf_desctype(d);
    uint16_t w = width_of(h, h->desc.size() - 1);
    if (!tf_descopt(d) && (is_text(t) || t == TF_VARDATA)) {
      uint16_t keep = is_text(t) ? 1 : 2;
      if (w > keep) len = static_cast<uint16_t>(len - (w - keep));
    }
  }
  plat::PutLe16(h->image.data(), len);
  off_t end = ::lseek(fileno(h->data), 0, SEEK_END);
  h->recofs = end < 0 ? 0 : static_cast<uint32_t>(end);
  h->filelen = 0;
}

int tf_readrec(TabHandle* h, int32_t n) {
  if (h->reccount == 0) {
    tf_newrec(h);
    h->flags |= TF_F_BOF | TF_F_EOF;
    h->recno = 1;
    return 0;
  }
  if (n > static_cast<int32_t>(h->reccount)) {
    h->flags = (h->flags & ~TF_F_BOF) | TF_F_EOF;
    tf_newrec(h);
    h->recno = static_cast<int32_t>(h->reccount) + 1;
    return 0;
  }
  uint32_t setflags = 0;
  if (n <= 0) {
    n = 1;
    setflags = TF_F_BOF;
  }
  while (h->indexcount < static_cast<uint32_t>(n)) {
    uint32_t ofs;
    uint8_t lw[2];
    if (!index_get(h, h->indexcount, &ofs)) return fail(TF_E_INDEX);
    uint16_t len;
    if (h->recno == static_cast<int32_t>(h->indexcount) && h->filelen >= 2 && h->recofs == ofs) {
      len = h->filelen;  // walking on: the current record's length is known
    } else {
      // A length word below 2 would never move on: the chain of records is broken.
      if (!read_at(h->data, ofs, lw, 2) || plat::GetLe16(lw) < 2) return fail(TF_E_READ);
      len = plat::GetLe16(lw);
    }
    if (!index_put(h, h->indexcount + 1, ofs + len)) return fail(TF_E_INDEX);
    ++h->indexcount;
  }
  uint32_t ofs;
  if (!index_get(h, static_cast<uint32_t>(n), &ofs)) return fail(TF_E_INDEX);
  uint8_t* buf = h->scratch.data();
  size_t got = read_some(h->data, ofs, buf, h->imagesize);
  if (got < 2 || plat::GetLe16(buf) < 2) return fail(TF_E_READ);
  // Bytes past the record's own length belong to the next record: keep them out.
  size_t own = plat::GetLe16(buf);
  if (own > got) return fail(TF_E_READ);  // record cut short by the end of the file
  h->filelen = static_cast<uint16_t>(own);
  if (own > h->imagesize) own = h->imagesize;
  std::memcpy(h->image.data(), buf, own);
  std::fill(h->image.begin() + static_cast<long>(own), h->image.end(), 0);
  h->flags &= ~(TF_F_BOF | TF_F_EOF);
  h->flags |= setflags;
  h->recno = n;
  h->recofs = ofs;
  return 0;
}

namespace {

bool write_descriptors(TabHandle* h) {
  size_t ds = tab_descsize(h->headsize);
  std::vector<uint8_t> buf;
  try {
    buf.assign(ds * h->desc.size(), 0);
  } catch (const std::bad_alloc&) {
    tf_error = TF_E_MEMORY;
    return false;
  }
  for (size_t i = 0; i < h->desc.size(); ++i) {
    const TabDesc& d = h->desc[i];
    TabField f;
    std::memcpy(f.sym, d.sym, 4);
    f.len = d.len;
    f.min = d.min;
    f.max = d.max;
    f.typ = tf_desctype(d);
    f.key = tf_desckey(d) ? 1 : 0;
    f.opt = tf_descopt(d) ? 1 : 0;
    f.flag4 = (d.typeword & 0x200) ? 1 : 0;
    tab_desc_write(buf.data() + i * ds, f, h->headsize);
  }
  if (!write_at(h->data, h->descofs, buf.data(), buf.size())) {
    tf_error = TF_E_OPEN;
    return false;
  }
  return true;
}

TabHandle* open_table(const char* path) {
  FILE* data = std::fopen(path, "r+b");
  if (!data) {
    tf_error = TF_E_OPEN;
    return nullptr;
  }
  uint8_t sw[2];
  if (std::fread(sw, 1, 2, data) != 2) {
    std::fclose(data);
    tf_error = TF_E_READ;
    return nullptr;
  }
  uint16_t size = plat::GetLe16(sw);
  std::string iname = tab_indexname(path);
  FILE* index = std::fopen(iname.c_str(), "w+b");
  if (!index) {
    std::fclose(data);
    tf_error = TF_E_INDEX;
    return nullptr;
  }
  auto give_up = [&](int code) -> TabHandle* {
    std::fclose(data);
    std::fclose(index);
    tf_error = code;
    return nullptr;
  };
  uint8_t first[4];
  plat::PutLe32(first, size);
  if (!write_at(index, 0, first, 4)) return give_up(TF_E_INDEX);
  if (tab_descsize(size) == 0) return give_up(TF_E_HEADSIZE);
  std::vector<uint8_t> hb(size);
  TabHead head;
  if (!read_at(data, 0, hb.data(), size) || !tab_head_read(hb.data(), size, head)) return give_up(TF_E_READ);
  TabHandle* h = new (std::nothrow) TabHandle;
  if (!h) return give_up(TF_E_MEMORY);
  try {
    h->desc.reserve(head.fields.size());
    for (const TabField& f : head.fields) {
      TabDesc d;
      std::memcpy(d.sym, f.sym, 4);
      d.len = f.len;
      d.min = f.min;
      d.max = f.max;
      d.typeword = (static_cast<uint32_t>(f.typ & 0xF) << 12) | (f.key ? 0x800u : 0u) |
                   (f.opt ? 0x400u : 0u) | (f.flag4 ? 0x200u : 0u);
      derive_limits(d);
      h->desc.push_back(d);
    }
    for (size_t i = 0; i < h->desc.size(); ++i) h->offset.push_back(tf_fieldofs(h, i));
    // Every field must lie inside the record, else field access would leave the image.
    if (tf_fieldofs(h, h->desc.size()) > head.blklen || head.blklen > 65000) {
      delete h;
      return give_up(TF_E_READ);
    }
    h->image.assign(head.blklen + 3u, 0);
    h->scratch.assign(head.blklen + 2u, 0);
  } catch (const std::bad_alloc&) {
    delete h;
    return give_up(TF_E_MEMORY);
  }
  h->devversion = head.dev.version;
  h->devrevision = head.dev.revision;
  std::memcpy(h->progno, head.dev.progno, 12);
  h->progno[11] = '\0';
  h->creatorversion = head.creator.version;
  h->creatorrevision = head.creator.revision;
  h->scale = head.scale;
  h->headsize = size;
  h->imagesize = static_cast<uint16_t>(head.blklen + 2);
  h->fieldcount = static_cast<uint16_t>(h->desc.size());
  h->reccount = head.blkanz;
  h->data = data;
  h->index = index;
  h->indexcount = 1;
  h->entries.assign(1, size);
  h->entrieswritten = 1;
  h->countofs = static_cast<uint32_t>(tab_countofs(size));
  h->indexname = iname;
  h->magic = TF_MAGIC_OPEN;
  h->flags = TF_F_DELINDEX;
  std::memcpy(g_texttag, head.creator.text, 4);
  g_texttag[4] = '\0';
  if (tf_readrec(h, 1) != 0) {
    int code = tf_error;
    std::fclose(data);
    std::fclose(index);
    h->magic = TF_MAGIC_CLOSED;
    delete h;
    tf_error = code;
    return nullptr;
  }
  return h;
}

// Checks the handle and the symbol; the descriptor index or -1.
int find_checked(TabHandle* h, const char* sym) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  return tf_find(h, sym);
}

// A put needs a record: past the last one without tf_append there is none.
bool can_put(TabHandle* h) {
  if ((h->flags & TF_F_EOF) && !(h->flags & TF_F_APPENDED)) {
    tf_error = TF_E_EMPTY;
    return false;
  }
  return true;
}

void put_number(uint8_t* p, uint16_t w, int64_t v) {
  if (w == 2) {
    plat::PutLe16(p, static_cast<uint16_t>(v));
  } else if (w == 4) {
    plat::PutLe32(p, static_cast<uint32_t>(v));
  } else if (w == 8) {
    l64_put_file(p, l64_make(v));
  }
}

int64_t get_number(const uint8_t* p, uint16_t w) {
  if (w == 2) return static_cast<int16_t>(plat::GetLe16(p));
  if (w == 4) return static_cast<int32_t>(plat::GetLe32(p));
  if (w == 8) return l64_value(l64_get_file(p));
  return 0;
}

int copy_text(TabHandle* h, const char* sym, char* out, size_t cap, bool trim) {
  int i = find_checked(h, sym);
  if (i < 0) return -1;
  if (!is_text(tf_desctype(h->desc[i]))) return fail(TF_E_TYPEMISMATCH);
  if (!out || cap == 0) return fail(TF_E_WIDTH);
  const uint8_t* p = field_ptr(h, i);
  size_t w = width_of(h, i);
  size_t n = 0;
  while (n < w && p[n] != 0) ++n;  // a text of the full length has no NUL
  if (trim)
    while (n > 0 && p[n - 1] == ' ') --n;
  bool fits = n <= cap - 1;
  if (!fits) n = cap - 1;
  std::memcpy(out, p, n);
  out[n] = '\0';
  return fits ? 0 : fail(TF_E_WIDTH);
}

int var_count_check(TabHandle* h, int i, uint16_t* count) {
  const uint8_t* p = field_ptr(h, i);
  uint16_t w = width_of(h, i);
  if (w < 2) return fail(TF_E_WIDTH);
  uint16_t c = tf_desctype(h->desc[i]) == TF_VARDATA ? plat::GetBe16(p) : plat::GetLe16(p);
  if (c > w - 2) return fail(TF_E_WIDTH);  // damaged count: it would read past the field
  *count = c;
  return 0;
}

}  // namespace

bool tf_valid(TabHandle* h) { return h && h->magic == TF_MAGIC_OPEN; }

bool tf_isnumber(uint8_t typ) {
  switch (typ) {
    case TF_DATUM: case TF_GEWICHT: case TF_GELD: case TF_INTEGER: case TF_INTBFDB: case TF_INTBFEX: case TF_INTBFHX:
      return true;
    default: return false;
  }
}

int tf_findany(TabHandle* h, const char* sym) {
  if (sym) {
    char key[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4 && sym[k] != '\0'; ++k) key[k] = sym[k];
    for (size_t i = 0; i < h->desc.size(); ++i)
      if (std::memcmp(h->desc[i].sym, key, 4) == 0) return static_cast<int>(i);
  }
  return fail(TF_E_SYMBOL);
}

int tf_find(TabHandle* h, const char* sym) {
  int i = tf_findany(h, sym);
  if (i >= 0 && !tf_descopt(h->desc[i])) return fail(TF_E_SYMBOL);
  return i;
}

TabHandle* tf_open(const char* path) { return open_table(path); }

TabHandle* tf_openx(const char* path, int /*rebuild*/, int deleteAtClose) {
  // The index is always built fresh: an index left by another run may not match the file.
  TabHandle* h = open_table(path);
  if (h && !deleteAtClose) h->flags &= ~TF_F_DELINDEX;
  return h;
}

const char* tf_texttag(TabHandle* h) {
  if (!tf_valid(h)) {
    tf_error = TF_E_HANDLE;
    return nullptr;
  }
  return g_texttag;
}

int tf_flush(TabHandle* h) {
  if (h->flags & TF_F_RECCHANGED) {
    // Never more than the image holds, whatever the length word says.
    size_t n = plat::GetLe16(h->image.data());
    if (n > h->imagesize) n = h->imagesize;
    if (!write_at(h->data, h->recofs, h->image.data(), n)) return fail(TF_E_OPEN);
    h->filelen = static_cast<uint16_t>(n);
  }
  if (h->flags & TF_F_COUNTCHANGED) {
    uint8_t b[4];
    plat::PutLe32(b, h->reccount);
    if (!write_at(h->data, h->countofs, b, 4)) return fail(TF_E_OPEN);
    h->flags &= ~TF_F_COUNTCHANGED;
  }
  if (h->flags & TF_F_DESCCHANGED) {
    if (!write_descriptors(h)) return -1;
    h->flags &= ~TF_F_DESCCHANGED;
  }
  h->flags &= ~(TF_F_RECCHANGED | TF_F_APPENDED);
  return 0;
}

int tf_close(TabHandle* h) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  int r = tf_flush(h);
  if (!index_sync(h)) r = fail(TF_E_INDEX);
  if (std::fclose(h->data) != 0) r = fail(TF_E_OPEN);
  std::fclose(h->index);
  if (h->flags & TF_F_DELINDEX) std::remove(h->indexname.c_str());
  h->magic = TF_MAGIC_CLOSED;
  delete h;
  return r;
}

int tf_reindex(TabHandle* h) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  if (tf_flush(h) != 0) return -1;
  int32_t cur = h->recno;
  bool eof = (h->flags & TF_F_EOF) != 0;
  FILE* idx = std::freopen(h->indexname.c_str(), "w+b", h->index);
  if (!idx) {
    h->index = std::fopen(h->indexname.c_str(), "w+b");
    if (!h->index) return fail(TF_E_INDEX);
  } else {
    h->index = idx;
  }
  h->indexcount = 0;
  h->entries.clear();
  h->entrieswritten = 0;
  if (!index_put(h, 1, h->headsize)) return fail(TF_E_INDEX);
  h->indexcount = 1;
  if (tf_readrec(h, static_cast<int32_t>(h->reccount)) != 0) return -1;  // walks every record
  return tf_readrec(h, eof ? static_cast<int32_t>(h->reccount) + 1 : cur);
}

int tf_sync(TabHandle* h) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  if (tf_flush(h) != 0) return -1;
  if (!index_sync(h)) return fail(TF_E_INDEX);
  std::fflush(h->data);
  std::fflush(h->index);
  return 0;
}

int tf_truncate(const char* path) {
  FILE* f = std::fopen(path, "r+b");
  if (!f) return fail(TF_E_OPEN);
  uint8_t sw[2];
  if (std::fread(sw, 1, 2, f) != 2) {
    std::fclose(f);
    return fail(TF_E_HEADSIZE);
  }
  uint16_t size = plat::GetLe16(sw);
  if (tab_descsize(size) == 0) {
    std::fclose(f);
    return fail(TF_E_HEADSIZE);
  }
  std::vector<uint8_t> hb(size);
  if (!read_at(f, 0, hb.data(), size)) {
    std::fclose(f);
    return fail(TF_E_HEADSIZE);
  }
  std::fclose(f);
  plat::PutLe32(hb.data() + tab_countofs(size), 0);
  // Header alone, written beside under a name of its own and renamed, so a failure leaves
  // the old table whole and no file of the user's is touched.
  if (!plat::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(hb.data()), size)))
    return fail(TF_E_OPEN);
  std::remove(tab_indexname(path).c_str());
  return 0;
}

int tf_goto(TabHandle* h, int32_t n) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  if (tf_flush(h) != 0) return -1;
  if (n == -1) n = 1;
  else if (n == -2) n = static_cast<int32_t>(h->reccount);
  return tf_readrec(h, n);
}

int tf_skip(TabHandle* h, int32_t delta) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  if (tf_flush(h) != 0) return -1;
  if ((h->flags & TF_F_EOF) && delta == -1) return tf_readrec(h, static_cast<int32_t>(h->reccount));
  return tf_readrec(h, h->recno + delta);
}

int32_t tf_reccount(TabHandle* h) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  return static_cast<int32_t>(h->reccount);
}

int32_t tf_recno(TabHandle* h) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  return h->recno;
}

int tf_isbof(TabHandle* h) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  return (h->flags & TF_F_BOF) ? 1 : 0;
}

int tf_iseof(TabHandle* h) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  return (h->flags & TF_F_EOF) ? 1 : 0;
}

int tf_append(TabHandle* h) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  if (tf_flush(h) != 0) return -1;
  tf_newrec(h);
  ++h->reccount;
  h->recno = static_cast<int32_t>(h->reccount);
  h->flags &= ~(TF_F_BOF | TF_F_EOF);
  h->flags |= TF_F_RECCHANGED | TF_F_COUNTCHANGED | TF_F_APPENDED;
  return 0;
}

int tf_discard(TabHandle* h, int reload) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  if (h->flags & TF_F_APPENDED) {
    // The record is counted already, so it stays marked and is written, empty.
    if (reload) tf_newrec(h);
    return 0;
  }
  if (h->reccount == 0 || (h->flags & TF_F_EOF)) return 0;
  h->flags &= ~TF_F_RECCHANGED;
  return reload ? tf_readrec(h, h->recno) : 0;
}

int tf_gettext(TabHandle* h, const char* sym, char* out, size_t cap) { return copy_text(h, sym, out, cap, true); }
int tf_getraw(TabHandle* h, const char* sym, char* out, size_t cap) { return copy_text(h, sym, out, cap, false); }

int tf_getshort(TabHandle* h, const char* sym, int16_t* out) {
  int i = find_checked(h, sym);
  if (i < 0) return -1;
  uint8_t t = tf_desctype(h->desc[i]);
  if (!served_number(t)) return fail(TF_E_TYPEMISMATCH);
  if (t == TF_DATUM || width_of(h, i) != 2) return fail(TF_E_WIDTH);
  *out = static_cast<int16_t>(plat::GetLe16(field_ptr(h, i)));
  return 0;
}

int tf_getlong(TabHandle* h, const char* sym, int32_t* out) {
  int i = find_checked(h, sym);
  if (i < 0) return -1;
  if (!served_number(tf_desctype(h->desc[i]))) return fail(TF_E_TYPEMISMATCH);
  int64_t v = get_number(field_ptr(h, i), width_of(h, i));
  // An 8-byte field gives its value when it fits, never its high word.
  if (v < INT32_MIN || v > INT32_MAX) {
    if (tf_desctype(h->desc[i]) != TF_DATUM) return fail(TF_E_WIDTH);
  }
  *out = static_cast<int32_t>(v);
  return 0;
}

int tf_get64(TabHandle* h, const char* sym, l64* out) {
  int i = find_checked(h, sym);
  if (i < 0) return -1;
  if (!served_number(tf_desctype(h->desc[i]))) return fail(TF_E_TYPEMISMATCH);
  *out = l64_make(get_number(field_ptr(h, i), width_of(h, i)));
  return 0;
}

int tf_getvar(TabHandle* h, const char* sym, TabVar* out) {
  int i = find_checked(h, sym);
  if (i < 0) return -1;
  if (!is_var(tf_desctype(h->desc[i]))) return fail(TF_E_TYPEMISMATCH);
  uint16_t c;
  if (var_count_check(h, i, &c) != 0) return -1;
  out->count = static_cast<int16_t>(c);
  if (c > out->capacity || (c > 0 && !out->data)) return fail(TF_E_WIDTH);
  std::memcpy(out->data, field_ptr(h, i) + 2, c);
  return 0;
}

int tf_puttext(TabHandle* h, const char* sym, const char* text) {
  int i = find_checked(h, sym);
  if (i < 0) return -1;
  if (!is_text(tf_desctype(h->desc[i]))) return fail(TF_E_TYPEMISMATCH);
  if (!can_put(h)) return -1;
  uint16_t w = width_of(h, i);
  // The last field may end in the image's spare byte: its full length then has no NUL.
  size_t keep = is_last(h, i) ? w : (w > 0 ? w - 1u : 0u);
  size_t n = 0;
  while (text && n < keep && text[n] != '\0') ++n;
  while (n > 0 && text[n - 1] == ' ') --n;
  uint8_t* p = field_ptr(h, i);
  std::memset(p, 0, w);
  if (n) std::memcpy(p, text, n);
  h->flags |= TF_F_RECCHANGED;
  return 0;
}

int tf_putint(TabHandle* h, const char* sym, int16_t value) {
  int i = find_checked(h, sym);
  if (i < 0) return -1;
  if (!served_number(tf_desctype(h->desc[i]))) return fail(TF_E_TYPEMISMATCH);
  if (!can_put(h)) return -1;
  put_number(field_ptr(h, i), width_of(h, i), value);  // sign-extended into the width
  h->flags |= TF_F_RECCHANGED;
  return 0;
}

int tf_putlong(TabHandle* h, const char* sym, int32_t value) {
  int i = find_checked(h, sym);
  if (i < 0) return -1;
  if (!served_number(tf_desctype(h->desc[i]))) return fail(TF_E_TYPEMISMATCH);
  uint16_t w = width_of(h, i);
  if (w < 4) return fail(TF_E_WIDTH);
  if (!can_put(h)) return -1;
  put_number(field_ptr(h, i), w, value);
  h->flags |= TF_F_RECCHANGED;
  return 0;
}

int tf_put64(TabHandle* h, const char* sym, const l64* value) {
  int i = find_checked(h, sym);
  if (i < 0) return -1;
  uint8_t t = tf_desctype(h->desc[i]);
  if (!served_number(t)) return fail(TF_E_TYPEMISMATCH);
  uint16_t w = width_of(h, i);
  int64_t v = l64_value(*value);
  if (w < 4) return fail(TF_E_WIDTH);
  if (w == 4) {
    // A 4-byte field takes the value only when it fits, so nothing is silently cut.
    bool fits = t == TF_DATUM ? (v >= 0 && v <= UINT32_MAX) : (v >= INT32_MIN && v <= INT32_MAX);
    if (!fits) return fail(TF_E_WIDTH);
  }
  if (!can_put(h)) return -1;
  put_number(field_ptr(h, i), w, v);
  h->flags |= TF_F_RECCHANGED;
  return 0;
}

int tf_putvar(TabHandle* h, const char* sym, int16_t count, const uint8_t* data) {
  int i = find_checked(h, sym);
  if (i < 0) return -1;
  uint8_t t = tf_desctype(h->desc[i]);
  if (!is_var(t)) return fail(TF_E_TYPEMISMATCH);
  uint16_t w = width_of(h, i);
  if (w < 2) return fail(TF_E_WIDTH);
  if (!can_put(h)) return -1;
  size_t n = count < 0 ? 0 : static_cast<size_t>(count);
  if (n > w - 2u) n = w - 2u;  // the spare byte of the image is never written, so stop at the field
  if (!data) n = 0;
  uint8_t* p = field_ptr(h, i);
  std::memset(p, 0, w);
  if (t == TF_VARDATA) plat::PutBe16(p, static_cast<uint16_t>(n));
  else plat::PutLe16(p, static_cast<uint16_t>(n));
  if (n) std::memcpy(p + 2, data, n);
  h->flags |= TF_F_RECCHANGED;
  return 0;
}

int tf_getmany(TabHandle* h, const TabGetItem* items, size_t n) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  for (size_t k = 0; k < n; ++k) {
    const TabGetItem& it = items[k];
    int i = tf_find(h, it.sym);
    if (i < 0) return -1;
    uint8_t t = tf_desctype(h->desc[i]);
    int r;
    if (is_text(t)) {
      r = tf_gettext(h, it.sym, static_cast<char*>(it.addr), it.capacity);
    } else if (is_var(t)) {
      r = tf_getvar(h, it.sym, static_cast<TabVar*>(it.addr));
    } else if (served_number(t) && t != TF_DATUM && width_of(h, i) == 2) {
      r = tf_getshort(h, it.sym, static_cast<int16_t*>(it.addr));
    } else if (served_number(t)) {
      r = tf_getlong(h, it.sym, static_cast<int32_t*>(it.addr));
    } else {
      return fail(TF_E_TYPE);
    }
    if (r != 0) return -1;
  }
  return 0;
}

int tf_putmany(TabHandle* h, const TabPutItem* items, size_t n) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  for (size_t k = 0; k < n; ++k) {
    const TabPutItem& it = items[k];
    int i = tf_find(h, it.sym);
    if (i < 0) return -1;
    uint8_t t = tf_desctype(h->desc[i]);
    int r;
    if (is_text(t)) r = tf_puttext(h, it.sym, it.text);
    else if (is_var(t)) r = tf_putvar(h, it.sym, it.count, it.data);
    else if (served_number(t) && t != TF_DATUM && width_of(h, i) == 2) r = tf_putint(h, it.sym, static_cast<int16_t>(it.number));
    else if (served_number(t)) r = tf_putlong(h, it.sym, it.number);
    else return fail(TF_E_TYPE);
    if (r != 0) return -1;
  }
  return 0;
}
