// Label XML as a project's label resource holds it, read into a label of the combination's
// family; what was read is written as label XML again and reads back to the same fields.
#include <cstdlib>

#include "fuzz/ProjectFuzz.h"
#include "fuzz/QelFuzz.h"
#include "label/Label.h"
#include "label/LabelXml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  if (size < 1) return 0;
  CCombination& env = fuzz::CombinationOf(fuzz::TypeOf(data[0]));
  qel::CLabel label(env.GetDeviceType(), &env);
  if (!qel::CXmlLabel(&env).LoadXmlString(fuzz::Text16(data + 1, size - 1), &label)) return 0;
  std::u16string xml;
  if (!qel::CXmlLabel().GetXml(&label, &xml)) return 0;
  qel::CLabel again(env.GetDeviceType(), &env);
  if (!qel::CXmlLabel(&env).LoadXmlString(xml, &again) || again.GetFieldCount(false) != label.GetFieldCount(false))
    std::abort();
  return 0;
}
