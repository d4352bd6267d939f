#include "engine/lay/LayHandles.h"

#include <mutex>
#include <unordered_set>
#include <vector>

#include "engine/mem/Mem.h"

namespace {

// Never destroyed: a label freed by a static destructor at exit still finds them, and the
// retired records stay reachable (no leak report).
struct Handles {
  std::mutex lock;
  std::unordered_set<const void*> live[2];
  std::vector<void*> retired;
  bool retiring = false;
};

Handles& TheHandles() {
  static Handles* h = new Handles;
  return *h;
}

std::size_t Index(LayRecord kind) { return kind == LayRecord::kLabel ? 0 : 1; }

}  // namespace

void LayHandleAdd(LayRecord kind, const void* record) {
  Handles& h = TheHandles();
  std::lock_guard<std::mutex> hold(h.lock);
  h.live[Index(kind)].insert(record);
}

bool LayHandleLive(LayRecord kind, const void* record) {
  if (!record) return false;
  Handles& h = TheHandles();
  std::lock_guard<std::mutex> hold(h.lock);
  return h.live[Index(kind)].count(record) != 0;
}

void LayHandleRelease(LayRecord kind, void* record) {
  if (!record) return;
  Handles& h = TheHandles();
  {
    std::lock_guard<std::mutex> hold(h.lock);
    h.live[Index(kind)].erase(record);
    if (h.retiring) {
      h.retired.push_back(record);
      MemRetire(record);
      return;
    }
  }
  MemFree(0, record);
}

void LayHandlesRetiring(bool on) {
  Handles& h = TheHandles();
  std::lock_guard<std::mutex> hold(h.lock);
  h.retiring = on;
}

std::size_t LayHandlesRetired() {
  Handles& h = TheHandles();
  std::lock_guard<std::mutex> hold(h.lock);
  return h.retired.size();
}
