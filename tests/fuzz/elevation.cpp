// qelelevation's input: its command line (the first part, arguments separated by NUL) and
// the project file it reads the device fonts from (the second part). Only read: the list is
// never written here.
#include <string>
#include <vector>

#include "elevation/LineCommand.h"
#include "elevation/XmlSolution.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  fuzz::ClearFolder();
  const std::vector<std::string_view> parts = fuzz::Parts(data, size, 2);
  std::vector<std::string> args;
  if (!parts.empty()) {
    std::string_view line = parts[0];
    for (std::size_t nul; (nul = line.find('\0')) != std::string_view::npos; line.remove_prefix(nul + 1))
      args.emplace_back(line.substr(0, nul));
    args.emplace_back(line);
  }
  elev::CLineCommand command;
  command.ParseCommandLine(args);
  const std::string project = fuzz::WriteFile("p.qel", parts.size() > 1 ? parts[1] : std::string_view());
  elev::CXmlSolution().Read(qel::U16(project));
  return 0;
}
