// The table-file library on a damaged table: open (which rebuilds the index), walk every
// record and read every field in every form.
#include <cstdint>

#include "fuzz/DwuFuzz.h"
#include "transfer/TabFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DwuFresh();
  fuzz::ClearFolder();
  const std::string path = fuzz::WriteFile("table.dat", data, size);
  TabHandle* h = tf_openx(path.c_str(), 1, 1);
  if (!h) return 0;
  char text[512];
  std::size_t used = 0;
  tf_listfields(h, text, sizeof text, &used);
  const int fields = tf_countfields(h);
  for (int step = 0; step < 64 && tf_goto(h, step + 1) == 0 && !tf_iseof(h); ++step) {
    for (int i = 1; i <= fields; ++i) {
      const char* name = tf_fieldname(h, i);
      if (!name) continue;
      char sym[5] = {name[0], name[1], name[2], name[3], 0};
      int16_t s = 0;
      int32_t l = 0;
      l64 w{};
      std::uint8_t buf[256];
      TabVar var{0, buf, sizeof buf};
      tf_gettext(h, sym, text, sizeof text);
      tf_getraw(h, sym, text, sizeof text);
      tf_getshort(h, sym, &s);
      tf_getlong(h, sym, &l);
      tf_get64(h, sym, &w);
      tf_getvar(h, sym, &var);
      // The value to format is of the field's own type: variable data or a zeroed number/text.
      alignas(8) char zero[32] = {};
      const int type = tf_fieldtype(h, sym);
      const void* value = type == TF_VARDATA || type == TF_VARSTRUCT ? static_cast<const void*>(&var) : zero;
      tf_formatfield(h, sym, text, sizeof text, &used, value);
      tf_checkvalue(h, sym, value);
      tf_maxchars_any(h, sym);
      tf_fieldinfo(tf_fielddesc(h, sym), text, sizeof text, &used);
    }
  }
  tf_close(h);
  return 0;
}
