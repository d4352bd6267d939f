// Loading and saving a project of 250 labels, 100 logos of about 50 KB and 19 fonts, with its
// files embedded, against xmllint --noout reading the same file in the same run: the two run
// in turn and the load reports the ratio of its median to xmllint's (the engine restart
// after a load is not timed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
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

// qeltool add of one label to a copy of the project, as a child: its peak resident memory
// (KB) and time, or none when it cannot be run. whole: the whole document read instead.
struct AddRun {
  long peakKb = 0;
  double seconds = 0;
};

AddRun RunAdd(const std::string& project, const std::string& label, bool whole) {
  fs::copy_file(Project().path, project, fs::copy_options::overwrite_existing);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  if (whole) env.emplace_back("QEL_PROJECT_SPLICE=0");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const char* argv[] = {QELTOOL_PATH, "add", project.c_str(), label.c_str(), nullptr};
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  AddRun run;
  if (posix_spawn(&pid, QELTOOL_PATH, &io, nullptr, const_cast<char**>(argv), envp.data()) == 0) {
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      run.peakKb = usage.ru_maxrss;
      run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  posix_spawn_file_actions_destroy(&io);
  return run;
}

// The peak memory of adding a label to the 17 MB project, against the file's size, beside
// the whole reading's (the peer) in the same run.
void BM_AddLabelPeakMemory(benchmark::State& state) {
  const std::string project = Project().path + ".add.qel", label = Project().path + ".label.xml";
  std::ofstream(label) << "<?xml version=\"1.0\"?>\n<dataroot><LAYOUT DEVICE_TYPE=\"2\" DPM=\"8000\" LABEL_X=\"60000\" "
                          "LABEL_Y=\"40000\" SIZE_X=\"60000\" SIZE_Y=\"40000\" ID=\"900\" NAME=\"Neu\">"
                          "<FIELD ID=\"901\" POS_X=\"1000\" POS_Y=\"1000\" WIDTH=\"58000\" HEIGHT=\"1000\"><ATTRS/></FIELD>"
                          "</LAYOUT></dataroot>\n";
  const double size = static_cast<double>(fs::file_size(Project().path));
  qelbench::Samples ours, whole, oursPeak, wholePeak;
  for (auto _ : state) {
    const AddRun cut = RunAdd(project, label, false);
    state.PauseTiming();
    const AddRun all = RunAdd(project, label, true);
    state.ResumeTiming();
    if (!cut.peakKb || !all.peakKb) {
      state.SkipWithError("qeltool add failed");
      break;
    }
    ours.Add(cut.seconds);
    whole.Add(all.seconds);
    oursPeak.Add(cut.peakKb * 1024.0);
    wholePeak.Add(all.peakKb * 1024.0);
  }
  std::remove(project.c_str());
  std::remove(label.c_str());
  state.counters["file_mb"] = size / 1e6;
  state.counters["peak_mb"] = oursPeak.Median() / 1e6;
  state.counters["peak_to_file"] = oursPeak.Median() / size;
  state.counters["whole_peak_to_file"] = wholePeak.Median() / size;
  state.counters["ours_ms"] = ours.Median() * 1e3;
  state.counters["whole_ms"] = whole.Median() * 1e3;
}
BENCHMARK(BM_AddLabelPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(qelbench::Runs(5));

}  // namespace
