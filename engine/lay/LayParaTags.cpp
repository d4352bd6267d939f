// The tags a paragraph text reads before its first line: tab stops, font grading and the
// limits on lines and paragraphs.
#include "engine/lay/LayParagraph.h"
#include "engine/util/Str.h"

namespace laypara {

namespace {

// Digits with an optional sign; the position after them, or null for no digits.
const char* ReadInt(const char* p, int* value) {
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return nullptr;
  std::int32_t v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v < 100000) v = v * 10 + (*p - '0');
    ++p;
  }
  *value = negative ? -v : v;
  return p;
}

// The pairs of "lsg" / "psg" after the first threshold that came with the tag:
// ",index,threshold,..." up to ";". take(threshold, index) for each; the position after them.
template <typename Take>
const char* WalkGrading(int first, const char* p, Take take) {
  int threshold = first;
  while (*p == ',') {
    int index = 0;
    const char* q = ReadInt(p + 1, &index);
    if (!q) break;
    p = q;
    take(threshold, index);
    if (*p != ',') break;
    q = ReadInt(p + 1, &threshold);
    if (!q) break;
    p = q;
  }
  if (*p == ';') ++p;
  return p;
}

const char* ReadGrading(TextLayoutState& s, Grading kind, int first, const char* p) {
  s.grading = kind;
  s.gradeCount = 0;
  return WalkGrading(first, p, [&s](int threshold, int index) {
    if (s.gradeCount < kMaxGrades) s.grades[s.gradeCount++] = Grade{threshold, index};
  });
}

bool IsTagStart(const char* p) { return p[0] == '^' && p[1] != '^'; }

}  // namespace

void AddTab(TextLayoutState& s, int pos, TabType type) {
  if (s.tabCount == kMaxTabs) return;
  int at = s.tabCount;
  while (at > 0 && s.tabs[at - 1].pos > pos) {
    s.tabs[at] = s.tabs[at - 1];
    --at;
  }
  s.tabs[at] = TabStop{pos, type};
  ++s.tabCount;
}

namespace {

TabType TabTagType(std::uint32_t name) {
  if (name == TagName("t") || name == TagName("tl")) return kTabLeft;
  if (name == TagName("tr")) return kTabRight;
  if (name == TagName("tc")) return kTabCentre;
  if (name == TagName("td")) return kTabDecimal;
  return kTabNone;
}

}  // namespace

bool IsTabTag(std::uint32_t name) { return TabTagType(name) != kTabNone || name == TagName("tx"); }

bool TakeTabTag(TextLayoutState& s, std::uint32_t name, std::int32_t value, bool ofText) {
  const TabType type = TabTagType(name);
  if (type == kTabNone && name != TagName("tx")) return false;
  if (ofText && !s.textTab) {
    s.tabCount = 0;
    s.textTab = true;
  }
  if (type == kTabNone) s.tabCount = 0;
  else AddTab(s, value, type);
  return true;
}

const char* ReadTabTags(TextLayoutState& s, const char* text, bool ofText) {
  const char* p = text;
  while (p && IsTagStart(p)) {
    std::uint32_t name = 0;
    std::int32_t value = 0;
    const char* after = UtilParseTag(p + 1, &name, &value);
    if (!TakeTabTag(s, name, value, ofText)) break;
    p = after;
  }
  return p;
}

const char* ReadHeadTags(TextLayoutState& s, const char* text) {
  const char* p = text;
  for (;;) {
    p = ReadTabTags(s, p, true);
    if (!IsTagStart(p)) return p;
    std::uint32_t name = 0;
    std::int32_t value = 0;
    const char* after = UtilParseTag(p + 1, &name, &value);
    if (name == TagName("lsg") || name == TagName("psg")) {
      p = ReadGrading(s, name == TagName("lsg") ? kGradeLine : kGradePara, value, after);
    } else if (name == TagName("lmax")) {
      s.lmax = value;
      p = after;
    } else if (name == TagName("pmax")) {
      s.pmax = value;
      p = after;
    } else {
      return p;
    }
  }
}

const char* SkipGradingPairs(const char* p) {
  return WalkGrading(0, p, [](int, int) {});
}

const char* FindPrice(const char* p) {
  for (; p && *p; ++p) {
    if (*p != '^') continue;
    if (p[1] == '^') {
      ++p;
      continue;
    }
    if (p[1] == 'P' && p[2] == 'r') return p;
  }
  return nullptr;
}

}  // namespace laypara
