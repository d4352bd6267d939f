#include "label/LayoutFieldFactory.h"

#include "label/LayoutFieldClock.h"
#include "label/LayoutFieldCode.h"
#include "label/LayoutFieldKinds.h"
#include "label/LayoutFieldOwner.h"

namespace qel {

namespace {

template <typename T>
std::unique_ptr<CLayoutField> Make(CLayoutFieldOwner* label, VariableId id, const Rect& r) {
  return std::make_unique<T>(label, r, id);
}

}  // namespace

std::unique_ptr<CLayoutField> CLayoutFieldFactory::CreateField(CLayoutFieldOwner* label, VariableId id,
                                                               const Rect& r) {
  const CLayoutFieldVar* var = label ? label->FindVariable(id) : nullptr;
  if (!var) return nullptr;
  switch (var->GetKind()) {
    case kLayLine: return Make<CLayoutFieldLine>(label, id, r);
    case kLayRect: return Make<CLayoutFieldRect>(label, id, r);
    case kLayText: return Make<CLayoutFieldText>(label, id, r);
    case kLayCode: return Make<CLayoutFieldCode>(label, id, r);
    case kLayLogo: return Make<CLayoutFieldIcon>(label, id, r);
    case kLayRegion: return Make<CLayoutFieldRgn>(label, id, r);
    case kLaySimpleText: return Make<CLayoutFieldSimpleText>(label, id, r);
    case kLayStatistics: return Make<CLayoutFieldStat>(label, id, r);
    case kLayClock: return Make<CLayoutFieldClock>(label, id, r);
    default: return nullptr;
  }
}

}  // namespace qel
