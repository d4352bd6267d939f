#include "foundation/UtilsGeneral.h"

#include <algorithm>
#include <utility>

#include "foundation/TextConv.h"
#include "platform/File.h"
#include "platform/Path.h"

namespace qel {

namespace {

// Label-number ranges by resource platform.
struct LabelNumberRange {
  std::int32_t first;
  std::int32_t last;
};
constexpr LabelNumberRange kQoRange{1, 99};
constexpr LabelNumberRange kVyRange{32, 281};
constexpr LabelNumberRange kOtherRange{1, 250};

LabelNumberRange RangeOf(DeviceType deviceType) {
  switch (GetDevicePlatform(deviceType)) {
    case 1: return kQoRange;
    case 2: return kVyRange;
    default: return kOtherRange;
  }
}

// grid × trunc(c / grid + 0.5), kept in 64 bits: the limits bring it back into range.
std::int64_t Snap(std::int32_t c, std::int32_t grid) {
  const double t = static_cast<double>(c) / grid + 0.5;
  return static_cast<std::int64_t>(t) * grid;
}

constexpr int kCompactMargin = 6;
constexpr int kCompactCut = 4;
constexpr std::u16string_view kEllipsis = u"...";

bool IsSlash(char16_t c) { return c == u'\\' || c == u'/'; }

// One shortening step by mode; false (text unchanged) when the mode cannot make it shorter.
bool ShortenOnce(std::u16string& text, int mode) {
  std::u16string shorter = text;
  switch (mode) {
    case CUtilsGeneral::kCompactPath: {
      // Our paths use the slash; stored paths of other systems the backslash.
      const std::size_t slash = shorter.find_last_of(u"\\/");
      if (slash == std::u16string::npos) return false;
      const std::size_t from = slash > kCompactCut ? slash - kCompactCut : 0;
      shorter.replace(from, slash - from, kEllipsis);
      break;
    }
    case CUtilsGeneral::kCompactStart:
      shorter.replace(0, kCompactCut, kEllipsis);
      break;
    case CUtilsGeneral::kCompactEnd:
      shorter.replace(shorter.size() - kCompactCut, kCompactCut, kEllipsis);
      break;
    default:
      return false;
  }
  // Fewer than four characters before the last backslash would come back as long or longer,
  // and the text would never fit.
  if (shorter.size() >= text.size()) return false;
  text = std::move(shorter);
  return true;
}

}  // namespace

void CUtilsGeneral::SnapToGrid(Point& point, std::int32_t grid, std::int32_t minX, std::int32_t minY,
                               std::int32_t maxX, std::int32_t maxY) {
  if (grid < 1) return;
  std::int64_t x = Snap(point.x, grid);
  std::int64_t y = Snap(point.y, grid);
  if (y < minY) y = minY;
  if (x > maxX) x = maxX;
  if (x < minX) x = minX;
  if (y > maxY) y = maxY;
  // Each axis has been lowered and raised to 32-bit limits, so both values fit again.
  point.x = static_cast<std::int32_t>(x);
  point.y = static_cast<std::int32_t>(y);
}

void CUtilsGeneral::SnapRectToGrid(Rect& rect, std::int32_t grid, std::int32_t minX, std::int32_t minY,
                                   std::int32_t maxX, std::int32_t maxY) {
  Point topLeft = rect.TopLeft();
  Point bottomRight = rect.BottomRight();
  SnapToGrid(topLeft, grid, minX, minY, maxX, maxY);
  SnapToGrid(bottomRight, grid, minX, minY, maxX, maxY);
  rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

int CUtilsGeneral::CheckRectInBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                     std::int32_t maxX, std::int32_t maxY) {
  int result = 0;
  if (x < 0 || y < 0 || width < 0 || height < 0 || maxX < 0 || maxY < 0) result |= kBoundsNegative;
  // The sums in 64 bits: a huge width must not wrap round and look as if it fitted.
  if (std::int64_t{maxX} < std::int64_t{x} + width) result |= kBoundsTooWide;
  if (std::int64_t{maxY} < std::int64_t{y} + height) result |= kBoundsTooHigh;
  return result;
}

void CUtilsGeneral::GetLabelNumberRange(DeviceType deviceType, std::int32_t* first, std::int32_t* last) {
  const LabelNumberRange range = RangeOf(deviceType);
  if (first) *first = range.first;
  if (last) *last = range.last;
}

std::int32_t CUtilsGeneral::LabelNumberToIndex(DeviceType deviceType, std::int32_t number) {
  const std::int64_t index = std::int64_t{number} - RangeOf(deviceType).first + 1;
  return index < 1 ? number : static_cast<std::int32_t>(index);
}

std::int32_t CUtilsGeneral::LabelIndexToNumber(DeviceType deviceType, std::int32_t index) {
  const std::int64_t number = std::int64_t{index} + RangeOf(deviceType).first - 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>(number, INT32_MAX));
}

bool CUtilsGeneral::GetRscFileName(const std::u16string& projectPath, std::u16string& rscPath) {
  std::size_t nameStart = 0;
  for (std::size_t i = projectPath.size(); i > 0; --i) {
    if (IsSlash(projectPath[i - 1])) {
      nameStart = i;
      break;
    }
  }
  const std::size_t dot = projectPath.rfind(u'.');
  const std::size_t titleEnd = (dot != std::u16string::npos && dot >= nameStart) ? dot : projectPath.size();
  rscPath = projectPath.substr(0, titleEnd) + u".rsc";
  return plat::FileExists(plat::ToPosixPath(Utf16ToUtf8(rscPath)));
}

int CUtilsGeneral::SplitString(const std::u16string& text, const std::u16string& separator,
                               std::vector<std::u16string>* list) {
  if (!list) return 0;
  list->clear();
  std::size_t start = 0;
  if (!separator.empty()) {  // an empty separator would never advance
    for (std::size_t at = text.find(separator); at != std::u16string::npos; at = text.find(separator, start)) {
      list->push_back(text.substr(start, at - start));
      start = at + separator.size();
    }
  }
  list->push_back(text.substr(start));
  return static_cast<int>(list->size());
}

std::u16string CUtilsGeneral::CompactText(const TextWidthFn& measure, std::int32_t clientWidth,
                                          const std::u16string& text, int mode) {
  if (!measure || text.empty()) return {};
  const std::int64_t limit = std::int64_t{clientWidth} - kCompactMargin;
  std::u16string result = text;
  while (!result.empty() && measure(result) > limit) {
    if (result.size() <= kCompactCut) {
      result.erase(0, 1);
    } else if (!ShortenOnce(result, mode)) {
      break;
    }
  }
  return result;
}

}  // namespace qel
