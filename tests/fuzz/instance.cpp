// The single-instance requests a later start hands over: what decodes encodes again to the
// same arguments.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/SingleInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  if (!qel::DecodeArguments(std::string(reinterpret_cast<const char*>(data), size), args)) return 0;
  std::vector<std::string> again;
  if (!qel::DecodeArguments(qel::EncodeArguments(args), again) || again != args) std::abort();
  return 0;
}
