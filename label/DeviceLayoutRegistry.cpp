#include "label/DeviceLayoutRegistry.h"

#include <algorithm>
#include <vector>

namespace qel {

namespace {

struct Entry {
  CDeviceLayoutHolder* label;
  const CLabelEnvironment* environment;  // whose tables the engine label uses
};

struct Registry {
  std::vector<Entry> live;     // in the order their engine labels were built
  std::vector<Entry> waiting;  // dropped by DropAll, to be rebuilt
};

// Never destroyed: a label destroyed late at exit still finds it.
Registry& TheRegistry() {
  static Registry* r = new Registry;
  return *r;
}

void Erase(std::vector<Entry>& list, const CDeviceLayoutHolder* label) {
  std::erase_if(list, [&](const Entry& e) { return e.label == label; });
}

bool Holds(const std::vector<Entry>& list, const CDeviceLayoutHolder* label) {
  return std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.label == label; });
}

}  // namespace

void CDeviceLayoutRegistry::Built(CDeviceLayoutHolder* label, const CLabelEnvironment* environment) {
  Registry& r = TheRegistry();
  Erase(r.waiting, label);
  Erase(r.live, label);
  r.live.push_back(Entry{label, environment});
}

void CDeviceLayoutRegistry::Dropped(CDeviceLayoutHolder* label) { Erase(TheRegistry().live, label); }

void CDeviceLayoutRegistry::Gone(CDeviceLayoutHolder* label) {
  Registry& r = TheRegistry();
  Erase(r.live, label);
  Erase(r.waiting, label);
}

void CDeviceLayoutRegistry::DropAll() {
  Registry& r = TheRegistry();
  const std::vector<Entry> entries = r.live;
  for (const Entry& e : entries)
    if (!Holds(r.waiting, e.label)) r.waiting.push_back(e);
  for (const Entry& e : entries) e.label->DestroyDeviceLayout();
}

void CDeviceLayoutRegistry::RebuildDropped() {
  Registry& r = TheRegistry();
  // One at a time: a rebuild may destroy or rebuild another waiting label.
  while (!r.waiting.empty()) {
    CDeviceLayoutHolder* label = r.waiting.front().label;
    r.waiting.erase(r.waiting.begin());
    label->CreateDeviceLayout();
  }
}

void CDeviceLayoutRegistry::ForgetEnvironment(const CLabelEnvironment* environment) {
  Registry& r = TheRegistry();
  std::erase_if(r.waiting, [&](const Entry& e) { return e.environment == environment; });
  const std::vector<Entry> entries = r.live;
  for (const Entry& e : entries)
    if (e.environment == environment) e.label->DestroyDeviceLayout();
}

std::size_t CDeviceLayoutRegistry::LiveCount() { return TheRegistry().live.size(); }
std::size_t CDeviceLayoutRegistry::WaitingCount() { return TheRegistry().waiting.size(); }

}  // namespace qel
