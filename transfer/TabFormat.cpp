#include "transfer/TabFormat.h"

#include <cstring>

#include "platform/ByteOrder.h"


size_t tab_descsize(uint16_t headsize) {
  switch (headsize) {
    case TAB_HEAD_OLD: return 8;
    case TAB_HEAD_HE922: return 10;
    case TAB_HEAD_HE93: return 26;
    default: return 0;
  }
}

size_t tab_countofs(uint16_t headsize) { return headsize - 4u; }

uint16_t tab_width(uint8_t typ, int16_t len) {
  uint16_t n = len < 0 ? 0 : static_cast<uint16_t>(len);
  switch (typ) {
    case TF_STRING: case TF_VARSTR: case TF_VARDATA: case TF_VARSTRUCT: return n;
    case TF_DATUM: return 4;
    case TF_GEWICHT: case TF_GELD: case TF_INTEGER: return n <= 4 ? 2 : (n <= 9 ? 4 : 8);
    case TF_INTBFDB: case TF_INTBFEX: case TF_INTBFHX: return n <= 4 ? 2 : 4;
    default: return 0;
  }
}

uint32_t tab_reclen(const std::vector<TabField>& fields) {
  uint32_t sum = 0;
  for (const TabField& f : fields) sum += tab_width(f.typ, f.len);
  return sum;
}

void tab_setname(TabHead& h, const char* name) {
  std::memset(h.name, 0, sizeof h.name);
  std::memset(h.name, ' ', 6);
  size_t n = std::strlen(name);
  std::memcpy(h.name, name, n < 6 ? n : 6);
}

void tab_desc_write(uint8_t* p, const TabField& f, uint16_t headsize) {
  std::memcpy(p, f.sym, 4);
  plat::PutLe16(p + 4, static_cast<uint16_t>(f.len));
  if (headsize == TAB_HEAD_HE93) {
    l64_put_file(p + 6, f.min);
    l64_put_file(p + 14, f.max);
    p += 16;
  } else if (headsize == TAB_HEAD_OLD) {
    uint16_t w = static_cast<uint16_t>(((f.typ & 0xF) << 12) | (f.key ? 0x800 : 0) |
                                       (f.opt ? 0x400 : 0) | (f.flag4 ? 0x200 : 0));
    plat::PutLe16(p + 6, w);
    return;
  }
  p[6] = f.typ;
  p[7] = f.key;
  p[8] = f.opt;
  p[9] = f.flag4;
}

TabField tab_desc_read(const uint8_t* p, uint16_t headsize) {
  TabField f;
  std::memcpy(f.sym, p, 4);
  f.len = static_cast<int16_t>(plat::GetLe16(p + 4));
  if (headsize == TAB_HEAD_OLD) {
    uint16_t w = plat::GetLe16(p + 6);
    f.typ = static_cast<uint8_t>(w >> 12);
    f.key = (w & 0x800) ? 1 : 0;
    f.opt = (w & 0x400) ? 1 : 0;
    f.flag4 = (w & 0x200) ? 1 : 0;
    return f;
  }
  if (headsize == TAB_HEAD_HE93) {
    f.min = l64_get_file(p + 6);
    f.max = l64_get_file(p + 14);
    p += 16;
  }
  f.typ = p[6];
  f.key = p[7];
  f.opt = p[8];
  f.flag4 = p[9];
  return f;
}

namespace {

void put_text(uint8_t* p, const char* s, size_t n) { std::memcpy(p, s, n); }

void write_blocks(uint8_t* b, const TabHead& h) {
  const DeviceIdentity& d = h.dev;
  plat::PutLe16(b + 16, d.version);
  plat::PutLe16(b + 18, d.revision);
  plat::PutLe32(b + 20, d.date);
  put_text(b + 24, d.progno, 12);
  put_text(b + 36, d.kund, 80);
  put_text(b + 116, d.sond, 20);
  plat::PutLe16(b + 136, d.ldbv);
  plat::PutLe16(b + 138, d.ldbr);
  plat::PutLe32(b + 140, d.ibdt);
  std::memset(b + 144, ' ', 12);
  const CreatorIdentity& c = h.creator;
  plat::PutLe16(b + 156, c.version);
  plat::PutLe16(b + 158, c.revision);
  plat::PutLe32(b + 160, c.date);
  put_text(b + 164, c.artno, 12);
  put_text(b + 176, c.text, 80);
  plat::PutLe16(b + 256, d.flags);
  std::memset(b + 258, ' ', 78);
  plat::PutLe16(b + 336, h.scale);
}

void read_blocks(const uint8_t* b, TabHead& h) {
  DeviceIdentity& d = h.dev;
  d.version = plat::GetLe16(b + 16);
  d.revision = plat::GetLe16(b + 18);
  d.date = plat::GetLe32(b + 20);
  std::memcpy(d.progno, b + 24, 12);
  std::memcpy(d.kund, b + 36, 80);
  std::memcpy(d.sond, b + 116, 20);
  d.ldbv = plat::GetLe16(b + 136);
  d.ldbr = plat::GetLe16(b + 138);
  d.ibdt = plat::GetLe32(b + 140);
  CreatorIdentity& c = h.creator;
  c.version = plat::GetLe16(b + 156);
  c.revision = plat::GetLe16(b + 158);
  c.date = plat::GetLe32(b + 160);
  std::memcpy(c.artno, b + 164, 12);
  std::memcpy(c.text, b + 176, 80);
  d.flags = plat::GetLe16(b + 256);
  h.scale = plat::GetLe16(b + 336);
}

}  // namespace

bool tab_head_write(const TabHead& h, std::vector<uint8_t>& out) {
  size_t ds = tab_descsize(h.size);
  if (ds == 0 || h.fields.size() > TAB_MAX_FIELDS) return false;
  out.assign(h.size, 0);
  uint8_t* b = out.data();
  plat::PutLe16(b, h.size);
  std::memcpy(b + 2, h.name, 14);
  write_blocks(b, h);
  plat::PutLe16(b + 338, static_cast<uint16_t>(h.fields.size() * ds));
  for (size_t i = 0; i < h.fields.size(); ++i) tab_desc_write(b + TAB_DESC_OFS + i * ds, h.fields[i], h.size);
  size_t cnt = tab_countofs(h.size);
  plat::PutLe16(b + cnt - 2, h.blklen);
  plat::PutLe32(b + cnt, h.blkanz);
  return true;
}

bool tab_head_read(const uint8_t* buf, size_t n, TabHead& h) {
  if (n < 2) return false;
  uint16_t size = plat::GetLe16(buf);
  size_t ds = tab_descsize(size);
  if (ds == 0 || n < size) return false;
  h = TabHead{};
  h.size = size;
  std::memcpy(h.name, buf + 2, 14);
  read_blocks(buf, h);
  uint16_t feldlen = plat::GetLe16(buf + 338);
  size_t count = feldlen / ds;
  if (count > TAB_MAX_FIELDS || count * ds != feldlen) return false;
  h.fields.reserve(count);
  for (size_t i = 0; i < count; ++i) h.fields.push_back(tab_desc_read(buf + TAB_DESC_OFS + i * ds, size));
  size_t cnt = tab_countofs(size);
  h.blklen = plat::GetLe16(buf + cnt - 2);
  h.blkanz = plat::GetLe32(buf + cnt);
  return true;
}

std::string tab_indexname(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".idx";
  std::string ext = path.substr(dot + 1);
  if (ext.size() == 3 && (ext[0] == 'w' || ext[0] == 'W') && ext[1] >= '0' && ext[1] <= '9' &&
      ext[2] >= '0' && ext[2] <= '9') {
    std::string r = path;
    r[dot + 1] = ext[0] == 'w' ? 'i' : 'I';
    return r;
  }
  return path.substr(0, dot + 1) + "###";
}
