// A project file with its embedded device files read into combinations (each in a working
// folder of its own), then saved: reading never writes outside the working folders, and
// what was read saves.
#include <cstdlib>
#include <vector>

#include "fuzz/QelFuzz.h"
#include "project/Combination.h"
#include "project/file/XmlSolutionRsc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  fuzz::ClearFolder();
  const std::u16string path = fuzz::Path16(fuzz::WriteFile("p.qel", data, size));
  CombinationList list;
  if (!CXmlSolutionRsc().Load(path, &list)) return 0;
  std::vector<CCombination*> inFileOrder;
  for (auto it = list.rbegin(); it != list.rend(); ++it) inFileOrder.push_back(it->get());
  CXmlSolutionRsc().Save(fuzz::Path16(fuzz::PathOf("saved.qel")), inFileOrder);
  return 0;
}
