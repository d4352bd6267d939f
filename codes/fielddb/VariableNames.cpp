#include "codes/fielddb/VariableNames.h"

namespace {

constexpr VariableId kGeneralFirst = 1;
constexpr VariableId kGeneralLast = 236;
constexpr std::uint32_t kGeneralBase = 20000;

// Ranges of Ry variables and the string of each range's first one; within a range the
// string grows with the number. The process capability indexes share one string.
struct RyRange {
  VariableId first;
  VariableId last;
  std::uint32_t firstString;
  bool shared;
};
constexpr RyRange kRyRanges[] = {
    {1, 85, 10001, false},       {87, 92, 10086, false},      {94, 94, 10092, false},
    {107, 117, 10093, false},    {130, 145, 10104, false},    {148, 164, 10120, false},
    {166, 184, 10137, false},    {195, 209, 10156, false},    {224, 229, 10676, false},
    {230, 245, 10171, false},    {246, 248, 10682, false},    {249, 249, 10187, false},
    {281, 286, 10188, false},    {310, 311, 10685, true},     {315, 316, 10685, true},
    {337, 338, 10685, true},     {440, 443, 10194, false},    {501, 506, 10198, false},
    {511, 526, 10204, false},    {530, 535, 10646, false},    {550, 561, 10220, false},
    {601, 699, 10232, false},    {8101, 8199, 10331, false},  {8401, 8499, 10430, false},
    {9001, 9099, 10529, false},
};

// Ry groups 1 to 18 are numbered in a row; 19 came later.
constexpr FieldGroupId kRyGroupLastInRow = 18;
constexpr std::uint32_t kRyGroupFirstString = 10628;
constexpr FieldGroupId kRyGroupStatistics = 19;
constexpr std::uint32_t kRyGroupStatisticsString = 10691;

}  // namespace

std::uint32_t VariableNameStringId(DeviceType type, VariableId id) {
  if (type != kDeviceRy)
    return id >= kGeneralFirst && id <= kGeneralLast ? kGeneralBase + static_cast<std::uint32_t>(id) : 0;
  for (const RyRange& r : kRyRanges)
    if (id >= r.first && id <= r.last)
      return r.shared ? r.firstString : r.firstString + static_cast<std::uint32_t>(id - r.first);
  return 0;
}

std::uint32_t GroupNameStringId(DeviceType type, FieldGroupId id) {
  if (type != kDeviceRy) return 0;
  if (id >= 1 && id <= kRyGroupLastInRow) return kRyGroupFirstString + static_cast<std::uint32_t>(id - 1);
  return id == kRyGroupStatistics ? kRyGroupStatisticsString : 0;
}
