// A printed page of 27 fields (20 texts, 4 lines, 2 frames and a Code 39) on a 100 x 80 mm
// label at 8 dots per millimetre: labeltool drawing a batch of pages, each written to its
// own picture file, against glabels-3-batch printing the same kind of label to a PDF of as
// many pages, in turn in one run. A side's time per page is the processor time (user and
// system, from the child's resource use) of a batch of 100 less that of a batch of 1, over
// 99: what one more page costs, without either program's start. Counters: ours_us and
// glabels_us, each side's median per page, and ratio = glabels / ours (the goal is 10 or
// more). "same file" writes every page of our batch over one file name.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "bench/support/Median.h"
#include "bench/support/Runs.h"
#include "support/FixtureFonts.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kBatch = 100;

// The child's processor time in seconds; negative when it could not run or failed.
double RunCpu(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  if (started != 0) return -1;
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

bool HaveGlabels() { return RunCpu({"sh", "-c", "command -v glabels-3-batch"}) >= 0; }

struct Pages {
  qeltest::TempDir dir;
  std::string folder = dir.str();

  Pages() {
    const qeltest::Bytes font = qeltest::BuildPixelFont(qeltest::DigitLetterSpec());
    std::ofstream(folder + "/fnt08197", std::ios::binary).write(reinterpret_cast<const char*>(font.data()),
                                                                static_cast<std::streamsize>(font.size()));
    std::ofstream(folder + "/page.txt") << Description();
    std::ofstream(folder + "/page.glabels") << Glabels();
  }

  // 800 x 640 dots; the texts in the fixture font's letters and digits.
  std::string Description() const {
    std::string d = "label 800 640\nfont 0 " + folder + "/fnt08197\n";
    for (int i = 0; i < 20; ++i)
      d += "field 11 20 " + std::to_string(20 + 28 * i % 560) + " 380 " + std::to_string(44 + 28 * i % 560) +
           " size=5 font=0x2005 : AB01810AB0" + std::to_string(i % 2) + "\n";
    for (int i = 0; i < 4; ++i)
      d += "field 1 0 " + std::to_string(150 * i + 10) + " 800 " + std::to_string(150 * i + 14) + " size=3\n";
    // Framed, not filled, with glabels' line widths (0.25 and 0.125 mm).
    d += "field 2 400 20 780 300 size=2 attr=0x2000000\nfield 2 400 320 780 420 size=1 attr=0x2000000\n";
    d += "field 6 400 440 780 620 type=5 module=1 height=150 : LOT-4711 CH0815\n";
    return d;
  }

  // The same fields as glabels draws them, on a template of one label per sheet.
  static std::string Glabels() {
    const char* identity = "a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\"";
    std::string g =
        "<?xml version=\"1.0\"?>\n<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
        "<Template brand=\"Bench\" part=\"P1\" size=\"Other\" width=\"100mm\" height=\"80mm\" description=\"Bench\">\n"
        "<Meta category=\"label\"/>\n"
        "<Label-rectangle id=\"0\" width=\"100mm\" height=\"80mm\" round=\"0mm\" x_waste=\"0mm\" y_waste=\"0mm\">\n"
        "<Markup-margin size=\"0mm\"/><Layout nx=\"1\" ny=\"1\" x0=\"0mm\" y0=\"0mm\" dx=\"100mm\" dy=\"80mm\"/>\n"
        "</Label-rectangle>\n</Template>\n<Objects id=\"0\" rotate=\"False\">\n";
    for (int i = 0; i < 20; ++i)
      g += "<Object-text x=\"2.5mm\" y=\"" + std::to_string(2.5 + 3.5 * (i % 20)) + "mm\" w=\"45mm\" h=\"3mm\" " + identity +
           " justify=\"Left\" valign=\"Top\" auto_shrink=\"False\"><Span font_family=\"DejaVu Sans\" font_size=\"6\" "
           "font_weight=\"Regular\" font_italic=\"False\" color=\"0x000000ff\" line_spacing=\"1\">AB01810AB0" +
           std::to_string(i % 2) + "</Span></Object-text>\n";
    for (int i = 0; i < 4; ++i)
      g += "<Object-line x=\"0mm\" y=\"" + std::to_string(1.25 + 18.75 * i) + "mm\" dx=\"100mm\" dy=\"0mm\" " + identity +
           " line_width=\"0.5mm\" line_color=\"0x000000ff\"/>\n";
    g += std::string("<Object-box x=\"50mm\" y=\"2.5mm\" w=\"47.5mm\" h=\"35mm\" ") + identity +
         " line_width=\"0.25mm\" line_color=\"0x000000ff\" fill_color=\"0x00000000\"/>\n"
         "<Object-box x=\"50mm\" y=\"40mm\" w=\"47.5mm\" h=\"12.5mm\" " + identity +
         " line_width=\"0.125mm\" line_color=\"0x000000ff\" fill_color=\"0x00000000\"/>\n"
         "<Object-barcode x=\"50mm\" y=\"55mm\" w=\"47.5mm\" h=\"22.5mm\" " + identity +
         " backend=\"built-in\" style=\"Code39\" text=\"False\" checksum=\"False\" color=\"0x000000ff\" "
         "data=\"LOT-4711 CH0815\"/>\n</Objects>\n<Data/>\n</Glabels-document>\n";
    return g;
  }

  // labeltool with n pages, each to its own file or all to one.
  std::vector<std::string> Ours(int n, bool sameFile) const {
    std::vector<std::string> a{QEL_LABELTOOL, folder};
    for (int i = 0; i < n; ++i) {
      a.push_back(folder + "/page.txt");
      a.push_back(folder + (sameFile ? "/page.pbm" : "/page" + std::to_string(i) + ".pbm"));
    }
    return a;
  }
  std::vector<std::string> Theirs(int n) const {
    return {"glabels-3-batch", "-s", std::to_string(n), "-o", folder + "/page.pdf", folder + "/page.glabels"};
  }
};

void Compare(benchmark::State& state, bool sameFile) {
  if (!HaveGlabels()) return state.SkipWithError("glabels-3-batch is not installed");
  Pages p;
  qelbench::Samples ours, theirs;
  double pdfBytes = 0;  // of the batch
  for (auto _ : state) {
    const double o100 = RunCpu(p.Ours(kBatch, sameFile)), o1 = RunCpu(p.Ours(1, sameFile));
    const double g100 = RunCpu(p.Theirs(kBatch));
    std::error_code ec;
    const auto size = fs::file_size(p.folder + "/page.pdf", ec);
    pdfBytes = ec ? 0 : static_cast<double>(size);
    const double g1 = RunCpu(p.Theirs(1));
    if (o100 < 0 || o1 < 0) return state.SkipWithError("labeltool failed");
    if (g100 < 0 || g1 < 0) return state.SkipWithError("glabels-3-batch failed");
    ours.Add(std::max(o100 - o1, 0.0) / (kBatch - 1));
    theirs.Add(std::max(g100 - g1, 0.0) / (kBatch - 1));
  }
  const double o = ours.Median(), g = theirs.Median();
  state.counters["ours_us"] = o * 1e6;
  state.counters["glabels_us"] = g * 1e6;
  state.counters["ratio"] = o > 0 ? g / o : 0;
  state.counters["glabels_pdf_bytes"] = pdfBytes;
}

void BM_PagesToTheirOwnFiles(benchmark::State& state) { Compare(state, false); }
void BM_PagesOverOneFile(benchmark::State& state) { Compare(state, true); }

BENCHMARK(BM_PagesToTheirOwnFiles)->Unit(benchmark::kMillisecond)->Iterations(qelbench::Runs(15));
BENCHMARK(BM_PagesOverOneFile)->Unit(benchmark::kMillisecond)->Iterations(qelbench::Runs(15));

}  // namespace
