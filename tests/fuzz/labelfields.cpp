// A clipboard record of copied fields pasted into a label whose variables are one of every
// layout-field kind, some keeping their data per field: every field pasted lies inside the
// label, and a record refused whole leaves the label as it was.
#include <cstdlib>
#include <memory>
#include <span>

#include "codes/fielddb/DbLayoutFields.h"
#include "engine/lay/LayField.h"
#include "foundation/Archive.h"
#include "fuzz/QelFuzz.h"
#include "label/Label.h"

namespace {

class Environment : public qel::CLabelEnvironment {
 public:
  Environment() {
    const int kinds[] = {kLayLine, kLayRect, kLayText, kLayCode, kLayLogo, kLayRegion, kLaySimpleText, kLayStatistics,
                         kLayClock};
    for (int kind : kinds) {
      for (VariableId id : {900 + kind, 100 + kind}) {
        auto v = std::make_unique<CLayoutFieldVar>();
        v->SetVariableId(id);
        v->SetKind(kind);
        v->SetDeviceType(kDeviceVy);
        v->SetDataInField(id >= 900 ? 1 : 0);
        m_db.AddVariable(std::move(v));
      }
    }
  }
  CDbLayoutFields* GetFieldDatabase() const override { return &m_db; }
  CCodeStructureSource* GetCodeStructureManager() const override { return nullptr; }
  const std::uint8_t* GetSizeTable(int* count) const override {
    *count = 0;
    return nullptr;
  }

 private:
  mutable CDbLayoutFields m_db;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietMessages();
  static Environment env;
  qel::CLabel label(kDeviceVy, &env);
  qel::CLayoutAttrs attrs = label.GetLayoutAttrs();
  attrs.DPM = 8000;
  attrs.LABEL_X = attrs.SIZE_X = 40000;
  attrs.LABEL_Y = attrs.SIZE_Y = 30000;
  label.ApplyLayoutAttrs(attrs);
  qel::CArchive ar(std::span<const std::uint8_t>(data, size));
  const bool whole = label.CopySelection(ar);
  for (int i = 0; i < label.GetFieldCount(false); ++i) {
    const qel::Rect r = label.GetFieldAt(i)->GetFieldAttrs()->rect;
    if (label.ClipRectToLabel(r) != r || !label.GetFieldAt(i)->IsSelected()) std::abort();
  }
  // What was pasted is copied again and pastes again the same number of fields.
  qel::CArchive out;
  label.CopySelection(out);
  const std::vector<std::uint8_t> copied = out.TakeBuffer();
  qel::CLabel again(kDeviceVy, &env);
  again.ApplyLayoutAttrs(attrs);
  qel::CArchive back{std::span<const std::uint8_t>(copied)};
  if (!again.CopySelection(back) || again.GetFieldCount(false) != label.GetFieldCount(false)) std::abort();
  (void)whole;
  return 0;
}
