#include "engine/tas/TasMbox.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/tas/TasReport.h"
#include "engine/tas/TasWait.h"
#include "platform/Sync.h"

namespace {

constexpr const char* kSource = "tasmbox";

struct MboxRecord {
  std::uintptr_t word;          // address of the caller's word
  std::uint32_t message;        // held by the kernel, 0 = none
  std::shared_ptr<plat::AutoResetEvent> event;  // set when a message arrives
};

std::mutex g_table;
std::vector<MboxRecord> g_records;  // sorted by word

// The owner may write the word while we read it: touch it only atomically.
std::atomic_ref<std::uint32_t> Word(std::uint32_t* word) { return std::atomic_ref<std::uint32_t>(*word); }

bool Usable(const std::uint32_t* word) {
  return word && reinterpret_cast<std::uintptr_t>(word) % std::atomic_ref<std::uint32_t>::required_alignment == 0;
}

// Moves a message written into the word into an empty record.
void Pull(MboxRecord& r, std::uint32_t* word) {
  if (r.message != 0) return;
  std::uint32_t found = Word(word).exchange(0);
  if (found == 0) return;
  r.message = found;
  r.event->Set();
}

// The record of the word, made on first use (dropping what the word held when told to);
// null and 48 when the table is full. With g_table held.
MboxRecord* Record(std::uint32_t* word, bool dropOld, GofError* err) {
  std::uintptr_t key = reinterpret_cast<std::uintptr_t>(word);
  auto at = std::lower_bound(g_records.begin(), g_records.end(), key,
                             [](const MboxRecord& r, std::uintptr_t k) { return r.word < k; });
  if (at != g_records.end() && at->word == key) return &*at;
  if (g_records.size() >= kGofMboxCount) {
    *err = kGofNoFreeRecord;
    return nullptr;
  }
  if (dropOld) Word(word).store(0);
  at = g_records.insert(at, MboxRecord{key, 0, std::make_shared<plat::AutoResetEvent>()});
  Pull(*at, word);
  return &*at;
}

// Takes the record's message, or gives the record's event to wait on; 48 when no record
// can be had.
GofError TryTake(std::uint32_t* word, std::uint32_t* message, bool* taken,
                 std::shared_ptr<plat::AutoResetEvent>* event) {
  std::lock_guard<std::mutex> lock(g_table);
  GofError err = kGofOk;
  MboxRecord* r = Record(word, false, &err);
  if (!r) return err;
  Pull(*r, word);
  *taken = r->message != 0;
  if (*taken) {
    if (message) *message = r->message;
    r->message = 0;
  }
  if (event) *event = r->event;
  return kGofOk;
}

}  // namespace

GofError MboxPost(std::uint32_t* word, std::uint32_t message) {
  if (!Usable(word)) return TasReport(kGofBadArgument, kSource, __LINE__);
  if (message == 0) return TasReport(kGofMessageZero, kSource, __LINE__);
  std::lock_guard<std::mutex> lock(g_table);
  GofError err = kGofOk;
  MboxRecord* r = Record(word, true, &err);
  if (!r) return TasReport(err, kSource, __LINE__);
  if (r->message != 0) return TasReport(kGofMboxFull, kSource, __LINE__);
  r->message = message;
  r->event->Set();
  return kGofOk;
}

GofError MboxWait(std::uint32_t* word, std::uint32_t timeoutTicks, std::uint32_t* message) {
  if (!Usable(word)) return TasReport(kGofBadArgument, kSource, __LINE__);
  GofError failure = kGofOk;
  auto take = [&](std::int64_t ms) {
    bool taken = false;
    std::shared_ptr<plat::AutoResetEvent> event;
    failure = TryTake(word, message, &taken, &event);
    if (failure != kGofOk || taken) return taken;
    // Another caller may take what woke us: look again before the next slice.
    event->Wait(ms);
    failure = TryTake(word, message, &taken, nullptr);
    return taken;
  };
  GofError err = TasWaitFor(timeoutTicks, kGofNoFreeRecord, take, [&] { return failure != kGofOk; });
  return TasReport(err, kSource, __LINE__);
}

GofError MboxPoll(std::uint32_t* word, std::uint32_t* message) {
  if (!Usable(word)) return TasReport(kGofBadArgument, kSource, __LINE__);
  bool taken = false;
  GofError err = TryTake(word, message, &taken, nullptr);
  if (err == kGofOk && !taken) err = kGofNothingToTake;
  return TasReport(err, kSource, __LINE__);
}

GofError MboxRemove(const std::uint32_t* word, std::uint16_t count) {
  std::uintptr_t from = reinterpret_cast<std::uintptr_t>(word);
  std::uintptr_t to = from + std::uintptr_t{count} * sizeof(std::uint32_t);
  std::lock_guard<std::mutex> lock(g_table);
  std::erase_if(g_records, [&](const MboxRecord& r) { return r.word >= from && r.word < to; });
  return kGofOk;
}

GofError MboxCount(std::uint16_t* count) {
  std::lock_guard<std::mutex> lock(g_table);
  if (count) *count = static_cast<std::uint16_t>(g_records.size());
  return kGofOk;
}

void MboxTableInit() {
  std::lock_guard<std::mutex> lock(g_table);
  g_records.clear();
  g_records.reserve(kGofMboxCount);
}

void MboxTableExit() {
  std::lock_guard<std::mutex> lock(g_table);
  std::vector<MboxRecord>().swap(g_records);
}
