#pragma once
// The tables of the DataBar symbologies (RSS-14 and RSS Expanded): character groups, finder
// patterns and their sequences.
#include <cstdint>

// A group of character values: its first value, the modules and widest element of its odd
// and even elements, and the number of combinations of the faster-varying side.
struct RssGroup {
  std::uint16_t first;
  std::uint8_t oddModules, evenModules;
  std::uint8_t oddWidest, evenWidest;
  std::uint16_t combinations;
};

// RSS-14 outside characters (16 modules, even side varies fastest) and inside characters
// (15 modules, odd side varies fastest).
extern const RssGroup kRss14Outside[5];
extern const RssGroup kRss14Inside[4];
// The nine finder patterns (five elements, space first on the left of the symbol).
extern const std::uint8_t kRss14Finders[9][5];

// RSS Expanded characters (17 modules, even side varies fastest).
extern const RssGroup kRssxGroups[5];
// Finder patterns A to F.
extern const std::uint8_t kRssxFinders[6][5];
// Finder sequences by the number of finders (1 to 11): finder letter (0 = A) times 2, plus
// 1 for the reversed form; -1 ends a sequence.
extern const std::int8_t kRssxSequences[11][11];
