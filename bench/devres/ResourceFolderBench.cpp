// A full rebuild of a combination's device resource folder, as the combination runs it: the
// resource library's files copied in, the character-generator table written and read back,
// the standard resources registered with their bytes, the folder scanned and "resource.inf"
// written; then the engine started on the folder with its Tza-format fonts loaded. For a Vy
// folder (17 byte-coded fonts) and a Tza China folder (three GB2312 fonts among 14).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>

#include "devres/folder/ResourceFolder.h"
#include "devres/resources/HalvornFont.h"
#include "engine/font/FontRegistry.h"
#include "engine/init/GofInit.h"
#include "foundation/Message.h"
#include "foundation/TextConv.h"

namespace {

namespace fs = std::filesystem;

std::string MakeFolder(const char* name) {
  const fs::path p = fs::temp_directory_path() / (std::string("qelbench-") + name + "-" + std::to_string(::getpid()));
  fs::create_directories(p);
  return p.string();
}

void Rebuild(benchmark::State& state, DeviceType type, const char* name, bool withEngine) {
  qel::SetMessageHandler([](const qel::Message&) { return qel::IDOK; });
  const std::string folder = MakeFolder(name);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    CResourceFolder resources(type, qel::Utf8ToUtf16(folder));
    if (!resources.Build(8000, 0)) {
      state.SkipWithError("the folder could not be built");
      break;
    }
    if (withEngine) {
      GofExit();
      GofSetResourcePath(folder.c_str());
      GofInit();
      for (const CHalvornResource* r : resources.GetResources())
        if (const auto* font = dynamic_cast<const CHalvornFont*>(r); font && font->GetTzaFormat())
          FontLoadFile(0, 2, qel::Utf16ToUtf8(font->GetFileLocation()).c_str());
      benchmark::DoNotOptimize(FontRegisteredCount());
    }
    bytes = 0;
    for (const CHalvornResource* r : resources.GetResources())
      if (const auto* font = dynamic_cast<const CHalvornFont*>(r)) bytes += font->GetDataSize();
  }
  GofExit();
  GofSetResourcePath(nullptr);
  state.counters["font bytes"] = static_cast<double>(bytes);
  std::error_code ec;
  fs::remove_all(folder, ec);
}

void BM_RebuildVyFolder(benchmark::State& s) { Rebuild(s, kDeviceVy, "vy", false); }
void BM_RebuildTzaChinaFolder(benchmark::State& s) { Rebuild(s, kDeviceTzaChina, "tzachina", false); }
void BM_RebuildVyFolderAndStartEngine(benchmark::State& s) { Rebuild(s, kDeviceVy, "vy-engine", true); }
void BM_RebuildTzaChinaFolderAndStartEngine(benchmark::State& s) { Rebuild(s, kDeviceTzaChina, "tzachina-engine", true); }

BENCHMARK(BM_RebuildVyFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTzaChinaFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildVyFolderAndStartEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTzaChinaFolderAndStartEngine)->Unit(benchmark::kMillisecond);

}  // namespace
