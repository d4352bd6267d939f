#include "foundation/StringTable.h"

#include <algorithm>
#include <vector>

#include "foundation/TextConv.h"
#include "foundation/Translation.h"

namespace qel {
namespace {

struct Entry {
  uint32_t id;
  const char* text;  // UTF-8
};

// One fragment per subsystem, so that each keeps its own texts; together they are one table.
const Entry kEntries[] = {
#include "foundation/strings/foundation.inc"
#include "foundation/strings/label.inc"
#include "foundation/strings/devres.inc"
#include "foundation/strings/codes.inc"
#include "foundation/strings/project.inc"
#include "foundation/strings/app.inc"
#include "foundation/strings/props.inc"
#include "foundation/strings/exchange.inc"
    {0, ""},
};

const std::vector<Entry>& Sorted() {
  static const std::vector<Entry> table = [] {
    std::vector<Entry> v(std::begin(kEntries), std::end(kEntries) - 1);
    std::stable_sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    return v;
  }();
  return table;
}

const Entry* Find(uint32_t id) {
  const auto& t = Sorted();
  auto it = std::lower_bound(t.begin(), t.end(), id, [](const Entry& e, uint32_t v) { return e.id < v; });
  return it != t.end() && it->id == id ? &*it : nullptr;
}

std::shared_ptr<const QelStringCatalogue>& Catalogue() {
  static std::shared_ptr<const QelStringCatalogue> catalogue;
  return catalogue;
}

}  // namespace

void SetQelStringCatalogue(std::shared_ptr<const QelStringCatalogue> catalogue) {
  Catalogue() = std::move(catalogue);
}

std::u16string LoadQelString(uint32_t id) {
  if (const auto& c = Catalogue()) {
    if (auto it = c->find(id); it != c->end()) return it->second;
  }
  const Entry* e = Find(id);
  // The catalogue knows a table text by its id and its German text.
  return e ? Utf8ToUtf16(TranslateUtf8(e->text, std::to_string(id))) : std::u16string();
}

bool HasQelString(uint32_t id) { return Find(id) != nullptr; }

size_t CountDuplicateQelStrings() {
  const auto& t = Sorted();
  size_t n = 0;
  for (size_t i = 1; i < t.size(); ++i)
    if (t[i].id == t[i - 1].id) ++n;
  return n;
}

}  // namespace qel
