// Field information and descriptions of the table-file library.
#include <cstdarg>
#include <cstring>
#include <string>

#include "platform/ByteOrder.h"
#include "transfer/TabFile.h"

namespace {

int fail(int code) {
  tf_error = code;
  return -1;
}

bool is_text(uint8_t t) { return t == TF_STRING || t == TF_VARSTR; }
bool is_var(uint8_t t) { return t == TF_VARDATA || t == TF_VARSTRUCT; }
bool is_plainnum(uint8_t t) { return t == TF_GEWICHT || t == TF_GELD || t == TF_INTEGER; }
// The numbers with a range and a decimal form; dates and the DB fields go their own way here.
bool is_num(uint8_t t) { return tf_isnumber(t) && t != TF_DATUM && t != TF_INTBFDB; }

// Descriptor of an open table's field, checked for handle and symbol.
const TabDesc* lookup(TabHandle* h, const char* sym, bool any, int* index = nullptr) {
  if (!tf_valid(h)) {
    tf_error = TF_E_HANDLE;
    return nullptr;
  }
  int i = any ? tf_findany(h, sym) : tf_find(h, sym);
  if (i < 0) return nullptr;
  if (index) *index = i;
  return &h->desc[i];
}

int valueclass(const TabDesc* d) {
  if (!d) return -1;
  uint8_t t = tf_desctype(*d);
  if (is_text(t)) return 1;
  if (t == TF_VARDATA) return 2;
  if (t == TF_VARSTRUCT) return 3;
  if (t == TF_DATUM) return 4;
  if (is_num(t)) return 5;
  return fail(TF_E_TYPE);
}

int maxchars(const TabDesc* d) {
  if (!d) return -1;
  uint8_t t = tf_desctype(*d);
  if (is_text(t)) return d->len - 1;
  if (t == TF_DATUM) return 10;
  if (is_num(t) || t == TF_INTBFDB) return d->len;
  if (is_var(t)) return d->len - 2;
  return fail(TF_E_TYPE);
}

int storekind(const TabDesc* d, int* count) {
  if (!d) return -1;
  uint8_t t = tf_desctype(*d);
  int w = tab_width(t, d->len);
  if (count) *count = 1;
  if (is_text(t)) {
    if (count) *count = d->len;
    return 3;
  }
  if (is_var(t)) {
    if (count) *count = d->len - 2;
    return 4;
  }
  if (t == TF_DATUM) return 2;
  if (is_num(t)) return w == 2 ? 1 : (w == 4 ? 2 : 5);
  return fail(TF_E_TYPE);
}

void appendf(std::string& s, const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n > 0) s.append(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}

std::string l64text(const l64& v) {
  char t[24];
  l64_ltoa(&v, t);
  return t;
}

void deliver(const std::string& s, char* buffer, size_t bufsize, size_t* size) {
  size_t n = 0;
  if (buffer && bufsize > 0) {
    n = s.size() < bufsize - 1 ? s.size() : bufsize - 1;
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
  }
  if (size) *size = n;
}

}  // namespace

const char* tf_typename(uint8_t typ) {
  static const char* const names[] = {"",        "STRING",  "VARSTR",  "DATUM",   "GEWICHT", "GELD",
                                      "INTEGER", "INTBFDB", "INTBFEX", "VARDATA", "INTBFHX", "VARSTRUCT"};
  return typ < sizeof names / sizeof names[0] ? names[typ] : "";
}

const TabDesc* tf_fielddesc(TabHandle* h, const char* sym) { return lookup(h, sym, true); }

int tf_hasfield(TabHandle* h, const char* sym) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  int e = tf_error;
  int i = tf_find(h, sym);
  tf_error = e;  // asking is not a failure
  return i >= 0 ? 1 : 0;
}

int tf_iskey(TabHandle* h, const char* sym) {
  const TabDesc* d = lookup(h, sym, true);
  return d ? (tf_desckey(*d) ? 1 : 0) : -1;
}

int tf_isoptional(TabHandle* h, const char* sym) {
  const TabDesc* d = lookup(h, sym, true);
  return d ? (tf_descopt(*d) ? 1 : 0) : -1;
}

int tf_setoptional(TabHandle* h, const char* sym, int on) {
  int i;
  if (!lookup(h, sym, true, &i)) return -1;
  if (on) h->desc[i].typeword |= 0x400;
  else h->desc[i].typeword &= ~0x400u;
  h->flags |= TF_F_DESCCHANGED;
  return 0;
}

int tf_fieldtype(TabHandle* h, const char* sym) {
  const TabDesc* d = lookup(h, sym, false);
  if (!d) return -1;
  uint8_t t = tf_desctype(*d);
  if (t == TF_INTBFDB || t < TF_STRING || t > TF_VARSTRUCT) return fail(TF_E_TYPE);
  return t;
}

int tf_offset(TabHandle* h, const char* sym) {
  int i;
  if (!lookup(h, sym, false, &i)) return -1;
  return h->offset[i];
}

int32_t tf_minimum(TabHandle* h, const char* sym) {
  const TabDesc* d = lookup(h, sym, false);
  if (!d) return -1;
  return is_num(tf_desctype(*d)) ? static_cast<int32_t>(d->min.low) : 0;
}

double tf_maximum(TabHandle* h, const char* sym) {
  const TabDesc* d = lookup(h, sym, false);
  if (!d) return -1.0;
  uint8_t t = tf_desctype(*d);
  if (is_text(t)) return d->len - 1;
  if (t == TF_DATUM) return 4294967295.0;
  if (is_num(t)) return l64_todouble(d->max.high, d->max.low);
  if (is_var(t)) return d->len - 2;
  tf_error = TF_E_TYPE;
  return -1.0;
}

int tf_valueclass(TabHandle* h, const char* sym) { return valueclass(lookup(h, sym, false)); }
int tf_valueclass_any(TabHandle* h, const char* sym) { return valueclass(lookup(h, sym, true)); }
int tf_maxchars(TabHandle* h, const char* sym) { return maxchars(lookup(h, sym, false)); }
int tf_maxchars_any(TabHandle* h, const char* sym) { return maxchars(lookup(h, sym, true)); }
int tf_storekind(TabHandle* h, const char* sym, int* count) { return storekind(lookup(h, sym, false), count); }
int tf_storekind_any(TabHandle* h, const char* sym, int* count) { return storekind(lookup(h, sym, true), count); }

int tf_capacity(TabHandle* h, const char* sym) {
  int i;
  const TabDesc* d = lookup(h, sym, false, &i);
  if (!d) return -1;
  uint8_t t = tf_desctype(*d);
  int w = tab_width(t, d->len);
  bool last = static_cast<size_t>(i) + 1 == h->desc.size();
  if (is_text(t)) return last ? w : w - 1;  // the last text may end in the spare byte
  if (t == TF_DATUM) return 0;
  if (is_num(t)) return d->len;
  if (is_var(t)) return w - 2;
  return fail(TF_E_TYPE);
}

int tf_countfields(TabHandle* h) {
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  int n = 0;
  for (const TabDesc& d : h->desc)
    if (tf_descopt(d) && tf_desctype(d) != TF_INTBFDB) ++n;
  return n;
}

const char* tf_fieldname(TabHandle* h, int n) {
  static char name[5];
  if (!tf_valid(h)) {
    tf_error = TF_E_HANDLE;
    return nullptr;
  }
  int k = 0;
  for (const TabDesc& d : h->desc) {
    if (!tf_descopt(d) || tf_desctype(d) == TF_INTBFDB) continue;
    if (++k == n) {
      std::memcpy(name, d.sym, 4);
      name[4] = '\0';
      return name;
    }
  }
  tf_error = TF_E_SYMBOL;
  return nullptr;
}

int tf_checkvalue(TabHandle* h, const char* sym, const void* value) {
  if (!value) return -1;
  const TabDesc* d = lookup(h, sym, false);
  if (!d) return -1;
  uint8_t t = tf_desctype(*d);
  int w = tab_width(t, d->len);
  int64_t mn = l64_value(d->min), mx = l64_value(d->max);
  if (is_text(t) || t == TF_DATUM) return 0;
  if (is_var(t)) return *static_cast<const int16_t*>(value) <= d->len - 2 ? 0 : -1;
  int64_t v;
  if (t == TF_INTBFHX) {
    uint32_t u = w == 2 ? *static_cast<const uint16_t*>(value) : *static_cast<const uint32_t*>(value);
    return u >= d->min.low ? 0 : -1;
  }
  if (w == 2) v = *static_cast<const int16_t*>(value);
  else if (w == 4) v = *static_cast<const int32_t*>(value);
  else if (is_plainnum(t)) v = l64_value(*static_cast<const l64*>(value));
  else return -1;
  return (v >= mn && v <= mx) ? 0 : -1;
}

char* tf_formatfield(TabHandle* h, const char* sym, char* buffer, size_t bufsize, size_t* size,
                     const void* value) {
  if (size) *size = 0;
  if (!buffer || bufsize == 0 || !value) return buffer;
  const TabDesc* d = lookup(h, sym, false);
  if (!d) return buffer;
  uint8_t t = tf_desctype(*d);
  int w = tab_width(t, d->len);
  std::string s;
  if (is_text(t)) {
    if (static_cast<size_t>(d->len) >= bufsize) return buffer;
    s = static_cast<const char*>(value);
  } else if (t == TF_DATUM) {
    appendf(s, "%u", *static_cast<const uint32_t*>(value));
  } else if (is_plainnum(t)) {
    if (w == 2) appendf(s, "%hd", *static_cast<const int16_t*>(value));
    else if (w == 4) appendf(s, "%d", *static_cast<const int32_t*>(value));
    else appendf(s, "%21.21s", l64text(*static_cast<const l64*>(value)).c_str());
  } else if (t == TF_INTBFDB || t == TF_INTBFEX || t == TF_INTBFHX) {
    if (w == 2) appendf(s, "%hu", *static_cast<const uint16_t*>(value));
    else appendf(s, "%u", *static_cast<const uint32_t*>(value));
  } else if (is_var(t)) {
    const TabVar* v = static_cast<const TabVar*>(value);
    if (v->count < 0 || static_cast<size_t>(v->count) >= bufsize || !v->data) return buffer;
    std::memcpy(buffer, v->data, static_cast<size_t>(v->count));
    buffer[v->count] = '\0';
    if (size) *size = static_cast<size_t>(v->count);
    return buffer;
  } else {
    tf_error = TF_E_TYPE;
    return buffer;
  }
  if (s.size() >= bufsize) return buffer;
  deliver(s, buffer, bufsize, size);
  return buffer;
}

int tf_scale(TabHandle* h) { return tf_valid(h) ? h->scale : fail(TF_E_HANDLE); }
int tf_devversion(TabHandle* h) { return tf_valid(h) ? h->devversion * 100 + h->devrevision : fail(TF_E_HANDLE); }
int tf_creatorversion(TabHandle* h) {
  return tf_valid(h) ? h->creatorversion * 100 + h->creatorrevision : fail(TF_E_HANDLE);
}
const char* tf_progno(TabHandle* h) {
  if (!tf_valid(h)) {
    tf_error = TF_E_HANDLE;
    return nullptr;
  }
  return h->progno;
}

int tf_fieldinfo(const TabDesc* d, char* buffer, size_t bufsize, size_t* size) {
  if (!d) {
    if (size) *size = 0;
    return -1;
  }
  uint8_t t = tf_desctype(*d);
  std::string s;
  appendf(s, "Symbol: %4.4s\n", d->sym);
  s += tf_desckey(*d) ? "Schl\xFC" "sselfeld: Ja\n" : "Schl\xFC" "sselfeld: Nein\n";
  s += tf_descopt(*d) ? "Optional: Ja\n" : "Optional: Nein\n";
  appendf(s, "Minimalwert: %s\n", l64text(d->min).c_str());
  appendf(s, "Maximalwert: %s\n", l64text(d->max).c_str());
  appendf(s, "Offset: %s\n", std::to_string(tab_width(t, d->len)).c_str());
  appendf(s, "Feldl\xE4nge: %s\n", std::to_string(d->len).c_str());
  appendf(s, "Attributtyp: %s\n", tf_typename(t));
  deliver(s, buffer, bufsize, size);
  return 0;
}

int tf_listfields(TabHandle* h, char* buffer, size_t bufsize, size_t* size) {
  if (size) *size = 0;
  if (!tf_valid(h)) return fail(TF_E_HANDLE);
  if (!buffer) return 0;
  const char* fmt = "%-11.11s\t%13.13s\t%8.8s\t%21.21s\t%21.21s\t%6.6s\t%9.9s\t%11.11s\n";
  std::string s;
  appendf(s, fmt, "Bezeichnung", "Schl\xFCsselfeld", "Optional", "Minimalwert", "Maximalwert", "Offset",
          "Feldl\xE4nge", "Attributtyp");
  unsigned sum = 0;
  for (const TabDesc& d : h->desc) {
    uint8_t t = tf_desctype(d);
    sum += tab_width(t, d.len);
    char sym[5] = {d.sym[0], d.sym[1], d.sym[2], d.sym[3], 0};
    appendf(s, fmt, sym, tf_desckey(d) ? "Ja" : "Nein", tf_descopt(d) ? "Ja" : "Nein", l64text(d.min).c_str(),
            l64text(d.max).c_str(), std::to_string(sum).c_str(), std::to_string(d.len).c_str(), tf_typename(t));
  }
  deliver(s, buffer, bufsize, size);
  return 0;
}

int tf_waredesc(const char* path, int* count, char* text, size_t textsize) {
  *count = 0;
  if (text && textsize) text[0] = '\0';
  FILE* f = std::fopen(path, "rb");
  if (!f) return TF_E_OPEN;
  uint8_t sw[2];
  if (std::fread(sw, 1, 2, f) != 2) {
    std::fclose(f);
    return TF_E_READ;
  }
  uint16_t hs = plat::GetLe16(sw);
  uint8_t rec[10];
  bool atrec = std::fseek(f, hs, SEEK_SET) == 0;
  size_t got = atrec ? std::fread(rec, 1, sizeof rec, f) : 0;
  std::fclose(f);
  if (atrec && got == 0) return TF_E_EMPTY;
  if (got < 2) return TF_E_READ;
  uint16_t lw = plat::GetLe16(rec);
  std::string s;
  if (lw == 10) {
    if (got < 10) return TF_E_READ;
    l64 v = l64_get_file(rec + 2);
    for (int k = 1; k <= 32; ++k) appendf(s, (v.low >> (k - 1)) & 1u ? "%d: 1, " : "%d: 0, ", k);
    *count = 32;
  } else if (lw == 132) {
    TabHandle* h = tf_open(path);
    if (!h) return TF_E_READ;
    int16_t wmax = 0;
    uint8_t list[128] = {};
    int ok = tf_getshort(h, "WMAX", &wmax);
    int i = tf_findany(h, "WEXT");
    if (ok == 0 && i >= 0) {
      uint16_t w = tab_width(tf_desctype(h->desc[i]), h->desc[i].len);
      std::memcpy(list, h->image.data() + 2 + h->offset[i], w < sizeof list ? w : sizeof list);
    }
    tf_close(h);
    if (ok != 0 || i < 0) return TF_E_READ;
    int n = wmax < 0 ? 0 : (wmax > 128 ? 128 : wmax);
    for (int k = 0; k < n; ++k)
      appendf(s, (list[k] & 0x30) == 0x30 ? "%d: 1: %2.2X, " : "%d: 0: %2.2X, ", k + 1, list[k]);
    *count = n;
  } else {
    return TF_E_READ;
  }
  if (s.size() >= 2) s.resize(s.size() - 2);  // no final ", "
  size_t dummy;
  deliver(s, text, textsize, &dummy);
  return 0;
}
