#include "label/DeviceLayoutRegistry.h"

#include <algorithm>
#include <vector>

#include "label/Label.h"

namespace qel {

namespace {

struct Registry {
  std::vector<CLabel*> live;     // in the order their engine labels were built
  std::vector<CLabel*> waiting;  // dropped by DropAll, to be rebuilt
};

// Never destroyed: a label destroyed late at exit still finds it.
Registry& TheRegistry() {
  static Registry* r = new Registry;
  return *r;
}

void Erase(std::vector<CLabel*>& list, CLabel* label) { std::erase(list, label); }

}  // namespace

void CDeviceLayoutRegistry::Built(CLabel* label) {
  Registry& r = TheRegistry();
  Erase(r.waiting, label);
  if (std::find(r.live.begin(), r.live.end(), label) == r.live.end()) r.live.push_back(label);
}

void CDeviceLayoutRegistry::Dropped(CLabel* label) { Erase(TheRegistry().live, label); }

void CDeviceLayoutRegistry::Gone(CLabel* label) {
  Registry& r = TheRegistry();
  Erase(r.live, label);
  Erase(r.waiting, label);
}

void CDeviceLayoutRegistry::DropAll() {
  Registry& r = TheRegistry();
  const std::vector<CLabel*> labels = r.live;
  for (CLabel* label : labels)
    if (std::find(r.waiting.begin(), r.waiting.end(), label) == r.waiting.end()) r.waiting.push_back(label);
  for (CLabel* label : labels) label->DestroyDeviceLayout();
}

void CDeviceLayoutRegistry::RebuildDropped() {
  Registry& r = TheRegistry();
  // One at a time: a rebuild may destroy or rebuild another waiting label.
  while (!r.waiting.empty()) {
    CLabel* label = r.waiting.front();
    r.waiting.erase(r.waiting.begin());
    label->CreateDeviceLayout();
  }
}

std::size_t CDeviceLayoutRegistry::LiveCount() { return TheRegistry().live.size(); }
std::size_t CDeviceLayoutRegistry::WaitingCount() { return TheRegistry().waiting.size(); }

}  // namespace qel
