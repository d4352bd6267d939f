// Var-list files (the variables' texts per language, an INI-like text in UTF-16 or 8 bits):
// read into a list of variables of several kinds, for every language section.
#include <memory>
#include <vector>

#include "codes/fielddb/GofLayFieldDataFactory.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "codes/fielddb/VarListStorage.h"
#include "engine/lay/LayField.h"
#include "fuzz/QelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  const std::u16string path = fuzz::Path16(fuzz::WriteFile("varlist.txt", data, size));
  std::vector<std::unique_ptr<CLayoutFieldVar>> owned;
  std::vector<CLayoutFieldVar*> vars;
  const int kinds[] = {kLayText, kLaySimpleText, kLayLogo, kLayCode, kLayRegion, kLayClock};
  for (int i = 0; i < 12; ++i) {
    auto v = std::make_unique<CLayoutFieldVar>();
    v->SetVariableId(static_cast<VariableId>(i * 7));
    v->SetKind(kinds[i % 6]);
    v->SetDefaultValue(u"x");
    v->SetDeviceType(2);
    v->SetDefaultData(CGofLayFieldDataFactory::CreateFieldData(v.get()));
    vars.push_back(v.get());
    owned.push_back(std::move(v));
  }
  CVarListStorage storage;
  for (std::int32_t language = 0; language <= kVarLanguageCount; ++language)
    storage.Load(path, &vars, nullptr, VarLanguageSection(language), language % 2 == 1);
  return 0;
}
