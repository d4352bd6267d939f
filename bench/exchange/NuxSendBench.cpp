// Sending 50 labels and 17 fonts to one simulated device through the server stand-in, over
// its socket: commands per second of a whole device run (connect, handshake, send, close).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "exchange/nux/NuxThread.h"
#include "exchange/nux/NuxWire.h"
#include "foundation/TextConv.h"

extern char** environ;

namespace {

class Server {
 public:
  Server() {
    char tmpl[] = "/tmp/nuxbench-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    ::setenv("QEL_REGISTRY_USER_DIR", dir_.c_str(), 1);
    ::setenv("QEL_REGISTRY_MACHINE_DIR", dir_.c_str(), 1);
    const std::string config = dir_ + "/nux.ini";
    std::ofstream(config) << "[device Bench]\ncategory=2\nstate=0\n";
    std::string socket = qel::NuxSocketPath();
    std::vector<std::string> args{NUXSERVER_PATH, "--config", config, "--socket", socket};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, argv[0], &io, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&io);
    for (int i = 0; i < 500; ++i) {
      const int fd = qel::NuxConnect(socket);
      if (fd >= 0) {
        ::close(fd);
        ready_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Server() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool ready() const { return ready_; }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// 50 label layouts of 40 fields and 17 fonts of 24 transfer blocks each, sized as real ones.
void AddExport(qel::CNuxThread& t) {
  const std::u16string fieldData(120, u'A');
  for (int label = 0; label < 50; ++label) {
    t.AddJob(u"A!LV01|EL00|ET01|LX02", qel::U16(std::to_string(label)) + u"|Etikett", u"", 0xF003);
    for (int field = 0; field < 40; ++field) t.AddJob(u"A!LV02|EL01|ET02|LX02", fieldData, u"", 0xF003);
  }
  const std::u16string block = u"1179602516|" + std::u16string(1944, u'0');
  for (int font = 0; font < 17; ++font) {
    for (int b = 0; b < 24; ++b) t.AddJob(u"A!SV10|SL10|ST10|LX02", block, u"", 0xF005);
    t.AddJob(u"A!EV11|EL13|EL18|EL19|LX02", qel::U16(std::to_string(60 + font)) + u"|0|128", u"", 0xF005);
  }
}

void BM_SendLabelsAndFonts(benchmark::State& state) {
  static Server server;
  if (!server.ready()) {
    state.SkipWithError("the server stand-in did not start");
    return;
  }
  qel::CNuxThread t;
  AddExport(t);
  const int commands = t.GetJobCount();
  for (auto _ : state) {
    if (!t.Run(u"Bench", nullptr)) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(commands) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["commands"] = commands;
}
BENCHMARK(BM_SendLabelsAndFonts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
