// The Qo transfer batches ("qel.bat" and a device's own download batch) as our runner reads
// them: parsed into steps, the programs of their lines looked up in a folder of their own;
// nothing runs.
#include "exchange/qo/BatchRunner.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qel::BatchPlan plan = qel::ParseBatch(std::string_view(reinterpret_cast<const char*>(data), size));
  qel::ResolveBatchPrograms(plan, fuzz::Folder());
  plan.OtherPrograms();
  return 0;
}
