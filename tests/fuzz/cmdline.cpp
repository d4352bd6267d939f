// dwuwin's command line: the input is split at zero bytes into arguments, read as the
// options and positional parameters, then checked as a job.
#include <string>
#include <vector>

#include "fuzz/DwuFuzz.h"
#include "transfer/DwuCmdl.h"
#include "transfer/DwuTrans.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::DwuFresh();
  std::vector<std::string> words{"dwuwin"};
  std::string cur;
  for (std::size_t i = 0; i < size && words.size() < 40; ++i) {
    if (data[i] == 0) {
      words.push_back(cur);
      cur.clear();
    } else {
      cur += static_cast<char>(data[i]);
    }
  }
  if (!cur.empty()) words.push_back(cur);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  CmdPar par{};
  if (dwu_cmdl(argv.data(), static_cast<int>(words.size()), &par) == RET_OK) {
    TransferJob job{};
    dwu_tpar(&job, &par);
  }
  return 0;
}
