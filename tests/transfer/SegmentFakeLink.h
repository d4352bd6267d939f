#pragma once
// An in-memory link for the segmentation and packet tests: two ends, each with a low and a
// high receive queue. Frames put by one end land in the other's queue; a filter can drop,
// hold back (reorder) or change frames on the way. Waits are in milliseconds and bounded.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "transfer/Segment.h"

namespace segtest {

using Frame = std::vector<uint8_t>;

enum class Fate { Deliver, Drop, Hold };

class FakeLink {
 public:
  // Decides on the n-th frame (1-based, counted per end and priority) put by `side`.
  std::function<Fate(int side, int prio, int n, Frame& f)> filter;
  // When set, a low-priority frame that does not begin with "@HW" comes with 25185.
  bool plainAsNoHead = true;
  // Low-priority puts of this end fail this many times first.
  int failPuts[2] = {0, 0};

  struct End {
    FakeLink* link;
    int side;
  };
  End ends[2] = {{this, 0}, {this, 1}};

  EdvLinkTab tab(int side, uint16_t pack) {
    return EdvLinkTab{&put<0>, &get<0>, &release<0>, &put<1>, &get<1>, &release<1>, &ends[side], pack};
  }

  // Frames as they were put by `side` (before the filter), per priority.
  std::vector<Frame> sent(int side, int prio) {
    std::lock_guard<std::mutex> g(m_);
    return sent_[side][prio];
  }
  void inject(int toSide, int prio, const Frame& f) {
    std::lock_guard<std::mutex> g(m_);
    q_[toSide][prio].push_back(f);
    cv_.notify_all();
  }
  size_t queued(int side, int prio) {
    std::lock_guard<std::mutex> g(m_);
    return q_[side][prio].size();
  }
  int lentNow() {
    std::lock_guard<std::mutex> g(m_);
    return lentCount_;
  }

 private:
  template <int P>
  static DwuResult put(void* h, const EdvBuf* b, uint32_t) {
    End* e = static_cast<End*>(h);
    return e->link->doPut(e->side, P, Frame(b->data, b->data + b->len));
  }
  template <int P>
  static DwuResult get(void* h, EdvBuf* b, uint32_t tmo) {
    End* e = static_cast<End*>(h);
    return e->link->doGet(e->side, P, b, tmo);
  }
  template <int P>
  static DwuResult release(void* h, const EdvBuf* b) {
    End* e = static_cast<End*>(h);
    return e->link->doFree(e->side, P, b);
  }

  DwuResult doPut(int side, int prio, Frame f) {
    std::lock_guard<std::mutex> g(m_);
    if (prio == 0 && failPuts[side] > 0) {
      --failPuts[side];
      return 25056;
    }
    sent_[side][prio].push_back(f);
    int n = static_cast<int>(sent_[side][prio].size());
    Fate fate = filter ? filter(side, prio, n, f) : Fate::Deliver;
    auto& q = q_[1 - side][prio];
    if (fate == Fate::Drop) return RET_OK;
    if (fate == Fate::Hold) {
      held_[side][prio].push_back(f);
      return RET_OK;
    }
    q.push_back(f);
    for (auto& h : held_[side][prio]) q.push_back(h);
    held_[side][prio].clear();
    cv_.notify_all();
    return RET_OK;
  }

  DwuResult doGet(int side, int prio, EdvBuf* b, uint32_t tmo) {
    std::unique_lock<std::mutex> g(m_);
    auto& q = q_[side][prio];
    if (!cv_.wait_for(g, std::chrono::milliseconds(tmo), [&] { return !q.empty(); })) return 25081;
    lent_[side][prio] = q.front();
    q.pop_front();
    Frame& f = lent_[side][prio];
    ++lentCount_;
    b->cap = 2000;
    b->len = static_cast<uint16_t>(f.size());
    b->data = f.data();
    if (prio == 0 && plainAsNoHead && (f.size() < 3 || std::memcmp(f.data(), "@HW", 3) != 0)) return 25185;
    return RET_OK;
  }

  DwuResult doFree(int side, int prio, const EdvBuf* b) {
    std::lock_guard<std::mutex> g(m_);
    if (b->data != lent_[side][prio].data()) return 25051;
    --lentCount_;
    Frame().swap(lent_[side][prio]);
    return RET_OK;
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Frame> q_[2][2];
  std::vector<Frame> held_[2][2];
  std::vector<Frame> sent_[2][2];
  Frame lent_[2][2];
  int lentCount_ = 0;
};

}  // namespace segtest
