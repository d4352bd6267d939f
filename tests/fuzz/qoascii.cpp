// The Qo table texts of a folder ("etst.txt", "fost.txt", "lost.txt", three parts of the
// input) read into labels and logos, in either text form (the first byte).
#include <map>

#include "devres/logos/GofLogo.h"
#include "exchange/qo/ParserDwuAscii.h"
#include "fuzz/ProjectFuzz.h"
#include "fuzz/QelFuzz.h"
#include "label/Label.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  fuzz::ClearFolder();
  if (size < 1) return 0;
  const std::vector<std::string_view> parts = fuzz::Parts(data + 1, size - 1, 3);
  const char* names[] = {"etst.txt", "fost.txt", "lost.txt"};
  for (std::size_t i = 0; i < parts.size(); ++i) fuzz::WriteFile(names[i], parts[i]);
  const std::u16string folder = fuzz::Path16(fuzz::Folder());
  const auto form = data[0] % 2 ? qel::TableTextForm::kUtf8 : qel::TableTextForm::kDeviceCode;
  qel::CParserDwuAscii reader(form);
  const std::size_t labels = reader.ReadLabelTables(folder);
  CCombination& env = fuzz::CombinationOf(kDeviceQo);
  for (std::size_t i = 0; i < labels && i < 8; ++i) {
    qel::CLabel label(kDeviceQo, &env);
    reader.ImportLabel(i, &label);
  }
  std::map<std::int32_t, int> chunks;
  reader.ReadLogoTable(folder, &chunks);
  int built = 0;
  for (const auto& [number, count] : chunks) {
    if (++built > 8) break;
    CGofLogo logo;
    reader.BuildLogo(number, &logo);
  }
  return 0;
}
