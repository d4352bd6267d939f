// Loading and saving a project of 250 labels, 100 logos of about 50 KB and 19 fonts, with its
// files embedded, against xmllint --noout reading the same file in the same run: the two run
// in turn and the load reports the ratio of its median to xmllint's (the engine restart
// after a load is not timed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "bench/support/Median.h"
#include "bench/support/Runs.h"
#include "devres/logos/HalvornLogo.h"
#include "devres/resources/HalvornFont.h"
#include "devres/resources/HalvornLabel.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LabelXml.h"
#include "project/Combination.h"
#include "project/file/XmlSolutionRsc.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A label XML of a few fields of the family, under the number given.
std::u16string LabelXml(CCombination& c, int32_t number) {
  qel::CLayoutAttrs attrs;
  attrs.DEVICE_TYPE = c.GetDeviceType();
  attrs.ID = number;
  attrs.NAME = u"Etikett";
  qel::CLabel label(attrs, &c);
  int y = 1000;
  for (VariableId id : {901, 902, 904, 31, 907, 73}) {
    label.CreateField(id, qel::Rect{1000, y, 50000, y + 4000});
    y += 5000;
  }
  label.RedoCommands();
  std::u16string xml;
  qel::CXmlLabel().GetXml(&label, &xml);
  return xml;
}

void WriteFile(const std::string& path, std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Fixture {
  std::string path;

  Fixture() {
    CCombination c(u"", u"Bench", kDeviceVy);
    const std::string folder = qel::Utf16ToUtf8(c.GetFolder());
    for (int32_t n = 32; n < 32 + 250; ++n) {
      auto* label = new CHalvornLabel;
      label->SetNumber(n);
      label->SetName(u"Etikett");
      label->SetLayoutXml(LabelXml(c, n));
      c.AddResource(label, nullptr);
    }
    for (int32_t n = 1; n <= 100; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "icn%05d", n);
      WriteFile(folder + "/" + name, 50 * 1024, n);
      auto* logo = new CHalvornLogo;
      logo->SetNumber(n);
      logo->SetFileName(qel::Utf8ToUtf16(name));
      c.AddResource(logo, nullptr);
    }
    for (int32_t n = 60; n < 60 + 19; ++n) {
      char name[16];
      std::snprintf(name, sizeof name, "fnt%05d", 1000 + n);
      WriteFile(folder + "/" + name, 20 * 1024, n);
      auto* font = new CHalvornFont;
      font->SetNumber(n);
      font->SetFileName(qel::Utf8ToUtf16(name));
      c.AddResource(font, nullptr);
    }
    path = (fs::temp_directory_path() / "qel-project-bench.qel").string();
    CXmlSolutionRsc().Save(qel::Utf8ToUtf16(path), {&c});
  }
  ~Fixture() { std::remove(path.c_str()); }

  // One run of xmllint --noout on the file, in seconds (0 when it cannot be started).
  double TimeXmllint() const {
    const auto start = std::chrono::steady_clock::now();
    const char* argv[] = {"xmllint", "--noout", "--nonet", path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xmllint", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return 0;
    int status = 0;
    waitpid(pid, &status, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

Fixture& Project() {
  static Fixture fixture;
  return fixture;
}

void BM_LoadProject(benchmark::State& state) {
  Fixture& f = Project();
  qelbench::Samples ours, xmllint;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CombinationList list;
    CXmlSolutionRsc().Load(qel::Utf8ToUtf16(f.path), &list);
    ours.Add(std::chrono::steady_clock::now() - start);
    state.PauseTiming();
    list.clear();  // the temporary folders go outside the timing
    if (const double s = f.TimeXmllint(); s > 0) xmllint.Add(s);
    state.ResumeTiming();
  }
  state.counters["ours_ms"] = ours.Median() * 1e3;
  state.counters["xmllint_ms"] = xmllint.Median() * 1e3;
  state.counters["ratio_to_xmllint"] = qelbench::MedianRatio(ours, xmllint);
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->Iterations(qelbench::Runs(11));

void BM_SaveProject(benchmark::State& state) {
  Fixture& f = Project();
  CombinationList list;
  CXmlSolutionRsc().Load(qel::Utf8ToUtf16(f.path), &list);
  const std::string out = f.path + ".out";
  for (auto _ : state) CXmlSolutionRsc().Save(qel::Utf8ToUtf16(out), {list.front().get()});
  std::remove(out.c_str());
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

}  // namespace
