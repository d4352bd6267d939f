#include "tools/simdevice/SimTableFile.h"

#include "transfer/L64.h"
#include "transfer/TabFile.h"
#include "transfer/TabFormat.h"

namespace sim {

namespace {

SimValue field_value(TabHandle* h, const SimField& f) {
  SimValue v;
  const std::string sym = f.sym;
  const int ofs = tf_offset(h, sym.c_str());
  const uint8_t* p = ofs >= 0 ? h->image.data() + 2 + ofs : nullptr;
  if (f.typ == 1 || f.typ == 2) {
    char t[300] = {};
    tf_gettext(h, sym.c_str(), t, sizeof t);
    v.text = t;
  } else if (f.typ == 9 || f.typ == 11) {
    const TabDesc* d = tf_fielddesc(h, sym.c_str());
    if (d && p) v.text.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(d->len));
  } else if (p) {
    const uint16_t w = tab_width(f.typ, f.len);
    if (w == 8) v.num = l64_value(l64_get_file(p));
    else if (w == 4) v.num = static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    else if (w == 2) v.num = static_cast<int16_t>(p[0] | p[1] << 8);
  }
  return v;
}

}  // namespace

std::vector<SimRecord> sim_read_records(const std::string& path, const std::vector<SimField>& fields) {
  std::vector<SimRecord> out;
  TabHandle* h = tf_open(path.c_str());
  if (!h) return out;
  const int32_t n = tf_reccount(h);
  for (int32_t i = 0; i < n; ++i) {
    tf_goto(h, i + 1);
    SimRecord r;
    for (const SimField& f : fields) r.push_back(field_value(h, f));
    out.push_back(r);
  }
  tf_close(h);
  return out;
}

bool sim_load_table(const std::string& path, SimTable* out, std::string* error) {
  TabHandle* h = tf_open(path.c_str());
  if (!h) {
    *error = path + ": no table file (error " + std::to_string(tf_error) + ")";
    return false;
  }
  out->fields.clear();
  for (const TabDesc& d : h->desc) {
    SimField f;
    f.sym.assign(d.sym, 4);
    f.typ = tf_desctype(d);
    f.len = d.len;
    f.min = l64_value(d.min);
    f.max = l64_value(d.max);
    f.key = tf_desckey(d) ? 1 : 0;
    f.opt = tf_descopt(d) ? 1 : 0;
    out->fields.push_back(f);
  }
  tf_close(h);
  out->records = sim_read_records(path, out->fields);
  return true;
}

}  // namespace sim
