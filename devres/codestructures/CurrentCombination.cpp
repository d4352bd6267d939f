#include "devres/codestructures/CurrentCombination.h"

#include "codes/structures/CurrentDeviceType.h"

namespace {

const CCurrentCombination* g_source = nullptr;

// The device type of whatever combination is current when asked.
class CurrentCombinationType : public CCurrentDeviceType {
 public:
  DeviceType GetCurrentDeviceType() const override {
    const CResourceOwner* combination = CurrentCombination();
    return combination ? combination->GetDeviceType() : 0;
  }
};

const CurrentCombinationType g_type;

}  // namespace

void SetCurrentCombinationSource(const CCurrentCombination* source) {
  g_source = source;
  SetCurrentDeviceTypeSource(source ? &g_type : nullptr);
}

CResourceOwner* CurrentCombination() { return g_source ? g_source->GetCurrentCombination() : nullptr; }
