#include "engine/tas/TasQueue.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/tas/TasReport.h"
#include "engine/tas/TasWait.h"
#include "platform/Sync.h"

namespace {

constexpr const char* kSource = "tasq";
constexpr std::int32_t kMaxCount = 0x7FFFFFFF;

// The shared element pool; each queue owns one stretch of it.
std::uint32_t g_pool[kGofQueuePoolElements];

// Shared with receivers, which hold it over a wait that runs without the table lock.
struct QueueObject {
  QueueObject(std::uint16_t cap, std::uint32_t first)
      : elements(0, kMaxCount), capacity(cap), front(first), ring(first + 1) {}
  std::mutex mutex;          // guards everything below and the queue's stretch of the pool
  plat::Semaphore elements;  // one count per element that can be received
  std::uint16_t capacity;
  std::uint32_t front;       // pool index of the front slot
  std::uint32_t ring;        // pool index of the first ring slot
  std::uint16_t read = 0;    // ring offset of the oldest element
  std::uint16_t ringCount = 0;
  bool frontUsed = false;
  std::atomic<bool> deleted{false};  // set under mutex; its stretch may belong to another queue
};

std::mutex g_table;
std::shared_ptr<QueueObject> g_queue[kGofQueueCount];

std::uint32_t Span(const QueueObject& q) { return std::uint32_t{q.capacity} + 1; }

// The first stretch of the pool that no queue holds and that has room for count elements;
// false when there is none. With g_table held.
bool FindRoom(std::uint32_t count, std::uint32_t* first) {
  std::vector<const QueueObject*> held;
  for (const auto& q : g_queue)
    if (q) held.push_back(q.get());
  std::sort(held.begin(), held.end(),
            [](const QueueObject* a, const QueueObject* b) { return a->front < b->front; });
  std::uint32_t at = 0;
  for (const QueueObject* q : held) {
    if (q->front - at >= count) break;
    at = q->front + Span(*q);
  }
  if (kGofQueuePoolElements - at < count) return false;
  *first = at;
  return true;
}

std::shared_ptr<QueueObject> Find(std::uint16_t id) {
  if (id == 0 || id >= kGofQueueCount) return nullptr;
  std::lock_guard<std::mutex> lock(g_table);
  return g_queue[id];
}

// Takes the next element; false when there is none. With the queue's mutex held.
bool Take(QueueObject& q, std::uint32_t* element) {
  std::uint32_t e;
  if (q.frontUsed) {
    e = g_pool[q.front];
    q.frontUsed = false;
  } else if (q.ringCount > 0) {
    e = g_pool[q.ring + q.read];
    q.read = static_cast<std::uint16_t>((q.read + 1) % q.capacity);
    --q.ringCount;
  } else {
    return false;
  }
  if (element) *element = e;
  return true;
}

GofError TakeCounted(QueueObject& q, std::uint32_t* element) {
  std::lock_guard<std::mutex> lock(q.mutex);
  if (q.deleted) return kGofBadQueue;
  return Take(q, element) ? kGofOk : kGofNothingToTake;
}

GofError Put(QueueObject& q, std::uint32_t element, bool urgent) {
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.deleted) return kGofBadQueue;
    if (urgent && !q.frontUsed) {
      g_pool[q.front] = element;
      q.frontUsed = true;
    } else {
      if (q.ringCount == q.capacity) return kGofQueueFull;
      if (urgent) {
        // The element in the front slot becomes the oldest of the ring.
        q.read = static_cast<std::uint16_t>((q.read + q.capacity - 1) % q.capacity);
        g_pool[q.ring + q.read] = g_pool[q.front];
        g_pool[q.front] = element;
      } else {
        g_pool[q.ring + (q.read + q.ringCount) % q.capacity] = element;
      }
      ++q.ringCount;
    }
  }
  q.elements.Release(1);
  return kGofOk;
}

void CloseAll() {
  std::lock_guard<std::mutex> lock(g_table);
  for (auto& q : g_queue) {
    if (q) {
      std::lock_guard<std::mutex> guard(q->mutex);
      q->deleted = true;
    }
    q.reset();
  }
}

}  // namespace

GofError QueueCreate(std::uint16_t id, std::uint16_t capacity) {
  if (id == 0 || id >= kGofQueueCount) return TasReport(kGofBadArgument, kSource, __LINE__);
  std::lock_guard<std::mutex> lock(g_table);
  if (g_queue[id]) return TasReport(kGofBadQueue, kSource, __LINE__);
  std::uint32_t first = 0;
  if (!FindRoom(std::uint32_t{capacity} + 1, &first)) return TasReport(kGofNoMemory, kSource, __LINE__);
  g_queue[id] = std::make_shared<QueueObject>(capacity, first);
  return kGofOk;
}

GofError QueueDelete(std::uint16_t id, std::uint16_t mode) {
  if (mode > 1) return TasReport(kGofBadArgument, kSource, __LINE__);
  if (id == 0 || id >= kGofQueueCount) return TasReport(kGofBadQueue, kSource, __LINE__);
  std::lock_guard<std::mutex> lock(g_table);
  std::shared_ptr<QueueObject>& q = g_queue[id];
  if (!q) return TasReport(kGofBadQueue, kSource, __LINE__);
  {
    std::lock_guard<std::mutex> guard(q->mutex);
    q->deleted = true;
  }
  q.reset();
  return kGofOk;
}

GofError QueueSend(std::uint16_t id, std::uint32_t element) {
  std::shared_ptr<QueueObject> q = Find(id);
  return TasReport(q ? Put(*q, element, false) : kGofBadQueue, kSource, __LINE__);
}

GofError QueueSendUrgent(std::uint16_t id, std::uint32_t element) {
  std::shared_ptr<QueueObject> q = Find(id);
  return TasReport(q ? Put(*q, element, true) : kGofBadQueue, kSource, __LINE__);
}

GofError QueueReceive(std::uint16_t id, std::uint32_t timeoutTicks, std::uint32_t* element) {
  std::shared_ptr<QueueObject> q = Find(id);
  if (!q) return TasReport(kGofBadQueue, kSource, __LINE__);
  GofError err = TasWaitFor(
      timeoutTicks, kGofBadQueue, [&](std::int64_t ms) { return q->elements.Wait(ms); },
      [&] { return q->deleted.load(); });
  if (err == kGofOk) err = TakeCounted(*q, element);
  return TasReport(err, kSource, __LINE__);
}

GofError QueueTryReceive(std::uint16_t id, std::uint32_t* element) {
  std::shared_ptr<QueueObject> q = Find(id);
  if (!q) return TasReport(kGofBadQueue, kSource, __LINE__);
  if (!q->elements.Wait(0)) return q->deleted ? TasReport(kGofBadQueue, kSource, __LINE__) : kGofNothingToTake;
  return TasReport(TakeCounted(*q, element), kSource, __LINE__);
}

GofError QueuePeek(std::uint16_t id, std::uint16_t* count, std::uint32_t* element) {
  std::shared_ptr<QueueObject> q = Find(id);
  if (!q) return TasReport(kGofBadQueue, kSource, __LINE__);
  std::lock_guard<std::mutex> lock(q->mutex);
  if (q->deleted) return TasReport(kGofBadQueue, kSource, __LINE__);
  std::uint32_t next = 0;
  if (q->frontUsed) next = g_pool[q->front];
  else if (q->ringCount > 0) next = g_pool[q->ring + q->read];
  if (count) *count = static_cast<std::uint16_t>(q->ringCount + (q->frontUsed ? 1 : 0));
  if (element) *element = next;
  return kGofOk;
}

void QueueTableInit() { CloseAll(); }

void QueueTableExit() { CloseAll(); }
