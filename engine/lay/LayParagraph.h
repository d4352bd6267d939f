#pragma once
// Layout state of a paragraph text field while it is drawn: one per draw, on the caller's
// stack. Each line runs twice, measured and then drawn; LineState is what a line changes,
// kept at the line's start so that the drawing pass repeats the measuring pass exactly.
#include <cstdint>

#include "engine/GofError.h"
#include "engine/gr/GrContext.h"
#include "engine/lay/LayField.h"

namespace laypara {

inline constexpr int kMaxTabs = 10;
inline constexpr int kMaxGrades = 8;
inline constexpr int kDecorKinds = 6;

enum TabType : std::uint8_t { kTabNone = 0, kTabLeft = 1, kTabRight = 2, kTabCentre = 3, kTabDecimal = 4 };
enum Align : std::uint8_t { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };
enum Pass : std::uint8_t { kPassStart = 0, kPassMeasure = 1, kPassDraw = 2 };
enum Grading : std::uint8_t { kGradeNone = 0, kGradeLine = 1, kGradePara = 2 };
enum Flow : std::uint8_t { kFlowGo, kFlowLineEnd, kFlowTextEnd };

// Decorations, bit by bit in the order of their tag letters "fgiuxh".
inline constexpr std::uint8_t kDecorFrame = 1, kDecorGrey = 2, kDecorInverse = 4, kDecorUnderline = 8,
                              kDecorCross = 16, kDecorShade = 32;

struct TabStop {
  int pos;
  TabType type;
};

struct Grade {
  int threshold;
  int index;
};

struct LineState {
  const char* pos;
  GrTextStyle style;
  Align align;
  bool autoLine;
  std::uint8_t decor;  // open decorations
  int line, para;
  int sizeIndex;  // character-size record in force, 0 none
  bool done;
};

struct LineMetrics {
  int ascent, descent, leading;
  int width;    // measured, without the trailing spacing
  Align align;  // the paragraph's alignment as the line got it
};

struct TextLayoutState {
  LayField* f;
  GrContext* gc;
  int r;
  bool rtl;
  int W, H;
  GofPoint corner;  // start corner of the first line
  Align fieldAlign;
  int fieldLeading;
  TabStop tabs[kMaxTabs];
  int tabCount;
  bool textTab;  // a tab tag of the text itself has been met
  int lmax, pmax;
  Grading grading;
  Grade grades[kMaxGrades];
  int gradeCount;
  int acc;  // across: height of the lines drawn so far
  LineState cur;
  // The line in hand.
  Pass pass;
  LineMetrics m;  // drawing pass: what the measuring pass found
  int used;       // along, from the line's start
  int offset;     // along: the alignment's shift
  bool content;
  int decorStart[kDecorKinds];
  TabType tab;   // placement of the next word
  bool restart;  // the next line starts a price: counters 0, no limits, grading or decorations
  Flow flow;
  int blank, trail;  // of the current style, -1 until known
  GofPoint end;      // the pen after the last line
};

// Tab tags at text ("^t20^tr80"): taken until the first other item; the position after them.
const char* ReadTabTags(TextLayoutState& s, const char* text, bool ofText);
// Tab, grading and limit tags at the beginning of the text; the position after them.
const char* ReadHeadTags(TextLayoutState& s, const char* text);
// The pairs of a grading tag (",index,threshold,...;") that follow its first threshold; the
// position after them. A grading tag after the beginning of the text takes no effect, but
// none of it prints.
const char* SkipGradingPairs(const char* p);
// Adds a stop in order; an eleventh is dropped.
void AddTab(TextLayoutState& s, int pos, TabType type);
// Takes a tab tag ("t", "tl", "tr", "tc", "td" add a stop, "tx" clears them); false for
// another tag. The first tab tag of the text itself clears the stops set before it.
bool TakeTabTag(TextLayoutState& s, std::uint32_t name, std::int32_t value, bool ofText);
bool IsTabTag(std::uint32_t name);
// The box a decoration covers, in label dots: along from u0 to the pen at u1 (from the line's
// start), across from the ascent above the base line to the descent below it; an underline
// from 1 dot below the base line to (descent / 2, at least 1) + 1 below it. False, and no box,
// when the stretch is 1 dot or less.
bool LayDecorBox(const TextLayoutState& s, int bit, int u0, int u1, GofRect* box);
// The first "^Pr" at or after p that is not "^^", or null.
const char* FindPrice(const char* p);

// Tag names as UtilParseTag packs them.
constexpr std::uint32_t TagName(const char* s) {
  std::uint32_t v = 0;
  while (*s) v = (v << 8) | static_cast<unsigned char>(*s++);
  return v;
}

}  // namespace laypara
