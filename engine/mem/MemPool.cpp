#include "engine/mem/MemPool.h"

#include <algorithm>
#include <cstring>

#include "engine/mem/MemPoison.h"
#include "engine/tas/TasLock.h"
#include "platform/ByteOrder.h"

namespace {

// Positions inside a pool are 32-bit offsets from its first block's header.
using Offset = std::uint32_t;

constexpr std::uint32_t kFreeBit = 1;
constexpr Offset kNoBlock = 0xFFFFFFFF;            // end of the free list
constexpr std::uint32_t kHeaderBytes = 4;
constexpr std::uint32_t kSmallestBlock = 4;
constexpr std::uint32_t kMaxSpan = 0x7FFFFFF0;     // offsets stay far from kNoBlock
constexpr std::uint32_t kCheck1 = 0x506F6F6C;      // marks a pool that is set up
constexpr std::uint32_t kCheck2 = ~kCheck1;

struct Pool {
  std::uint8_t* start = nullptr;  // the area as given
  std::uint8_t* first = nullptr;  // start rounded up to 4: the first header
  std::uint8_t* end = nullptr;
  std::uint8_t* last = nullptr;   // (end - 1) rounded down to 4: where the blocks end
  std::uint32_t* flagWord = nullptr;
  std::uint32_t inUse = 0;
  std::uint32_t peak = 0;
  std::uint32_t highestPeak = 0;  // kept over a new PoolInit of the same pool
  std::uint8_t* damaged = nullptr;
  std::uint32_t check1 = 0;
  std::uint32_t check2 = 0;
  Offset freeHead = kNoBlock;

  Offset Limit() const { return static_cast<Offset>(last - first); }
  std::uint32_t Word(Offset at) const { return plat::GetLe32(first + at); }
  void SetWord(Offset at, std::uint32_t v) { plat::PutLe32(first + at, v); }
  Offset Next(Offset h) const { return Word(h) & ~kFreeBit; }
  bool IsFree(Offset h) const { return (Word(h) & kFreeBit) != 0; }
  std::uint32_t Size(Offset h) const { return Next(h) - h - kHeaderBytes; }
  // A free block's link to the next free one lies in its first data word.
  Offset Link(Offset h) const { return Word(h + kHeaderBytes); }
  void SetLink(Offset h, Offset next) { SetWord(h + kHeaderBytes, next); }
  std::uint16_t Guard(Offset h) const { return plat::GetLe16(first + Next(h) - 2); }
  void SetGuard(Offset h) { plat::PutLe16(first + Next(h) - 2, kGofPoolGuard); }
  // A free block's bytes after its link are nobody's: a use of them is reported in the
  // sanitizer build. Headers and links stay open, the walks read them.
  void PoisonFree(Offset h) {
    const Offset from = h + kHeaderBytes + 4;
    if (Next(h) > from) MemPoison(first + from, Next(h) - from);
  }
  void Unpoison(Offset from, Offset to) {
    if (to > from) MemUnpoison(first + from, to - from);
  }
};

Pool g_pool[kGofPoolCount];

std::uintptr_t Up4(std::uintptr_t v) { return (v + 3) & ~std::uintptr_t{3}; }
std::uintptr_t Down4(std::uintptr_t v) { return v & ~std::uintptr_t{3}; }

Pool* Select(std::uint16_t flags) {
  std::uint16_t pool = flags & static_cast<std::uint16_t>(~kGofPoolFlagBit11);
  if (pool >= kGofPoolCount) return nullptr;
  Pool& p = g_pool[pool];
  return p.check1 == kCheck1 && p.check2 == kCheck2 ? &p : nullptr;
}

// A header a block could have: inside the blocks, aligned, leading forward and not past
// their end.
bool Plausible(const Pool& p, Offset h) {
  if (h % 4 != 0 || h >= p.Limit()) return false;
  Offset next = p.Next(h);
  return next >= h + kHeaderBytes + kSmallestBlock && next <= p.Limit() && next % 4 == 0;
}

// The block at h is found by walking the headers from the first; gives the one before it
// and the last free one before it. False when h is no block.
bool FindBlock(const Pool& p, Offset h, Offset* before, Offset* freeBefore) {
  *before = *freeBefore = kNoBlock;
  for (Offset at = 0; at < p.Limit(); at = p.Next(at)) {
    if (!Plausible(p, at)) return false;
    if (at == h) return true;
    *before = at;
    if (p.IsFree(at)) *freeBefore = at;
  }
  return false;
}

// Hands out the free block at h, split when the rest can hold a block of its own; gives
// what takes its place in the free list.
Offset Take(Pool& p, Offset h, std::uint32_t request) {
  Offset next = p.Next(h);
  p.Unpoison(h + kHeaderBytes, next);
  Offset rest = h + kHeaderBytes + request;
  Offset replacement = p.Link(h);
  if (p.Size(h) >= request + kHeaderBytes + kSmallestBlock) {
    p.SetWord(rest, next | kFreeBit);
    p.SetLink(rest, replacement);
    p.SetWord(h, rest);
    p.PoisonFree(rest);
    replacement = rest;
  } else {
    p.SetWord(h, next);
  }
  p.SetGuard(h);
  p.inUse += p.Size(h);
  if (p.inUse > p.peak) p.peak = p.inUse;
  if (p.peak > p.highestPeak) p.highestPeak = p.peak;
  return replacement;
}

// First fit over the free list; the links must lead forward to free blocks of the pool.
GofError FirstFit(Pool& p, std::uint32_t request, Offset* found) {
  Offset previous = kNoBlock;
  for (Offset h = p.freeHead; h != kNoBlock; h = p.Link(h)) {
    if ((previous != kNoBlock && h <= previous) || !Plausible(p, h) || !p.IsFree(h))
      return kGofBlockOutsidePool;
    if (p.Size(h) >= request) {
      Offset replacement = Take(p, h, request);
      if (previous == kNoBlock) p.freeHead = replacement;
      else p.SetLink(previous, replacement);
      *found = h;
      return kGofOk;
    }
    previous = h;
  }
  return kGofPoolExhausted;
}

// Puts the block at h back in the free list after freeBefore and merges it with free
// neighbours.
void GiveBack(Pool& p, Offset h, Offset before, Offset freeBefore) {
  p.inUse -= p.Size(h);
  Offset following = freeBefore == kNoBlock ? p.freeHead : p.Link(freeBefore);
  p.SetWord(h, p.Next(h) | kFreeBit);
  p.SetLink(h, following);
  if (freeBefore == kNoBlock) p.freeHead = h;
  else p.SetLink(freeBefore, h);
  Offset next = p.Next(h);
  if (next < p.Limit() && p.IsFree(next)) {
    p.SetWord(h, p.Word(next));
    p.SetLink(h, p.Link(next));
  }
  if (before != kNoBlock && before == freeBefore) {
    p.SetWord(before, p.Word(h));
    p.SetLink(before, p.Link(h));
    h = before;
  }
  p.PoisonFree(h);
}

// The offset of the header of the block at address, when it lies among the pool's blocks.
bool HeaderOf(const Pool& p, const void* address, Offset* h) {
  auto a = reinterpret_cast<std::uintptr_t>(address);
  auto first = reinterpret_cast<std::uintptr_t>(p.first);
  if (a < first + kHeaderBytes || a >= first + p.Limit()) return false;
  *h = static_cast<Offset>(a - first - kHeaderBytes);
  return true;
}

// Walks the headers to the last block; kNoBlock when they lead nowhere.
Offset LastBlock(const Pool& p) {
  for (Offset h = 0; Plausible(p, h); h = p.Next(h))
    if (p.Next(h) == p.Limit()) return h;
  return kNoBlock;
}

}  // namespace

GofError PoolInit(std::uint16_t pool, void* start, void* end) {
  if (pool >= kGofPoolCount) return kGofBadPool;
  auto s = reinterpret_cast<std::uintptr_t>(start);
  auto e = reinterpret_cast<std::uintptr_t>(end);
  if (!start || e <= s) return kGofPoolTooSmall;
  std::uintptr_t first = Up4(s);
  std::uintptr_t last = Down4(e - 1);
  if (last < first + kHeaderBytes + kGofPoolMinBytes) return kGofPoolTooSmall;
  if (last - first > kMaxSpan) last = first + kMaxSpan;
  TasLock();
  Pool& p = g_pool[pool];
  std::uint32_t highest = p.highestPeak;
  if (p.start) MemUnpoison(p.start, p.end - p.start);
  MemUnpoison(start, e - s);
  if (pool == 0) std::memset(start, 0xFF, e - s);
  p = Pool{};
  p.start = static_cast<std::uint8_t*>(start);
  p.end = static_cast<std::uint8_t*>(end);
  p.first = reinterpret_cast<std::uint8_t*>(first);
  p.last = reinterpret_cast<std::uint8_t*>(last);
  p.highestPeak = highest;
  p.SetWord(0, p.Limit() | kFreeBit);
  p.SetLink(0, kNoBlock);
  p.freeHead = 0;
  p.PoisonFree(0);
  p.check1 = kCheck1;
  p.check2 = kCheck2;
  TasUnlock();
  return kGofOk;
}

GofError PoolAlloc(std::uint16_t flags, std::size_t length, void** address) {
  if (address) *address = nullptr;
  if (length == 0) return kGofOutOfMemory;
  if (length > kMaxSpan) return kGofPoolExhausted;
  std::uint32_t request = static_cast<std::uint32_t>(Up4(length + 2));
  TasLock();
  Pool* p = Select(flags);
  Offset h = 0;
  GofError err = p ? FirstFit(*p, request, &h) : kGofBadPool;
  if (err == kGofOk && address) *address = p->first + h + kHeaderBytes;
  TasUnlock();
  return err;
}

GofError PoolFree(std::uint16_t flags, void* address) {
  TasLock();
  Pool* p = Select(flags);
  GofError err = p ? kGofOk : kGofBadPool;
  Offset h = 0, before = kNoBlock, freeBefore = kNoBlock;
  if (err == kGofOk && (!HeaderOf(*p, address, &h) || !FindBlock(*p, h, &before, &freeBefore) ||
                        p->IsFree(h)))
    err = kGofOutOfMemory;
  if (err == kGofOk && p->Guard(h) != kGofPoolGuard) {
    p->damaged = static_cast<std::uint8_t*>(address);
    err = kGofDamagedBlock;
  }
  if (err == kGofOk) GiveBack(*p, h, before, freeBefore);
  TasUnlock();
  return err;
}

GofError PoolBlockSize(std::uint16_t pool, const void* address, std::uint32_t* size) {
  TasLock();
  Pool* p = Select(pool);
  Offset h = 0, before = 0, freeBefore = 0;
  std::uint32_t found = 0;
  if (p && HeaderOf(*p, address, &h) && FindBlock(*p, h, &before, &freeBefore) && !p->IsFree(h))
    found = p->Size(h);
  TasUnlock();
  if (size) *size = found;
  return p ? kGofOk : kGofBadPool;
}

GofError PoolTrimEnd(std::uint16_t pool, std::size_t length) {
  TasLock();
  Pool* p = Select(pool);
  GofError err = p ? kGofOk : kGofBadPool;
  if (err == kGofOk) {
    std::uint32_t cut = static_cast<std::uint32_t>(std::min<std::size_t>(Up4(length), kMaxSpan));
    Offset h = LastBlock(*p);
    if (h == kNoBlock || !p->IsFree(h) || p->Size(h) < cut + kSmallestBlock) {
      err = kGofPoolExhausted;
    } else {
      p->SetWord(h, (p->Limit() - cut) | kFreeBit);
      // What is cut off is the caller's again.
      p->Unpoison(p->Limit() - cut, p->Limit());
      p->last -= cut;
      p->end -= cut;
    }
  }
  TasUnlock();
  return err;
}

GofError PoolGetInfo(std::uint16_t pool, GofPoolInfo* info) {
  TasLock();
  Pool* p = Select(pool);
  if (p && info)
    *info = GofPoolInfo{p->first, p->last, p->inUse, p->peak, p->highestPeak, p->damaged};
  TasUnlock();
  return p ? kGofOk : kGofBadPool;
}

void PoolReset() {
  TasLock();
  // The areas are the caller's again.
  for (Pool& p : g_pool) {
    if (p.start) MemUnpoison(p.start, p.end - p.start);
    p = Pool{};
  }
  TasUnlock();
}
