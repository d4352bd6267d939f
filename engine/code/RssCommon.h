#pragma once
// What RSS-14 and RSS Expanded share: the widths of a character value, the check weights,
// the separator rows and the human-readable text.
#include <cstdint>

#include "engine/code/RssTables.h"

struct CodeRequest;

// The element widths of value among the combinations of elements widths summing to modules,
// none wider than widest; without noNarrow at least one element is narrow (1 module).
void RssWidths(int value, int modules, int elements, int widest, bool noNarrow,
               std::uint8_t* widths);
// The eight interleaved widths (odd element first) of a character value in its groups.
// oddFastest: the odd side varies fastest (RSS-14 inside characters).
void RssCharWidths(int value, const RssGroup* groups, int count, bool oddFastest,
                   bool oddNoNarrow, std::uint8_t widths[8]);
// Weight of element index k of the checksum modulo m: 3^k mod m.
int RssWeight(int k, int modulus);

// Element widths into a bar row, starting with a space when firstBar is false; gives the
// modules written.
int RssPutElements(std::uint8_t* row, int at, const std::uint8_t* widths, int count, bool firstBar);
bool RssBit(const std::uint8_t* row, int i);
void RssSetBit(std::uint8_t* row, int i, bool bar);
// The separator row next to a row: its complement over modules [from, to).
void RssComplement(const std::uint8_t* row, std::uint8_t* sep, int from, int to);
// Over a finder pattern at modules [from, to): bars alternating over each run of its spaces,
// starting with a bar, and spaces over its bars.
void RssFinderSeparator(const std::uint8_t* row, std::uint8_t* sep, int from, int to);

// The human-readable text under the symbol: left-aligned, baseline m + 20 below the bars,
// lines m + 24 apart; split into lines when wider than width even at scale 1.
void RssDrawText(CodeRequest* request, const char* text, int width, int top, int lines);
