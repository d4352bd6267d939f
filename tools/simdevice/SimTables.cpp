#include "tools/simdevice/SimTables.h"

#include <cstring>
#include <random>

namespace sim {

namespace {
bool is_num(uint8_t t) { return t == 3 || t == 5 || t == 6 || t == 7 || t == 8 || t == 10; }

void put_n(uint8_t* p, int64_t v, uint16_t w, bool m) {
  for (uint16_t i = 0; i < w; ++i) {
    uint8_t b = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
    p[m ? w - 1 - i : i] = b;
  }
}
int64_t get_n(const uint8_t* p, uint16_t w, bool m) {
  uint64_t v = 0;
  for (uint16_t i = 0; i < w; ++i) v |= static_cast<uint64_t>(p[m ? w - 1 - i : i]) << (8 * i);
  if (w < 8 && (v >> (8 * w - 1)) & 1) v |= ~0ull << (8 * w);
  return static_cast<int64_t>(v);
}
}  // namespace

void sim_put16(uint8_t* p, uint16_t v, bool m) { put_n(p, v, 2, m); }
void sim_put32(uint8_t* p, uint32_t v, bool m) { put_n(p, v, 4, m); }
uint16_t sim_get16(const uint8_t* p, bool m) { return static_cast<uint16_t>(get_n(p, 2, m)); }
uint32_t sim_get32(const uint8_t* p, bool m) { return static_cast<uint32_t>(get_n(p, 4, m)); }

uint16_t sim_width(const SimField& f) {
  uint16_t n = f.len < 0 ? 0 : static_cast<uint16_t>(f.len);
  switch (f.typ) {
    case 3: return 4;
    case 8: return 2;
    case 5: case 6: case 7: case 10: return n <= 4 ? 2 : n <= 9 ? 4 : 8;
    default: return static_cast<uint16_t>(n + (n & 1));
  }
}

uint16_t sim_reclen(const std::vector<SimField>& fields) {
  uint16_t s = 0;
  for (const SimField& f : fields) s = static_cast<uint16_t>(s + sim_width(f));
  return s;
}

std::vector<uint8_t> sim_pack(const std::vector<SimField>& fields, const SimRecord& r, bool m) {
  std::vector<uint8_t> out(sim_reclen(fields), 0);
  size_t pos = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    const SimField& f = fields[i];
    uint16_t w = sim_width(f);
    const SimValue& v = i < r.size() ? r[i] : SimValue{};
    if (is_num(f.typ)) {
      put_n(out.data() + pos, v.num, w, m);
    } else {
      std::memcpy(out.data() + pos, v.text.data(), v.text.size() < static_cast<size_t>(f.len) ? v.text.size() : f.len);
    }
    pos += w;
  }
  return out;
}

SimRecord sim_unpack(const std::vector<SimField>& fields, const uint8_t* p, size_t n, bool m) {
  std::vector<uint8_t> buf(sim_reclen(fields), 0);
  std::memcpy(buf.data(), p, n < buf.size() ? n : buf.size());
  SimRecord r;
  size_t pos = 0;
  for (const SimField& f : fields) {
    uint16_t w = sim_width(f);
    SimValue v;
    if (is_num(f.typ)) {
      v.num = get_n(buf.data() + pos, w, m);
    } else {
      std::string t(reinterpret_cast<const char*>(buf.data() + pos), static_cast<size_t>(f.len));
      if (f.typ == 1 || f.typ == 2) t = t.c_str();
      v.text = t;
    }
    r.push_back(v);
    pos += w;
  }
  return r;
}

std::vector<uint8_t> sim_attlist(const std::vector<SimField>& fields, bool wide, bool m) {
  size_t es = wide ? 26 : 10;
  std::vector<uint8_t> out(fields.size() * es, 0);
  for (size_t i = 0; i < fields.size(); ++i) {
    uint8_t* p = out.data() + i * es;
    const SimField& f = fields[i];
    std::memcpy(p, f.sym.data(), 4);
    put_n(p + 4, f.len, 2, m);
    if (wide) {
      put_n(p + 6, f.min, 8, m);
      put_n(p + 14, f.max, 8, m);
      p += 16;
    }
    p[6] = f.typ;
    p[7] = f.key;
    p[8] = f.opt;
    p[9] = 0;
  }
  return out;
}

SimTable sim_sample_table(int n, uint32_t seed) {
  SimTable t;
  t.fields = {
      {"ARNU", 6, 6, 0, 999999, 1, 1},     // key, 4 bytes
      {"NAME", 1, 7, 0, 0, 0, 1},          // text of odd length: one pad byte
      {"TEXT", 2, 20, 0, 0, 0, 1},
      {"DATU", 3, 8, 0, 0, 0, 1},
      {"PREI", 5, 7, 0, 9999999, 0, 1},
      {"KLEI", 6, 3, -999, 999, 0, 1},     // 2 bytes
      {"GROS", 6, 12, 0, 0, 0, 1},         // 8 bytes
      {"FLAG", 7, 2, 0, 0, 0, 1},
      {"HEXW", 10, 8, 0, 0, 0, 1},
      {"DATA", 9, 10, 0, 0, 0, 1},
  };
  std::mt19937 rng(seed);
  for (int i = 0; i < n; ++i) {
    SimRecord r(t.fields.size());
    r[0].num = i + 1;
    r[1].text = "N" + std::to_string(rng() % 100000);
    r[2].text = "Artikel " + std::to_string(i) + " @x";
    r[3].num = 1700000000 + static_cast<int64_t>(rng() % 100000);
    r[4].num = static_cast<int64_t>(rng() % 9999999);
    r[5].num = static_cast<int64_t>(rng() % 1999) - 999;
    r[6].num = (static_cast<int64_t>(rng()) << 20) - 12345;
    r[7].num = static_cast<int64_t>(rng() % 100);
    r[8].num = static_cast<int64_t>(rng() % 0x7FFFFFFF);
    std::string d(10, '\0');
    d[0] = 0;
    d[1] = 4;  // count 4 in the device's order
    d[2] = 'a', d[3] = 'b', d[4] = 'c', d[5] = 'd';
    r[9].text = d;
    t.records.push_back(r);
  }
  return t;
}

SimTable sim_var_table(int n) {
  SimTable t;
  t.fields = {
      {"NUMM", 6, 6, 0, 999999, 1, 1},
      {"NAME", 1, 15, 0, 0, 0, 1},
      {"DATA", 9, 12, 0, 0, 0, 1},   // count word and up to 10 bytes
      {"VS16", 11, 16, 0, 0, 0, 1},  // count, kind 1, up to 6 numbers of 16 bits
      {"VS32", 11, 20, 0, 0, 0, 1},  // count, kind 2, up to 4 numbers of 32 bits
  };
  auto put = [](std::string& s, size_t at, uint64_t v, int w) {
    for (int i = 0; i < w; ++i) s[at + i] = static_cast<char>(v >> (8 * (w - 1 - i)));
  };
  for (int i = 0; i < n; ++i) {
    SimRecord r(t.fields.size());
    r[0].num = i + 1;
    r[1].text = "Var " + std::to_string(i);
    std::string d(12, '\0');
    int dn = 1 + i % 10;
    put(d, 0, static_cast<uint64_t>(dn), 2);
    for (int k = 0; k < dn; ++k) d[2 + k] = static_cast<char>("\x1b@\0\nzA\x7f\x01Q\xff"[(k + i) % 10]);
    r[2].text = d;
    std::string v(16, '\0');
    int vn = 1 + i % 6;
    put(v, 0, static_cast<uint64_t>(2 + 2 * vn), 2);
    put(v, 2, 1, 2);
    for (int k = 0; k < vn; ++k) put(v, 4 + 2 * k, static_cast<uint64_t>(0x1B40 + 257 * k + i), 2);
    r[3].text = v;
    std::string w(20, '\0');
    int wn = 1 + i % 4;
    put(w, 0, static_cast<uint64_t>(2 + 4 * wn), 2);
    put(w, 2, 2, 2);
    for (int k = 0; k < wn; ++k) put(w, 4 + 4 * k, 0x80001B00u + static_cast<uint32_t>(65537 * k + i), 4);
    r[4].text = w;
    t.records.push_back(r);
  }
  return t;
}

std::map<std::string, SimTable> sim_qo_tables() {
  std::map<std::string, SimTable> m;
  auto make = [](std::vector<SimField> f, int n, const char* tag) {
    SimTable t;
    t.fields = std::move(f);
    for (int i = 0; i < n; ++i) {
      SimRecord r(t.fields.size());
      for (size_t k = 0; k < t.fields.size(); ++k) {
        if (t.fields[k].typ == 1 || t.fields[k].typ == 2) r[k].text = std::string(tag) + std::to_string(i * 10 + k);
        else r[k].num = (i + 1) * 100 + static_cast<int64_t>(k);
      }
      t.records.push_back(r);
    }
    return t;
  };
  m["ETST"] = make({{"ETNU", 6, 4, 0, 9999, 1, 1}, {"ETNA", 1, 15, 0, 0, 0, 1}, {"ETBR", 6, 4, 0, 0, 0, 1}}, 3, "E");
  m["FOST"] = make({{"FONU", 6, 4, 0, 9999, 1, 1}, {"FONA", 1, 31, 0, 0, 0, 1}, {"FOHO", 6, 3, 0, 0, 0, 1}}, 4, "F");
  m["LOST"] = make({{"LONU", 6, 4, 0, 9999, 1, 1}, {"LODA", 2, 100, 0, 0, 0, 1}}, 2, "L");
  m["REST"] = make({{"RENU", 6, 6, 0, 999999, 1, 1}, {"RETX", 1, 40, 0, 0, 0, 1}, {"REWE", 5, 9, 0, 0, 0, 1}}, 5, "R");
  return m;
}

}  // namespace sim
