#pragma once
// Helpers of the variable database tests: variables made by hand, a preview run, files.
#include <fstream>
#include <memory>
#include <string>

#include "codes/fielddb/CedListFieldData.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "foundation/AppMode.h"

namespace fielddbtest {

inline std::unique_ptr<CLayoutFieldVar> Var(VariableId id, DeviceType type, int kind = kLayText,
                                            FieldGroupId group = 0, const std::u16string& name = u"v") {
  auto v = std::make_unique<CLayoutFieldVar>();
  v->SetVariableId(id);
  v->SetDeviceType(type);
  v->SetKind(kind);
  v->SetGroup(group);
  v->SetName(name);
  return v;
}

inline std::unique_ptr<CLayoutFieldVar> Valued(VariableId id, DeviceType type, int kind, const std::u16string& value) {
  auto v = Var(id, type, kind);
  v->SetDefaultValue(value);
  return v;
}

inline std::unique_ptr<TYCedItem> Item(std::int32_t id, const std::u16string& text, std::int32_t kind) {
  auto item = std::make_unique<TYCedItem>();
  item->id = id, item->text = text, item->kind = kind;
  return item;
}

// The run counts as a label preview while this lives.
class PreviewRun : public qel::CAppMode {
 public:
  PreviewRun() { qel::SetAppMode(this); }
  ~PreviewRun() override { qel::SetAppMode(nullptr); }
  bool IsPreviewMode() const override { return true; }
};

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace fielddbtest
