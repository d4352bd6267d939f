#pragma once
// The order of a label's fields: a new field goes before the first field whose top edge is
// greater than its own (or to the head with label flag bit 14). Beside the list the label
// keeps a balanced tree over the same fields in list order, each node holding the greatest
// top edge below it, so that the place is found in logarithmic time however the fields were
// moved since they were made.
#include <cstdint>

struct LayLabel;
struct LayField;

// The field's links in the list and in the tree; part of every field record.
struct LayFieldLinks {
  LayField* prev;
  LayField* left;
  LayField* right;
  LayField* up;
  std::uint32_t priority;
  std::int16_t maxTop;  // the greatest top edge of the subtree
};

// Links the field into its label's list at its place (head or by top edge).
void LayOrderInsert(LayLabel* label, LayField* field, bool atHead);
// Unlinks the field from its label's list.
void LayOrderRemove(LayLabel* label, LayField* field);
// The field's top edge has changed: the list keeps its order, the tree learns the new edge.
void LayOrderTopChanged(LayField* field);
