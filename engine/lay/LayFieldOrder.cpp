#include "engine/lay/LayFieldOrder.h"

#include <algorithm>
#include <limits>

#include "engine/lay/LayField.h"
#include "engine/lay/LayLabel.h"

// A treap by list position: in-order is list order, priorities a heap (greatest at the root).
namespace {

constexpr std::int16_t kNone = std::numeric_limits<std::int16_t>::min();

std::uint32_t NextPriority() {
  // xorshift: any spread will do, the same on every run.
  static std::uint32_t state = 2463534242u;
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

std::int16_t MaxTop(const LayField* f) { return f ? f->links.maxTop : kNone; }

void Recount(LayField* f) {
  f->links.maxTop = std::max({f->rect.y0, MaxTop(f->links.left), MaxTop(f->links.right)});
}

void RecountUp(LayField* f) {
  for (; f; f = f->links.up) Recount(f);
}

// The link that points at f: its parent's child slot or the label's root.
LayField*& SlotOf(LayLabel* label, LayField* f) {
  LayField* up = f->links.up;
  if (!up) return label->orderRoot;
  return up->links.left == f ? up->links.left : up->links.right;
}

// Turns child c over its parent p; both subtrees' maxima follow.
void RotateUp(LayLabel* label, LayField* c) {
  LayField* p = c->links.up;
  LayField*& slot = SlotOf(label, p);
  if (p->links.left == c) {
    p->links.left = c->links.right;
    if (p->links.left) p->links.left->links.up = p;
    c->links.right = p;
  } else {
    p->links.right = c->links.left;
    if (p->links.right) p->links.right->links.up = p;
    c->links.left = p;
  }
  c->links.up = p->links.up;
  p->links.up = c;
  slot = c;
  Recount(p);
  Recount(c);
}

LayField* Rightmost(LayField* f) {
  while (f && f->links.right) f = f->links.right;
  return f;
}

// The first field in list order whose top edge is greater than top.
LayField* FirstBelow(LayField* t, std::int16_t top) {
  if (MaxTop(t) <= top) return nullptr;
  for (;;) {
    if (MaxTop(t->links.left) > top) t = t->links.left;
    else if (t->rect.y0 > top) return t;
    else t = t->links.right;
  }
}

}  // namespace

void LayOrderInsert(LayLabel* label, LayField* f, bool atHead) {
  f->links = LayFieldLinks{nullptr, nullptr, nullptr, nullptr, NextPriority(), f->rect.y0};
  LayField* before = atHead ? label->fields : FirstBelow(label->orderRoot, f->rect.y0);
  // In the tree: f becomes the in-order predecessor of `before`, or the last node.
  LayField* prev = nullptr;
  if (!label->orderRoot) {
    label->orderRoot = f;
  } else if (!before) {
    prev = Rightmost(label->orderRoot);
    prev->links.right = f;
    f->links.up = prev;
  } else {
    prev = before->links.prev;
    if (!before->links.left) {
      before->links.left = f;
      f->links.up = before;
    } else {
      LayField* p = Rightmost(before->links.left);
      p->links.right = f;
      f->links.up = p;
    }
  }
  RecountUp(f->links.up);
  while (f->links.up && f->links.up->links.priority < f->links.priority) RotateUp(label, f);
  // In the list.
  f->links.prev = prev;
  f->next = before;
  if (before) before->links.prev = f;
  if (prev) prev->next = f;
  else label->fields = f;
}

void LayOrderRemove(LayLabel* label, LayField* f) {
  if (!f->links.up && label->orderRoot != f) return;  // not in this label's list
  // Down to at most one child, always turning up the child of higher priority.
  while (f->links.left && f->links.right)
    RotateUp(label, f->links.left->links.priority > f->links.right->links.priority ? f->links.left : f->links.right);
  LayField* child = f->links.left ? f->links.left : f->links.right;
  LayField* up = f->links.up;
  SlotOf(label, f) = child;
  if (child) child->links.up = up;
  RecountUp(up);
  if (f->links.prev) f->links.prev->next = f->next;
  else label->fields = f->next;
  if (f->next) f->next->links.prev = f->links.prev;
  f->next = nullptr;
  f->links = LayFieldLinks{};
}

void LayOrderTopChanged(LayField* f) { RecountUp(f); }
