// Walking a table file of 100000 records and reading every field of each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "transfer/TabFile.h"
#include "transfer/TabFormat.h"

namespace {

constexpr int kRecords = 100000;

TabField F(const char* sym, uint8_t typ, int16_t len) {
  TabField f;
  std::memcpy(f.sym, sym, 4);
  f.typ = typ;
  f.len = len;
  f.opt = 1;
  return f;
}

const std::vector<TabField>& fields() {
  static const std::vector<TabField> f = {F("ARNU", TF_INTEGER, 6),  F("TEXT", TF_STRING, 24), F("PREI", TF_GELD, 7),
                                          F("DATE", TF_DATUM, 0),    F("MENG", TF_INTEGER, 3), F("EANC", TF_INTEGER, 13),
                                          F("VDAT", TF_VARDATA, 16), F("KURZ", TF_VARSTR, 8)};
  return f;
}

// The table is written once per process with the library itself.
const std::string& table() {
  static std::string path;
  if (!path.empty()) return path;
  path = (std::filesystem::temp_directory_path() / ("dwubench-" + std::to_string(::getpid()) + ".dat")).string();
  TabHead h;
  h.size = TAB_HEAD_HE93;
  tab_setname(h, "PLST");
  h.fields = fields();
  h.blklen = static_cast<uint16_t>(tab_reclen(h.fields));
  std::vector<uint8_t> head;
  tab_head_write(h, head);
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(head.data(), 1, head.size(), f);
  std::fclose(f);
  TabHandle* t = tf_open(path.c_str());
  const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int k = 0; k < kRecords; ++k) {
    tf_append(t);
    tf_putlong(t, "ARNU", k);
    tf_puttext(t, "TEXT", "Emmentaler am Stueck");
    tf_putlong(t, "PREI", 1299 + k % 100);
    tf_putlong(t, "DATE", 1700000000);
    tf_putint(t, "MENG", static_cast<int16_t>(k % 1000));
    l64 ean = l64_make(4000000000000LL + k);
    tf_put64(t, "EANC", &ean);
    tf_putvar(t, "VDAT", 8, data);
    tf_puttext(t, "KURZ", "EMM");
  }
  tf_close(t);
  std::atexit([] { std::remove(path.c_str()); });
  return path;
}

void BM_WalkTableReadingEveryField(benchmark::State& state) {
  const std::string& path = table();
  for (auto _ : state) {
    TabHandle* t = tf_open(path.c_str());
    int64_t sum = 0;
    char text[32];
    uint8_t buf[16];
    for (int k = 1; k <= kRecords; ++k) {
      if (k > 1) tf_skip(t, 1);
      int32_t l;
      int16_t s;
      l64 v;
      TabVar var{0, buf, sizeof buf};
      tf_getlong(t, "ARNU", &l);
      sum += l;
      tf_gettext(t, "TEXT", text, sizeof text);
      tf_getlong(t, "PREI", &l);
      sum += l;
      tf_getlong(t, "DATE", &l);
      tf_getshort(t, "MENG", &s);
      sum += s;
      tf_get64(t, "EANC", &v);
      sum += v.low;
      tf_getvar(t, "VDAT", &var);
      tf_getraw(t, "KURZ", text, sizeof text);
    }
    tf_close(t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_WalkTableReadingEveryField)->Unit(benchmark::kMillisecond);

}  // namespace
